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
// The spectrum is sampled at four times the histogram's length: a peak between two
// samples keeps at least 0.8 of its height there (a window's lobe spans four).
constexpr size_t kRelleno = 4;
constexpr double kEntreMuestras = 0.8;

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

namespace {

double totalDeBordes(const std::vector<float>& hx, const std::vector<float>& hy) {
    double total = 0;
    for (const float c : hx) total += std::fabs(c);
    for (const float c : hy) total += std::fabs(c);
    return total;
}

}  // namespace

std::vector<Pico> picosDeRedDirecto(const std::vector<float>& hx, const std::vector<float>& hy, double razon) {
    std::vector<Pico> picos;
    const double total = totalDeBordes(hx, hy);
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

namespace {

// In-place radix-2 transform, e^{+2 pi i k b / N} (the phasor's sign); N a power of two.
void transforma(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t largo = 2; largo <= n; largo <<= 1) {
        const std::complex<double> raiz = std::polar(1.0, 2 * std::numbers::pi / static_cast<double>(largo));
        for (size_t i = 0; i < n; i += largo) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < largo / 2; ++k, w *= raiz) {
                const std::complex<double> u = a[i + k], v = a[i + k + largo / 2] * w;
                a[i + k] = u + v;
                a[i + k + largo / 2] = u - v;
            }
        }
    }
}

std::vector<double> espectro(const std::vector<float>& h, size_t n) {
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < h.size() && i < n; ++i) a[i] = h[i];
    transforma(a);
    std::vector<double> r(n);
    for (size_t i = 0; i < n; ++i) r[i] = std::abs(a[i]);
    return r;
}

}  // namespace

std::vector<Pico> picosDeRed(const std::vector<float>& hx, const std::vector<float>& hy, double razon) {
    const double total = totalDeBordes(hx, hy);
    if (total < kBordesMinimos) return {};
    // The phasor of every step at once, at frequencies k / N (a step of N / (8 k)
    // pixels), padded to four times the histogram so that no peak falls between two;
    // then each peak measured exactly, `razon` apart, between its neighbours' steps.
    size_t n = 1;
    while (n < kRelleno * std::max(hx.size(), hy.size())) n <<= 1;
    const std::vector<double> ex = espectro(hx, n), ey = espectro(hy, n);
    auto paso = [&](double k) { return static_cast<double>(n) / (kFracciones * k); };
    const auto kMin = static_cast<size_t>(std::floor(n / (kFracciones * kPasoMaximo)));
    const auto kMax = static_cast<size_t>(std::ceil(n / (kFracciones * kPasoMinimo)));
    auto fuerzaEn = [&](size_t k) { return k < n ? (ex[k] + ey[k]) / total : 0.0; };
    std::vector<Pico> picos;
    for (size_t k = std::max<size_t>(kMin, 2); k <= std::min(kMax, n / 2 - 1); ++k) {
        const double f = fuerzaEn(k);
        if (f < kEntreMuestras * kFuerzaMinima || f < fuerzaEn(k - 1) || f < fuerzaEn(k + 1)) continue;
        // On the same steps the direct measure tries, kPasoMinimo * razon^j, a local
        // maximum there: a step that happens to be whole (a JPEG's 8-pixel blocks) does
        // not get the edge a finer grid would give it.
        const double lr = std::log(razon);
        const auto j0 =
            static_cast<int64_t>(std::floor(std::log(std::max(kPasoMinimo, paso(k + 1.0)) / kPasoMinimo) / lr));
        const auto j1 =
            static_cast<int64_t>(std::ceil(std::log(std::min(kPasoMaximo, paso(k - 1.0)) / kPasoMinimo) / lr));
        const auto jMax = static_cast<int64_t>(std::floor(std::log(kPasoMaximo / kPasoMinimo) / lr));
        auto en = [&](int64_t j) {
            const double p = kPasoMinimo * std::exp(lr * static_cast<double>(j));
            return (std::abs(fasor(hx, p)) + std::abs(fasor(hy, p))) / total;
        };
        Pico mejor{0, 0, 0};
        int64_t donde = -1;
        for (int64_t j = std::max<int64_t>(j0, 1); j <= std::min(j1, jMax - 1); ++j)
            if (const double g = en(j); g > mejor.fuerza)
                mejor = {kPasoMinimo * std::exp(lr * static_cast<double>(j)), g, g * total}, donde = j;
        if (mejor.fuerza < kFuerzaMinima || en(donde - 1) > mejor.fuerza || en(donde + 1) > mejor.fuerza) continue;
        if (std::none_of(picos.begin(), picos.end(),
                         [&](const Pico& o) { return std::fabs(o.paso / mejor.paso - 1) < razon - 1; }))
            picos.push_back(mejor);
    }
    std::sort(picos.begin(), picos.end(), [](const Pico& a, const Pico& b) { return a.fuerza > b.fuerza; });
    return picos;
}

}  // namespace teselas
