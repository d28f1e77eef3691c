#pragma once
// Text crossing between the window and the engine. A Qt text box keeps a line break
// as one character; a message counts it as carriage return + line feed. Paths go to
// the engine as UTF-8.
#include <QString>

#include <string>
#include <string_view>

#include "codec/mensaje.h"

namespace teselas {

// The message a text box's text hides, straight to its places (no code point copy:
// a full box holds a million characters).
Mensaje mensajeDesdeTexto(const QString& texto);
// How many characters that message has, without building it.
qint64 longitudMensaje(const QString& texto);
QString textoDesdeMensaje(const std::u32string& mensaje);
// The text of the places a decode read, line breaks as LF, without a code point copy
// of it in between. Throws std::bad_alloc when there is no room for it.
QString textoDesdeLugares(std::string_view lugares);

std::string enDisco(const QString& ruta);
QString desdeDisco(const std::string& ruta);

}  // namespace teselas
