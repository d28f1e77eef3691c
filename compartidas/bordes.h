#pragma once
// The edges of a picture's lines, on the lattice an encoded mosaic makes: where the
// gray crosses the middle level between plain runs, where the lone odd pixels lie,
// and how strongly those line up at one step.
#include <complex>
#include <cstdint>
#include <vector>

#include "compartidas/gris.h"

namespace teselas {

// Steps looked for: the picture's pixels per encoded pixel, tiles of 4 to about 32
// pixels.
inline constexpr double kPasoMinimo = 0.5;
inline constexpr double kPasoMaximo = 4.2;
inline constexpr int32_t kFracciones = 8;  // edge places are kept to an eighth of a pixel

// The runs of a line of the picture on one side of the middle level: where the gray
// crosses the level at each end, and the run's centre. A wide run (a stretch of
// tiles of one colour) ends on lattice lines; a narrow one is a lone odd pixel,
// blurred by the resample, centred half a step past a lattice line. Its crossings
// say little about where it lies, but for one or two pixels its centre of mass does:
// an area-average resample keeps it.
// Only a crossing between two wide runs is a lattice line: the crossings of a blurred
// lone pixel are not.
struct Tramo {
    double desde, hasta, centro;
    int32_t linea;
};
using Rasgos = std::vector<Tramo>;

// Calls lineaDeRed(x) for each crossing between two wide runs and centro(x) for the
// centre of each narrow run, `ancho` telling the two apart.
template <typename Ancho, typename Linea, typename Centro>
void recorre(const Rasgos& rasgos, Ancho ancho, Linea lineaDeRed, Centro centro) {
    for (size_t i = 0; i < rasgos.size(); ++i) {
        const Tramo& t = rasgos[i];
        if (!ancho(t)) {
            centro(t.centro);
        } else if (i + 1 < rasgos.size() && rasgos[i + 1].linea == t.linea && rasgos[i + 1].desde == t.hasta &&
                   ancho(rasgos[i + 1])) {
            lineaDeRed(t.hasta);
        }
    }
}

// The features of lines y0, y0 + paso, ... below y1, from x0 to x1 (rasgosX), or of the
// columns likewise (rasgosY). With `tres` the narrow runs are looked for at three
// levels; otherwise at the middle one only, whose features place the lattice best.
Rasgos rasgosX(const VistaGris& g, const Niveles& n, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t paso,
               bool tres);
Rasgos rasgosY(const VistaGris& g, const Niveles& n, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t paso,
               bool tres);
// Edges on a few lines spread over rows [desde, hasta) (rasgosDeAjusteX) or columns
// (rasgosDeAjusteY), each line across the whole picture, for a fit: within a bounded
// number of pixels.
Rasgos rasgosDeAjusteX(const VistaGris& g, const Niveles& n, int32_t desde, int32_t hasta);
Rasgos rasgosDeAjusteY(const VistaGris& g, const Niveles& n, int32_t desde, int32_t hasta);

// The edges as counts per eighth of a pixel from `origen`, `largo` pixels long.
std::vector<float> histograma(const Rasgos& rasgos, double origen, int32_t largo);
// Sum of the edges as unit phasors of period `paso`.
std::complex<double> fasor(const std::vector<float>& h, double paso);

// Steps at which the edges of both axes line up, strongest first: `fuerza` is the
// share of all edges that agree (about 0.5 and more on a mosaic, under 0.2 on text
// and photos). Steps are tried `razon` apart; nothing when there are too few edges.
struct Pico {
    double paso, fuerza;
    double alineados = 0;  // the edges that agree, as a count
};
std::vector<Pico> picosDeRed(const std::vector<float>& hx, const std::vector<float>& hy, double razon);
// The same by measuring every step `razon` apart: the reference the fast one is
// tested against.
std::vector<Pico> picosDeRedDirecto(const std::vector<float>& hx, const std::vector<float>& hy, double razon);

}  // namespace teselas
