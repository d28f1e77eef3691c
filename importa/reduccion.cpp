/*
 * Shrinks a gray picture by box averaging: integer splits of the source width and height bound
 * each output pixel's area, each output row sums its source rows into one accumulator, then each
 * sum is divided by its area with rounding.
 */
#include "importa/reduccion.h"

#include <algorithm>
#include <vector>

namespace teselas {

ImagenGris reduceGris(const ImagenGris& imagen, int32_t ancho, int32_t alto) {
    ImagenGris r;
    r.ancho = ancho;
    r.alto = alto;
    r.gris.resize(static_cast<size_t>(ancho) * alto);
    // Floor of i·total/partes, computed in 64 bits so i·total cannot overflow; total 5 and partes
    // 2 give bounds 0, 2 and 5.
    const auto parte = [](int32_t i, int32_t total, int32_t partes) {
        return static_cast<int32_t>(static_cast<int64_t>(i) * total / partes);
    };
    std::vector<int32_t> columna(static_cast<size_t>(ancho) + 1);
    for (int32_t x = 0; x <= ancho; ++x) columna[x] = parte(x, imagen.ancho, ancho);
    // One pass over the source, row by row, each summed into its output row.
    std::vector<uint64_t> suma(static_cast<size_t>(ancho));
    for (int32_t y = 0; y < alto; ++y) {
        const int32_t desde = parte(y, imagen.alto, alto), hasta = parte(y + 1, imagen.alto, alto);
        std::fill(suma.begin(), suma.end(), 0);
        for (int32_t fuente = desde; fuente < hasta; ++fuente) {
            const uint16_t* fila = &imagen.gris[static_cast<size_t>(fuente) * imagen.ancho];
            for (int32_t x = 0; x < ancho; ++x) {
                uint64_t s = 0;
                for (int32_t i = columna[x]; i < columna[x + 1]; ++i) s += fila[i];
                suma[x] += s;
            }
        }
        for (int32_t x = 0; x < ancho; ++x) {
            // The area's pixel count, at least 1 when ancho and alto do not exceed the source;
            // adding n/2 rounds, so a sum of 3 over 2 pixels gives 2.
            const uint64_t n =
                static_cast<uint64_t>(hasta - desde) * static_cast<uint64_t>(columna[x + 1] - columna[x]);
            r.gris[static_cast<size_t>(y) * ancho + x] = static_cast<uint16_t>((suma[x] + n / 2) / n);
        }
    }
    return r;
}

}  // namespace teselas
