/*
 * Builds an ancho × alto thumbnail of 0xAARRGGBB pixels from a 1-bit BMP by nearest-pixel
 * sampling. Each thumbnail row reads one whole picture row through the reader and picks a pixel
 * from it for each column.
 */
#include "bitmap/miniatura.h"

#include <vector>

#include "bitmap/filasBMP.h"

namespace teselas {

std::optional<Miniatura> miniaturaBMP(const LectorFilasBMP& lector, int32_t ancho, int32_t alto) {
    if (ancho <= 0 || alto <= 0) return std::nullopt;
    const int64_t anchoImagen = lector.ancho();
    const int64_t altoImagen = lector.alto();
    const uint32_t colores[2] = {lector.color(0), lector.color(1)};

    Miniatura m;
    m.ancho = ancho;
    m.alto = alto;
    m.pixeles.assign(static_cast<size_t>(ancho) * alto, colores[0]);
    std::vector<int64_t> columnaDe(ancho);
    // Truncating division picks the source column: a 1000-pixel picture in 100 columns maps x = 3
    // to column 30.
    for (int32_t x = 0; x < ancho; ++x) columnaDe[x] = static_cast<int64_t>(x) * anchoImagen / ancho;
    std::vector<uint8_t> fila(static_cast<size_t>((anchoImagen + 7) / 8));
    int64_t ultimaLeida = -1;
    for (int32_t y = 0; y < alto; ++y) {
        const int64_t visible = static_cast<int64_t>(y) * altoImagen / alto;  // from the top
        // When the thumbnail is taller than the picture, neighbouring rows map to the same source
        // row, so that row is read only once.
        if (visible != ultimaLeida) {
            lector.leeFila(visible, 0, static_cast<int64_t>(fila.size()), fila.data());
            ultimaLeida = visible;
        }
        uint32_t* destino = m.pixeles.data() + static_cast<size_t>(y) * ancho;
        for (int32_t x = 0; x < ancho; ++x) {
            const int64_t c = columnaDe[x];
            // Leftmost pixel is in the high bit: column 10 is byte 1, shifted right by 5.
            destino[x] = colores[(fila[c / 8] >> (7 - c % 8)) & 1];
        }
    }
    return m;
}

}  // namespace teselas
