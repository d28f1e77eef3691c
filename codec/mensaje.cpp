/*
 * Builds a message from text: each character becomes its table place from lugarDe, or
 * kFueraDeTabla when it is outside the table.
 */
#include "codec/mensaje.h"

#include "codec/alfabeto.h"

namespace teselas {

Mensaje::Mensaje(const std::u32string& texto) {
    lugares_.reserve(texto.size());
    for (char32_t c : texto) lugares_.push_back(lugarDe(c));
}

Mensaje::Mensaje(const char32_t* texto) : Mensaje(std::u32string(texto)) {}

}  // namespace teselas
