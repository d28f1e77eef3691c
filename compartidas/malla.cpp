#include "compartidas/malla.h"

#include "bitmap/matriz.h"
#include "codec/mosaico.h"
#include "codec/simbolo.h"
#include "compartidas/rejilla.h"
#include "compartidas/tesela.h"

namespace teselas {

MallaLeida::MallaLeida(int32_t a, int32_t h)
    : ancho(a),
      alto(h),
      lugar(static_cast<size_t>(a) * static_cast<size_t>(h), 0),
      segundo(lugar.size(), 0),
      estado(lugar.size(), kAusente) {}

MallaLeida mallaDeMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto) {
    MallaLeida m(ancho / 8, alto / 8);
    Mosaico mosaico;
    for (int32_t b = 0; b < m.alto; ++b)
        for (int32_t k = 0; k < m.ancho; ++k) {
            vaciaMosaico(mosaico);
            cortaMosaico(matriz, 8 * b, k, mosaico);
            const LecturaSimbolo l = leeSimbolo(mosaico);
            const size_t i = m.indice(k, b);
            if (l.sano) {
                m.lugar[i] = m.segundo[i] = static_cast<uint8_t>(l.fila * 8 + l.columna);
                m.estado[i] = MallaLeida::kClara;
                continue;
            }
            // A tile with two odd pixels (one bit changed) offers both places.
            const uint64_t palabra = palabraDe(mosaico);
            const uint64_t fondo = __builtin_popcountll(palabra) >= 32 ? ~uint64_t{0} : 0;
            uint64_t distintos = palabra ^ fondo;
            if (distintos == 0 || __builtin_popcountll(distintos) > 2) continue;
            auto lugarDeBit = [](int bit) { return static_cast<uint8_t>((bit / 8) * 8 + (7 - bit % 8)); };
            const int primero = __builtin_ctzll(distintos);
            distintos &= distintos - 1;
            m.lugar[i] = lugarDeBit(primero);
            m.segundo[i] = distintos ? lugarDeBit(__builtin_ctzll(distintos)) : m.lugar[i];
            m.estado[i] = MallaLeida::kDudosa;
        }
    return m;
}

// A tile whose likeliest odd place stands out less than this from it, as a share of
// the contrast, is plain: nothing to read, missing like a BMP's plain tile. Plain
// ground around a mosaic (a screenshot's white, 62 000 tiles of a text page) reads
// under it; of a chat's 67 % + JPEG q70 mosaic, 0.3 % of the doubtful tiles do.
constexpr float kAmplitudLisa = 0.05f;

MallaLeida mallaConRejilla(const VistaGris& gris, const Niveles& niveles, const Rejilla& r) {
    MallaLeida m(r.columnas(gris.ancho), r.filas(gris.alto));
    for (int32_t y = 0; y < m.alto; ++y)
        for (int32_t x = 0; x < m.ancho; ++x) {
            const LecturaTesela t = leeTesela(gris, niveles, r, x, y);
            const size_t i = m.indice(x, y);
            if (t.vacia || (!t.clara && t.amplitud < kAmplitudLisa)) continue;
            m.lugar[i] = t.lugar;
            m.segundo[i] = t.segundo;
            m.estado[i] = t.clara ? MallaLeida::kClara : MallaLeida::kDudosa;
        }
    return m;
}

MallaLeida mallaDeGris(const VistaGris& gris) {
    const Niveles niveles = nivelesDe(gris);
    const auto hallada = buscaRejilla(gris, niveles);
    if (!hallada) return {};
    return mallaConRejilla(gris, niveles, hallada->rejilla);
}

}  // namespace teselas
