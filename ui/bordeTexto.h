#pragma once
// Message text between the window and the engine. A Qt text box keeps a line break
// as one character; a message counts it as carriage return + line feed.
#include <QString>
#include <string>

namespace teselas {

std::u32string mensajeDesdeTexto(const QString& texto);
QString textoDesdeMensaje(const std::u32string& mensaje);

}  // namespace teselas
