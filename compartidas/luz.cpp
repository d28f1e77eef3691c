#include "compartidas/luz.h"

#include <algorithm>
#include <cmath>

namespace teselas {

namespace {

// Blocks of 64 pixels: two tiles at the largest step, so that a block of a mosaic holds
// some odd pixel; envelopes widened by one block either way.
constexpr int32_t kBloque = 64;
// A stretch whose levels differ by less than this (of the picture's whole range) has
// no two levels to even out.
constexpr float kContrasteLocal = 6000;
// The light counts as uneven when the lightest level of its blocks varies by more
// than this share of the picture's contrast: a gradient from white to 70 % gray varies
// by 0.3, a flat scan or a screenshot by under 0.05.
constexpr float kVariacionMinima = 0.12f;

}  // namespace

std::vector<uint16_t> aplanaLuz(const VistaGris& g) {
    const int32_t bx = (g.ancho + kBloque - 1) / kBloque, by = (g.alto + kBloque - 1) / kBloque;
    if (bx < 2 && by < 2) return {};
    const auto n = static_cast<size_t>(bx) * static_cast<size_t>(by);
    std::vector<float> bajo(n, 65535), alto(n, 0);
    for (int32_t y = 0; y < g.alto; ++y)
        for (int32_t x = 0; x < g.ancho; ++x) {
            const size_t b = static_cast<size_t>(y / kBloque) * bx + x / kBloque;
            const float v = g.en(x, y);
            bajo[b] = std::min(bajo[b], v), alto[b] = std::max(alto[b], v);
        }
    // Widened by a block, so that a block all of one colour takes its neighbours' other level.
    std::vector<float> b2(n), a2(n);
    for (int32_t j = 0; j < by; ++j)
        for (int32_t i = 0; i < bx; ++i) {
            float lo = 65535, hi = 0;
            for (int32_t v = std::max(0, j - 1); v <= std::min(by - 1, j + 1); ++v)
                for (int32_t u = std::max(0, i - 1); u <= std::min(bx - 1, i + 1); ++u) {
                    const size_t k = static_cast<size_t>(v) * bx + u;
                    lo = std::min(lo, bajo[k]), hi = std::max(hi, alto[k]);
                }
            b2[static_cast<size_t>(j) * bx + i] = lo, a2[static_cast<size_t>(j) * bx + i] = hi;
        }
    const auto [menorAlto, mayorAlto] = std::minmax_element(a2.begin(), a2.end());
    const float contraste = *mayorAlto - *std::min_element(b2.begin(), b2.end());
    if (contraste <= 0 || *mayorAlto - *menorAlto < kVariacionMinima * contraste) return {};
    std::vector<uint16_t> r(static_cast<size_t>(g.ancho) * static_cast<size_t>(g.alto));
    // Each envelope between block centres, bilinear.
    auto entre = [&](const std::vector<float>& e, double x, double y) {
        const double fx = std::clamp(x / kBloque - 0.5, 0.0, bx - 1.0),
                     fy = std::clamp(y / kBloque - 0.5, 0.0, by - 1.0);
        const auto i = std::min(static_cast<int32_t>(fx), bx - 2 < 0 ? 0 : bx - 2);
        const auto j = std::min(static_cast<int32_t>(fy), by - 2 < 0 ? 0 : by - 2);
        const int32_t i1 = std::min(i + 1, bx - 1), j1 = std::min(j + 1, by - 1);
        const double ax = fx - i, ay = fy - j;
        auto en = [&](int32_t u, int32_t v) { return e[static_cast<size_t>(v) * bx + u]; };
        return (1 - ay) * ((1 - ax) * en(i, j) + ax * en(i1, j)) + ay * ((1 - ax) * en(i, j1) + ax * en(i1, j1));
    };
    for (int32_t y = 0; y < g.alto; ++y)
        for (int32_t x = 0; x < g.ancho; ++x) {
            const double lo = entre(b2, x + 0.5, y + 0.5), hi = entre(a2, x + 0.5, y + 0.5);
            const double v = g.en(x, y);
            double s = hi - lo < kContrasteLocal ? v : (v - lo) / (hi - lo) * 65535;
            r[static_cast<size_t>(y) * g.ancho + x] = static_cast<uint16_t>(std::lround(std::clamp(s, 0.0, 65535.0)));
        }
    return r;
}

}  // namespace teselas
