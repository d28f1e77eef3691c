#include <gtest/gtest.h>

#include "bitmap/filasBMP.h"
#include "bitmap/miniatura.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

using namespace teselas;
using namespace teselas::prueba;

namespace {

// The thumbnail of a file, as the panes make it: nothing for a file the row reader
// refuses.
std::optional<Miniatura> miniaturaDe(const std::string& ruta, int32_t ancho, int32_t alto) {
    const auto lector = LectorFilasBMP::abre(ruta);
    if (!lector) return std::nullopt;
    return miniaturaBMP(*lector, ancho, alto);
}

constexpr uint32_t kNegro = 0xFF000000u, kBlanco = 0xFFFFFFFFu;

TEST(Miniatura, OrdenDeFilasYPaleta) {
    CarpetaTemporal dir;
    // 16 x 4: top row of the picture white, the rest black; left half of every row
    // stored... a single white pixel marks the top-left corner.
    for (const bool deArribaAbajo : {false, true}) {
        for (const bool invertida : {false, true}) {
            OpcionesBMP o;
            o.ancho = 16;
            o.alto = deArribaAbajo ? -4 : 4;
            o.paletaInvertida = invertida;
            // Stored row 0 is the bottom of a bottom-up picture and the top of a top-down one.
            const int filaArriba = deArribaAbajo ? 0 : 3;
            const int bitBlanco = invertida ? 0 : 1;
            escribeArchivo(dir.archivo("m.bmp"), construyeBMP(o, [&](int32_t x, int32_t y) {
                               return (y == filaArriba && x == 0) ? bitBlanco : 1 - bitBlanco;
                           }));
            const auto m = miniaturaDe(dir.archivo("m.bmp"), 16, 4);
            ASSERT_TRUE(m.has_value());
            EXPECT_EQ(m->pixeles[0], kBlanco) << deArribaAbajo << invertida;
            EXPECT_EQ(m->pixeles[1], kNegro);
            EXPECT_EQ(m->pixeles[16 * 3], kNegro);
        }
    }
}

TEST(Miniatura, EstiraYEncoge) {
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.ancho = 4000;
    o.alto = 3;
    // Left half white, right half black.
    escribeArchivo(dir.archivo("m.bmp"), construyeBMP(o, [](int32_t x, int32_t) { return x < 2000; }));
    const auto chica = miniaturaDe(dir.archivo("m.bmp"), 10, 6);
    ASSERT_TRUE(chica);
    EXPECT_EQ(chica->pixeles.size(), 60u);
    EXPECT_EQ(chica->pixeles[0], kBlanco);
    EXPECT_EQ(chica->pixeles[4], kBlanco);
    EXPECT_EQ(chica->pixeles[5], kNegro);
    EXPECT_EQ(chica->pixeles[59], kNegro);
}

TEST(Miniatura, ArchivosQueNoSirven) {
    CarpetaTemporal dir;
    OpcionesBMP color;
    color.bitsPorPixel = 24;
    escribeArchivo(dir.archivo("color.bmp"), construyeBMP(color, [](int, int) { return 0; }));
    escribeArchivo(dir.archivo("corto.bmp"), {'B', 'M', 0});
    EXPECT_FALSE(miniaturaDe(dir.archivo("color.bmp"), 10, 10));
    EXPECT_FALSE(miniaturaDe(dir.archivo("corto.bmp"), 10, 10));
    EXPECT_FALSE(miniaturaDe(dir.archivo("no-existe.bmp"), 10, 10));

    // A header that promises far more rows than the file holds: the rest is the
    // colour of bit 0, and nothing is allocated for the promised size.
    OpcionesBMP o;
    o.ancho = 8;
    o.alto = 8;
    auto bytes = construyeBMP(o, [](int, int) { return 1; });
    bytes[22] = 0xFF;
    bytes[23] = 0xFF;
    bytes[24] = 0xFF;
    bytes[25] = 0x00;  // 16 million rows
    escribeArchivo(dir.archivo("promete.bmp"), bytes);
    const auto m = miniaturaDe(dir.archivo("promete.bmp"), 4, 4);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->pixeles[0], kNegro);
}

}  // namespace
