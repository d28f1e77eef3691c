#include "compartidas/tesela.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace teselas {

namespace {

constexpr int32_t kMaxPixels = 40;  // a tile of 32 pixels, and its edges

// How much of each pixel column [i, i + 1) each of the eight places [a + k p, a + (k + 1) p)
// covers, for the pixels from `primero` on that lie inside 0..limite.
struct Pesos {
    int32_t primero = 0;
    int32_t n = 0;
    std::array<std::array<float, 8>, kMaxPixels> w{};
    std::array<float, 8> cubierto{};  // length of each place inside the picture
    std::array<float, 8> norma{};     // sum of the squared weights
};

Pesos pesos(double a, double p, int32_t limite) {
    Pesos r;
    const auto desde = static_cast<int32_t>(std::floor(a));
    const auto hasta = static_cast<int32_t>(std::ceil(a + 8 * p));
    r.primero = std::max(desde, 0);
    const int32_t ultimo = std::min(hasta, limite);
    r.n = std::clamp(ultimo - r.primero, 0, kMaxPixels);
    for (int32_t i = 0; i < r.n; ++i) {
        const double x = r.primero + i;
        for (int32_t k = 0; k < 8; ++k) {
            const double solape = std::min(x + 1, a + (k + 1) * p) - std::max(x, a + k * p);
            const float s = solape > 0 ? static_cast<float>(solape) : 0.0f;
            r.w[i][k] = s;
            r.cubierto[k] += s;
            r.norma[k] += s * s;
        }
    }
    return r;
}

// The median gray of the pixels in [x0, x1) x [y0, y1) that lie in the picture, or
// `otro` when none does.
float mediana(const VistaGris& g, int32_t x0, int32_t x1, int32_t y0, int32_t y1, float otro) {
    std::array<float, 2 * kMaxPixels> v{};
    size_t n = 0;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, g.alto); ++y)
        for (int32_t x = std::max(x0, 0); x < std::min(x1, g.ancho) && n < v.size(); ++x) v[n++] = g.en(x, y);
    if (n == 0) return otro;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n / 2),
                     v.begin() + static_cast<std::ptrdiff_t>(n));
    return v[n / 2];
}

// For each place, the weighed sum of what the tiles around add to its pixels over a
// plain tile of level `fondo`: the part of each edge pixel outside the tile takes the
// level of the pixels just beyond that edge (their median, so that a neighbour's own
// odd pixel does not count).
std::array<float, 64> parteDeLosVecinos(const VistaGris& g, const Pesos& px, const Pesos& py, float fondo) {
    std::array<float, 64> r{};
    if (px.n == 0 || py.n == 0) return r;
    // The part of each pixel column and row inside the tile: only the first and the
    // last of each axis may reach outside.
    std::array<float, kMaxPixels> dentroX{}, dentroY{};
    for (int32_t i = 0; i < px.n; ++i)
        for (int32_t k = 0; k < 8; ++k) dentroX[i] += px.w[i][k];
    for (int32_t j = 0; j < py.n; ++j)
        for (int32_t k = 0; k < 8; ++k) dentroY[j] += py.w[j][k];
    const int32_t xa = px.primero, xb = px.primero + px.n, ya = py.primero, yb = py.primero + py.n;
    const int32_t bordesX[] = {0, px.n - 1}, bordesY[] = {0, py.n - 1};
    const float fueraX[] = {1 - dentroX[0], 1 - dentroX[px.n - 1]};
    const float fueraY[] = {1 - dentroY[0], 1 - dentroY[py.n - 1]};
    constexpr float kNada = 1e-3f;
    // A tile on whole pixels (the encoder's own scale) shares none.
    if (fueraX[0] <= kNada && fueraX[1] <= kNada && fueraY[0] <= kNada && fueraY[1] <= kNada) return r;
    const float ladoX[] = {fueraX[0] > kNada ? mediana(g, xa - 1, xa, ya, yb, fondo) - fondo : 0,
                           fueraX[1] > kNada ? mediana(g, xb, xb + 1, ya, yb, fondo) - fondo : 0};
    const float ladoY[] = {fueraY[0] > kNada ? mediana(g, xa, xb, ya - 1, ya, fondo) - fondo : 0,
                           fueraY[1] > kNada ? mediana(g, xa, xb, yb, yb + 1, fondo) - fondo : 0};
    // Pixel (i, j) adds d over the plain tile to the places it overlaps.
    auto suma = [&](int32_t i, int32_t j, float d) {
        if (d == 0) return;
        for (int32_t c = 0; c < 8; ++c) {
            if (px.w[i][c] == 0) continue;
            for (int32_t f = 0; f < 8; ++f)
                if (py.w[j][f] != 0) r[f * 8 + c] += py.w[j][f] * px.w[i][c] * d;
        }
    };
    for (int32_t lado = 0; lado < 2; ++lado) {
        if (fueraX[lado] > kNada)
            for (int32_t j = 0; j < py.n; ++j) suma(bordesX[lado], j, fueraX[lado] * dentroY[j] * ladoX[lado]);
        if (fueraY[lado] > kNada)
            for (int32_t i = 0; i < px.n; ++i) suma(i, bordesY[lado], fueraY[lado] * dentroX[i] * ladoY[lado]);
    }
    // Corners: both neighbours' share, as the mean of the two sides.
    for (int32_t a = 0; a < 2; ++a)
        for (int32_t b = 0; b < 2; ++b)
            if (fueraX[a] > kNada && fueraY[b] > kNada)
                suma(bordesX[a], bordesY[b], fueraX[a] * fueraY[b] * (ladoX[a] + ladoY[b]) / 2);
    return r;
}

// A picture at the encoder's own scale and on whole pixels: each place is one pixel,
// shared with no other, and a re-save's blur around a lone pixel is all that
// narrows the gap. A resample is only roughly an area average: it needs a wider gap.
bool alineada(const Rejilla& r) {
    auto entero = [](double v) { return std::fabs(v - std::round(v)) < 0.05; };
    return std::fabs(r.pasoX - 1) < 0.002 && std::fabs(r.pasoY - 1) < 0.002 && entero(r.x0) && entero(r.y0);
}

}  // namespace

int32_t Rejilla::columnas(int32_t ancho) const {
    return std::max(0, static_cast<int32_t>(std::ceil((ancho - x0) / teselaX() - 1e-6)));
}
int32_t Rejilla::filas(int32_t alto) const {
    return std::max(0, static_cast<int32_t>(std::ceil((alto - y0) / teselaY() - 1e-6)));
}

LecturaTesela leeTesela(const VistaGris& gris, const Niveles& niveles, const Rejilla& rejilla, int32_t columna,
                        int32_t fila) {
    LecturaTesela r;
    const Pesos px = pesos(rejilla.x0 + columna * rejilla.teselaX(), rejilla.pasoX, gris.ancho);
    const Pesos py = pesos(rejilla.y0 + fila * rejilla.teselaY(), rejilla.pasoY, gris.alto);
    // A place counts when at least half of it lies inside the picture.
    std::array<bool, 64> visible{};
    int32_t visibles = 0;
    for (int32_t f = 0; f < 8; ++f)
        for (int32_t c = 0; c < 8; ++c) {
            visible[f * 8 + c] = px.cubierto[c] >= 0.5 * rejilla.pasoX && py.cubierto[f] >= 0.5 * rejilla.pasoY;
            visibles += visible[f * 8 + c];
        }
    r.cortada = visibles < 64 || px.n == 0 || py.n == 0;
    if (visibles < 2) {
        r.vacia = true;
        return r;
    }
    // Row sums first: for each pixel row, the gray each place column sees.
    std::array<std::array<float, 8>, kMaxPixels> filaPorLugar{};
    for (int32_t j = 0; j < py.n; ++j) {
        const uint16_t* fuente = gris.datos + static_cast<size_t>(py.primero + j) * static_cast<size_t>(gris.ancho);
        std::array<float, 8> s{};
        for (int32_t i = 0; i < px.n; ++i) {
            const float v = fuente[px.primero + i];
            for (int32_t k = 0; k < 8; ++k) s[k] += px.w[i][k] * v;
        }
        filaPorLugar[j] = s;
    }
    // Each place's area average, and its weighed sum.
    std::array<float, 64> media{}, suma{};
    for (int32_t f = 0; f < 8; ++f)
        for (int32_t c = 0; c < 8; ++c) {
            float s = 0;
            for (int32_t j = 0; j < py.n; ++j) s += py.w[j][f] * filaPorLugar[j][c];
            suma[f * 8 + c] = s;
            const float area = px.cubierto[c] * py.cubierto[f];
            media[f * 8 + c] = area > 0 ? s / area : 0;
        }
    // The majority level: the median of the places' averages.
    std::array<float, 64> orden{};
    int32_t n = 0;
    for (int32_t k = 0; k < 64; ++k)
        if (visible[k]) orden[n++] = media[k];
    std::nth_element(orden.begin(), orden.begin() + n / 2, orden.begin() + n);
    const float fondo = orden[n / 2];
    const float signo = fondo < niveles.umbral ? 1.0f : -1.0f;
    // What a tile without an odd place would give: its level, but on its edge pixels,
    // which a resample shares with the tiles around, partly theirs. A neighbour of the
    // other colour would otherwise make the places along that edge look odd.
    const std::array<float, 64> vecinos = parteDeLosVecinos(gris, px, py, fondo);
    // Matched filter: each place's weighed difference from that, divided by the norm
    // of its weights, so that a clean tile of any scale gives its contrast there.
    std::array<float, 64> z{};
    std::array<float, 64> normas{};
    for (int32_t f = 0; f < 8; ++f)
        for (int32_t c = 0; c < 8; ++c) {
            const int32_t k = f * 8 + c;
            const float area = px.cubierto[c] * py.cubierto[f];
            const float norma = std::sqrt(px.norma[c] * py.norma[f]);
            normas[k] = norma;
            z[k] = visible[k] && norma > 0 ? signo * (suma[k] - fondo * area - vecinos[k]) / norma : 0;
        }
    int32_t mejor = -1;
    for (int32_t k = 0; k < 64; ++k)
        if (visible[k] && (mejor < 0 || z[k] > z[mejor])) mejor = k;
    int32_t segundo = -1;
    float contra = 0;  // the largest difference the other way: a plain tile has none
    for (int32_t k = 0; k < 64; ++k) {
        if (!visible[k]) continue;
        contra = std::max(contra, -z[k]);
        if (k != mejor && (segundo < 0 || z[k] > z[segundo])) segundo = k;
    }
    const float contraste = std::max(niveles.contraste(), 1.0f);
    r.lugar = static_cast<uint8_t>(mejor);
    r.segundo = static_cast<uint8_t>(segundo < 0 ? mejor : segundo);
    // What a clean tile with its odd place at `mejor` would give there and at the
    // second place: neighbouring places share pixels once the picture is shrunk, so
    // the gap between them is measured against the gap a clean tile has.
    const int32_t f1 = mejor / 8, c1 = mejor % 8;
    const float ideal = contraste * normas[mejor];
    float idealSegundo = 0;
    if (segundo >= 0 && normas[segundo] > 0) {
        const int32_t f2 = segundo / 8, c2 = segundo % 8;
        float px12 = 0, py12 = 0;
        for (int32_t i = 0; i < px.n; ++i) px12 += px.w[i][c1] * px.w[i][c2];
        for (int32_t j = 0; j < py.n; ++j) py12 += py.w[j][f1] * py.w[j][f2];
        idealSegundo = contraste * px12 * py12 / normas[segundo];
    }
    const float zSegundo = segundo < 0 ? 0 : z[segundo];
    const float hueco = ideal - idealSegundo;
    // The gap as a share of the odd place's own difference (a re-save dims a lone
    // pixel but keeps it apart), against the share a clean tile has.
    r.margen = hueco > 0 && z[mejor] > 0 ? std::max(0.0f, (z[mejor] - zSegundo) / z[mejor] * ideal / hueco) : 0;
    // The odd place's own level, as if the whole place were odd.
    const float amplitud = normas[mejor] > 0 ? z[mejor] / normas[mejor] : 0;
    r.amplitud = amplitud / contraste;
    r.clara =
        r.margen >= (alineada(rejilla) ? 0.15f : 0.5f) && amplitud >= 0.25f * contraste && contra <= 0.6f * z[mejor];
    return r;
}

}  // namespace teselas
