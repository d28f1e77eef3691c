#include "compartidas/giro.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>

#include "compartidas/bordes.h"

namespace teselas {

namespace {

// Turns tried: up to three degrees either way, a quarter of a degree apart, so that
// the nearest leaves at most an eighth: across a 256-pixel window, half a pixel.
constexpr double kGiroMaximo = 3.0;
constexpr double kPasoGiro = 0.25;
// A turn is taken when its lattice has this many times the aligned edges of the
// picture as it is: a straight picture gains nothing from a turn, and a never-encoded
// one has no lattice at any turn to gain.
constexpr double kGananciaGiro = 1.5;
// Bands across the picture whose lattice phase measures what turn is left.
constexpr int32_t kBandas = 16;
// Times the turn left is measured and taken off.
constexpr int32_t kVueltasAfinado = 2;
// Stretches each band is cut in, and the agreeing edges a stretch needs to count.
constexpr int32_t kTramosPorBanda = 4;
constexpr double kBordesPorTramo = 4;
// Lines read in each band.
constexpr int32_t kLineasPorBanda = 8;
// Steps tried 1 % apart when only the peak matters.
constexpr double kRazonPasos = 1.01;

double radianes(double grados) { return grados * std::numbers::pi / 180; }

// Bilinear sample; `fondo` outside.
float muestra(const VistaGris& g, double x, double y, float fondo) {
    const double fx = std::floor(x - 0.5), fy = std::floor(y - 0.5);
    const auto x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
    const double ax = x - 0.5 - fx, ay = y - 0.5 - fy;
    auto mezcla = [&](auto px) {
        return static_cast<float>((1 - ay) * ((1 - ax) * px(x0, y0) + ax * px(x0 + 1, y0)) +
                                  ay * ((1 - ax) * px(x0, y0 + 1) + ax * px(x0 + 1, y0 + 1)));
    };
    if (x0 >= 0 && y0 >= 0 && x0 + 1 < g.ancho && y0 + 1 < g.alto)
        return mezcla([&](int32_t xx, int32_t yy) { return g.en(xx, yy); });
    if (x0 < -1 || y0 < -1 || x0 >= g.ancho || y0 >= g.alto) return fondo;
    return mezcla([&](int32_t xx, int32_t yy) {
        return xx < 0 || yy < 0 || xx >= g.ancho || yy >= g.alto ? fondo : g.en(xx, yy);
    });
}

// The window's pixels turned by `angulo` about its own middle.
std::vector<uint16_t> ventanaGirada(const VistaGris& g, const Ventana& v, double angulo, float fondo) {
    const int32_t w = v.x1 - v.x0, h = v.y1 - v.y0;
    std::vector<uint16_t> r(static_cast<size_t>(w) * static_cast<size_t>(h));
    const double cx = (v.x0 + v.x1) / 2.0, cy = (v.y0 + v.y1) / 2.0, c = std::cos(angulo), s = std::sin(angulo);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double dx = v.x0 + x + 0.5 - cx, dy = v.y0 + y + 0.5 - cy;
            r[static_cast<size_t>(y) * w + x] =
                static_cast<uint16_t>(std::lround(muestra(g, cx + dx * c - dy * s, cy + dx * s + dy * c, fondo)));
        }
    return r;
}

// The best peak's aligned edges and step in a picture.
Pico fuerza(const VistaGris& g, const Niveles& n) {
    const auto hx = histograma(rasgosX(g, n, 0, g.ancho, 0, g.alto, 1, true), 0, g.ancho);
    const auto hy = histograma(rasgosY(g, n, 0, g.ancho, 0, g.alto, 1, true), 0, g.alto);
    const auto picos = picosDeRed(hx, hy, kRazonPasos);
    if (picos.empty()) return {0, 0, 0};
    return *std::max_element(picos.begin(), picos.end(),
                             [](const Pico& a, const Pico& b) { return a.alineados < b.alineados; });
}

// Weighed least-squares line through (x, y): its slope and its value at `en`.
struct Recta {
    double pendiente = 0, valor = 0;
};
std::optional<Recta> recta(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& w,
                           double en) {
    double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        s += w[i], sx += w[i] * x[i], sy += w[i] * y[i];
        sxx += w[i] * x[i] * x[i], sxy += w[i] * x[i] * y[i];
    }
    const double var = s * sxx - sx * sx;
    if (x.size() < 2 || var <= 0) return std::nullopt;
    const double p = (s * sxy - sx * sy) / var;
    return Recta{p, (sy - p * sx) / s + p * en};
}

// Unwrapped from each to the next: a drift of less than half a step between them.
void desenvuelve(std::vector<double>& fase, double paso) {
    for (size_t i = 1; i < fase.size(); ++i) fase[i] -= std::round((fase[i] - fase[i - 1]) / paso) * paso;
}

// The slope of the lattice's phase along the picture: for the lines across x (the
// vertical lattice lines' place as y grows) with `filas`, else the other way. Each
// band is cut in a few stretches whose phases, at step `paso`, give the band's phase
// at the middle of the picture: a step a little off moves the phase along the band,
// and a whole band's sum would blur it away. Then a line through the bands' phases,
// each weighed by how many edges agree.
double pendiente(const VistaGris& g, const Niveles& n, double paso, bool filas) {
    const int32_t largo = filas ? g.alto : g.ancho, ancho = filas ? g.ancho : g.alto;
    const int32_t banda = std::max(1, largo / kBandas), tramo = std::max(1, ancho / kTramosPorBanda);
    std::vector<double> centro, fase, peso;
    for (int32_t b = 0; b + banda <= largo; b += banda) {
        const int32_t salto = std::max(1, banda / kLineasPorBanda);
        const Rasgos r = filas ? rasgosX(g, n, 0, g.ancho, b, b + banda, salto, false)
                               : rasgosY(g, n, b, b + banda, 0, g.alto, salto, false);
        std::vector<double> donde, fases, pesos;
        for (int32_t t = 0; t + tramo <= ancho; t += tramo) {
            Rasgos parte;
            for (const Tramo& k : r)
                if (k.desde >= t && k.hasta < t + tramo) parte.push_back(k);
            const std::complex<double> f = fasor(histograma(parte, t, tramo), paso);
            if (std::abs(f) < kBordesPorTramo) continue;
            donde.push_back(t + tramo / 2.0);
            fases.push_back(t + std::arg(f) * paso / (2 * std::numbers::pi));
            pesos.push_back(std::abs(f));
        }
        if (fases.empty()) continue;
        desenvuelve(fases, paso);
        const auto linea = recta(donde, fases, pesos, ancho / 2.0);
        double total = 0;
        for (const double w : pesos) total += w;
        centro.push_back(b + banda / 2.0);
        fase.push_back(linea ? linea->valor : fases.front());
        peso.push_back(total);
    }
    if (centro.size() < 3) return 0;
    desenvuelve(fase, paso);
    const auto linea = recta(centro, fase, peso, 0);
    return linea ? linea->pendiente : 0;
}

}  // namespace

double giroDeRejilla(const VistaGris& g, const Niveles& n, const Ventana& v) {
    if (v.x1 - v.x0 < 16 || v.y1 - v.y0 < 16) return 0;
    const float fondo = n.claro;
    auto medida = [&](double angulo) {
        const auto datos = ventanaGirada(g, v, angulo, fondo);
        return fuerza(VistaGris{datos.data(), v.x1 - v.x0, v.y1 - v.y0}, n);
    };
    const Pico recto = medida(0);
    Pico mejor = recto;
    double angulo = 0;
    for (double a = -kGiroMaximo; a <= kGiroMaximo + 1e-9; a += kPasoGiro) {
        if (std::fabs(a) < 1e-9) continue;
        if (const Pico p = medida(radianes(a)); p.alineados > mejor.alineados) mejor = p, angulo = radianes(a);
    }
    if (angulo == 0 || mejor.alineados < kGananciaGiro * recto.alineados) return 0;
    // What is left, from how the lattice's phase drifts across the whole picture once
    // turned back: lines across x move by -d per row, lines across y by +d per column.
    // Measured again once corrected: the first measure, up to an eighth of a degree
    // off, reads a lattice whose phase drifts further.
    for (int32_t vuelta = 0; vuelta < kVueltasAfinado; ++vuelta) {
        const auto girado = gira(g, angulo, fondo);
        const VistaGris vista{girado.data(), g.ancho, g.alto};
        const double resto = (pendiente(vista, n, mejor.paso, false) - pendiente(vista, n, mejor.paso, true)) / 2;
        angulo += std::atan(resto);
    }
    return angulo;
}

std::vector<uint16_t> gira(const VistaGris& g, double angulo, float fondo) {
    return ventanaGirada(g, Ventana{0, 0, g.ancho, g.alto}, angulo, fondo);
}

}  // namespace teselas
