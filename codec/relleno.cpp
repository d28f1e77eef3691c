#include "codec/relleno.h"

#include <chrono>

#include "codec/simbolo.h"

namespace teselas {

FuenteReloj::FuenteReloj()
    : estado_(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}

FuenteAleatoria& fuentePorDefecto() {
    static FuenteReloj fuente;
    return fuente;
}

int16_t colorRelleno(const Mosaico& mosaico, int32_t alto, int32_t ancho) {
    if (ancho >= 8) return colorDominante(mosaico);
    // Bits beyond the right edge: 0 in the first half of the rows, 1 in the rest,
    // so they cancel out (a spare row of ones when the height is odd).
    const uint8_t fuera = static_cast<uint8_t>(0xFFu >> ancho);
    Mosaico temporal;
    for (int32_t i = 1; i <= mosaico.n; ++i) {
        const uint8_t v = mosaico.item(i);
        temporal.agrega(i <= alto / 2 ? static_cast<uint8_t>(v & ~fuera) : static_cast<uint8_t>(v | fuera));
    }
    return colorDominante(temporal);
}

}  // namespace teselas
