#include "compartidas/rejilla.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

#include "compartidas/bordes.h"

namespace teselas {

namespace {

constexpr int32_t kVentana = 256;  // the middle of the picture where the step is looked for
constexpr size_t kPicosProbados = 12;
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

// Tiles wholly inside the picture around the window's middle, up to `lado` a side.
struct Muestra {
    int32_t c0, c1, f0, f1;
};
Muestra muestra(const VistaGris& g, const Rejilla& r, int32_t lado, const Ventana& v) {
    const auto primera = [](double origen, double t) { return static_cast<int32_t>(std::ceil(-origen / t - 1e-9)); };
    const auto ultima = [](double origen, double t, int32_t n) {
        return static_cast<int32_t>(std::floor((n - origen) / t + 1e-9));
    };
    auto centra = [lado](int32_t a, int32_t b, int32_t medio, int32_t& d, int32_t& h) {
        d = std::max(a, std::min(medio - lado / 2, b - lado));
        h = std::min(b, d + lado);
    };
    const auto medio = [](double origen, double t, int32_t a, int32_t b) {
        return static_cast<int32_t>(std::floor(((a + b) / 2.0 - origen) / t));
    };
    Muestra m{};
    centra(primera(r.x0, r.teselaX()), ultima(r.x0, r.teselaX(), g.ancho), medio(r.x0, r.teselaX(), v.x0, v.x1), m.c0,
           m.c1);
    centra(primera(r.y0, r.teselaY()), ultima(r.y0, r.teselaY(), g.alto), medio(r.y0, r.teselaY(), v.y0, v.y1), m.f0,
           m.f1);
    return m;
}

double puntua(const VistaGris& g, const Niveles& n, const Rejilla& r, int32_t lado, const Ventana& v) {
    const Muestra m = muestra(g, r, lado, v);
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
                         const Rasgos& todosY, const Ventana& v) {
    constexpr int32_t kTeselas = 8, kLado = 8 * (kTeselas + 1);
    // The first lattice cell of the square, and the square kept inside the picture.
    const Rejilla base = normaliza({x.paso, y.paso, x.fase, y.fase});
    const Muestra m = muestra(g, base, kTeselas + 1, v);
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
        if (const double claras = puntua(g, n, r, 16, v); claras > mejor.claras) mejor = {r, claras};
    }
    return mejor;
}

// Every peak's grid, from the edges in window `v`; the fit uses lines across the whole
// picture through rows and columns `ajuste`.
std::vector<RejillaHallada> enVentana(const VistaGris& g, const Niveles& n, const Ventana& v, const Ventana& ajuste) {
    std::vector<RejillaHallada> r;
    const std::vector<float> hx = histograma(rasgosX(g, n, v.x0, v.x1, v.y0, v.y1, 1, true), v.x0, v.x1 - v.x0);
    const std::vector<float> hy = histograma(rasgosY(g, n, v.x0, v.x1, v.y0, v.y1, 1, true), v.y0, v.y1 - v.y0);
    // The lattice's step: where the edges line up best, as a share of all edges.
    std::vector<Pico> picos = picosDeRed(hx, hy, 1.001);
    if (picos.size() > kPicosProbados) picos.resize(kPicosProbados);
    const Rasgos todosX = rasgosDeAjusteX(g, n, ajuste.y0, ajuste.y1);
    const Rasgos todosY = rasgosDeAjusteY(g, n, ajuste.x0, ajuste.x1);
    for (const Pico& pico : picos) {
        auto eje = [&](const std::vector<float>& h, int32_t origen, int32_t fin, const Rasgos& bordes, int32_t largo) {
            const double fase = origen + std::arg(fasor(h, pico.paso)) * pico.paso / (2 * std::numbers::pi);
            return ajusta({pico.paso, fase}, bordes, (origen + fin) / 2.0, largo);
        };
        const Eje x = eje(hx, v.x0, v.x1, todosX, g.ancho);
        const Eje y = eje(hy, v.y0, v.y1, todosY, g.alto);
        r.push_back(eligeFase(g, n, x, y, todosX, todosY, v));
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

}  // namespace

Ventana ventanaCentral(const VistaGris& g) {
    Ventana v;
    v.x0 = std::max(0, g.ancho / 2 - kVentana / 2), v.x1 = std::min(g.ancho, v.x0 + kVentana);
    v.y0 = std::max(0, g.alto / 2 - kVentana / 2), v.y1 = std::min(g.alto, v.y0 + kVentana);
    return v;
}

std::vector<RejillaHallada> candidatasRejilla(const VistaGris& g, const Niveles& n, bool propia) {
    if (g.ancho < 4 || g.alto < 4 || n.contraste() < kContrasteMinimo) return {};
    const Ventana central = ventanaCentral(g);
    // The encoder's own grid first: a re-save at the same size, or a lossless copy.
    for (const double y0 : {static_cast<double>(g.alto % 8), 0.0}) {
        const Rejilla suya = normaliza({1, 1, 0, y0});
        if (const double s = puntua(g, n, suya, 16, central); propia && s >= 0.9) return {RejillaHallada{suya, s}};
    }
    return enVentana(g, n, central, Ventana{0, 0, g.ancho, g.alto});
}

std::vector<RejillaHallada> candidatasEnVentana(const VistaGris& g, const Niveles& n, const Ventana& v) {
    if (v.x1 - v.x0 < 4 || v.y1 - v.y0 < 4 || n.contraste() < kContrasteMinimo) return {};
    return enVentana(g, n, v, v);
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
    const std::vector<double> cx = centros(rasgosDeAjusteX(g, n, 0, g.alto));
    const std::vector<double> cy = centros(rasgosDeAjusteY(g, n, 0, g.ancho));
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
