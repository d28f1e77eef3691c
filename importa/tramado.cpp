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
    // Errors for this row and the next, with one guard cell at each end; the
    // error that would leave the picture is dropped.
    std::vector<float> actual(static_cast<size_t>(g.ancho) + 2, 0.0f);
    std::vector<float> siguiente(actual.size(), 0.0f);
    for (int32_t y = 0; y < g.alto; ++y) {
        const int32_t fila = g.alto - 1 - y;
        const bool derecha = y % 2 == 0;
        const int paso = derecha ? 1 : -1;
        for (int32_t i = 0; i < g.ancho; ++i) {
            const int32_t x = derecha ? i : g.ancho - 1 - i;
            const size_t c = static_cast<size_t>(x) + 1;
            const float valor = g.en(x, y) * (1.0f / 65535) + actual[c];
            const bool blanco = valor >= 0.5f;
            if (blanco) ponBlanco(m, fila, x);
            const float error = valor - (blanco ? 1.0f : 0.0f);
            actual[c + paso] += error * (7.0f / 16);
            siguiente[c - paso] += error * (3.0f / 16);
            siguiente[c] += error * (5.0f / 16);
            siguiente[c + paso] += error * (1.0f / 16);
        }
        std::swap(actual, siguiente);
        std::fill(siguiente.begin(), siguiente.end(), 0.0f);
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
