// The tile filler: the colour it gives each tile shape and where it draws the odd pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codec/mosaico.h"
#include "tests/support/mosaico_prueba.h"
#include "codec/relleno.h"
#include "codec/simbolo.h"

namespace {

using teselas::FuenteSemilla;
using teselas::Mosaico;

using teselas::prueba::mosaico;

// Where the single odd pixel of a filled tile sits, after checking its shape:
// `alto` items, no bit beyond the width, one image pixel differing from `color`.
// {0, 0} when the shape is wrong.
std::pair<int32_t, int32_t> lugarImpar(const Mosaico& m, int32_t alto, int32_t ancho, int16_t color) {
    if (m.tamano() != alto) {
        ADD_FAILURE() << "the tile has " << m.tamano() << " items, not " << alto;
        return {0, 0};
    }
    std::pair<int32_t, int32_t> lugar{0, 0};
    int impares = 0;
    for (int32_t k = 1; k <= alto; ++k)
        for (int32_t i = 1; i <= 8; ++i) {
            const int bit = (m.item(k) >> (8 - i)) & 1;
            if (i > ancho) {
                if (bit) {
                    ADD_FAILURE() << "bit " << i << " of item " << k << " is beyond the width " << ancho;
                    return {0, 0};
                }
            } else if (bit != (color ? 1 : 0)) {
                ++impares;
                lugar = {k, i};
            }
        }
    if (impares != 1) {
        ADD_FAILURE() << impares << " odd pixels in a " << alto << "x" << ancho << " tile";
        return {0, 0};
    }
    return lugar;
}

// A random source that plays back given values and records how it was used.
class Guion : public teselas::FuenteAleatoria {
public:
    explicit Guion(std::vector<double> valores) : valores_(std::move(valores)) {}
    void remueve() override { registro += 'R'; }
    double siguiente() override {
        registro += 'S';
        if (i_ >= valores_.size()) {
            ADD_FAILURE() << "more values drawn than the script holds";
            return 0.0;
        }
        return valores_[i_++];
    }
    std::string registro;

private:
    std::vector<double> valores_;
    size_t i_ = 0;
};

// A value r that draws n (1..8) by integer part of 8r + 1.
constexpr double r(int n) { return (n - 1) / 8.0 + 0.01; }

TEST(RellenaMosaico, OrdenDeLosSorteos) {
    // Row, then column, then the row again while it is too large, then the column.
    struct Caso {
        const char* nombre;
        int32_t alto, ancho;
        std::vector<double> valores;
        int32_t fila, columna;
    };
    const Caso casos[] = {
        {"lleno", 8, 8, {r(5), r(3)}, 5, 3},
        {"fila_repetida_tras_la_columna", 3, 5, {r(8), r(1), r(2)}, 2, 1},
        {"ambos_repetidos", 3, 5, {r(4), r(7), r(6), r(5), r(3), r(2)}, 3, 2},
        {"borde_derecho", 8, 3, {r(8), r(8), r(4), r(3)}, 8, 3},
        {"banda_de_abajo", 2, 8, {r(1), r(8)}, 1, 8},
        {"esquina_1x1", 1, 1, {r(8), r(8), r(1), r(1)}, 1, 1},
        {"limites_del_intervalo", 8, 8, {0.0, 0.999999}, 1, 8},
        {"justo_en_el_salto", 8, 8, {0.125, 0.124999}, 2, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Guion fuente(c.valores);
        Mosaico m = mosaico(std::vector<uint8_t>(c.alto, 0x00));
        const int16_t color = teselas::colorRelleno(m, c.alto, c.ancho);
        teselas::rellenaMosaico(m, c.alto, c.ancho, fuente);
        EXPECT_EQ(lugarImpar(m, c.alto, c.ancho, color), std::make_pair(c.fila, c.columna));
        // Stirred once, first, then exactly the scripted draws.
        std::string esperado = "R";
        esperado.append(c.valores.size(), 'S');
        EXPECT_EQ(fuente.registro, esperado);
    }
}

TEST(RellenaMosaico, ColorSegunLaForma) {
    struct Caso {
        const char* nombre;
        int32_t alto, ancho;
        std::vector<uint8_t> filas;
        int16_t color;
    };
    const Caso casos[] = {
        {"lleno_64_ceros", 8, 8, std::vector<uint8_t>(8, 0), 0},
        {"lleno_64_unos", 8, 8, std::vector<uint8_t>(8, 0xFF), 1},
        {"lleno_32_y_32", 8, 8, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 1},
        {"lleno_33_ceros", 8, 8, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, 0},
        // Right edge, width 3: only the 24 image pixels decide, a tie going to 1.
        {"derecha_3_12_unos_fuera_a_0", 8, 3, {0xE0, 0xE0, 0xE0, 0xE0, 0, 0, 0, 0}, 1},
        {"derecha_3_12_unos_fuera_a_1", 8, 3, {0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0x1F, 0x1F, 0x1F}, 1},
        {"derecha_3_12_unos_repartidos", 8, 3, {0x40, 0xA0, 0x60, 0x20, 0xE0, 0x00, 0x40, 0x60}, 1},
        {"derecha_3_11_unos_fuera_a_1", 8, 3, {0xFF, 0xFF, 0xFF, 0xDF, 0x1F, 0x1F, 0x1F, 0x1F}, 0},
        {"derecha_3_11_unos_fuera_a_0", 8, 3, {0xE0, 0xE0, 0xE0, 0xC0, 0, 0, 0, 0}, 0},
        {"derecha_1_4_unos", 8, 1, {0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0}, 1},
        {"derecha_1_3_unos_fuera_a_1", 8, 1, {0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}, 0},
        {"derecha_7_28_unos", 8, 7, {0xFE, 0xFE, 0xFE, 0xFE, 0x01, 0x01, 0x01, 0x01}, 1},
        {"derecha_7_27_unos", 8, 7, {0xFE, 0xFE, 0xFE, 0xFC, 0x01, 0x01, 0x01, 0x01}, 0},
        // Bottom band, width 8: every bit of every item is a pixel.
        {"abajo_alto_2_empate", 2, 8, {0xFF, 0x00}, 1},
        {"abajo_alto_2_7_unos", 2, 8, {0xFE, 0x00}, 0},
        {"abajo_alto_1_4_unos", 1, 8, {0x0F}, 1},
        {"abajo_alto_1_3_unos", 1, 8, {0x07}, 0},
        {"abajo_alto_3_12_unos", 3, 8, {0x0F, 0xF0, 0x0F}, 1},
        // Corner: the filled bits split at half the height, the odd row going to 1.
        {"esquina_3x5_7_unos", 3, 5, {0xF8 | 0x07, 0xC0 | 0x05, 0x02}, 1},
        {"esquina_3x5_6_unos", 3, 5, {0xF8, 0x80, 0x00}, 1},
        {"esquina_3x5_5_unos", 3, 5, {0xF8 | 0x07, 0x07, 0x07}, 0},
        {"esquina_1x1_pixel_0", 1, 1, {0x00}, 1},
        {"esquina_1x1_pixel_1", 1, 1, {0x80}, 1},
        {"esquina_2x4_empate", 2, 4, {0xF0, 0x00}, 1},
        {"esquina_2x4_3_unos", 2, 4, {0xE0, 0x0F}, 0},
        {"esquina_7x7_24_unos", 7, 7, {0xFE, 0xFE, 0xFE, 0xE0, 0, 0, 0}, 1},
        {"esquina_7x7_23_unos", 7, 7, {0xFE, 0xFE, 0xFE, 0xC0, 0, 0, 0}, 0},
        // Height 5: one more row of filled ones than of zeros, six bits in favour of 1.
        {"esquina_5x2_2_unos", 5, 2, {0x80, 0x40, 0, 0, 0}, 1},
        {"esquina_5x2_1_uno", 5, 2, {0x3F, 0x3F, 0xBF, 0x00, 0x00}, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Mosaico entrada = mosaico(c.filas);
        EXPECT_EQ(teselas::colorRelleno(entrada, c.alto, c.ancho), c.color);
        Mosaico m = entrada;
        FuenteSemilla fuente(7);
        teselas::rellenaMosaico(m, c.alto, c.ancho, fuente);
        lugarImpar(m, c.alto, c.ancho, c.color);
    }
}

TEST(RellenaMosaico, CadaLugarDelAreaRealYSoloEsos) {
    // For every tile shape: over many fills each place of the real area occurs,
    // and no row or column outside it ever does.
    FuenteSemilla fuente(2024);
    for (int32_t alto = 1; alto <= 8; ++alto)
        for (int32_t ancho = 1; ancho <= 8; ++ancho) {
            SCOPED_TRACE(testing::Message() << alto << "x" << ancho);
            std::set<std::pair<int32_t, int32_t>> vistos;
            for (int n = 0; n < 100 * alto * ancho; ++n) {
                Mosaico m = mosaico(std::vector<uint8_t>(alto, static_cast<uint8_t>(n * 37)));
                const int16_t color = teselas::colorRelleno(m, alto, ancho);
                teselas::rellenaMosaico(m, alto, ancho, fuente);
                const auto lugar = lugarImpar(m, alto, ancho, color);
                ASSERT_GE(lugar.first, 1);
                ASSERT_LE(lugar.first, alto);
                ASSERT_LE(lugar.second, ancho);
                vistos.insert(lugar);
            }
            EXPECT_EQ(vistos.size(), static_cast<size_t>(alto * ancho));
        }
}

TEST(RellenaMosaico, LugaresConFrecuenciaPareja) {
    FuenteSemilla fuente(99);
    int cuenta[8][8] = {};
    const int porLugar = 500;
    for (int n = 0; n < 64 * porLugar; ++n) {
        Mosaico m = mosaico(std::vector<uint8_t>(8, 0));
        teselas::rellenaMosaico(m, 8, 8, fuente);
        const auto [f, c] = lugarImpar(m, 8, 8, 0);
        ASSERT_NE(f, 0);
        ++cuenta[f - 1][c - 1];
    }
    for (int f = 0; f < 8; ++f)
        for (int c = 0; c < 8; ++c) {
            EXPECT_GT(cuenta[f][c], porLugar * 3 / 4) << "(" << f + 1 << "," << c + 1 << ")";
            EXPECT_LT(cuenta[f][c], porLugar * 5 / 4) << "(" << f + 1 << "," << c + 1 << ")";
        }
}

TEST(RellenaMosaico, BandaDeAbajoDeDosFilas) {
    FuenteSemilla fuente(5);
    std::set<int32_t> filas;
    for (int n = 0; n < 200; ++n) {
        Mosaico m = mosaico({0xFF, 0xFF});
        teselas::rellenaMosaico(m, 2, 8, fuente);
        ASSERT_EQ(m.tamano(), 2);
        filas.insert(lugarImpar(m, 2, 8, 1).first);
    }
    EXPECT_EQ(filas, (std::set<int32_t>{1, 2}));
}

TEST(FuenteSemilla, DeterministaYEnElIntervalo) {
    FuenteSemilla a(42), b(42), c(43);
    bool distintas = false;
    double suma = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const double x = a.siguiente();
        ASSERT_EQ(x, b.siguiente());
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        distintas |= x != c.siguiente();
        suma += x;
    }
    EXPECT_TRUE(distintas);
    EXPECT_NEAR(suma / n, 0.5, 0.01);
    // The same seed fills the same tiles.
    FuenteSemilla x(7), y(7);
    for (int i = 0; i < 50; ++i) {
        Mosaico p = mosaico(std::vector<uint8_t>(8, 0)), q = p;
        teselas::rellenaMosaico(p, 8, 8, x);
        teselas::rellenaMosaico(q, 8, 8, y);
        ASSERT_EQ(p, q);
    }
}

TEST(FuenteReloj, RemoverCambiaLaSecuenciaSinReiniciarla) {
    teselas::FuenteReloj a;
    teselas::FuenteReloj b = a;  // same state
    a.remueve();
    bool distinta = false;
    for (int i = 0; i < 4; ++i) distinta |= a.siguiente() != b.siguiente();
    EXPECT_TRUE(distinta) << "stirring did not change the sequence";

    // Fills right after each other, likely within one clock tick, still differ.
    std::set<double> valores;
    for (int i = 0; i < 1000; ++i) {
        a.remueve();
        const double x = a.siguiente();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        valores.insert(x);
    }
    EXPECT_GT(valores.size(), 990u);
}

TEST(FuentePorDefecto, RellenaConLugaresVariados) {
    std::set<std::pair<int32_t, int32_t>> vistos;
    for (int n = 0; n < 3000; ++n) {
        Mosaico m = mosaico(std::vector<uint8_t>(8, 0));
        teselas::rellenaMosaico(m, 8, 8, teselas::fuentePorDefecto());
        vistos.insert(lugarImpar(m, 8, 8, 0));
    }
    EXPECT_EQ(vistos.size(), 64u);
}

}  // namespace
