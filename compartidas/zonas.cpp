#include "compartidas/zonas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "compartidas/bordes.h"

namespace teselas {

namespace {

// Cells of 64 pixels: two tiles of the largest step, eight of the encoder's own.
constexpr int32_t kCelda = 64;
// A window is four cells a side, the finder's window, moved by two cells.
constexpr int32_t kCeldasVentana = 4;
constexpr int32_t kPasoVentana = 2;
// A cell is a mosaic's when its two levels are this far apart (as the finder asks of a
// whole picture) and this share of its pixels lies near one or the other: a JPEG at
// quality 70 of a mosaic keeps over 0.85, a photo or a gradient well under 0.5; text
// on a plain ground passes too, and the lattice tells it apart below.
constexpr float kContrasteCelda = 8000;
constexpr double kParteDosNiveles = 0.75;
constexpr float kCercaDeNivel = 0.25f;  // of the contrast, either side
// Windows with fewer such cells are not worth a look: a quarter of the window.
constexpr int32_t kCeldasMinimas = 4;
// Windows whose lattice is measured, and windows returned (each costs the finder and a
// reading of the whole picture's tiles).
constexpr size_t kVentanasMedidas = 48;
constexpr size_t kVentanasDevueltas = 4;
// Steps tried 1 % apart: enough to see a peak, a tenth of the finder's work.
constexpr double kRazonPasos = 1.01;

bool celdaDeDosNiveles(const VistaGris& g, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    uint16_t menor = 65535, mayor = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const auto v = static_cast<uint16_t>(g.en(x, y));
            menor = std::min(menor, v), mayor = std::max(mayor, v);
        }
    const float contraste = static_cast<float>(mayor) - menor;
    if (contraste < kContrasteCelda) return false;
    const float bajo = menor + kCercaDeNivel * contraste, alto = mayor - kCercaDeNivel * contraste;
    int64_t cerca = 0;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const float v = g.en(x, y);
            cerca += v <= bajo || v >= alto;
        }
    return static_cast<double>(cerca) >= kParteDosNiveles * (x1 - x0) * (y1 - y0);
}

// A window's bimodal cells, then how many of its edges line up on one lattice: a count,
// not a share, so that a window with one straight line in it (a share of 1 at every
// step) does not beat one wholly inside a mosaic.
struct Medida {
    Ventana v;
    int32_t celdas = 0;
    double fuerza = 0;
};

}  // namespace

std::vector<Ventana> ventanasDeMosaico(const VistaGris& g) {
    std::vector<Ventana> r;
    const int32_t cx = (g.ancho + kCelda - 1) / kCelda, cy = (g.alto + kCelda - 1) / kCelda;
    if (cx < 1 || cy < 1) return r;
    std::vector<uint8_t> dos(static_cast<size_t>(cx) * static_cast<size_t>(cy));
    for (int32_t j = 0; j < cy; ++j)
        for (int32_t i = 0; i < cx; ++i)
            dos[static_cast<size_t>(j) * cx + i] = celdaDeDosNiveles(
                g, i * kCelda, j * kCelda, std::min(g.ancho, (i + 1) * kCelda), std::min(g.alto, (j + 1) * kCelda));
    // Window starts every two cells, the last reaching the far side.
    auto inicios = [](int32_t celdas) {
        std::vector<int32_t> v;
        for (int32_t i = 0;; i += kPasoVentana) {
            v.push_back(i);
            if (i + kCeldasVentana >= celdas) break;
        }
        return v;
    };
    std::vector<Medida> medidas;
    for (const int32_t j : inicios(cy))
        for (const int32_t i : inicios(cx)) {
            Medida m;
            m.v = {i * kCelda, j * kCelda, std::min(g.ancho, (i + kCeldasVentana) * kCelda),
                   std::min(g.alto, (j + kCeldasVentana) * kCelda)};
            for (int32_t b = j; b < std::min(cy, j + kCeldasVentana); ++b)
                for (int32_t a = i; a < std::min(cx, i + kCeldasVentana); ++a)
                    m.celdas += dos[static_cast<size_t>(b) * cx + a];
            if (m.celdas >= kCeldasMinimas) medidas.push_back(m);
        }
    std::stable_sort(medidas.begin(), medidas.end(),
                     [](const Medida& a, const Medida& b) { return a.celdas > b.celdas; });
    if (medidas.size() > kVentanasMedidas) medidas.resize(kVentanasMedidas);
    for (Medida& m : medidas) {
        const Niveles n = nivelesDe(g, m.v);
        const auto hx = histograma(rasgosX(g, n, m.v.x0, m.v.x1, m.v.y0, m.v.y1, 1, true), m.v.x0, m.v.x1 - m.v.x0);
        const auto hy = histograma(rasgosY(g, n, m.v.x0, m.v.x1, m.v.y0, m.v.y1, 1, true), m.v.y0, m.v.y1 - m.v.y0);
        const auto picos = picosDeRed(hx, hy, kRazonPasos);
        m.fuerza = picos.empty() ? 0 : picos.front().alineados;
    }
    std::stable_sort(medidas.begin(), medidas.end(),
                     [](const Medida& a, const Medida& b) { return a.fuerza > b.fuerza; });
    for (const Medida& m : medidas) {
        if (m.fuerza <= 0 || r.size() >= kVentanasDevueltas) break;
        const bool solapa = std::any_of(r.begin(), r.end(), [&](const Ventana& o) {
            return std::abs(o.x0 - m.v.x0) < kCelda * kCeldasVentana &&
                   std::abs(o.y0 - m.v.y0) < kCelda * kCeldasVentana;
        });
        if (!solapa) r.push_back(m.v);
    }
    return r;
}

}  // namespace teselas
