#pragma once
// UTF-8 <-> code points, and line breaks, for the command line and the tests.
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/mensaje.h"
#include "drivers/error.h"

namespace teselas {

// Invalid sequences become U+FFFD (which no message accepts).
std::u32string desdeUtf8(const std::string& texto);
std::string aUtf8(const std::u32string& texto);

// A UTF-8 text straight to the message it hides, line breaks as CR LF, without a
// code point copy of the text in between (a long file stays one byte a character).
Mensaje mensajeDesdeUtf8(std::string_view texto);

// A UTF-8 message taken a piece at a time (a sequence may be split between pieces)
// and checked as it comes, so that reading can stop early: at the first character
// that cannot be hidden, or once the message takes more than `limite` places (line
// breaks as CR LF). One byte a place, as mensajeDesdeUtf8 gives them.
class LectorMensaje {
public:
    // `saltaMarca`: a UTF-8 byte-order mark at the very start is not part of the text.
    // `sitioExtra`: room kept for places added after the message (a passphrase's).
    LectorMensaje(int64_t limite, bool saltaMarca, size_t sitioExtra = 0);

    // False once the rest need not be read: the message is refused already.
    bool anade(std::string_view trozo);
    // The end of the text: what it means for a sequence or a CR left at the end.
    void termina();

    // Ninguno, CaracterInvalido or NoCabe; a text refused for nothing else still
    // goes through compruebaCodificacion (an empty one, say).
    ErrorOrden rechazo() const { return rechazo_; }
    // For CaracterInvalido: the character, and its index among the places.
    char32_t invalido() const { return invalido_; }
    size_t posicion() const { return posicion_; }

    Mensaje& mensaje() { return mensaje_; }

private:
    bool procesa(std::string_view s, bool final);
    bool pon(uint8_t lugar, char32_t caracter);

    int64_t limite_;
    bool marcaPendiente_;
    std::string pendiente_;  // an unfinished sequence, or the first bytes while a mark may come
    char32_t anterior_ = 0;
    ErrorOrden rechazo_ = ErrorOrden::Ninguno;
    char32_t invalido_ = 0;
    size_t posicion_ = 0;
    Mensaje mensaje_;
};

// Writes the UTF-8 text of places [desde, hasta) of a run (each below 64) to
// `destino`, which holds 2 * (hasta - desde) bytes, and returns the bytes written;
// with `saltosLf`, a CR right before an LF is left out, also when the LF is past
// `hasta`.
size_t utf8DeLugares(std::string_view lugares, size_t desde, size_t hasta, bool saltosLf, char* destino);

// The same text as UTF-16 units, for a front end that keeps its text so: `destino`
// holds lugares.size() units; returns the units written. Every character of the
// table is one unit.
size_t utf16DeLugares(std::string_view lugares, bool saltosLf, char16_t* destino);

// Every LF not already preceded by CR becomes CR LF.
std::u32string saltosACrLf(const std::u32string& texto);
// Every CR LF becomes LF (a lone CR stays).
std::u32string saltosALf(const std::u32string& texto);

}  // namespace teselas
