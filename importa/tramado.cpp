#include "importa/tramado.h"

#include <algorithm>
#include <vector>

namespace teselas {
namespace {

inline void ponBlanco(MatrizPixeles& m, int32_t fila, int32_t x) {
    m(fila, x >> 3) |= static_cast<uint8_t>(0x80 >> (x & 7));
}

void umbral(const ImagenGris& g, int n, MatrizPixeles& m) {
    for (int32_t y = 0; y < g.alto; ++y) {
        const int32_t fila = g.alto - 1 - y;
        for (int32_t x = 0; x < g.ancho; ++x)
            if (g.en(x, y) >= n * 257) ponBlanco(m, fila, x);
    }
}

void floydSteinberg(const ImagenGris& g, MatrizPixeles& m) {
    // Each pixel passes its error on: 7/16 to the next pixel of its row, 3/16, 5/16
    // and 1/16 to the three below it (behind, under, ahead); the error that would
    // leave the picture is dropped. One row of floats, one per column, holds what
    // the row above left for a pixel until that pixel is read, and from then on what
    // this row leaves for the pixel below it; the sums still open travel in three
    // floats. So the rows take 4 bytes a column, none for a picture one row high,
    // and the sums are made in the same order as with one row for each.
    const int32_t ancho = g.ancho;
    std::vector<float> errores(g.alto > 1 ? static_cast<size_t>(ancho) : 0, 0.0f);
    float* abajo = errores.empty() ? nullptr : errores.data();
    for (int32_t y = 0; y < g.alto; ++y) {
        const int32_t fila = g.alto - 1 - y;
        const bool derecha = y % 2 == 0;
        float lateral = 0.0f;  // from the pixel before, in this row
        float detras = 0.0f;   // what the row below gets under the pixel before
        float debajo = 0.0f;   // ... and under this one
        int32_t anterior = 0;
        for (int32_t i = 0; i < ancho; ++i) {
            const int32_t x = derecha ? i : ancho - 1 - i;
            const float recibido = abajo ? abajo[x] + lateral : lateral;
            const float valor = g.en(x, y) * (1.0f / 65535) + recibido;
            const bool blanco = valor >= 0.5f;
            if (blanco) ponBlanco(m, fila, x);
            const float error = valor - (blanco ? 1.0f : 0.0f);
            lateral = error * (7.0f / 16);
            if (abajo) {
                if (i > 0) abajo[anterior] = detras + error * (3.0f / 16);
                detras = debajo + error * (5.0f / 16);
                debajo = 0.0f + error * (1.0f / 16);
            }
            anterior = x;
        }
        if (abajo && ancho > 0) abajo[anterior] = detras;
    }
}

}  // namespace

MatrizPixeles aUnBit(const ImagenGris& imagen, const OpcionesConversion& opciones) {
    MatrizPixeles m(imagen.alto, static_cast<int32_t>(columnasDeBytes(imagen.ancho)));
    if (opciones.modo == ModoConversion::Umbral) umbral(imagen, std::clamp(opciones.umbral, 0, 255), m);
    else floydSteinberg(imagen, m);
    return m;
}

}  // namespace teselas
