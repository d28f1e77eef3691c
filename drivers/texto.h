#pragma once
// UTF-8 <-> code points, and line breaks, for the command line and the tests.
#include <string>
#include <string_view>

#include "codec/mensaje.h"

namespace teselas {

// Invalid sequences become U+FFFD (which no message accepts).
std::u32string desdeUtf8(const std::string& texto);
std::string aUtf8(const std::u32string& texto);

// A UTF-8 text straight to the message it hides, line breaks as CR LF, without a
// code point copy of the text in between (a long file stays one byte a character).
Mensaje mensajeDesdeUtf8(std::string_view texto);

// Writes the UTF-8 text of places [desde, hasta) of a run (each below 64) to
// `destino`, which holds 2 * (hasta - desde) bytes, and returns the bytes written;
// with `saltosLf`, a CR right before an LF is left out, also when the LF is past
// `hasta`.
size_t utf8DeLugares(std::string_view lugares, size_t desde, size_t hasta, bool saltosLf, char* destino);

// Every LF not already preceded by CR becomes CR LF.
std::u32string saltosACrLf(const std::u32string& texto);
// Every CR LF becomes LF (a lone CR stays).
std::u32string saltosALf(const std::u32string& texto);

}  // namespace teselas
