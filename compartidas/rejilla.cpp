#include "compartidas/rejilla.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

namespace teselas {

namespace {

constexpr double kPasoMinimo = 0.5;  // tiles of 4 pixels
constexpr double kPasoMaximo = 4.2;  // tiles of about 32 pixels
constexpr int32_t kVentana = 256;    // the middle of the picture where the step is looked for
constexpr int32_t kFracciones = 8;   // edge places are kept to an eighth of a pixel
constexpr float kContrasteMinimo = 8000;
// A grid is taken when this share of its tiles read clearly (a never-encoded picture
// reads far fewer), and one candidate beats another by this much.
constexpr double kClarasMinimas = 0.6;
constexpr double kMasClara = 0.02;
// A whole picture's lattice: enough lone pixels to fit, and how many pixels of the
// encoded picture's side either way of the estimate are tried (a step off by 0.05 %
// on a 1600-pixel page is one pixel).
constexpr size_t kCentrosMinimos = 64;
constexpr int32_t kHolguraLado = 12;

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

template <typename Lee>
void rasgosDeLinea(int32_t desde, int32_t hasta, int32_t linea, const Niveles& n, bool soloEstrechos, Lee lee,
                   Rasgos& r) {
    const int32_t largo = hasta - desde;
    if (largo < 3) return;
    thread_local std::vector<float> v;
    v.resize(static_cast<size_t>(largo));
    for (int32_t i = 0; i < largo; ++i) v[static_cast<size_t>(i)] = lee(desde + i) - n.umbral;
    auto cruce = [&](int32_t i) {  // between i and i + 1
        const float a = v[static_cast<size_t>(i)], b = v[static_cast<size_t>(i + 1)];
        return desde + i + 0.5 + a / (a - b);
    };
    int32_t inicio = 0;  // of the current run
    for (int32_t i = 1; i <= largo; ++i) {
        if (i < largo && (v[static_cast<size_t>(i)] < 0) == (v[static_cast<size_t>(i - 1)] < 0)) continue;
        const int32_t fin = i;  // run [inicio, fin)
        if (inicio > 0 && fin < largo && (!soloEstrechos || fin - inicio <= 2)) {
            Tramo t{cruce(inicio - 1), cruce(fin - 1), 0, linea};
            t.centro = (t.desde + t.hasta) / 2;
            if (fin - inicio <= 2) {
                // Its weight: how far each pixel, and one on each side, lies from the other level.
                const float otro = v[static_cast<size_t>(inicio)] < 0 ? n.claro - n.umbral : n.oscuro - n.umbral;
                double s = 0, sx = 0;
                for (int32_t k = inicio - 1; k <= fin; ++k) {
                    const double w = std::fabs(otro - v[static_cast<size_t>(k)]);
                    s += w, sx += w * (desde + k + 0.5);
                }
                if (s > 0) t.centro = sx / s;
            }
            r.push_back(t);
        }
        inicio = i;
    }
}

// A lone pixel shrunk below the picture's pixel keeps only part of its contrast and
// may never cross the middle level: its run is also looked for at a level nearer
// each side, where it still shows on the other side's background. Only such narrow
// runs, whose centre does not depend on the level: a sharp edge's crossing does.
template <typename Lee>
void rasgosATresNiveles(int32_t desde, int32_t hasta, int32_t linea, const Niveles& n, bool tres, Lee lee, Rasgos& r) {
    const float c = n.contraste();
    int32_t k = 0;
    for (const float umbral : {n.oscuro + 0.3f * c, n.umbral, n.claro - 0.3f * c}) {
        if (!tres && k != 1) {
            ++k;
            continue;
        }
        Niveles a = n;
        a.umbral = umbral;
        rasgosDeLinea(desde, hasta, 3 * linea + k, a, k != 1, lee, r);
        ++k;
    }
}

// With `tres` the narrow runs are looked for at the three levels; otherwise at the
// middle one only, whose features place the lattice best.
Rasgos rasgosX(const VistaGris& g, const Niveles& n, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t paso,
               bool tres) {
    Rasgos r;
    for (int32_t y = y0; y < y1; y += paso)
        rasgosATresNiveles(
            x0, x1, y, n, tres, [&](int32_t x) { return g.en(x, y); }, r);
    return r;
}

Rasgos rasgosY(const VistaGris& g, const Niveles& n, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t paso,
               bool tres) {
    Rasgos r;
    for (int32_t x = x0; x < x1; x += paso)
        rasgosATresNiveles(
            y0, y1, x, n, tres, [&](int32_t y) { return g.en(x, y); }, r);
    return r;
}

// The edges as counts per eighth of a pixel from `origen`.
// A centre counts as minus one: half a step off, its phasor is turned half round.
std::vector<float> histograma(const Rasgos& rasgos, double origen, int32_t largo) {
    std::vector<float> h(static_cast<size_t>(largo) * kFracciones, 0.0f);
    auto suma = [&](double e, float peso) {
        const auto b = static_cast<int64_t>(std::lround((e - origen) * kFracciones));
        if (b >= 0 && b < static_cast<int64_t>(h.size())) h[static_cast<size_t>(b)] += peso;
    };
    // Before the step is known, a run narrower than a few pixels counts as a lone pixel.
    recorre(
        rasgos, [](const Tramo& t) { return t.hasta - t.desde > 2.5; }, [&](double e) { suma(e, 1); },
        [&](double c) { suma(c, -1); });
    return h;
}

// Sum of the edges as unit phasors of period `paso`.
std::complex<double> fasor(const std::vector<float>& h, double paso) {
    const std::complex<double> giro = std::polar(1.0, 2 * std::numbers::pi / (kFracciones * paso));
    std::complex<double> w = 1, s = 0;
    for (const float c : h) {
        if (c != 0) s += static_cast<double>(c) * w;
        w *= giro;
    }
    return s;
}

struct Eje {
    double paso = 1;
    double fase = 0;  // a lattice line
};

// Least squares of the edges near `centro` on the lattice, growing the stretch
// while the lattice predicts the next edges well enough.
Eje ajusta(Eje eje, const Rasgos& rasgos, double centro, double largo) {
    for (double medio = 128;; medio *= 4) {
        double sk = 0, se = 0, skk = 0, ske = 0, n = 0;
        auto suma = [&](double e, double medioPaso) {
            if (std::fabs(e - centro) > medio) return;
            const double k = std::round((e - eje.fase) / eje.paso - medioPaso) + medioPaso;
            if (std::fabs(e - eje.fase - k * eje.paso) > eje.paso / 4) return;
            sk += k, se += e, skk += k * k, ske += k * e, n += 1;
        };
        // Once it is, a run narrower than one and a half steps is one.
        recorre(
            rasgos, [&](const Tramo& t) { return t.hasta - t.desde >= 1.5 * eje.paso; }, [&](double e) { suma(e, 0); },
            [&](double c) { suma(c, 0.5); });
        const double var = skk - sk * sk / std::max(n, 1.0);
        if (n >= 20 && var > 0) {
            const double p = (ske - sk * se / n) / var;
            if (p > kPasoMinimo * 0.9 && p < kPasoMaximo * 1.1) eje = {p, (se - p * sk) / n};
        }
        if (medio > largo) break;
    }
    // The phase as the lattice line nearest the picture's start.
    eje.fase -= std::floor(eje.fase / eje.paso) * eje.paso;
    return eje;
}

// Tiles wholly inside the picture around its middle, up to `lado` a side.
struct Muestra {
    int32_t c0, c1, f0, f1;
};
Muestra muestra(const VistaGris& g, const Rejilla& r, int32_t lado) {
    const auto primera = [](double origen, double t) { return static_cast<int32_t>(std::ceil(-origen / t - 1e-9)); };
    const auto ultima = [](double origen, double t, int32_t n) {
        return static_cast<int32_t>(std::floor((n - origen) / t + 1e-9));
    };
    auto centra = [lado](int32_t a, int32_t b, int32_t& d, int32_t& h) {
        const int32_t medio = (a + b) / 2;
        d = std::max(a, medio - lado / 2);
        h = std::min(b, d + lado);
    };
    Muestra m{};
    centra(primera(r.x0, r.teselaX()), ultima(r.x0, r.teselaX(), g.ancho), m.c0, m.c1);
    centra(primera(r.y0, r.teselaY()), ultima(r.y0, r.teselaY(), g.alto), m.f0, m.f1);
    return m;
}

double puntua(const VistaGris& g, const Niveles& n, const Rejilla& r, int32_t lado) {
    const Muestra m = muestra(g, r, lado);
    int32_t claras = 0, total = 0;
    for (int32_t f = m.f0; f < m.f1; ++f)
        for (int32_t c = m.c0; c < m.c1; ++c) {
            claras += leeTesela(g, n, r, c, f).clara;
            ++total;
        }
    return total >= 4 ? static_cast<double>(claras) / total : 0;
}

// A grid with its origin brought into (-tile, 0].
Rejilla normaliza(Rejilla r) {
    r.x0 -= std::ceil(r.x0 / r.teselaX()) * r.teselaX();
    r.y0 -= std::ceil(r.y0 / r.teselaY()) * r.teselaY();
    return r;
}

// The one of the eight lattice lines, counted from `origen`, where the colour mostly
// changes between wide runs: two tiles of different colours meet only on a tile edge,
// and an odd pixel at a tile's side moves such a change by one line at most. Nothing
// when too few tiles change colour for one line to stand out (a plain base).
std::optional<int32_t> lineaDeCambios(const Rasgos& rasgos, double origen, double paso) {
    std::array<int32_t, 8> cuenta{};
    recorre(
        rasgos, [&](const Tramo& t) { return t.hasta - t.desde >= 1.5 * paso; },
        [&](double e) {
            const double k = (e - origen) / paso, linea = std::round(k);
            if (std::fabs(k - linea) <= 0.25)
                ++cuenta[static_cast<size_t>(((static_cast<int64_t>(linea) % 8) + 8) % 8)];
        },
        [](double) {});
    std::array<int32_t, 8> orden = cuenta;
    std::sort(orden.begin(), orden.end(), std::greater<>());
    int32_t total = 0;
    for (const int32_t c : cuenta) total += c;
    if (orden[0] < 12 || 2 * orden[0] < total || orden[0] < 3 * orden[1]) return std::nullopt;
    return static_cast<int32_t>(std::max_element(cuenta.begin(), cuenta.end()) - cuenta.begin());
}

// Which of the eight lattice lines on each axis is a tile edge. Where the tiles change
// colour often enough, the lines where they do; otherwise, and to choose among what
// is left, the one whose tiles most often show a single odd place. Tried on the
// places' plain averages over a square of tiles in the middle, each place averaged
// once for all 64 choices. A shrink blurs the odd places so much that a choice one
// line off may read as many clear tiles: the colour changes do not fade that way.
RejillaHallada eligeFase(const VistaGris& g, const Niveles& n, const Eje& x, const Eje& y, const Rasgos& todosX,
                         const Rasgos& todosY) {
    constexpr int32_t kTeselas = 8, kLado = 8 * (kTeselas + 1);
    // The first lattice cell of the square, and the square kept inside the picture.
    const Rejilla base = normaliza({x.paso, y.paso, x.fase, y.fase});
    const Muestra m = muestra(g, base, kTeselas + 1);
    const double ax = base.x0 + m.c0 * base.teselaX(), ay = base.y0 + m.f0 * base.teselaY();
    const int32_t lx = std::min(kLado, static_cast<int32_t>((g.ancho - ax) / x.paso));
    const int32_t ly = std::min(kLado, static_cast<int32_t>((g.alto - ay) / y.paso));
    std::vector<float> media(static_cast<size_t>(kLado) * kLado, 0.0f);
    for (int32_t j = 0; j < ly; ++j)
        for (int32_t i = 0; i < lx; ++i) {
            // The pixels wholly or mostly inside the cell: enough to tell one place from another.
            const auto x0 = static_cast<int32_t>(std::floor(ax + i * x.paso + 0.25));
            const auto x1 = std::max(x0 + 1, static_cast<int32_t>(std::floor(ax + (i + 1) * x.paso + 0.75)));
            const auto y0 = static_cast<int32_t>(std::floor(ay + j * y.paso + 0.25));
            const auto y1 = std::max(y0 + 1, static_cast<int32_t>(std::floor(ay + (j + 1) * y.paso + 0.75)));
            float s = 0;
            int32_t c = 0;
            for (int32_t yy = std::max(y0, 0); yy < std::min(y1, g.alto); ++yy)
                for (int32_t xx = std::max(x0, 0); xx < std::min(x1, g.ancho); ++xx) s += g.en(xx, yy), ++c;
            media[static_cast<size_t>(j) * kLado + i] = c > 0 ? s / c : n.umbral;
        }
    const std::optional<int32_t> cambiosX = lineaDeCambios(todosX, ax, x.paso);
    const std::optional<int32_t> cambiosY = lineaDeCambios(todosY, ay, y.paso);
    const float contraste = n.contraste();
    struct Fase {
        double parte;
        int32_t jx, jy;
    };
    std::vector<Fase> fases;
    std::array<float, 64> d{};
    for (int32_t jy = 0; jy < 8; ++jy)
        for (int32_t jx = 0; jx < 8; ++jx) {
            if ((cambiosX && jx != *cambiosX) || (cambiosY && jy != *cambiosY)) continue;
            int32_t cuenta = 0, total = 0;
            // The same tiles for every choice, so that the counts compare.
            for (int32_t ty = 0; ty < kTeselas && (ty + 1) * 8 + jy <= ly; ++ty)
                for (int32_t tx = 0; tx < kTeselas && (tx + 1) * 8 + jx <= lx; ++tx) {
                    for (int32_t k = 0; k < 64; ++k)
                        d[k] = media[static_cast<size_t>(ty * 8 + jy + k / 8) * kLado + tx * 8 + jx + k % 8];
                    std::array<float, 64> orden = d;
                    std::nth_element(orden.begin(), orden.begin() + 32, orden.end());
                    const float fondo = orden[32];
                    const float signo = fondo < n.umbral ? 1.0f : -1.0f;
                    int32_t mejor = 0;
                    for (int32_t k = 0; k < 64; ++k) {
                        d[k] = signo * (d[k] - fondo);
                        if (d[k] > d[mejor]) mejor = k;
                    }
                    // One odd place, its blur aside, and nothing the other way.
                    bool una = d[mejor] >= 0.3f * contraste;
                    for (int32_t k = 0; una && k < 64; ++k) {
                        const bool vecina = std::abs(k / 8 - mejor / 8) <= 1 && std::abs(k % 8 - mejor % 8) <= 1;
                        if ((!vecina && d[k] >= 0.25f * contraste) || d[k] <= -0.25f * contraste) una = false;
                    }
                    cuenta += una;
                    ++total;
                }
            fases.push_back({total ? static_cast<double>(cuenta) / total : 0, jx, jy});
        }
    // The plain averages blur a shrunk picture's places into each other: the few best
    // choices are read again, tile by tile, with the resample modelled.
    const size_t releidas = std::min<size_t>(4, fases.size());
    std::partial_sort(fases.begin(), fases.begin() + static_cast<std::ptrdiff_t>(releidas), fases.end(),
                      [](const Fase& a, const Fase& b) { return a.parte > b.parte; });
    RejillaHallada mejor;
    for (size_t i = 0; i < releidas; ++i) {
        const Rejilla r = normaliza({x.paso, y.paso, ax + fases[i].jx * x.paso, ay + fases[i].jy * y.paso});
        if (const double claras = puntua(g, n, r, 16); claras > mejor.claras) mejor = {r, claras};
    }
    return mejor;
}

}  // namespace

std::vector<RejillaHallada> candidatasRejilla(const VistaGris& g, const Niveles& n, bool propia) {
    std::vector<RejillaHallada> r;
    if (g.ancho < 4 || g.alto < 4 || n.contraste() < kContrasteMinimo) return r;
    // The encoder's own grid first: a re-save at the same size, or a lossless copy.
    for (const double y0 : {static_cast<double>(g.alto % 8), 0.0}) {
        const Rejilla suya = normaliza({1, 1, 0, y0});
        if (const double s = puntua(g, n, suya, 16); propia && s >= 0.9) return {RejillaHallada{suya, s}};
    }
    const int32_t wx0 = std::max(0, g.ancho / 2 - kVentana / 2), wx1 = std::min(g.ancho, wx0 + kVentana);
    const int32_t wy0 = std::max(0, g.alto / 2 - kVentana / 2), wy1 = std::min(g.alto, wy0 + kVentana);
    const std::vector<float> hx = histograma(rasgosX(g, n, wx0, wx1, wy0, wy1, 1, true), wx0, wx1 - wx0);
    const std::vector<float> hy = histograma(rasgosY(g, n, wx0, wx1, wy0, wy1, 1, true), wy0, wy1 - wy0);
    double total = 0;
    for (const float c : hx) total += std::fabs(c);
    for (const float c : hy) total += std::fabs(c);
    if (total < 64) return r;

    // The lattice's step: where the edges line up best, as a share of all edges.
    struct Pico {
        double paso, fuerza;
    };
    std::vector<double> pasos, fuerza;
    for (double p = kPasoMinimo; p <= kPasoMaximo; p *= 1.001) {
        pasos.push_back(p);
        fuerza.push_back((std::abs(fasor(hx, p)) + std::abs(fasor(hy, p))) / total);
    }
    std::vector<Pico> picos;
    for (size_t i = 1; i + 1 < pasos.size(); ++i)
        if (fuerza[i] >= 0.2 && fuerza[i] >= fuerza[i - 1] && fuerza[i] >= fuerza[i + 1])
            picos.push_back({pasos[i], fuerza[i]});
    std::sort(picos.begin(), picos.end(), [](const Pico& a, const Pico& b) { return a.fuerza > b.fuerza; });
    if (picos.size() > 12) picos.resize(12);

    // Edges across the whole picture on a few lines, for the fit.
    const int32_t pasoFilas = std::max(1, g.alto / 48), pasoColumnas = std::max(1, g.ancho / 48);
    const Rasgos todosX = rasgosX(g, n, 0, g.ancho, pasoFilas / 2, g.alto, pasoFilas, false);
    const Rasgos todosY = rasgosY(g, n, pasoColumnas / 2, g.ancho, 0, g.alto, pasoColumnas, false);

    for (const Pico& pico : picos) {
        auto eje = [&](const std::vector<float>& h, int32_t origen, const Rasgos& bordes, int32_t largo) {
            const double fase = origen + std::arg(fasor(h, pico.paso)) * pico.paso / (2 * std::numbers::pi);
            return ajusta({pico.paso, fase}, bordes, origen + kVentana / 2.0, largo);
        };
        const Eje x = eje(hx, wx0, todosX, g.ancho);
        const Eje y = eje(hy, wy0, todosY, g.alto);
        r.push_back(eligeFase(g, n, x, y, todosX, todosY));
    }
    // The strongest peak first among near equals: only a clearly clearer grid beats it.
    if (r.empty()) return r;
    size_t mejor = 0;
    for (size_t i = 1; i < r.size(); ++i)
        if (r[i].claras > r[mejor].claras + kMasClara) mejor = i;
    std::swap(r[0], r[mejor]);
    std::sort(r.begin() + 1, r.end(),
              [](const RejillaHallada& a, const RejillaHallada& b) { return a.claras > b.claras; });
    return r;
}

std::vector<Rejilla> rejillasDeImagenEntera(const VistaGris& g, const Niveles& n, const Rejilla& aproximada) {
    std::vector<Rejilla> r;
    if (aproximada.pasoX <= 0 || aproximada.pasoY <= 0) return r;
    // The lone pixels' centres on a few lines across the whole picture.
    auto centros = [](const Rasgos& rasgos) {
        std::vector<double> c;
        recorre(
            rasgos, [](const Tramo& t) { return t.hasta - t.desde > 2.5; }, [](double) {},
            [&](double x) { c.push_back(x); });
        return c;
    };
    const int32_t pasoFilas = std::max(1, g.alto / 48), pasoColumnas = std::max(1, g.ancho / 48);
    const std::vector<double> cx = centros(rasgosX(g, n, 0, g.ancho, pasoFilas / 2, g.alto, pasoFilas, false));
    const std::vector<double> cy = centros(rasgosY(g, n, pasoColumnas / 2, g.ancho, 0, g.alto, pasoColumnas, false));
    if (cx.size() < kCentrosMinimos || cy.size() < kCentrosMinimos) return r;
    // The encoded width in pixels whose lattice, from the picture's edge, the centres
    // fit best: each centre half a step past a lattice line.
    auto lado = [](const std::vector<double>& c, int32_t largo, double paso) {
        const auto estimado = static_cast<int32_t>(std::lround(largo / paso));
        int32_t mejor = estimado;
        double fuerza = -1;
        for (int32_t w = std::max(8, estimado - kHolguraLado); w <= estimado + kHolguraLado; ++w) {
            const double p = static_cast<double>(largo) / w;
            std::complex<double> suma = 0;
            for (const double x : c) suma += std::polar(1.0, 2 * std::numbers::pi * (x / p - 0.5));
            if (std::abs(suma) > fuerza) fuerza = std::abs(suma), mejor = w;
        }
        return mejor;
    };
    const int32_t w = lado(cx, g.ancho, aproximada.pasoX), h = lado(cy, g.alto, aproximada.pasoY);
    Rejilla base;
    base.pasoX = static_cast<double>(g.ancho) / w;
    base.pasoY = static_cast<double>(g.alto) / h;
    // Tiles start at the corner, or past the encoder's partial column or band.
    for (const int32_t dx : {0, w % 8})
        for (const int32_t dy : {0, h % 8}) {
            Rejilla k = base;
            k.x0 = dx * base.pasoX;
            k.y0 = dy * base.pasoY;
            k = normaliza(k);
            if (std::none_of(r.begin(), r.end(), [&](const Rejilla& o) { return o.x0 == k.x0 && o.y0 == k.y0; }))
                r.push_back(k);
        }
    return r;
}

std::optional<RejillaHallada> buscaRejilla(const VistaGris& g, const Niveles& n) {
    const auto r = candidatasRejilla(g, n);
    if (r.empty() || r.front().claras < kClarasMinimas) return std::nullopt;
    return r.front();
}

}  // namespace teselas
