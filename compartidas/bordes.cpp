#include "compartidas/bordes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace teselas {

namespace {

// Fewer edges than this in a window say nothing about a step.
constexpr double kBordesMinimos = 64;
// A step is a peak worth trying when at least this share of the edges agree on it.
constexpr double kFuerzaMinima = 0.2;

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

}  // namespace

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

namespace {

// Edges across the whole picture, for the fit: a few lines spread over it, and never
// more than about a million pixels on either axis, so that a very long picture (a
// strip of a million pixels) costs what a square one does. Every line is a feature
// of 32 bytes at worst (1-pixel stripes).
constexpr int32_t kLineasAjuste = 48;
constexpr int64_t kPixelsAjuste = int64_t{1} << 20;
int32_t pasoDeLineas(int32_t lineas, int32_t largo) {
    const auto cuantas =
        static_cast<int32_t>(std::clamp<int64_t>(kPixelsAjuste / std::max(largo, 1), 1, kLineasAjuste));
    return std::max(1, lineas / cuantas);
}
}  // namespace

Rasgos rasgosDeAjusteX(const VistaGris& g, const Niveles& n, int32_t desde, int32_t hasta) {
    const int32_t paso = pasoDeLineas(hasta - desde, g.ancho);
    return rasgosX(g, n, 0, g.ancho, desde + paso / 2, hasta, paso, false);
}
Rasgos rasgosDeAjusteY(const VistaGris& g, const Niveles& n, int32_t desde, int32_t hasta) {
    const int32_t paso = pasoDeLineas(hasta - desde, g.alto);
    return rasgosY(g, n, desde + paso / 2, hasta, 0, g.alto, paso, false);
}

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

std::complex<double> fasor(const std::vector<float>& h, double paso) {
    const std::complex<double> giro = std::polar(1.0, 2 * std::numbers::pi / (kFracciones * paso));
    std::complex<double> w = 1, s = 0;
    for (const float c : h) {
        if (c != 0) s += static_cast<double>(c) * w;
        w *= giro;
    }
    return s;
}

std::vector<Pico> picosDeRed(const std::vector<float>& hx, const std::vector<float>& hy, double razon) {
    std::vector<Pico> picos;
    double total = 0;
    for (const float c : hx) total += std::fabs(c);
    for (const float c : hy) total += std::fabs(c);
    if (total < kBordesMinimos) return picos;
    std::vector<double> pasos, fuerza;
    for (double p = kPasoMinimo; p <= kPasoMaximo; p *= razon) {
        pasos.push_back(p);
        fuerza.push_back((std::abs(fasor(hx, p)) + std::abs(fasor(hy, p))) / total);
    }
    for (size_t i = 1; i + 1 < pasos.size(); ++i)
        if (fuerza[i] >= kFuerzaMinima && fuerza[i] >= fuerza[i - 1] && fuerza[i] >= fuerza[i + 1])
            picos.push_back({pasos[i], fuerza[i], fuerza[i] * total});
    std::sort(picos.begin(), picos.end(), [](const Pico& a, const Pico& b) { return a.fuerza > b.fuerza; });
    return picos;
}

}  // namespace teselas
