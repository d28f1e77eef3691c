#include "compartidas/giro.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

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
// Lines read in each band.
constexpr int32_t kLineasPorBanda = 8;
// Steps tried 1 % apart when only the peak matters.
constexpr double kRazonPasos = 1.01;

double radianes(double grados) { return grados * std::numbers::pi / 180; }

// Bilinear sample; `fondo` outside.
float muestra(const VistaGris& g, double x, double y, float fondo) {
    const double fx = std::floor(x - 0.5), fy = std::floor(y - 0.5);
    const auto x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
    if (x0 < 0 || y0 < 0 || x0 + 1 >= g.ancho || y0 + 1 >= g.alto) {
        if (x0 < -1 || y0 < -1 || x0 >= g.ancho || y0 >= g.alto) return fondo;
        const auto px = [&](int32_t xx, int32_t yy) {
            return xx < 0 || yy < 0 || xx >= g.ancho || yy >= g.alto ? fondo : g.en(xx, yy);
        };
        const double ax = x - 0.5 - fx, ay = y - 0.5 - fy;
        return static_cast<float>((1 - ay) * ((1 - ax) * px(x0, y0) + ax * px(x0 + 1, y0)) +
                                  ay * ((1 - ax) * px(x0, y0 + 1) + ax * px(x0 + 1, y0 + 1)));
    }
    const double ax = x - 0.5 - fx, ay = y - 0.5 - fy;
    return static_cast<float>((1 - ay) * ((1 - ax) * g.en(x0, y0) + ax * g.en(x0 + 1, y0)) +
                              ay * ((1 - ax) * g.en(x0, y0 + 1) + ax * g.en(x0 + 1, y0 + 1)));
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

// The slope of the lattice's phase along the picture: for the lines across x (the
// vertical lattice lines' place as y grows) with `filas`, else the other way.
// Each band's phase at step `paso`, weighed by how many edges agree, unwrapped from
// band to band, then a weighed least-squares line.
double pendiente(const VistaGris& g, const Niveles& n, double paso, bool filas) {
    const int32_t largo = filas ? g.alto : g.ancho;
    const int32_t banda = std::max(1, largo / kBandas);
    std::vector<double> centro, fase, peso;
    for (int32_t b = 0; b + banda <= largo; b += banda) {
        const int32_t salto = std::max(1, banda / kLineasPorBanda);
        const Rasgos r = filas ? rasgosX(g, n, 0, g.ancho, b, b + banda, salto, false)
                               : rasgosY(g, n, b, b + banda, 0, g.alto, salto, false);
        const auto h = histograma(r, 0, filas ? g.ancho : g.alto);
        const std::complex<double> f = fasor(h, paso);
        if (std::abs(f) <= 0) continue;
        centro.push_back(b + banda / 2.0);
        fase.push_back(std::arg(f) * paso / (2 * std::numbers::pi));
        peso.push_back(std::abs(f));
    }
    if (centro.size() < 3) return 0;
    for (size_t i = 1; i < fase.size(); ++i) fase[i] -= std::round((fase[i] - fase[i - 1]) / paso) * paso;
    double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < centro.size(); ++i) {
        s += peso[i], sx += peso[i] * centro[i], sy += peso[i] * fase[i];
        sxx += peso[i] * centro[i] * centro[i], sxy += peso[i] * centro[i] * fase[i];
    }
    const double var = s * sxx - sx * sx;
    return var > 0 ? (s * sxy - sx * sy) / var : 0;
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
    const auto girado = gira(g, angulo, fondo);
    const VistaGris vista{girado.data(), g.ancho, g.alto};
    const double resto = (pendiente(vista, n, mejor.paso, false) - pendiente(vista, n, mejor.paso, true)) / 2;
    return angulo + std::atan(resto);
}

std::vector<uint16_t> gira(const VistaGris& g, double angulo, float fondo) {
    return ventanaGirada(g, Ventana{0, 0, g.ancho, g.alto}, angulo, fondo);
}

}  // namespace teselas
