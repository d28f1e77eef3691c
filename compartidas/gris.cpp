/*
 * Finds a picture's dark and light levels and the middle between them. A sparse sample of the
 * window is binned by each gray's high byte and split at the cut that best separates two groups.
 * Each group's mean becomes a level.
 */
#include "compartidas/gris.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace teselas {

Niveles nivelesDe(const VistaGris& gris) { return nivelesDe(gris, Ventana{0, 0, gris.ancho, gris.alto}); }

Niveles nivelesDe(const VistaGris& gris, const Ventana& v) {
    Niveles r;
    // An empty or inverted window returns a default-constructed Niveles.
    if (v.x1 <= v.x0 || v.y1 <= v.y0) return r;
    const int64_t total = int64_t{v.x1 - v.x0} * (v.y1 - v.y0);
    // Keeps the sample near a million pixels: a 4000 by 3000 window (12 million) gives a stride of
    // 3.
    const auto paso = static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(total / 1000000.0))));
    std::array<double, 256> cuenta{};
    for (int32_t y = v.y0; y < v.y1; y += paso)
        for (int32_t x = v.x0; x < v.x1; x += paso) cuenta[static_cast<size_t>(gris.en(x, y)) >> 8] += 1;
    double n = 0, suma = 0;
    for (size_t i = 0; i < 256; ++i) n += cuenta[i], suma += cuenta[i] * static_cast<double>(i);
    double nBajo = 0, sumaBajo = 0, mejor = -1;
    size_t corte = 128;
    // Otsu's cut maximizes nBajo·nAlto·d². Cuts leaving a side empty are skipped, so with a single
    // occupied bin corte stays 128.
    for (size_t i = 0; i < 255; ++i) {
        nBajo += cuenta[i];
        sumaBajo += cuenta[i] * static_cast<double>(i);
        const double nAlto = n - nBajo;
        if (nBajo == 0 || nAlto == 0) continue;
        const double d = sumaBajo / nBajo - (suma - sumaBajo) / nAlto;
        if (const double entre = nBajo * nAlto * d * d; entre > mejor) mejor = entre, corte = i;
    }
    double nb = 0, sb = 0;
    for (size_t i = 0; i <= corte; ++i) nb += cuenta[i], sb += cuenta[i] * static_cast<double>(i);
    const double na = n - nb, sa = suma - sb;
    // Levels at the middle of their 256-step bin.
    r.oscuro = static_cast<float>((nb > 0 ? sb / nb : 0) * 256 + 128);
    // An empty side falls back to bin 0 (oscuro) or bin 255 (claro).
    r.claro = static_cast<float>((na > 0 ? sa / na : 255) * 256 + 128);
    r.umbral = (r.oscuro + r.claro) / 2;
    return r;
}

}  // namespace teselas
