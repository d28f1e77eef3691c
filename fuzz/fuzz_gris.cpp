// A shared picture's gray levels, whatever they are: the grid finder, the windows that
// look like a mosaic, the turn, the light evened out and the check data read from the
// tiles never crash, hang or read outside the picture. The input gives the size (up to
// 96 x 96, so that thousands of inputs run a second), how many times each byte is
// repeated across and down (a pixel scaled up), and the levels, repeated when short.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compartidas/giro.h"
#include "compartidas/luz.h"
#include "compartidas/rejilla.h"
#include "compartidas/verificacion.h"
#include "compartidas/zonas.h"

using namespace teselas;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    if (n < 4) return 0;
    const int32_t ancho = 1 + d[0] % 96, alto = 1 + d[1] % 96, escala = 1 + d[2] % 4;
    const uint8_t* niveles = d + 3;
    const size_t cuantos = n - 3;
    std::vector<uint16_t> pixels(static_cast<size_t>(ancho) * static_cast<size_t>(alto));
    const int32_t porFila = (ancho + escala - 1) / escala;
    for (int32_t y = 0; y < alto; ++y)
        for (int32_t x = 0; x < ancho; ++x) {
            const size_t k = (static_cast<size_t>(y / escala) * static_cast<size_t>(porFila) + x / escala) % cuantos;
            pixels[static_cast<size_t>(y) * ancho + x] = static_cast<uint16_t>(niveles[k] * 257);
        }
    const VistaGris gris{pixels.data(), ancho, alto};
    const Niveles n0 = nivelesDe(gris);
    (void)ventanasDeMosaico(gris);
    (void)aplanaLuz(gris);
    (void)giroDeRejilla(gris, n0, Ventana{0, 0, ancho, alto});
    if (const auto v = verificaGris(gris); v && v->confirmada && v->fallidos != 0) __builtin_trap();
    return 0;
}
