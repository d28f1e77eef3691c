// The pixel matrix and its reader: strides, offsets, and files that hold less than asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/por_ruta.h"
#include "bitmap/limites.h"
#include "bitmap/matriz.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

namespace {

using teselas::ErrorBitmap;
using teselas::MatrizPixeles;
using teselas::prueba::CarpetaTemporal;
using teselas::prueba::OpcionesBMP;

// Turns the status into its name so that ASSERT_STREQ and EXPECT_STREQ print a readable value on
// failure; any status not listed here prints as "?".
const char* nombre(ErrorBitmap e) {
    switch (e) {
        case ErrorBitmap::Ninguno: return "Ninguno";
        case ErrorBitmap::NoSePuedeAbrir: return "NoSePuedeAbrir";
        case ErrorBitmap::NoSePuedeLeer: return "NoSePuedeLeer";
        case ErrorBitmap::DemasiadoGrande: return "DemasiadoGrande";
        default: break;
    }
    return "?";
}

// ---------------------------------------------------------------- the matrix itself

TEST(MatrizPixeles, NaceACeroConSuForma) {
    // Three rows of five; the loop below checks that a new matrix starts with every element at
    // zero.
    MatrizPixeles m(3, 5);
    EXPECT_EQ(m.filas(), 3);
    EXPECT_EQ(m.columnas(), 5);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(m(r, c), 0);
    m(2, 4) = 7;
    EXPECT_EQ(m.fila(2)[4], 7);  // rows are contiguous, row-major
    // The checked accessor reaches the same byte as operator() and fila(): element (2, 4) is
    // fila(2)[4].
    EXPECT_EQ(m.en(2, 4), 7);
}

TEST(MatrizPixeles, TamanosNegativosDanMatrizVacia) {
    // A negative count becomes zero rows, while the other dimension is kept as given (three
    // columns here).
    MatrizPixeles m(-4, 3);
    EXPECT_EQ(m.filas(), 0);
    EXPECT_EQ(m.columnas(), 3);
    MatrizPixeles n(2, -1);
    EXPECT_EQ(n.columnas(), 0);
}

TEST(MatrizPixeles, AccesoComprobadoFueraDeLaMatriz) {
    MatrizPixeles m(4, 3);
    // Each pair lies one step outside an edge, or at the int32 extremes, so both the lower and the
    // upper bound checks are exercised.
    const std::pair<int32_t, int32_t> fuera[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {INT32_MIN, 0}, {0, INT32_MAX}};
    for (const auto& [r, c] : fuera) {
        SCOPED_TRACE(testing::Message() << r << "," << c);
        EXPECT_THROW(m.en(r, c), std::out_of_range);
    }
    // (3, 2) is the last element of a 4 x 3 matrix, the closest one to the edge that is still
    // inside.
    EXPECT_NO_THROW(m.en(3, 2));
}

TEST(MatrizPixeles, IgualdadPorContenidoYForma) {
    MatrizPixeles a(2, 3), b(2, 3), c(3, 2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);  // same bytes, different shape
    b(1, 2) = 1;
    EXPECT_NE(a, b);
}

// Byte columns are the width in pixels divided by eight and rounded up; the stored row is that
// count rounded up to a multiple of four. For example, 33 pixels give 5 byte columns and a stride
// of 8, and 2049 pixels give 257 and 260.
TEST(FormaDeFila, ColumnasDeBytesYPaso) {
    struct Caso {
        int64_t ancho, columnas, paso;
    };
    const Caso casos[] = {
        {0, 0, 0},     {1, 1, 4},     {7, 1, 4},       {8, 1, 4},        {9, 2, 4},
        {12, 2, 4},    {17, 3, 4},    {32, 4, 4},      {33, 5, 8},       {100, 13, 16},
        {2048, 256, 256}, {2049, 257, 260}, {70000, 8750, 8752}, {16744447, 2093056, 2093056},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ancho);
        EXPECT_EQ(teselas::columnasDeBytes(c.ancho), c.columnas);
        EXPECT_EQ(teselas::bytesPorFilaAlmacenada(c.columnas), c.paso);
    }
}

// The cap is counted in byte columns times rows against kMaxBytesMatriz; 65536 x 8192 is
// 536870912, which is exactly 512 MiB.
TEST(CabeEnMemoria, LimiteDeLaMatriz) {
    // 65536 byte columns x 8192 rows is exactly the cap.
    struct Caso {
        int64_t ancho, alto;
        bool cabe;
    };
    // 65536 * 8 - 7 pixels still round up to 65536 byte columns, so that case fits. Negative sizes
    // never fit.
    const Caso casos[] = {
        {0, 0, true},
        {2048, 32767, true},
        {65536 * 8, 8192, true},
        {65536 * 8, 8193, false},
        {65536 * 8 - 7, 8192, true},
        {65536 * 8 + 1, 8192, false},  // one more pixel is one more byte column
        {16744447, 16744447, false},
        {-8, 8, false},
        {8, -8, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ancho << "x" << c.alto);
        EXPECT_EQ(teselas::cabeEnMemoria(c.ancho, c.alto), c.cabe);
    }
    EXPECT_EQ(teselas::kMaxBytesMatriz, 512ull * 1024 * 1024);
}

// The pixel data offset is the little-endian signed 32-bit value at bytes 10 to 13, so 0x36 0x04
// reads as 1078 and a high byte of 0x80 reads as a negative value.
TEST(DesplazamientoPixeles, EnteroConSignoEnElByte10) {
    struct Caso {
        std::vector<uint8_t> bytes10a13;
        int32_t valor;
    };
    const Caso casos[] = {
        {{0x3E, 0, 0, 0}, 62},
        {{0x36, 0x04, 0, 0}, 1078},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{0x00, 0x00, 0x00, 0x80}, INT32_MIN},
        {{0xFF, 0xFF, 0xFF, 0x7F}, INT32_MAX},
    };
    for (const auto& c : casos) {
        // The other bytes are filled with 0xAA, so a result that matches shows that only bytes 10
        // to 13 were read.
        std::vector<uint8_t> b(14, 0xAA);
        std::copy(c.bytes10a13.begin(), c.bytes10a13.end(), b.begin() + 10);
        EXPECT_EQ(teselas::analizaCabecera(b.data(), b.size()).desplazamiento, c.valor);
    }
    // Too short to hold the field: 0.
    std::vector<uint8_t> corto(13, 0x3E);
    // Thirteen bytes end just before byte 13, so the field is incomplete and the offset is 0. A
    // null buffer of length 0 gives 0 as well.
    EXPECT_EQ(teselas::analizaCabecera(corto.data(), corto.size()).desplazamiento, 0);
    EXPECT_EQ(teselas::analizaCabecera(nullptr, 0).desplazamiento, 0);
}

// ---------------------------------------------------------------- reading

// A file whose every byte tells where it sits, with the given offset at byte 10.
std::vector<uint8_t> archivoPatron(size_t tamano, int32_t desplazamiento) {
    // Each byte mixes its position modulo 251 with its quotient, so a byte taken from the wrong
    // place is likely to differ from the expected one.
    std::vector<uint8_t> b(tamano);
    for (size_t p = 0; p < tamano; ++p) b[p] = static_cast<uint8_t>((p % 251) ^ (p / 251 * 7));
    // The signature goes in only if the file has room for it, and the offset only from 14 bytes
    // up, the same rule under which analizaCabecera reads the field.
    if (tamano >= 2) {
        b[0] = 'B';
        b[1] = 'M';
    }
    if (tamano >= 14)
        for (int i = 0; i < 4; ++i)
            b[10 + i] = static_cast<uint8_t>(static_cast<uint32_t>(desplazamiento) >> (8 * i));
    return b;
}

// Byte by byte, as the stride rule says: element (r, c) is the byte at
// D + r * stride + c, or 0 where the file holds no such byte.
uint8_t esperado(const std::vector<uint8_t>& f, int64_t d, int64_t paso, int64_t r, int64_t c) {
    // p can be negative. With d = -5, r = 0 and c = 2, p is -3 and the model gives 0. Offsets from
    // INT32_MIN plus a row stride still fit in int64.
    const int64_t p = d + r * paso + c;
    return p >= 0 && p < static_cast<int64_t>(f.size()) ? f[p] : 0;
}

// One read case: the shape of the pixel area, plus the size of the pattern file and the offset
// written into it.
struct CasoLectura {
    const char* nombre;
    int32_t ancho;  // pixels
    int32_t filas;
    size_t tamano;  // bytes of the file
    int32_t desplazamiento;
};

// Lets gtest print a failing parameter as its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const CasoLectura& c) { return os << c.nombre; }

class Lectura : public ::testing::TestWithParam<CasoLectura> {};

// Compares the requested area with the byte model, and checks that the spare row and
// columns around it keep their marker.
void compruebaContraModelo(const MatrizPixeles& m, const CasoLectura& c, const std::vector<uint8_t>& f) {
    const int32_t columnas = static_cast<int32_t>(teselas::columnasDeBytes(c.ancho));
    const int64_t paso = teselas::bytesPorFilaAlmacenada(columnas);
    // A file too short to hold the offset field reads it as 0.
    const int64_t d = f.size() >= 14 ? c.desplazamiento : 0;
    int fallos = 0;
    // Reporting stops after five wrong elements, so a shifted read gives a short message instead
    // of thousands.
    for (int32_t r = 0; r < m.filas() && fallos < 5; ++r)
        for (int32_t col = 0; col < m.columnas() && fallos < 5; ++col) {
            // The area asked for is every row below c.filas and every byte column below columnas.
            // Anything past it is the spare row or spare columns, which must still hold 0xEE.
            const bool dentro = r < c.filas && col < columnas;
            const uint8_t e = dentro ? esperado(f, d, paso, r, col) : 0xEE;
            if (m(r, col) != e) {
                ++fallos;
                ADD_FAILURE() << "element (" << r << ", " << col << "): expected " << int(e) << ", got "
                              << int(m(r, col));
            }
        }
}

// The same file is read from disk and from memory. The last row and column passed are inclusive
// indices, hence the minus ones.
TEST_P(Lectura, CadaByteDesdeSuPosicion) {
    const CasoLectura& c = GetParam();
    const auto f = archivoPatron(c.tamano, c.desplazamiento);
    CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("patron.bmp");
    teselas::prueba::escribeArchivo(ruta, f);
    const int32_t columnas = static_cast<int32_t>(teselas::columnasDeBytes(c.ancho));

    // One spare row and two spare columns, marked: they must stay as they are.
    MatrizPixeles m(c.filas + 1, columnas + 2);
    for (int32_t r = 0; r < m.filas(); ++r)
        for (int32_t col = 0; col < m.columnas(); ++col) m(r, col) = 0xEE;
    // Even short, empty or wrongly offset files must give Ninguno: bytes the file lacks read as
    // zeros, not as an error.
    ASSERT_STREQ(nombre(teselas::prueba::leeMatrizBMP(m, c.filas - 1, columnas - 1, ruta)), "Ninguno");
    compruebaContraModelo(m, c, f);

    MatrizPixeles n(c.filas + 1, columnas + 2);
    for (int32_t r = 0; r < n.filas(); ++r)
        for (int32_t col = 0; col < n.columnas(); ++col) n(r, col) = 0xEE;
    // The memory reader's own status is not checked here; the whole matrix, margins included, must
    // equal the one read from the file.
    teselas::leeMatrizDeMemoria(n, c.filas - 1, columnas - 1, f.data(), f.size());
    EXPECT_EQ(n, m) << "reading from memory and from the file differ";
}

// A matrix of exactly the area's shape (rows without padding are then read straight
// into it), fresh and reused over old bytes.
TEST_P(Lectura, MatrizDeFormaExacta) {
    const CasoLectura& c = GetParam();
    const auto f = archivoPatron(c.tamano, c.desplazamiento);
    CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("patron.bmp");
    teselas::prueba::escribeArchivo(ruta, f);
    const int32_t columnas = static_cast<int32_t>(teselas::columnasDeBytes(c.ancho));
    // With no margin, a stride equal to the byte columns lets whole stored rows land directly in
    // the matrix.
    MatrizPixeles m(c.filas, columnas);
    ASSERT_STREQ(nombre(teselas::prueba::leeMatrizBMP(m, c.filas - 1, columnas - 1, ruta)), "Ninguno");
    compruebaContraModelo(m, c, f);
    // Refilling with 0xEE before the second read checks that a reused matrix has every element
    // rewritten, including the zeros for bytes the file lacks.
    for (int32_t r = 0; r < m.filas(); ++r)
        for (int32_t col = 0; col < m.columnas(); ++col) m(r, col) = 0xEE;
    ASSERT_STREQ(nombre(teselas::prueba::leeMatrizBMP(m, c.filas - 1, columnas - 1, ruta)), "Ninguno");
    compruebaContraModelo(m, c, f);
}

// Sizes are offset plus rows times stride. For example, 100 pixels give 13 byte columns and a
// stride of 16. In corto_en_mitad_de_fila, row 2 holds 5 of its 13 bytes; in corto_en_el_relleno,
// the 14 bytes cover all of row 2 and one byte of padding. In desplazamiento_menos_5 (stride 4),
// row 1 reads positions -1, 0 and 1, giving 0, 'B' and 'M'.
const CasoLectura kCasosLectura[] = {
    {"ancho_8", 8, 6, 62 + 6 * 4, 62},
    {"ancho_12", 12, 6, 62 + 6 * 4, 62},
    {"ancho_17", 17, 6, 62 + 6 * 4, 62},
    {"ancho_32_sin_relleno", 32, 6, 62 + 6 * 4, 62},
    {"ancho_33", 33, 6, 62 + 6 * 8, 62},
    {"ancho_100", 100, 6, 62 + 6 * 16, 62},
    {"ancho_100_con_cola", 100, 6, 62 + 6 * 16 + 9, 62},
    {"paleta_de_256", 24, 5, 1078 + 5 * 4, 1078},
    {"hueco_impar", 40, 5, 71 + 5 * 8, 71},
    {"desplazamiento_0", 16, 4, 64, 0},
    {"desplazamiento_14", 16, 4, 64, 14},
    // Files that hold less than the shape asks for: the rest reads as 0.
    {"corto_en_mitad_de_fila", 100, 6, 62 + 2 * 16 + 5, 62},
    {"corto_en_el_relleno", 100, 6, 62 + 2 * 16 + 14, 62},
    {"solo_cabecera", 100, 6, 62, 62},
    {"desplazamiento_pasado_el_final", 64, 4, 200, 5000},
    {"desplazamiento_en_el_ultimo_byte", 64, 4, 200, 199},
    {"desplazamiento_igual_al_tamano", 64, 4, 200, 200},
    {"desplazamiento_maximo", 64, 4, 200, INT32_MAX},
    // Negative offsets: the positions before the file read as 0, the rest from the file.
    {"desplazamiento_menos_1", 32, 4, 100, -1},
    {"desplazamiento_menos_5", 17, 6, 100, -5},
    {"desplazamiento_muy_negativo", 32, 4, 100, -1000},
    {"desplazamiento_minimo", 32, 4, 100, INT32_MIN},
    {"archivo_de_13_bytes", 16, 4, 13, 0},
    {"archivo_vacio", 16, 4, 0, 0},
    // Pixel areas larger than one read chunk, rows crossing chunk boundaries.
    {"grande_8217_de_ancho", 8217, 1100, 62 + 1100 * 1028, 62},
    {"grande_desplazamiento_negativo", 8217, 1100, 1100 * 1028, -3},
    {"grande_corto", 8217, 1100, 1100003, 62},
    {"grande_corto_negativo", 8217, 1100, 1100003, -1029},
    {"ancho_mayor_de_2048", 70000, 3, 62 + 3 * 8752, 62},
    {"alto_mayor_de_32767", 8, 70000, 62 + 70000 * 4, 62},
    // Rows without padding, over more than one large block, whole and cut short.
    {"sin_relleno_varios_bloques", 8192, 1100, 62 + 1100 * 1024, 62},
    {"sin_relleno_corto", 8192, 1100, 62 + 1100 * 1024 - 777, 62},
    {"sin_relleno_con_cola", 64, 4, 62 + 4 * 8 + 5, 62},
};

// gtest requires test names made only of letters, digits and underscores, so each nombre above
// keeps to those.
INSTANTIATE_TEST_SUITE_P(Casos, Lectura, ::testing::ValuesIn(kCasosLectura),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Row r starts at 62 + r times the stride. For 100 pixels that is 13 byte columns and a stride of
// 16, which gives 62, 78 and 94; widths up to 32 share a stride of 4.
TEST(LeeMatrizBMP, PasosDeFilaConDesplazamiento62) {
    struct Caso {
        int32_t ancho;
        int32_t columnas;
        int64_t inicios[3];  // file positions of rows 0, 1, 2
    };
    const Caso casos[] = {
        {8, 1, {62, 66, 70}},
        {17, 3, {62, 66, 70}},
        {32, 4, {62, 66, 70}},
        {33, 5, {62, 70, 78}},
        {100, 13, {62, 78, 94}},
    };
    CarpetaTemporal carpeta;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ancho);
        const auto f = archivoPatron(200, 62);
        const std::string ruta = carpeta.archivo("paso.bmp");
        teselas::prueba::escribeArchivo(ruta, f);
        MatrizPixeles m(3, c.columnas);
        ASSERT_STREQ(nombre(teselas::prueba::leeMatrizBMP(m, 2, c.columnas - 1, ruta)), "Ninguno");
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < c.columnas; ++col)
                EXPECT_EQ(m(r, col), f[c.inicios[r] + col]) << "row " << r << " column " << col;
    }
}

// Reads a whole built BMP with the shape in its header.
MatrizPixeles leeBMP(const std::vector<uint8_t>& bmp, int32_t ancho, int32_t alto) {
    // The temporary folder is removed on return; the matrix is returned by value. EXPECT is used
    // because ASSERT works only in functions that return void.
    CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("imagen.bmp");
    teselas::prueba::escribeArchivo(ruta, bmp);
    const int32_t columnas = static_cast<int32_t>(teselas::columnasDeBytes(ancho));
    MatrizPixeles m(alto, columnas);
    EXPECT_STREQ(nombre(teselas::prueba::leeMatrizBMP(m, alto - 1, columnas - 1, ruta)), "Ninguno");
    return m;
}

// Matrix row 0 is the first row stored, which for a positive height is the bottom of the picture;
// pixel x = 0 is the high bit of byte 0.
TEST(LeeMatrizBMP, ElementoCeroCeroEsLaFilaDeAbajoAscendente) {
    // Bottom-up: the first stored row is the picture's bottom row.
    const int32_t ancho = 16, alto = 10;
    const auto bmp = teselas::prueba::construyeBMP({.ancho = ancho, .alto = alto}, [](int32_t x, int32_t y) {
        if (y == 0 && x < 8) return (0xB1 >> (7 - x)) & 1;          // bottom row: 10110001
        if (y == alto - 1 && x < 8) return (0x0F >> (7 - x)) & 1;   // top row: 00001111
        return 0;
    });
    const auto m = leeBMP(bmp, ancho, alto);
    EXPECT_EQ(m(0, 0), 0xB1);
    EXPECT_EQ(m(alto - 1, 0), 0x0F);
    // Byte column 1 holds pixels 8 to 15, and every one of them is unset.
    EXPECT_EQ(m(0, 1), 0);
}

TEST(LeeMatrizBMP, BitsMasAllaDelAnchoSeLeenComoEstan) {
    // Width 12: byte column 1 holds pixels 8-11 in its high nibble; the low nibble
    // lies outside the image but is read as the file holds it.
    const int32_t ancho = 12, alto = 3;
    auto bmp = teselas::prueba::construyeBMP({.ancho = ancho, .alto = alto},
                                             [](int32_t x, int32_t y) { return x >= 8 && (x + y) % 2 == 0; });
    const uint32_t d = teselas::prueba::desplazamientoDe(bmp);
    // A width of 12 gives 2 byte columns, stored in 4 bytes, so byte 1 of row r sits at d + r * 4
    // + 1. OR-ing in 0x05 sets bits of that byte that lie past the width.
    for (int32_t r = 0; r < alto; ++r) bmp[d + r * 4 + 1] |= 0x05;
    const auto m = leeBMP(bmp, ancho, alto);
    // Row 0 sets pixels 8 and 10 (0x80 | 0x20 = 0xA0), plus the 0x05 from the file, giving 0xA5.
    // Row 1 sets 9 and 11, giving 0x50 | 0x05 = 0x55.
    EXPECT_EQ(m(0, 1), 0xA5);  // pixels 8, 10 set; low nibble 0101 from the file
    EXPECT_EQ(m(1, 1), 0x55);  // pixels 9, 11 set
    EXPECT_EQ(m(2, 1), 0xA5);
}

TEST(LeeMatrizBMP, SoloCuentanLosBitsNoLaPaletaNiLaCabecera) {
    // Same pixels, different info header, palette, gap, padding and tail: same matrix.
    const int32_t ancho = 37, alto = 11;
    const auto bit = [](int32_t x, int32_t y) { return (x * 3 + y * 5) % 7 < 3; };
    const OpcionesBMP formas[] = {
        {.ancho = ancho, .alto = alto},
        {.ancho = ancho, .alto = alto, .tamanoInfo = 108, .paletaInvertida = true},
        {.ancho = ancho, .alto = alto, .tamanoInfo = 124, .hueco = 13, .cola = 5, .valorRelleno = 0xFF},
        {.ancho = ancho, .alto = alto, .coloresPaleta = 256, .valorRelleno = 0x5A},
    };
    const auto referencia = leeBMP(teselas::prueba::construyeBMP(formas[0], bit), ancho, alto);
    for (const auto& o : formas) {
        SCOPED_TRACE(testing::Message() << "info " << o.tamanoInfo << " hueco " << o.hueco);
        EXPECT_EQ(leeBMP(teselas::prueba::construyeBMP(o, bit), ancho, alto), referencia);
    }
    // Bit x of row y is found in byte column x / 8 at bit 7 - x % 8, high bit first, and must
    // match the pattern.
    for (int32_t y = 0; y < alto; ++y)
        for (int32_t x = 0; x < ancho; ++x)
            ASSERT_EQ((referencia(y, x / 8) >> (7 - x % 8)) & 1, bit(x, y) ? 1 : 0) << x << "," << y;
}

TEST(LeeMatrizBMP, Errores) {
    CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("imagen.bmp");
    teselas::prueba::escribeArchivo(ruta, teselas::prueba::construyeBMP({.ancho = 16, .alto = 8},
                                                                        [](int32_t, int32_t) { return 1; }));
    // A directory whose name ends in .bmp must still be refused as something that cannot be
    // opened.
    std::filesystem::create_directory(carpeta.archivo("carpeta.bmp"));
    struct Caso {
        const char* nombre;
        std::string ruta;
        int32_t filasMatriz, columnasMatriz, ultimaFila, ultimaColumna;
        const char* error;
    };
    // A matrix one row or one column short of the area asked for is refused with DemasiadoGrande
    // instead of being partly filled.
    const Caso casos[] = {
        {"archivo_inexistente", carpeta.archivo("no-existe.bmp"), 8, 2, 7, 1, "NoSePuedeAbrir"},
        {"ruta_vacia", "", 8, 2, 7, 1, "NoSePuedeAbrir"},
        {"es_una_carpeta", carpeta.archivo("carpeta.bmp"), 8, 2, 7, 1, "NoSePuedeAbrir"},
        {"matriz_con_menos_filas", ruta, 7, 2, 7, 1, "DemasiadoGrande"},
        {"matriz_con_menos_columnas", ruta, 8, 1, 7, 1, "DemasiadoGrande"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        MatrizPixeles m(c.filasMatriz, c.columnasMatriz);
        for (int32_t r = 0; r < m.filas(); ++r)
            for (int32_t col = 0; col < m.columnas(); ++col) m(r, col) = 0xEE;
        // A copy taken before the read, used to check that a failed read leaves every byte as it
        // was.
        const MatrizPixeles antes = m;
        EXPECT_STREQ(nombre(teselas::prueba::leeMatrizBMP(m, c.ultimaFila, c.ultimaColumna, c.ruta)), c.error);
        EXPECT_EQ(m, antes) << "a failed read changed the matrix";
    }
}

TEST(LeeMatrizBMP, SinFilasNoTocaNada) {
    CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("imagen.bmp");
    teselas::prueba::escribeArchivo(ruta, archivoPatron(100, 62));
    MatrizPixeles m(2, 2);
    m(0, 0) = 0xEE;
    // A last row of -1 asks for no rows at all. It still succeeds, and element (0, 0) keeps its
    // marker.
    EXPECT_STREQ(nombre(teselas::prueba::leeMatrizBMP(m, -1, 1, ruta)), "Ninguno");
    EXPECT_EQ(m(0, 0), 0xEE);
}

}  // namespace
