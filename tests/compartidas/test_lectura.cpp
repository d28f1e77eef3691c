// The grid finder and the tolerant reader on gray pictures made in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "codec/alfabeto.h"
#include "compartidas/lectura.h"
#include "tests/support/mosaico_gris.h"

namespace teselas {
namespace {

using prueba::Gris;

const std::u32string kTexto = U"el mensaje sobrevive a la foto, 1234!";

LecturaCompartida lee(const Gris& g) { return leeCompartida(VistaGris{g.v.data(), g.ancho, g.alto}); }

// Characters in the same place read alike; a missing or extra one counts as wrong.
double aciertos(const LecturaCompartida& r, const std::u32string& texto) {
    const std::u32string leido = textoDeLugares(r.lugares);
    size_t bien = 0;
    for (size_t i = 0; i < std::min(leido.size(), texto.size()); ++i) bien += leido[i] == texto[i];
    return static_cast<double>(bien) / static_cast<double>(std::max(leido.size(), texto.size()));
}

struct Cambio {
    const char* nombre;
    double escala;
    double ruido;
    bool exacto;  // every character read with a clear margin
};

class CambiosDeEscala : public ::testing::TestWithParam<Cambio> {};

TEST_P(CambiosDeEscala, LeeElMensaje) {
    const Cambio& c = GetParam();
    Gris g = prueba::mosaicoCodificado(320, 240, kTexto, 7);
    if (c.escala != 1) g = prueba::reescala(g, c.escala);
    if (c.ruido > 0) g = prueba::conRuido(g, c.ruido, 3);
    const LecturaCompartida r = lee(g);
    ASSERT_TRUE(r.hallada);
    EXPECT_NEAR(r.rejilla.teselaX(), 8 * c.escala, 0.02 * c.escala);
    EXPECT_NEAR(r.rejilla.teselaY(), 8 * c.escala, 0.02 * c.escala);
    ASSERT_TRUE(r.terminador);
    if (c.exacto) {
        EXPECT_EQ(textoDeLugares(r.lugares), kTexto);
        EXPECT_TRUE(r.dudosos.empty()) << r.dudosos.size();
    } else {
        EXPECT_GE(aciertos(r, kTexto), 0.8);
    }
}

INSTANTIATE_TEST_SUITE_P(Compartidas, CambiosDeEscala,
                         ::testing::Values(Cambio{"igual", 1, 0, true}, Cambio{"ruido", 1, 6000, true},
                                           Cambio{"x150", 1.5, 3000, true}, Cambio{"x200", 2, 3000, true},
                                           Cambio{"x300", 3, 3000, true}, Cambio{"x125", 1.25, 0, true},
                                           Cambio{"x90", 0.9, 0, false}, Cambio{"x75", 0.75, 0, false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(Compartidas, UnMarcoLisoNoCambiaNada) {
    for (const uint16_t fondo : {uint16_t{60000}, uint16_t{20000}}) {
        const Gris g = prueba::enmarca(prueba::mosaicoCodificado(320, 240, kTexto, 8), 37, 21, 13, 50, fondo);
        const LecturaCompartida r = lee(g);
        ASSERT_TRUE(r.hallada);
        EXPECT_EQ(textoDeLugares(r.lugares), kTexto);
        EXPECT_TRUE(r.dudosos.empty());
        EXPECT_EQ(r.columnas, 40);
        EXPECT_EQ(r.bandas, 30);
        EXPECT_NEAR(r.origenX, 37, 0.1);
        EXPECT_NEAR(r.origenY, 21, 0.1);
        EXPECT_FALSE(r.extensionDudosa);
    }
}

TEST(Compartidas, UnMarcoConDibujoNoEsMosaicoYDejaLaExtensionEnDuda) {
    // No tile of the bottom margin reads clearly, yet it is not plain: where the
    // mosaic ends is in doubt.
    const Gris g = prueba::enmarca(prueba::mosaicoCodificado(320, 240, kTexto, 8), 0, 0, 0, 48, 60000);
    const LecturaCompartida r = lee(prueba::emborrona(g, 240, 2000));
    ASSERT_TRUE(r.hallada);
    EXPECT_EQ(r.bandas, 30);
    EXPECT_TRUE(r.extensionDudosa);
}

TEST(Compartidas, UnRecorteDejaMosaicosDudososSinDesplazarElResto) {
    // Three pixels off the left and the bottom: the first band and column are cut.
    const Gris g = prueba::recorta(prueba::mosaicoCodificado(320, 240, kTexto, 9), 3, 0, 0, 3);
    const LecturaCompartida r = lee(g);
    ASSERT_TRUE(r.hallada);
    ASSERT_TRUE(r.terminador);
    EXPECT_EQ(r.columnas, 40);
    EXPECT_EQ(r.lugares.size(), kTexto.size());
    EXPECT_FALSE(r.dudosos.empty());
    // Only the cut tiles are in doubt, and every other character is right.
    const std::u32string leido = textoDeLugares(r.lugares);
    for (size_t i = 0; i < kTexto.size(); ++i) {
        if (std::find(r.dudosos.begin(), r.dudosos.end(), static_cast<int64_t>(i)) == r.dudosos.end()) {
            EXPECT_EQ(leido[i], kTexto[i]) << i;
        }
    }
}

class RecorteDeAbajo : public ::testing::TestWithParam<int32_t> {};

TEST_P(RecorteDeAbajo, SoloDudanLasTeselasQuePierdenSuLugar) {
    // Every place but the terminator's once, in table order: eight per row of the tile,
    // from its bottom row up. All of it and the terminator fill the bottom band.
    const std::u32string todos = U"abcdefghijklmn\u00F1opqrstuvwxyz0123456789,.;:\u00BF?\u00A1!+-*/=()&%$ @<>[]\r\n";
    const int32_t filas = GetParam();
    const LecturaCompartida r = lee(prueba::recorta(prueba::mosaicoCodificado(512, 96, todos, 11), 0, 0, 0, filas));
    ASSERT_TRUE(r.hallada);
    ASSERT_TRUE(r.terminador);
    EXPECT_EQ(r.columnas, 64);
    EXPECT_EQ(r.bandas, 12);
    std::vector<int64_t> perdidos;
    for (int64_t i = 0; i < 8 * filas; ++i) perdidos.push_back(i);
    EXPECT_EQ(r.dudosos, perdidos);
    const std::u32string leido = textoDeLugares(r.lugares);
    ASSERT_EQ(leido.size(), todos.size());
    EXPECT_EQ(leido.substr(perdidos.size()), todos.substr(perdidos.size()));
}

INSTANTIATE_TEST_SUITE_P(Compartidas, RecorteDeAbajo, ::testing::Values(1, 3, 5));

TEST(Compartidas, LaBandaParcialDelCodificadorNoEsUnaBanda) {
    // 243 rows: the encoder's partial band of three rows is at the top.
    for (const bool blanco : {false, true}) {
        const LecturaCompartida r = lee(prueba::mosaicoCodificado(325, 243, kTexto, 10, !blanco));
        ASSERT_TRUE(r.hallada);
        EXPECT_FALSE(r.deArribaAbajo);
        EXPECT_EQ(r.columnas, 40);
        EXPECT_EQ(r.bandas, 30);
        EXPECT_EQ(textoDeLugares(r.lugares), kTexto);
    }
}

TEST(Compartidas, UnaImagenNuncaCodificadaNoTieneMensaje) {
    EXPECT_FALSE(lee(prueba::degradado(400, 300)).hallada);
    EXPECT_FALSE(lee(prueba::ruido(400, 300, 1)).hallada);
    Gris liso{64, 64, std::vector<uint16_t>(64 * 64, 40000)};
    EXPECT_FALSE(lee(liso).hallada);
    EXPECT_FALSE(lee(Gris{0, 0, {}}).hallada);
}

}  // namespace
}  // namespace teselas
