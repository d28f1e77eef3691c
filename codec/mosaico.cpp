/*
 * Compares tiles by their first n rows only, and turns a byte to and from eight '0'/'1'
 * characters, most significant bit first.
 */
#include "codec/mosaico.h"

namespace teselas {

bool Mosaico::operator==(const Mosaico& o) const {
    if (n != o.n) return false;
    for (int32_t i = 0; i < n; ++i)
        if (filas[i] != o.filas[i]) return false;
    return true;
}

std::string byteABinario(uint8_t valor) {
    std::string texto = "00000000";
    for (int i = 0; i < 8; ++i)
        if (valor & (0x80 >> i)) texto[i] = '1';
    return texto;
}

uint8_t binarioAByte(const std::string& texto) {
    unsigned valor = 0;
    const size_t L = texto.size();
    // The last character is bit 0 whatever the length, so "101" gives 5; any character other than
    // '1' counts as 0.
    for (size_t i = 0; i < L; ++i)
        if (texto[i] == '1') valor += 1u << (L - 1 - i);
    return static_cast<uint8_t>(valor);
}

}  // namespace teselas
