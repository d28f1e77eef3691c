#include "drivers/examen.h"

#include <algorithm>
#include <vector>

#include "bitmap/matriz.h"
#include "codec/alfabeto.h"
#include "codec/mensaje.h"
#include "codec/mosaico.h"
#include "codec/simbolo.h"

namespace teselas {

namespace {

inline Examen examinaCon(const MatrizPixeles& matriz, int32_t ancho, int32_t alto) {
    Examen r;
    const int32_t bandas = alto / 8;
    const int32_t columnasLeidas = ancho / 8;
    const size_t bytesFila = static_cast<size_t>(matriz.columnas());
    const bool directo = matriz.filas() >= 8 * bandas && matriz.columnas() >= columnasLeidas;
    // Where the sound runs leave their places; only the last one is kept.
    std::vector<uint8_t> lugares(directo ? static_cast<size_t>(std::max(columnasLeidas, 0)) : 0);
    Mosaico m;
    int64_t indice = 0;
    bool leyendo = true;        // decode would still be reading characters
    int32_t lugar = kSinLugar;  // carried from tile to tile, as decode does
    // One tile read on its own, as decode reads it.
    auto uno = [&](uint64_t palabra, int32_t n) {
        const LecturaSimbolo l = leeSimbolo(palabra, n);
        if (l.sano) ++r.mosaicosValidos;
        else if (r.primerInvalido < 0) r.primerInvalido = indice;
        if (leyendo) {
            if (!l.sano) ++r.danadosAntes;
            if (!l.simbolo) {
                leyendo = false;
            } else {
                lugar = l.lugar(lugar);
                if (lugar == kLugarTerminador) {
                    r.posicionTerminador = indice;
                    leyendo = false;
                }
            }
        }
        ++indice;
        return l.sano;
    };
    for (int32_t b = 0; b < bandas; ++b) {
        const int32_t r0 = 8 * b;
        if (r0 >= matriz.cerosDesde()) {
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
        if (directo && r0 + 8 <= matriz.cerosDesde()) {
            const uint8_t* origen = matriz.fila(r0);
            for (int32_t c = 0; c < columnasLeidas;) {
                // Sound runs at once (past the end of the reading no place stops them),
                // then one by one as decode does (see leeBandas).
                const int32_t n = leeSimbolosSanos(origen + c, bytesFila, columnasLeidas - c,
                                                   leyendo ? kLugarTerminador : kFueraDeTabla, lugares.data());
                r.mosaicosValidos += n;
                indice += n;
                c += n;
                if (n > 0) lugar = lugares[static_cast<size_t>(n - 1)];
                for (bool sano = false; c < columnasLeidas && (c % 8 != 0 || !sano); ++c)
                    sano = uno(leePalabra(origen + c, bytesFila), 8);
            }
        } else {
            for (int32_t k = 0; k < columnasLeidas; ++k) {
                vaciaMosaico(m);
                cortaMosaico(matriz, r0, k, m);
                uno(palabraDe(m), m.n);
            }
        }
    }
    r.mosaicosCompletos = indice;
    if (r.posicionTerminador >= 0 && r.danadosAntes == 0) r.forma = FormaMensaje::Completo;
    else if (r.primerInvalido == 0 || indice == 0) r.forma = FormaMensaje::Ninguno;
    else r.forma = FormaMensaje::Danado;
    return r;
}

// With a popcount instruction a damaged tile's count is that one instruction (see
// the decode walk).
__attribute__((target("popcnt"), flatten)) Examen examinaConPopcnt(const MatrizPixeles& matriz, int32_t ancho,
                                                                   int32_t alto) {
    return examinaCon(matriz, ancho, alto);
}

}  // namespace

Examen examinaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto) {
    return __builtin_cpu_supports("popcnt") ? examinaConPopcnt(matriz, ancho, alto) : examinaCon(matriz, ancho, alto);
}

}  // namespace teselas
