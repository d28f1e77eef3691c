#include "codec/simbolo.h"

#include <bit>

namespace teselas {

bool detectaSimbolo(const Mosaico& baldosa) {
    for (int32_t i = 1; i < baldosa.n; ++i)
        if (baldosa.filas[i] != baldosa.filas[0]) return true;
    return false;
}

void traduce_Desde_BMP(const Mosaico& baldosa, int32_t& fila, int32_t& columna) {
    const uint8_t fondo = colorDominante(baldosa) ? 0xFF : 0x00;
    int32_t k = 0;
    while (k < baldosa.n && baldosa.filas[k] == fondo) ++k;
    if (k == baldosa.n) return;  // nothing but background: no row to report
    fila = k + 1;
    const uint8_t impar = static_cast<uint8_t>(baldosa.filas[k] ^ fondo);
    // Exactly one odd pixel: a single set bit in the difference.
    if (impar != 0 && (impar & (impar - 1)) == 0) columna = 8 - std::countr_zero(impar);
}

}  // namespace teselas
