#include "compartidas/lectura.h"

#include <algorithm>
#include <cmath>

#include "codec/alfabeto.h"
#include "compartidas/rejilla.h"

namespace teselas {

namespace {

constexpr double kMitad = 0.25;    // a row or column of the mosaic reads at least this share clearly; a frame none
constexpr int32_t kMuestras = 32;  // tiles tried along a row or a column
// A faint odd place may not read clearly, but it still stands off its tile: a plain
// frame has no such tile, the mosaic has one almost everywhere.
constexpr float kRelieve = 0.3f;  // a tile's spread of gray, as a share of the contrast
constexpr double kTrazada = 0.5;  // a row or column of the mosaic has this share of such tiles
constexpr double kLisa = 0.15;    // a frame's row or column has at most this share

struct Caja {
    int32_t c0, c1, f0, f1;  // inclusive
};

class Mapa {
public:
    Mapa(const VistaGris& g, const Niveles& n, const Rejilla& r)
        : g_(g), n_(n), r_(r), columnas_(r.columnas(g.ancho)), filas_(r.filas(g.alto)) {}
    int32_t columnas() const { return columnas_; }
    int32_t filas() const { return filas_; }

    // Share of clear tiles of column c over rows f0..f1: a few spread ones, or all.
    double claridadColumna(int32_t c, int32_t f0, int32_t f1, bool todas = false) const {
        return claridad(f0, f1, todas, [&](int32_t f) { return leeTesela(g_, n_, r_, c, f).clara; });
    }
    double claridadFila(int32_t f, int32_t c0, int32_t c1, bool todas = false) const {
        return claridad(c0, c1, todas, [&](int32_t c) { return leeTesela(g_, n_, r_, c, f).clara; });
    }
    // Share of tiles of column c over rows f0..f1 that are not plain.
    double relieveColumna(int32_t c, int32_t f0, int32_t f1) const {
        return claridad(f0, f1, false, [&](int32_t f) { return conRelieve(c, f); });
    }
    double relieveFila(int32_t f, int32_t c0, int32_t c1) const {
        return claridad(c0, c1, false, [&](int32_t c) { return conRelieve(c, f); });
    }
    // How much of a cut column or row lies inside the picture, as a share of a tile.
    double parteColumna(int32_t c) const { return parte(r_.x0 + c * r_.teselaX(), r_.teselaX(), g_.ancho); }
    double parteFila(int32_t f) const { return parte(r_.y0 + f * r_.teselaY(), r_.teselaY(), g_.alto); }
    // Whether the column or row reaches past the picture's edge.
    bool columnaCortada(int32_t c) const { return cortada(r_.x0 + c * r_.teselaX(), r_.teselaX(), g_.ancho, r_.pasoX); }
    bool filaCortada(int32_t f) const { return cortada(r_.y0 + f * r_.teselaY(), r_.teselaY(), g_.alto, r_.pasoY); }
    // At least half a pixel of the encoded image inside.
    bool columnaVisible(int32_t c) const { return visible(r_.x0 + c * r_.teselaX(), r_.teselaX(), g_.ancho, r_.pasoX); }
    bool filaVisible(int32_t f) const { return visible(r_.y0 + f * r_.teselaY(), r_.teselaY(), g_.alto, r_.pasoY); }

private:
    // Whether the pixels of tile (c, f), edges rounded to the nearest, spread over
    // more than a frame's noise: a shrunk odd place on a tile edge still counts.
    bool conRelieve(int32_t c, int32_t f) const {
        const auto x0 = std::max(0, static_cast<int32_t>(std::lround(r_.x0 + c * r_.teselaX())));
        const auto x1 = std::min(g_.ancho, static_cast<int32_t>(std::lround(r_.x0 + (c + 1) * r_.teselaX())));
        const auto y0 = std::max(0, static_cast<int32_t>(std::lround(r_.y0 + f * r_.teselaY())));
        const auto y1 = std::min(g_.alto, static_cast<int32_t>(std::lround(r_.y0 + (f + 1) * r_.teselaY())));
        float menor = 65535, mayor = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                menor = std::min(menor, g_.en(x, y));
                mayor = std::max(mayor, g_.en(x, y));
            }
        return mayor - menor >= kRelieve * n_.contraste();
    }
    template <typename Clara>
    static double claridad(int32_t a, int32_t b, bool todas, Clara clara) {
        const int32_t n = b - a + 1;
        if (n <= 0) return 0;
        const int32_t paso = todas ? 1 : std::max(1, n / kMuestras);
        int32_t si = 0, total = 0;
        for (int32_t i = a; i <= b; i += paso, ++total) si += clara(i);
        return static_cast<double>(si) / total;
    }
    static bool cortada(double desde, double t, int32_t limite, double p) {
        return desde < -0.5 * p || desde + t > limite + 0.5 * p;
    }
    static double parte(double desde, double t, int32_t limite) {
        return std::clamp((std::min(desde + t, static_cast<double>(limite)) - std::max(desde, 0.0)) / t, 0.0, 1.0);
    }
    static bool visible(double desde, double t, int32_t limite, double p) {
        return std::min(desde + t, static_cast<double>(limite)) - std::max(desde, 0.0) >= 0.5 * p;
    }
    const VistaGris& g_;
    const Niveles& n_;
    const Rejilla& r_;
    int32_t columnas_, filas_;
};

// Where the mosaic lies: the run of rows and columns around the middle that read
// clearly or at least show their odd places, stopped by a plain frame or by the
// picture's edge. `dudosa` when it stopped on a row or column that is not plain.
Caja cajaDelMosaico(const Mapa& m, const Rejilla& r, const VistaGris& g, bool& dudosa) {
    const auto medio = [](double origen, double t, int32_t n) {
        return static_cast<int32_t>(std::floor((n / 2.0 - origen) / t));
    };
    const int32_t cm = std::clamp(medio(r.x0, r.teselaX(), g.ancho), 0, m.columnas() - 1);
    const int32_t fm = std::clamp(medio(r.y0, r.teselaY(), g.alto), 0, m.filas() - 1);
    const int32_t fa = std::max(0, fm - 8), fb = std::min(m.filas() - 1, fm + 8);
    Caja k{cm, cm, fm, fm};
    auto columnaSirve = [&](int32_t c) {
        return !m.columnaCortada(c) &&
               (m.claridadColumna(c, fa, fb) >= kMitad || m.relieveColumna(c, fa, fb) >= kTrazada);
    };
    while (k.c0 > 0 && columnaSirve(k.c0 - 1)) --k.c0;
    while (k.c1 + 1 < m.columnas() && columnaSirve(k.c1 + 1)) ++k.c1;
    auto filaSirve = [&](int32_t f) {
        return !m.filaCortada(f) &&
               (m.claridadFila(f, k.c0, k.c1) >= kMitad || m.relieveFila(f, k.c0, k.c1) >= kTrazada);
    };
    while (k.f0 > 0 && filaSirve(k.f0 - 1)) --k.f0;
    while (k.f1 + 1 < m.filas() && filaSirve(k.f1 + 1)) ++k.f1;
    // Past each side a frame is plain; a cut row or column is judged apart.
    auto filaLisa = [&](int32_t f) { return m.filaCortada(f) || m.relieveFila(f, k.c0, k.c1) <= kLisa; };
    auto columnaLisa = [&](int32_t c) { return m.columnaCortada(c) || m.relieveColumna(c, k.f0, k.f1) <= kLisa; };
    dudosa = (k.f0 > 0 && !filaLisa(k.f0 - 1)) || (k.f1 + 1 < m.filas() && !filaLisa(k.f1 + 1)) ||
             (k.c0 > 0 && !columnaLisa(k.c0 - 1)) || (k.c1 + 1 < m.columnas() && !columnaLisa(k.c1 + 1));
    return k;
}

}  // namespace

LecturaCompartida leeCompartida(const VistaGris& gris) {
    LecturaCompartida r;
    const Niveles niveles = nivelesDe(gris);
    const auto hallada = buscaRejilla(gris, niveles);
    if (!hallada) return r;
    r.hallada = true;
    r.rejilla = hallada->rejilla;
    r.claras = hallada->claras;
    const Mapa mapa(gris, niveles, r.rejilla);
    Caja k = cajaDelMosaico(mapa, r.rejilla, gris, r.extensionDudosa);

    // The cut row or column just past each side of the mosaic.
    // A crop leaves a cut tile's odd place in view as often as the share of the tile
    // left; the encoder's partial band or column always has it in view. Which the cut
    // row is: the nearer of the two, against the whole row beside it, all tiles read.
    auto parcial = [](double cortada, double entera, double parte) { return cortada >= entera * (1 + parte) / 2; };
    auto parcialFila = [&](int32_t f, int32_t vecina) {
        return parcial(mapa.claridadFila(f, k.c0, k.c1, true), mapa.claridadFila(vecina, k.c0, k.c1, true),
                       mapa.parteFila(f));
    };
    const bool arribaCortada = k.f0 > 0 && mapa.filaCortada(k.f0 - 1) && mapa.filaVisible(k.f0 - 1);
    const bool abajoCortada = k.f1 + 1 < mapa.filas() && mapa.filaCortada(k.f1 + 1) && mapa.filaVisible(k.f1 + 1);
    const bool arribaParcial = arribaCortada && parcialFila(k.f0 - 1, k.f0);
    const bool abajoParcial = abajoCortada && parcialFila(k.f1 + 1, k.f1);
    r.deArribaAbajo = abajoParcial && !arribaParcial;
    if (arribaCortada && !arribaParcial) --k.f0;
    if (abajoCortada && !abajoParcial) ++k.f1;
    if (k.c0 > 0 && mapa.columnaCortada(k.c0 - 1) && mapa.columnaVisible(k.c0 - 1)) --k.c0;
    if (k.c1 + 1 < mapa.columnas() && mapa.columnaCortada(k.c1 + 1) && mapa.columnaVisible(k.c1 + 1) &&
        !parcial(mapa.claridadColumna(k.c1 + 1, k.f0, k.f1, true), mapa.claridadColumna(k.c1, k.f0, k.f1, true),
                 mapa.parteColumna(k.c1 + 1)))
        ++k.c1;
    r.origenX = r.rejilla.x0 + k.c0 * r.rejilla.teselaX();
    r.origenY = r.rejilla.y0 + k.f0 * r.rejilla.teselaY();
    r.columnas = k.c1 - k.c0 + 1;
    r.bandas = k.f1 - k.f0 + 1;

    int64_t indice = 0;
    for (int32_t b = 0; b < r.bandas && !r.terminador; ++b) {
        const int32_t fila = r.deArribaAbajo ? k.f0 + b : k.f1 - b;
        for (int32_t c = k.c0; c <= k.c1; ++c, ++indice) {
            const LecturaTesela t = leeTesela(gris, niveles, r.rejilla, c, fila);
            // Row 0 of a place is the first one stored: the bottom one when bottom-up.
            auto almacenado = [&](uint8_t lugar) {
                return static_cast<char>(r.deArribaAbajo ? lugar : (7 - lugar / 8) * 8 + lugar % 8);
            };
            if (!t.clara) {
                r.dudosos.push_back(indice);
                r.margenes.push_back(t.margen);
            }
            const char lugar = almacenado(t.lugar);
            if (static_cast<uint8_t>(lugar) == kLugarTerminador) {
                r.terminador = true;
                break;
            }
            r.lugares.push_back(lugar);
            r.segundos.push_back(almacenado(t.segundo));
        }
    }
    return r;
}

}  // namespace teselas
