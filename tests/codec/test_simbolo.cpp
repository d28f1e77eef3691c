// Writing a symbol into a tile and reading it back.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <algorithm>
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

// A tile word from its rows, item 1 in the low byte.
uint64_t palabra(const std::vector<uint8_t>& filas) {
    uint64_t w = 0;
    for (size_t k = 0; k < filas.size(); ++k) w |= uint64_t{filas[k]} << (8 * k);
    return w;
}

TEST(InsertaSimbolo, FilaOColumnaFueraDeLaTablaNoDaPixelImpar) {
    // Before the guard, column 0 shifted by -1 and row 9 by 64.
    const struct {
        int32_t fila, columna;
    } casos[] = {{0, 0}, {1, 0}, {0, 1}, {9, 1}, {1, 9}, {-3, 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "(" << c.fila << "," << c.columna << ")");
        for (int16_t color : {0, 1}) {
            Mosaico m;
            insertaSimbolo(c.fila, c.columna, 8, 8, color, m);
            EXPECT_EQ(items(m), std::vector<uint8_t>(8, color ? 0xFF : 0x00));
        }
    }
    EXPECT_EQ(palabraSimbolo(kFueraDeTabla, 8, 0), 0u);
    EXPECT_EQ(palabraSimbolo(64, 8, 1), ~uint64_t{0});
}

TEST(LeeSimbolo, Tabla) {
    struct Caso {
        const char* nombre;
        std::vector<uint8_t> filas;  // as many as the tile has
        bool simbolo, sano;
        int fila, columna;  // counted from 0; -1 none
    };
    const Caso casos[] = {
        {"a_sobre_0", {0x80, 0, 0, 0, 0, 0, 0, 0}, true, true, 0, 0},
        {"lf_sobre_1", {255, 255, 255, 255, 255, 255, 255, 0xFE}, true, true, 7, 7},
        {"almohadilla_sobre_1", {255, 255, 255, 255, 255, 255, 0xFD, 255}, true, true, 6, 6},
        // Two odd pixels: the first row that has one gives the place, not sound.
        {"dos_filas_impares", {0, 0x04, 0, 0, 0, 0x80, 0, 0}, true, false, 1, 5},
        {"dos_impares_en_una_fila", {0, 0x81, 0, 0, 0, 0, 0, 0}, true, false, 1, -1},
        {"fila_del_color_contrario", {0, 0, 0, 0xFF, 0, 0, 0, 0}, true, false, 3, -1},
        // 32 ones of 64: a tie is background 1, so the first row of zeros is read.
        {"mitad_y_mitad", {255, 255, 255, 255, 0, 0, 0, 0}, true, false, 4, -1},
        {"mitad_y_mitad_al_reves", {0, 0, 0, 0, 255, 255, 255, 255}, true, false, 0, -1},
        // Every row alike: no symbol, though a row may still be off the background.
        {"todo_0x00", std::vector<uint8_t>(8, 0x00), false, false, -1, -1},
        {"todo_0xFF", std::vector<uint8_t>(8, 0xFF), false, false, -1, -1},
        {"todo_0x0F", std::vector<uint8_t>(8, 0x0F), false, false, 0, -1},
        {"todo_0x01", std::vector<uint8_t>(8, 0x01), false, false, 0, 7},
        // Short tiles at the bottom edge.
        {"corto_sobre_0", {0, 0, 0x10}, true, true, 2, 3},
        {"corto_un_pixel_en_la_primera", {0x02, 0}, true, true, 0, 6},
        // A short tile of background 1 is never sound (only 1 or 63 ones are).
        {"corto_sobre_1", {255, 0xEF, 255}, true, false, 1, 3},
        {"una_fila_un_pixel", {0x40}, false, true, 0, 1},
        {"una_fila_blanca", {0xFF}, false, false, -1, -1},
        {"vacio", {}, false, false, -1, -1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const LecturaSimbolo l = leeSimbolo(palabra(c.filas), static_cast<int32_t>(c.filas.size()));
        EXPECT_EQ(l.simbolo, c.simbolo);
        EXPECT_EQ(l.sano, c.sano);
        EXPECT_EQ(l.fila, c.fila);
        EXPECT_EQ(l.columna, c.columna);
        // Rows past the tile's end never count.
        const auto n = static_cast<int32_t>(c.filas.size());
        if (n < 8) {
            const LecturaSimbolo basura = leeSimbolo(palabra(c.filas) | (0xA5A5A5A5A5A5A5A5ull << (8 * n)), n);
            EXPECT_EQ(basura.simbolo, c.simbolo);
            EXPECT_EQ(basura.sano, c.sano);
            EXPECT_EQ(basura.fila, c.fila);
            EXPECT_EQ(basura.columna, c.columna);
        }
    }
}

TEST(LeeSimbolo, ElLugarLlevaLaColumnaAnterior) {
    LecturaSimbolo sano;
    sano.simbolo = sano.sano = true;
    sano.fila = 2;
    sano.columna = 5;
    LecturaSimbolo variosImpares = sano;
    variosImpares.columna = -1;
    LecturaSimbolo sinFila;
    const struct {
        const char* nombre;
        LecturaSimbolo l;
        int32_t anterior, lugar;
    } casos[] = {
        {"propio", sano, 60, 21},
        {"propio_sin_anterior", sano, kSinLugar, 21},
        {"columna_de_antes", variosImpares, 60, 20},
        {"sin_columna_aun", variosImpares, kSinLugar, kSinLugar},
        {"sin_fila_queda_el_anterior", sinFila, 60, 60},
    };
    for (const auto& c : casos) EXPECT_EQ(c.l.lugar(c.anterior), c.lugar) << c.nombre;
}

// The reader against a reading pixel by pixel, as the steps describe it, on random
// tiles of every height with few or many odd pixels.
TEST(LeeSimbolo, ComoPixelAPixel) {
    std::mt19937_64 azar(3);
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        const auto n = static_cast<int32_t>(azar() % 9);
        uint64_t w = azar();
        if (vuelta % 3) {
            // Background with one to three odd pixels.
            w = (azar() & 1) ? ~uint64_t{0} : 0;
            for (uint64_t k = 1 + azar() % 3; k > 0; --k) w ^= uint64_t{1} << (azar() % 64);
        }
        int unos = 0;
        for (int i = 0; i < 8 * n; ++i) unos += (w >> i) & 1;
        const uint8_t fondo = 2 * unos >= 8 * n ? 0xFF : 0x00;
        bool simbolo = false;
        int fila = -1, columna = -1;
        for (int k = 0; k < n; ++k) {
            const auto v = static_cast<uint8_t>(w >> (8 * k));
            simbolo = simbolo || v != static_cast<uint8_t>(w);
            if (fila >= 0 || v == fondo) continue;
            fila = k;
            int impares = 0;
            for (int i = 0; i < 8; ++i) {
                if (((v ^ fondo) >> (7 - i)) & 1) {
                    ++impares;
                    columna = i;
                }
            }
            if (impares != 1) columna = -1;
        }
        const LecturaSimbolo l = leeSimbolo(w, n);
        ASSERT_EQ(l.simbolo, simbolo) << vuelta;
        ASSERT_EQ(l.sano, unos == 1 || unos == 63) << vuelta;
        ASSERT_EQ(l.fila, fila) << vuelta;
        ASSERT_EQ(l.columna, columna) << vuelta;
    }
}

// Full tiles for the faster readers: every place on both backgrounds (the
// terminator's among them), damaged ones of each kind, and random ones.
std::vector<uint64_t> mosaicosDePrueba() {
    std::vector<uint64_t> v;
    for (int lugar = 0; lugar < 64; ++lugar)
        for (int16_t color : {0, 1}) v.push_back(palabraSimbolo(static_cast<uint8_t>(lugar), 8, color));
    const uint64_t danados[] = {
        0, ~uint64_t{0},                          // blank
        0x0000000000008100ull,                    // two odd pixels in one row
        0x0000800000000400ull,                    // in two rows
        ~0x0000800000000400ull,
        0x00000000FF000000ull,                    // a whole row
        0x00000000FFFFFFFFull, 0xFFFFFFFF00000000ull,  // half and half
        0x0F0F0F0F0F0F0F0Full,                    // rows alike, off the background
        0x0000000000010100ull,                    // the same odd pixel in two rows,
        0x0000000080808000ull, ~0x0000000080808000ull,  // in three
        0x8080808080808000ull,                    // in seven
        0x0000000000000007ull, 0x0000000000000003ull,  // the three lowest pixels
        ~0x0000000000000007ull, ~0x0000000000000003ull,
    };
    v.insert(v.end(), std::begin(danados), std::end(danados));
    std::mt19937_64 azar(11);
    for (int i = 0; i < 64; ++i) v.push_back(azar());
    return v;
}

TEST(LeeUnSimbolo, ComoLaReferencia) {
    for (const uint64_t w : mosaicosDePrueba()) {
        SCOPED_TRACE(testing::Message() << std::hex << w);
        const LecturaSimbolo l = leeSimbolo(w, 8);
        uint8_t lugar = 0xEE;
        ASSERT_EQ(leeUnSimbolo(w, lugar), l.sano);
        if (l.sano) {
            EXPECT_EQ(lugar, l.lugar(kSinLugar));
        }
    }
}

// Rows of tiles side by side, as the image stores them: byte j of row k is row k of tile j.
struct Banda {
    std::vector<uint64_t> mosaicos;
    std::vector<uint8_t> filas;  // 8 rows of mosaicos.size() bytes
    explicit Banda(std::vector<uint64_t> m) : mosaicos(std::move(m)), filas(8 * mosaicos.size()) {
        for (size_t j = 0; j < mosaicos.size(); ++j)
            for (size_t k = 0; k < 8; ++k) filas[k * mosaicos.size() + j] = static_cast<uint8_t>(mosaicos[j] >> (8 * k));
    }
    size_t paso() const { return mosaicos.size(); }
};

// Groups mostly of sound tiles, each now and then with a tile from the table.
std::vector<uint64_t> grupo(std::mt19937_64& azar, size_t n, const std::vector<uint64_t>& tabla) {
    std::vector<uint64_t> g(n);
    for (auto& w : g) w = palabraSimbolo(static_cast<uint8_t>(azar() % 64), 8, static_cast<int16_t>(azar() & 1));
    if (azar() % 3 == 0) g[azar() % n] = tabla[azar() % tabla.size()];
    return g;
}

TEST(LeeOchoSimbolos, ComoLaReferencia) {
    const std::vector<uint64_t> tabla = mosaicosDePrueba();
    std::mt19937_64 azar(7);
    int aceptados = 0;
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        const Banda b(grupo(azar, 8, tabla));
        uint64_t filas[8];
        for (int k = 0; k < 8; ++k) std::memcpy(&filas[k], &b.filas[8 * k], 8);
        bool todos = true;
        uint64_t esperado = 0;
        for (int j = 0; j < 8; ++j) {
            const LecturaSimbolo l = leeSimbolo(b.mosaicos[j], 8);
            todos = todos && l.sano;
            esperado |= static_cast<uint64_t>(l.lugar(kSinLugar) & 0xFF) << (8 * j);
        }
        uint64_t lugares = 0;
        ASSERT_EQ(leeOchoSimbolos(filas, lugares), todos) << vuelta;
        if (!todos) continue;
        ++aceptados;
        ASSERT_EQ(lugares, esperado) << vuelta;
    }
    EXPECT_GT(aceptados, 10000);
}

#if defined(__SSE2__)
TEST(LeeDieciseisSimbolos, ComoLaReferencia) {
    const std::vector<uint64_t> tabla = mosaicosDePrueba();
    std::mt19937_64 azar(9);
    int aceptados = 0;
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        const Banda b(grupo(azar, 16, tabla));
        bool esperado = true;
        uint8_t lugaresUno[16];
        for (int j = 0; j < 16; ++j) {
            const LecturaSimbolo l = leeSimbolo(b.mosaicos[j], 8);
            lugaresUno[j] = static_cast<uint8_t>(l.lugar(kSinLugar));
            esperado = esperado && l.sano && lugaresUno[j] != kLugarTerminador;
        }
        uint8_t lugares[16] = {};
        ASSERT_EQ(leeDieciseisSimbolos(b.filas.data(), b.paso(), kLugarTerminador, lugares), esperado) << vuelta;
        if (!esperado) continue;
        ++aceptados;
        ASSERT_EQ(std::memcmp(lugares, lugaresUno, 16), 0) << vuelta;
    }
    EXPECT_GT(aceptados, 5000);
}
#endif

// Whatever the width the target reads at once, a band stops exactly at the first
// tile that is not sound or is at the excluded place, with every place before it.
TEST(LeeSimbolosSanos, ParaEnElPrimeroQueNoEsSanoOEstaExcluido) {
    const std::vector<uint64_t> tabla = mosaicosDePrueba();
    std::mt19937_64 azar(5);
    for (int vuelta = 0; vuelta < 5000; ++vuelta) {
        // Widths around the groups of 8 and 16, and a long band now and then.
        const size_t n = vuelta % 10 == 0 ? 200 : azar() % 80;
        std::vector<uint64_t> m(n);
        for (auto& w : m) w = palabraSimbolo(static_cast<uint8_t>(azar() % 64), 8, static_cast<int16_t>(azar() & 1));
        if (n > 0 && azar() % 4 != 0) m[azar() % n] = tabla[azar() % tabla.size()];
        const Banda b(m);
        for (const uint8_t excluido : {kLugarTerminador, kFueraDeTabla}) {
            size_t esperado = 0;
            std::vector<uint8_t> lugares(n + 1, 0xEE), debe(n + 1, 0xEE);
            for (; esperado < n; ++esperado) {
                const LecturaSimbolo l = leeSimbolo(m[esperado], 8);
                if (!l.sano || l.lugar(kSinLugar) == excluido) break;
                debe[esperado] = static_cast<uint8_t>(l.lugar(kSinLugar));
            }
            // Each reader the processor has: the portable ones, and AVX2's thirty-two at once.
            for (const bool avx2 : {false, __builtin_cpu_supports("avx2") != 0}) {
                std::fill(lugares.begin(), lugares.end(), 0xEE);
                const auto lee = avx2 ? &leeSimbolosSanos<true> : &leeSimbolosSanos<false>;
                const int32_t leidos = lee(b.filas.data(), b.paso(), static_cast<int32_t>(n), excluido, lugares.data());
                ASSERT_EQ(leidos, static_cast<int32_t>(esperado))
                    << vuelta << " excluido " << int{excluido} << (avx2 ? " avx2" : "");
                // The places read, and nothing written past them.
                ASSERT_TRUE(std::equal(lugares.begin(), lugares.end(), debe.begin())) << vuelta;
            }
        }
    }
}
// Tiles whose colour is close to a tie (31, 32 and 33 one-bits) and the blanks, with
// random ones: the wide writer must take the same background as colorDePalabra.
std::vector<uint64_t> mosaicosParaEscribir(std::mt19937_64& azar, size_t n) {
    std::vector<uint64_t> v(n);
    for (auto& w : v) {
        switch (azar() % 4) {
            case 0: w = azar(); break;
            case 1: w = azar() % 2 ? 0 : ~uint64_t{0}; break;
            default: {
                // 31..33 ones at random places.
                w = 0;
                const int unos = 31 + static_cast<int>(azar() % 3);
                while (std::popcount(w) < unos) w |= uint64_t{1} << (azar() % 64);
            }
        }
    }
    return v;
}

// Every tile as palabraSimbolo writes it over colorDePalabra; groups holding a place
// outside the table are left to the caller, untouched.
TEST(EscribeSimbolosEnBanda, ComoUnoAUno) {
    std::mt19937_64 azar(13);
    for (int vuelta = 0; vuelta < 3000; ++vuelta) {
        const size_t n = vuelta % 10 == 0 ? 100 : azar() % 80;
        const std::vector<uint64_t> m = mosaicosParaEscribir(azar, n);
        std::vector<uint8_t> lugares(n);
        for (auto& l : lugares) l = static_cast<uint8_t>(azar() % 64);
        if (n > 0 && azar() % 3 == 0) lugares[azar() % n] = azar() % 2 ? kFueraDeTabla : 64;
        const Banda b(m);
        // Each writer the processor has: the portable ones, and AVX2's thirty-two at once.
        const bool anchos[] = {false, __builtin_cpu_supports("avx2") != 0};
        for (const bool enSitio : {false, true})
        for (const bool avx2 : anchos) {
            std::vector<uint8_t> salida = enSitio ? b.filas : std::vector<uint8_t>(b.filas.size(), 0xEE);
            const auto escribe = avx2 ? &escribeSimbolosEnBanda<true> : &escribeSimbolosEnBanda<false>;
            const int32_t escritos =
                escribe(b.filas.data(), b.paso(), salida.data(), b.paso(), static_cast<int32_t>(n), lugares.data());
            // Whole groups only, and none past a place outside the table.
            const auto fuera = std::find_if(lugares.begin(), lugares.end(), [](uint8_t l) { return l >= 64; });
            ASSERT_LE(escritos, static_cast<int32_t>(fuera - lugares.begin())) << vuelta;
            ASSERT_GE(escritos, 0);
            for (size_t j = 0; j < n; ++j) {
                const uint64_t debe = static_cast<int32_t>(j) < escritos
                                          ? palabraSimbolo(lugares[j], 8, colorDePalabra(m[j], 8))
                                          : (enSitio ? m[j] : 0xEEEEEEEEEEEEEEEEull);
                uint64_t hay = 0;
                for (size_t k = 0; k < 8; ++k) hay |= static_cast<uint64_t>(salida[k * n + j]) << (8 * k);
                ASSERT_EQ(hay, debe) << vuelta << " mosaico " << j << (enSitio ? " en sitio" : "") << (avx2 ? " avx2" : "");
            }
        }
#if defined(__SSE2__)
        // Where the target has it, the wide writer takes every whole group it can.
        const auto fuera = std::find_if(lugares.begin(), lugares.end(), [](uint8_t l) { return l >= 64; });
        const auto hastaFuera = static_cast<size_t>(fuera - lugares.begin());
        std::vector<uint8_t> salida(b.filas.size());
        EXPECT_EQ(escribeSimbolosEnBanda(b.filas.data(), b.paso(), salida.data(), b.paso(), static_cast<int32_t>(n),
                                         lugares.data()),
                  static_cast<int32_t>(std::min(hastaFuera, n) / 16 * 16))
            << vuelta;
#endif
    }
}

TEST(TieneByte, EnCualquierPosicion) {
    for (int j = 0; j < 8; ++j) {
        const uint64_t v = 0x0102030405060708ull & ~(0xFFull << (8 * j));
        EXPECT_TRUE(tieneByte(v | (uint64_t{54} << (8 * j)), 54)) << j;
        EXPECT_FALSE(tieneByte(v | (uint64_t{55} << (8 * j)), 54)) << j;
    }
}

}  // namespace teselas
