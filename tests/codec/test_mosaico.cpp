// Tile primitives: majority colour, binary text, cutting and storing tiles.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "bitmap/matriz.h"
#include "codec/mosaico.h"
#include "tests/support/mosaico_prueba.h"

namespace {

using teselas::MatrizPixeles;
using teselas::Mosaico;

using teselas::prueba::mosaico;

// The cases pin down the majority rule: colour 1 when the one-bits are at least half of all eight
// bits of every item, else 0. An empty tile has 0 ones of 0 bits, a tie, so it gives 1.
TEST(ColorDominante, Tabla) {
    struct Caso {
        const char* nombre;
        std::vector<uint8_t> filas;
        int16_t color;
    };
    const Caso casos[] = {
        {"32_unos_32_ceros_empata_a_1", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 1},
        {"empate_repartido", {0x0F, 0xF0, 0x33, 0xCC, 0x55, 0xAA, 0x69, 0x96}, 1},
        {"33_ceros", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, 0},
        {"33_unos", {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}, 1},
        {"todo_ceros", {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"todo_unos", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1},
        {"un_solo_uno", {0, 0, 0, 0x10, 0, 0, 0, 0}, 0},
        {"un_solo_cero", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, 1},
        {"vacio", {}, 1},
        {"dos_filas_255_y_0", {255, 0}, 1},
        // Short tiles count all eight bits of each of their items.
        {"tres_filas_12_unos", {0x0F, 0xF0, 0x0F}, 1},
        {"tres_filas_11_unos", {0x0F, 0xF0, 0x07}, 0},
        {"una_fila_0x0F", {0x0F}, 1},
        {"una_fila_0x07", {0x07}, 0},
        {"una_fila_0x80", {0x80}, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Mosaico m = mosaico(c.filas);
        EXPECT_EQ(teselas::colorDominante(m), c.color);
        EXPECT_EQ(m, mosaico(c.filas));  // not changed
    }
}

// Each value is written most significant bit first and read back from that text: 165 is
// 128+32+4+1, so it becomes "10100101".
TEST(Binario, Ejemplos) {
    struct Caso {
        uint8_t valor;
        const char* texto;
    };
    const Caso casos[] = {
        {165, "10100101"}, {1, "00000001"}, {0, "00000000"}, {128, "10000000"},
        {255, "11111111"}, {127, "01111111"}, {254, "11111110"}, {64, "01000000"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(teselas::byteABinario(c.valor), c.texto);
        EXPECT_EQ(teselas::binarioAByte(c.texto), c.valor);
    }
}

// Every byte must give exactly eight characters, only 0s and 1s, and read back to itself.
TEST(Binario, IdaYVueltaDeLos256Valores) {
    for (int v = 0; v < 256; ++v) {
        const std::string t = teselas::byteABinario(static_cast<uint8_t>(v));
        ASSERT_EQ(t.size(), 8u);
        ASSERT_EQ(t.find_first_not_of("01"), std::string::npos);
        ASSERT_EQ(teselas::binarioAByte(t), v);
    }
}

TEST(Binario, TextosQueNoSonDeOchoCaracteres) {
    // Weighted from the right by the text's own length; anything but "1" counts as 0.
    struct Caso {
        const char* texto;
        uint8_t valor;
    };
    // For example, "1x1" reads as 4+0+1 = 5, and "0001" gives 1 because leading zeros add nothing.
    const Caso casos[] = {
        {"", 0}, {"1", 1}, {"10", 2}, {"101", 5}, {"0001", 1}, {"1x1", 5}, {"2", 0}, {"1 1", 5},
    };
    for (const auto& c : casos) EXPECT_EQ(teselas::binarioAByte(c.texto), c.valor) << '"' << c.texto << '"';
}

TEST(VaciaMosaico, VaciaYSeRellenaEnOrden) {
    Mosaico m = mosaico({9, 9, 9});
    teselas::vaciaMosaico(m);
    EXPECT_EQ(m.tamano(), 0);
    teselas::vaciaMosaico(m);  // emptying an empty tile does nothing
    EXPECT_EQ(m.tamano(), 0);
    const std::vector<uint8_t> valores = {8, 7, 6, 5, 4, 3, 2, 1};
    // Items are appended in order and indexed from 1, so item k is the k-th value appended.
    for (uint8_t v : valores) m.agrega(v);
    ASSERT_EQ(m.tamano(), 8);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(m.item(k), valores[k - 1]);
    EXPECT_EQ(m, mosaico(valores));
}

// A matrix whose every byte tells where it sits.
MatrizPixeles matrizNumerada(int32_t filas, int32_t columnas) {
    MatrizPixeles m(filas, columnas);
    // Byte (r, c) holds r*10+c. With c below 10 each byte is distinct, and the 24x5 matrix used
    // here peaks at 234, which fits in a byte.
    for (int32_t r = 0; r < filas; ++r)
        for (int32_t c = 0; c < columnas; ++c) m(r, c) = static_cast<uint8_t>(r * 10 + c);
    return m;
}

TEST(GuardaMosaico, SoloLasFilasDelMosaico) {
    MatrizPixeles m = matrizNumerada(24, 5);
    const MatrizPixeles antes = m;
    // Item k is written to row 16+k-1 of byte column 3, so rows 16..18 of that column get
    // 0xA1..0xA3 and every other byte keeps its number.
    teselas::guardaMosaico(16, 3, m, mosaico({0xA1, 0xA2, 0xA3}));
    for (int32_t r = 0; r < 24; ++r)
        for (int32_t c = 0; c < 5; ++c) {
            const bool tocado = c == 3 && r >= 16 && r <= 18;
            EXPECT_EQ(m(r, c), tocado ? 0xA1 + (r - 16) : antes(r, c)) << r << "," << c;
        }
}

// Any row the tile would write that lies outside the matrix, or a column outside 0..2, throws
// std::out_of_range. Starting at row 14, three items reach row 16, and eight items from row 9 also
// reach row 16, one past the last row, 15.
TEST(GuardaMosaico, FueraDeLaMatrizLanza) {
    struct Caso {
        const char* nombre;
        int32_t primeraFila, columna, items;
    };
    // Matrix of 16 rows x 3 byte columns.
    const Caso casos[] = {
        {"fila_negativa", -1, 0, 1},
        {"columna_negativa", 0, -1, 1},
        {"columna_igual_al_ancho", 0, 3, 1},
        {"mosaico_que_pasa_del_final", 14, 0, 3},
        {"primera_fila_fuera", 16, 0, 1},
        {"ocho_desde_la_fila_9", 9, 2, 8},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        MatrizPixeles m = matrizNumerada(16, 3);
        EXPECT_THROW(teselas::guardaMosaico(c.primeraFila, c.columna, m, mosaico(std::vector<uint8_t>(c.items, 0xFF))),
                     std::out_of_range);
    }
    // Eight items from row 8 end on row 15 and three from row 13 do too, so both fit exactly. An
    // empty tile writes no row, so even a first row of 16 does not throw.
    MatrizPixeles m = matrizNumerada(16, 3);
    EXPECT_NO_THROW(teselas::guardaMosaico(8, 2, m, mosaico(std::vector<uint8_t>(8, 0xFF))));
    EXPECT_NO_THROW(teselas::guardaMosaico(13, 0, m, mosaico({1, 2, 3})));
    EXPECT_NO_THROW(teselas::guardaMosaico(16, 0, m, Mosaico{}));  // nothing to write
}

TEST(CortaMosaico, OchoFilasOLasQueQuedan) {
    const MatrizPixeles m = matrizNumerada(20, 4);
    struct Caso {
        int32_t primeraFila, columna, items;
    };
    // A tile takes up to eight rows. From row 16 of 20 only rows 16..19 remain, giving 4 items,
    // while row 12 still has eight (12..19).
    const Caso casos[] = {{0, 0, 8}, {8, 3, 8}, {16, 1, 4}, {12, 2, 8}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.primeraFila << "," << c.columna);
        Mosaico t;
        teselas::cortaMosaico(m, c.primeraFila, c.columna, t);
        ASSERT_EQ(t.tamano(), c.items);
        for (int k = 1; k <= c.items; ++k) EXPECT_EQ(t.item(k), m(c.primeraFila + k - 1, c.columna));
        // Stored back where it was cut, it changes nothing.
        MatrizPixeles copia = m;
        teselas::guardaMosaico(c.primeraFila, c.columna, copia, t);
        EXPECT_EQ(copia, m);
    }
}

}  // namespace
