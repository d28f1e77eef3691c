#include "drivers/examen.h"

#include <bit>

#include "bitmap/matriz.h"
#include "codec/alfabeto.h"
#include "codec/mosaico.h"
#include "codec/simbolo.h"

namespace teselas {

namespace {
// A tile of one colour with exactly one pixel of the other.
bool unSoloPixelDistinto(const Mosaico& m) {
    int unos = 0;
    for (int32_t i = 0; i < m.n; ++i) unos += std::popcount(m.filas[i]);
    return unos == 1 || unos == 63;
}
}  // namespace

Examen examinaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto) {
    Examen r;
    const int32_t bandas = alto / 8;
    const int32_t columnasLeidas = ancho / 8;
    Mosaico m;
    int64_t indice = 0;
    bool leyendo = true;         // decode would still be reading characters
    int32_t fila = 0, columna = 0;  // carried from tile to tile, as decode does
    for (int32_t b = 0; b < bandas; ++b) {
        if (8 * b >= matriz.cerosDesde()) {
            // Rows the file never filled, to the end: blank tiles, none of them sound,
            // and decode would stop at the first. Counted, not walked.
            const int64_t resto = int64_t{bandas - b} * columnasLeidas;
            if (resto > 0) {
                if (r.primerInvalido < 0) r.primerInvalido = indice;
                if (leyendo) ++r.danadosAntes;
                leyendo = false;
                indice += resto;
            }
            break;
        }
        for (int32_t k = 0; k < columnasLeidas; ++k, ++indice) {
            vaciaMosaico(m);
            cortaMosaico(matriz, 8 * b, k, m);
            bool valido, simbolo;
            if (m.n == 8) {
                const SimboloDePalabra s = leeSimboloDePalabra(palabraDe(m), fila, columna);
                valido = s.valido;
                simbolo = s.simbolo;
            } else {
                valido = unSoloPixelDistinto(m);
                simbolo = detectaSimbolo(m);
                if (simbolo) traduce_Desde_BMP(m, fila, columna);
            }
            if (valido) ++r.mosaicosValidos;
            else if (r.primerInvalido < 0) r.primerInvalido = indice;
            if (!leyendo) continue;
            if (!valido) ++r.danadosAntes;
            if (!simbolo) {
                leyendo = false;
                continue;
            }
            if (columna != 0 && (fila - 1) * 8 + (columna - 1) == kLugarTerminador) {
                r.posicionTerminador = indice;
                leyendo = false;
            }
        }
    }
    r.mosaicosCompletos = indice;
    if (r.posicionTerminador >= 0 && r.danadosAntes == 0) r.forma = FormaMensaje::Completo;
    else if (r.primerInvalido == 0 || indice == 0) r.forma = FormaMensaje::Ninguno;
    else r.forma = FormaMensaje::Danado;
    return r;
}

}  // namespace teselas
