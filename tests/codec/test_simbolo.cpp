// Writing a symbol into a tile and reading it back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codec/alfabeto.h"
#include "codec/mosaico.h"
#include "tests/support/mosaico_prueba.h"
#include "codec/simbolo.h"

namespace {

using teselas::Mosaico;

using teselas::prueba::mosaico;

std::vector<uint8_t> items(const Mosaico& m) {
    std::vector<uint8_t> v;
    for (int k = 1; k <= m.tamano(); ++k) v.push_back(m.item(k));
    return v;
}

TEST(InsertaSimbolo, Ejemplos) {
    struct Caso {
        const char* nombre;
        int32_t fila, columna, alto, ancho;
        int16_t color;
        std::vector<uint8_t> esperado;
    };
    const Caso casos[] = {
        {"a_color_1", 1, 1, 8, 8, 1, {127, 255, 255, 255, 255, 255, 255, 255}},
        {"a_color_0", 1, 1, 8, 8, 0, {128, 0, 0, 0, 0, 0, 0, 0}},
        {"almohadilla_color_1", 7, 7, 8, 8, 1, {255, 255, 255, 255, 255, 255, 253, 255}},
        {"ultima_fila_color_0", 8, 8, 8, 8, 0, {0, 0, 0, 0, 0, 0, 0, 1}},
        {"columna_8_color_1", 3, 8, 8, 8, 1, {255, 255, 254, 255, 255, 255, 255, 255}},
        {"borde_5x3_color_1", 2, 3, 5, 3, 1, {224, 192, 224, 224, 224}},
        {"borde_5x3_color_0", 2, 3, 5, 3, 0, {0, 32, 0, 0, 0}},
        {"ancho_1_color_1", 1, 1, 2, 1, 1, {0, 128}},
        {"ancho_1_color_0", 2, 1, 2, 1, 0, {0, 128}},
        {"ancho_7_color_1", 1, 7, 1, 7, 1, {0xFC}},
        {"fila_1_de_3", 1, 2, 3, 8, 0, {64, 0, 0}},
        {"fila_igual_al_alto", 3, 2, 3, 8, 0, {0, 0, 64}},
        {"una_fila_un_pixel_color_1", 1, 1, 1, 1, 1, {0}},
        {"una_fila_un_pixel_color_0", 1, 1, 1, 1, 0, {128}},
        // Any colour other than 0 is colour 1.
        {"color_2", 1, 1, 8, 8, 2, {127, 255, 255, 255, 255, 255, 255, 255}},
        {"color_menos_1", 2, 3, 5, 3, -1, {224, 192, 224, 224, 224}},
        {"color_255", 8, 8, 8, 8, 255, {255, 255, 255, 255, 255, 255, 255, 254}},
        {"color_minimo", 1, 1, 1, 4, INT16_MIN, {0x70}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Mosaico m;
        teselas::insertaSimbolo(c.fila, c.columna, c.alto, c.ancho, c.color, m);
        EXPECT_EQ(items(m), c.esperado);
    }
}

TEST(InsertaSimbolo, TodaFormaTodoLugarYAmbosColores) {
    // Exactly `alto` items, nothing set beyond the width, and exactly one image pixel
    // that differs from the colour, at (fila, columna).
    for (int32_t alto = 1; alto <= 8; ++alto)
        for (int32_t ancho = 1; ancho <= 8; ++ancho)
            for (int32_t fila = 1; fila <= alto; ++fila)
                for (int32_t columna = 1; columna <= ancho; ++columna)
                    for (int16_t color : {0, 1}) {
                        Mosaico m;
                        teselas::insertaSimbolo(fila, columna, alto, ancho, color, m);
                        ASSERT_EQ(m.tamano(), alto);
                        for (int32_t k = 1; k <= alto; ++k) {
                            const std::string bits = teselas::byteABinario(m.item(k));
                            for (int32_t i = 1; i <= 8; ++i) {
                                char debe;
                                if (i > ancho) debe = '0';
                                else if (k == fila && i == columna) debe = color ? '0' : '1';
                                else debe = color ? '1' : '0';
                                ASSERT_EQ(bits[i - 1], debe)
                                    << "shape " << alto << "x" << ancho << " place (" << fila << "," << columna
                                    << ") colour " << color << " item " << k << " bit " << i;
                            }
                        }
                    }
}

TEST(DetectaSimbolo, Tabla) {
    struct Caso {
        const char* nombre;
        std::vector<uint8_t> filas;
        bool hay;
    };
    const Caso casos[] = {
        {"ocho_0x55", std::vector<uint8_t>(8, 0x55), false},
        {"todo_0x00", std::vector<uint8_t>(8, 0x00), false},
        {"todo_0xFF", std::vector<uint8_t>(8, 0xFF), false},
        {"una_sola_fila", {0x12}, false},
        {"distinto_solo_el_ultimo", {7, 7, 7, 7, 7, 7, 7, 8}, true},
        {"distinto_solo_el_primero", {8, 7, 7, 7, 7, 7, 7, 7}, true},
        {"simbolo_a", {127, 255, 255, 255, 255, 255, 255, 255}, true},
        {"mitad_y_mitad", {255, 255, 255, 255, 0, 0, 0, 0}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(teselas::detectaSimbolo(mosaico(c.filas)), c.hay);
    }
}

constexpr int32_t kPrevio = 6;  // pair value the caller had before the call

TEST(TraduceDesdeBMP, Tabla) {
    struct Caso {
        const char* nombre;
        std::vector<uint8_t> filas;
        int32_t fila, columna;  // kPrevio: left as the caller had it
    };
    const Caso casos[] = {
        {"r_sobre_0", {0, 0, 0x20, 0, 0, 0, 0, 0}, 3, 3},
        {"a_sobre_1", {0x7F, 255, 255, 255, 255, 255, 255, 255}, 1, 1},
        {"lf_sobre_1", {255, 255, 255, 255, 255, 255, 255, 0xFE}, 8, 8},
        {"primera_fila_sobre_0", {0x01, 0, 0, 0, 0, 0, 0, 0}, 1, 8},
        {"ultima_fila_sobre_0", {0, 0, 0, 0, 0, 0, 0, 0x80}, 8, 1},
        {"almohadilla_sobre_1", {255, 255, 255, 255, 255, 255, 0xFD, 255}, 7, 7},
        // Not a proper symbol row: fila is written, columna keeps its value.
        {"dos_pixeles_impares", {0, 0x81, 0, 0, 0, 0, 0, 0}, 2, kPrevio},
        {"medio_y_medio", {255, 255, 255, 255, 0, 0, 0, 0}, 5, kPrevio},
        {"fila_del_color_contrario", {0, 0, 0, 0xFF, 0, 0, 0, 0}, 4, kPrevio},
        {"primera_fila_rara", {0x3C, 0, 0, 0, 0, 0, 0, 0}, 1, kPrevio},
        // Two rows with one odd pixel each: the first one counts.
        {"dos_filas_impares", {0, 0x04, 0, 0, 0, 0x80, 0, 0}, 2, 6},
        // Every row is background: nothing to report, both stay.
        {"todo_0x00", std::vector<uint8_t>(8, 0x00), kPrevio, kPrevio},
        {"todo_0xFF", std::vector<uint8_t>(8, 0xFF), kPrevio, kPrevio},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        int32_t fila = kPrevio, columna = kPrevio;
        teselas::traduce_Desde_BMP(mosaico(c.filas), fila, columna);
        EXPECT_EQ(fila, c.fila);
        EXPECT_EQ(columna, c.columna);
    }
}

TEST(TraduceDesdeBMP, LeeLoQueEscribeElEscritor) {
    for (int16_t color : {0, 1})
        for (int32_t fila = 1; fila <= 8; ++fila)
            for (int32_t columna = 1; columna <= 8; ++columna) {
                SCOPED_TRACE(testing::Message() << "colour " << color << " (" << fila << "," << columna << ")");
                Mosaico m;
                teselas::insertaSimbolo(fila, columna, 8, 8, color, m);
                EXPECT_EQ(teselas::colorDominante(m), color);
                ASSERT_TRUE(teselas::detectaSimbolo(m));
                int32_t f = 0, c = 0;
                teselas::traduce_Desde_BMP(m, f, c);
                EXPECT_EQ(f, fila);
                EXPECT_EQ(c, columna);
                // And the pair names the character it was written for.
                int32_t fc = 0, cc = 0;
                const std::u32string caracter = teselas::decodigo_Estatico(f, c);
                ASSERT_EQ(caracter.size(), 1u);
                teselas::codigo_Estatico(fc, cc, caracter[0]);
                EXPECT_EQ(fc, fila);
                EXPECT_EQ(cc, columna);
            }
}

}  // namespace

namespace teselas {

// Eight tiles read at once give what reading each one gives, and refuse any group
// with a tile that is not exactly one odd pixel (two odd pixels, none, a whole row).
TEST(LeeOchoSimbolos, ComoUnoAUno) {
    std::mt19937_64 azar(7);
    const uint64_t estropea[] = {0, 0x1ull << 9, 0x8000000000000000ull, 0xFFull << 16, 0x3ull};
    int aceptados = 0;
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        uint64_t mosaicos[8];
        for (auto& w : mosaicos) {
            w = uint64_t{1} << (azar() % 64);
            if (azar() & 1) w = ~w;
        }
        // Now and then one tile of the group damaged, or blank.
        if (vuelta % 5 == 1) mosaicos[azar() % 8] ^= estropea[1 + azar() % 4];
        if (vuelta % 97 == 2) mosaicos[azar() % 8] = azar() & 1 ? 0 : ~uint64_t{0};
        uint64_t filas[8] = {};
        for (int k = 0; k < 8; ++k)
            for (int j = 0; j < 8; ++j) filas[k] |= ((mosaicos[j] >> (8 * k)) & 0xFF) << (8 * j);

        bool todos = true;
        uint8_t esperado[8];
        for (int j = 0; j < 8; ++j) {
            int32_t fila = 0, columna = 0;
            const SimboloDePalabra s = leeSimboloDePalabra(mosaicos[j], fila, columna);
            todos = todos && s.valido;
            esperado[j] = static_cast<uint8_t>((fila - 1) * 8 + (columna - 1));
        }
        uint64_t lugares = 0;
        ASSERT_EQ(leeOchoSimbolos(filas, lugares), todos) << vuelta;
        if (!todos) continue;
        ++aceptados;
        for (int j = 0; j < 8; ++j) ASSERT_EQ(static_cast<uint8_t>(lugares >> (8 * j)), esperado[j]) << vuelta;
    }
    EXPECT_GT(aceptados, 10000);
}

#if defined(__SSE2__)
// Sixteen tiles at once agree with two groups of eight, the terminator's place
// refused.
TEST(LeeDieciseisSimbolos, ComoDosDeOcho) {
    std::mt19937_64 azar(9);
    int aceptados = 0;
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        uint8_t filas[8][16];
        for (int j = 0; j < 16; ++j) {
            uint64_t w = uint64_t{1} << (azar() % 64);
            if (azar() & 1) w = ~w;
            if (vuelta % 7 == 3 && j == static_cast<int>(azar() % 16)) w ^= uint64_t{1} << (azar() % 64);
            if (vuelta % 50 == 4 && j == 15) w = azar() & 1 ? 0 : ~uint64_t{0};
            for (int k = 0; k < 8; ++k) filas[k][j] = static_cast<uint8_t>(w >> (8 * k));
        }
        bool esperado = true;
        uint8_t lugaresOcho[16];
        for (int mitad = 0; mitad < 2; ++mitad) {
            uint64_t ocho[8], lugares = 0;
            for (int k = 0; k < 8; ++k) std::memcpy(&ocho[k], &filas[k][8 * mitad], 8);
            esperado = leeOchoSimbolos(ocho, lugares) && esperado;
            std::memcpy(lugaresOcho + 8 * mitad, &lugares, 8);
        }
        if (esperado)
            for (const uint8_t l : lugaresOcho) esperado = esperado && l != kLugarTerminador;
        uint8_t lugares[16] = {};
        ASSERT_EQ(leeDieciseisSimbolos(&filas[0][0], 16, kLugarTerminador, lugares), esperado) << vuelta;
        if (!esperado) continue;
        ++aceptados;
        ASSERT_EQ(std::memcmp(lugares, lugaresOcho, 16), 0) << vuelta;
    }
    EXPECT_GT(aceptados, 5000);
}
#endif

TEST(TieneByte, EnCualquierPosicion) {
    for (int j = 0; j < 8; ++j) {
        const uint64_t v = 0x0102030405060708ull & ~(0xFFull << (8 * j));
        EXPECT_TRUE(tieneByte(v | (uint64_t{54} << (8 * j)), 54)) << j;
        EXPECT_FALSE(tieneByte(v | (uint64_t{55} << (8 * j)), 54)) << j;
    }
}

}  // namespace teselas
