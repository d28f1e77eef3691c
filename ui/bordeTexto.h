#pragma once
// Text crossing between the window and the engine. A Qt text box keeps a line break
// as one character; a message counts it as carriage return + line feed. Paths go to
// the engine as UTF-8.
#include <QString>
#include <string>

namespace teselas {

std::u32string mensajeDesdeTexto(const QString& texto);
QString textoDesdeMensaje(const std::u32string& mensaje);

std::string enDisco(const QString& ruta);
QString desdeDisco(const std::string& ruta);

}  // namespace teselas
