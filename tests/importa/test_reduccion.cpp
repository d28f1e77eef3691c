// The gray picture made smaller for the import preview: which source pixels each
// output pixel takes, and their mean.
#include <gtest/gtest.h>

#include <vector>

#include "importa/reduccion.h"

namespace teselas {
namespace {

ImagenGris gris(int32_t ancho, int32_t alto, std::vector<uint16_t> valores) {
    ImagenGris g;
    g.ancho = ancho;
    g.alto = alto;
    g.gris = std::move(valores);
    return g;
}

TEST(ReduceGris, CadaPixelEsLaMediaDeSuParte) {
    const struct {
        const char* caso;
        ImagenGris fuente;
        int32_t ancho, alto;
        std::vector<uint16_t> esperado;
    } casos[] = {
        {"mismo tamaño", gris(2, 2, {1, 2, 3, 4}), 2, 2, {1, 2, 3, 4}},
        // Three columns into two: the first takes column 0, the second columns 1 and 2.
        {"partes desiguales", gris(3, 1, {0, 100, 201}), 2, 1, {0, 151}},
        {"filas y columnas", gris(4, 2, {0, 10, 20, 30, 40, 50, 60, 70}), 2, 1, {25, 45}},
        // A mean of x.5 rounds up.
        {"redondeo", gris(2, 2, {0, 65535, 65535, 0}), 1, 1, {32768}},
        {"una columna", gris(1, 3, {3, 6, 10}), 1, 2, {3, 8}},
    };
    for (const auto& c : casos) {
        const ImagenGris r = reduceGris(c.fuente, c.ancho, c.alto);
        EXPECT_EQ(r.ancho, c.ancho) << c.caso;
        EXPECT_EQ(r.alto, c.alto) << c.caso;
        EXPECT_EQ(r.gris, c.esperado) << c.caso;
    }
}

// A white row of 70,000 pixels into one: its sum passes 32 bits.
TEST(ReduceGris, SumasAnchas) {
    const ImagenGris fuente = gris(70000, 1, std::vector<uint16_t>(70000, 65535));
    EXPECT_EQ(reduceGris(fuente, 1, 1).gris, std::vector<uint16_t>{65535});
}

}  // namespace
}  // namespace teselas
