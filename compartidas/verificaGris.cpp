#include <algorithm>
#include <cmath>
#include <vector>

#include "compartidas/giro.h"
#include "compartidas/luz.h"
#include "compartidas/malla.h"
#include "compartidas/rejilla.h"
#include "compartidas/verificacion.h"
#include "compartidas/zonas.h"

namespace teselas {

namespace {

// Grids tried from the finder: its likeliest may be a wrong one that still reads
// many clear tiles (a Box-filtered downscale taken at the old scale).
constexpr size_t kRejillasProbadas = 4;
// Pictures turned back or evened out only up to this size: each is a second gray picture.
constexpr int64_t kPixelsGiro = int64_t{1} << 25;
// A grid of the finder's is read only when a tenth of its tiles read clearly: a
// mosaic's read 0.35 and more (fitted to 1080 pixels at JPEG q70, 0.6; shrunk to 60 %
// at q90, 0.8), a photo never encoded 0.02 (a 12-megapixel plasma at q85) and a page of
// text 0.05; reading every tile of a 12-megapixel picture at the smallest step in
// eight orientations takes seconds.
constexpr double kClarasParaProbar = 0.1;
// Beyond the finder's own grids, a grid is followed further (the whole-picture grids
// at its scale, a window's grids) only when this share of its tiles reads clearly. A
// mosaic's reads 0.35 and more, pasted into a screenshot at 60 to 150 % and saved as
// JPEG q75-85, or fitted to 1080 pixels and saved at q70 (0.6); text reads less than
// 0.22 (a 4K screenshot of 12-point text, a 1080p page of 14-point text).
constexpr double kClarasParaSeguir = 0.25;

bool misma(const Rejilla& a, const Rejilla& b) {
    return a.pasoX == b.pasoX && a.pasoY == b.pasoY && a.x0 == b.x0 && a.y0 == b.y0;
}

Rejilla normalizada(Rejilla r) {
    r.x0 -= std::ceil(r.x0 / r.teselaX()) * r.teselaX();
    r.y0 -= std::ceil(r.y0 / r.teselaY()) * r.teselaY();
    return r;
}

// The grids of a picture whose lattice is upright: the finder's, the whole picture's,
// and those of the windows that look like a mosaic.
std::optional<Verificada> buscaRecta(const VistaGris& gris, const Niveles& niveles,
                                     const std::vector<Ventana>& ventanas) {
    std::optional<Verificada> mejor;
    std::vector<Rejilla> probadas;
    std::vector<Rejilla> escalas;  // the finder's grids that read like a mosaic
    auto prueba = [&](const Rejilla& r, const Niveles& n) -> std::optional<Verificada> {
        if (std::any_of(probadas.begin(), probadas.end(), [&](const Rejilla& p) { return misma(p, r); }))
            return std::nullopt;
        probadas.push_back(r);
        auto v = verificaMalla(mallaConRejilla(gris, n, r), kVolteada);
        if (v && v->confirmada) return v;
        if (v && (!mejor || v->fallidos < mejor->fallidos)) mejor = std::move(v);
        return std::nullopt;
    };
    // The encoder's own scale alone first when it reads clearly (a lossless copy);
    // then every scale the finder sees.
    for (const bool propia : {true, false}) {
        const auto candidatas = candidatasRejilla(gris, niveles, propia);
        for (size_t i = 0; i < std::min(kRejillasProbadas, candidatas.size()); ++i) {
            if (candidatas[i].claras < kClarasParaProbar) continue;
            if (auto v = prueba(candidatas[i].rejilla, niveles)) return v;
            if (!propia && candidatas[i].claras >= kClarasParaSeguir) escalas.push_back(candidatas[i].rejilla);
        }
    }
    // A plain page's step, found near the middle, drifts off toward the edges. If the
    // picture is a whole encoded picture only rescaled (a chat's fit to a size), its
    // sides fix the step exactly. With a header read, they are known; otherwise the
    // lone pixels across the picture tell the encoded size.
    if (mejor) {
        const bool traspuesta = mejor->orientacion & 4;
        const double anchoCodificado = traspuesta ? mejor->ficha.alto : mejor->ficha.ancho;
        const double altoCodificado = traspuesta ? mejor->ficha.ancho : mejor->ficha.alto;
        Rejilla r;
        r.pasoX = gris.ancho / anchoCodificado;
        r.pasoY = gris.alto / altoCodificado;
        const auto restoX = static_cast<int32_t>(anchoCodificado) % 8,
                   restoY = static_cast<int32_t>(altoCodificado) % 8;
        for (const int32_t dx : {0, restoX})
            for (const int32_t dy : {0, restoY}) {
                r.x0 = dx * r.pasoX;
                r.y0 = dy * r.pasoY;
                if (auto v = prueba(normalizada(r), niveles)) return v;
            }
    } else {
        // From each scale the finder saw: its likeliest may be a wrong one.
        for (const Rejilla& escala : escalas)
            for (const Rejilla& r : rejillasDeImagenEntera(gris, niveles, escala))
                if (auto v = prueba(r, niveles)) return v;
    }
    // A mosaic off the middle (a picture pasted into a screenshot): looked for where the
    // picture looks like one, with that stretch's own levels.
    for (const Ventana& ventana : ventanas) {
        const Niveles propios = nivelesDe(gris, ventana);
        const auto candidatas = candidatasEnVentana(gris, propios, ventana);
        for (size_t i = 0; i < std::min(kRejillasProbadas, candidatas.size()); ++i)
            if (candidatas[i].claras >= kClarasParaSeguir)
                if (auto v = prueba(candidatas[i].rejilla, propios)) return v;
    }
    return mejor;
}

}  // namespace

namespace {

// The picture as it is, then, if its lattice shows turned, turned back.
// The second reading when it does better than the first: confirmed, or fewer
// codewords beyond repair.
bool mejora(const std::optional<Verificada>& segunda, const std::optional<Verificada>& primera) {
    return segunda && (segunda->confirmada || !primera || segunda->fallidos < primera->fallidos);
}

std::optional<Verificada> rectaOGirada(const VistaGris& gris) {
    const Niveles niveles = nivelesDe(gris);
    const std::vector<Ventana> ventanas = ventanasDeMosaico(gris);
    auto v = buscaRecta(gris, niveles, ventanas);
    if (v && v->confirmada) return v;
    // A picture slightly turned (a scan of a print): its lattice set upright, where it
    // looks likeliest, and everything tried again on the picture turned back.
    if (int64_t{gris.ancho} * gris.alto > kPixelsGiro) return v;
    const Ventana donde = ventanas.empty() ? ventanaCentral(gris) : ventanas.front();
    const double giro = giroDeRejilla(gris, niveles, donde);
    if (giro == 0) return v;
    const std::vector<uint16_t> datos = gira(gris, giro, niveles.claro);
    const VistaGris girada{datos.data(), gris.ancho, gris.alto};
    auto w = buscaRecta(girada, nivelesDe(girada), ventanasDeMosaico(girada));
    if (mejora(w, v)) {
        w->giro = giro;
        return w;
    }
    return v;
}

}  // namespace

std::optional<Verificada> verificaGris(const VistaGris& gris) {
    auto v = rectaOGirada(gris);
    if (v && v->confirmada) return v;
    // Uneven light (a scan's gradient) moves the middle level off the mosaic's: the
    // picture is read again with its light evened out.
    if (int64_t{gris.ancho} * gris.alto > kPixelsGiro) return v;
    const std::vector<uint16_t> plana = aplanaLuz(gris);
    if (plana.empty()) return v;
    auto w = rectaOGirada(VistaGris{plana.data(), gris.ancho, gris.alto});
    return mejora(w, v) ? w : v;
}

}  // namespace teselas
