/*
 * Compares an encoded BMP with its input and returns a text naming each broken promise, or an
 * empty text when there is none. It takes the pixel data offset from the input and derives the row
 * stride for a 1-bit image. Then it checks the file size, the untouched header and tail, and zero
 * padding and zero bits past the width in each row. Finally it checks that each 8 × 8 tile in
 * stored row order has one odd pixel.
 */
#include "tests/support/forma_codificada.h"

#include <sstream>

#include "tests/support/bmp_prueba.h"

namespace teselas::prueba {

std::string defectosDeForma(const std::vector<uint8_t>& entrada, const std::vector<uint8_t>& salida,
                            int32_t ancho, int32_t alto) {
    std::ostringstream d;
    const uint32_t off = desplazamientoDe(entrada);
    // Example: ancho 20 gives 3 data bytes and a stride of 4, since rows are padded to multiples
    // of four bytes.
    const size_t datos = (ancho + 7) / 8;
    const size_t paso = (datos + 3) / 4 * 4;
    const size_t fin = off + paso * alto;
    // The expected size is the input's size, or the end of the last row when the input stops
    // before it.
    if (salida.size() != std::max(entrada.size(), fin)) d << "tamaño " << salida.size() << "; ";
    for (size_t i = 0; i < off && i < salida.size(); ++i)
        if (entrada[i] != salida[i]) { d << "cabecera cambiada en " << i << "; "; break; }
    for (size_t i = fin; i < entrada.size(); ++i)
        if (entrada[i] != salida[i]) { d << "cola cambiada en " << i << "; "; break; }
    auto bit = [&](int32_t x, int32_t y) {
        return (salida[off + y * paso + x / 8] >> (7 - x % 8)) & 1;
    };
    for (int32_t y = 0; y < alto; ++y) {
        const uint8_t* fila = salida.data() + off + y * paso;
        for (size_t i = datos; i < paso; ++i)
            if (fila[i]) { d << "relleno no nulo en fila " << y << "; "; break; }
        for (int32_t x = ancho; x < static_cast<int32_t>(datos * 8); ++x)
            if ((fila[x / 8] >> (7 - x % 8)) & 1) { d << "bit fuera del ancho en fila " << y << "; "; break; }
    }
    for (int32_t y0 = 0; y0 < alto; y0 += 8) {
        for (int32_t x0 = 0; x0 < ancho; x0 += 8) {
            const int32_t h = std::min(8, alto - y0), w = std::min(8, ancho - x0);
            int unos = 0;
            for (int32_t y = y0; y < y0 + h; ++y)
                for (int32_t x = x0; x < x0 + w; ++x) unos += bit(x, y);
            // A tile passes with a single 1 or a single 0 in its real area, and a one-pixel tile
            // always passes. Example: a 3 × 8 edge tile needs 1 or 23 ones.
            if (h * w > 1 && unos != 1 && unos != h * w - 1)
                d << "mosaico (" << x0 / 8 << "," << y0 / 8 << ") con " << unos << " unos de " << h * w << "; ";
        }
    }
    return d.str();
}

}  // namespace teselas::prueba
