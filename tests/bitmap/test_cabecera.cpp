// Header checks: which bytes decide, in which order, and what a refusal leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/por_ruta.h"
#include "textos/fallos.h"
#include "bitmap/cabecera.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

namespace {

using teselas::CabeceraBMP;
using teselas::ErrorBitmap;
using teselas::prueba::OpcionesBMP;

// Names the states as strings, so a failed expectation prints a readable word; NoSePuedeLeer
// prints "Ilegible", and any state not listed prints "?".
const char* nombre(ErrorBitmap e) {
    switch (e) {
        case ErrorBitmap::Ninguno: return "Correcta";
        case ErrorBitmap::NoEsBMP: return "NoEsBMP";
        case ErrorBitmap::NoMonocromo: return "NoMonocromo";
        case ErrorBitmap::AnchoNoValido: return "AnchoNoValido";
        case ErrorBitmap::AltoCero: return "AltoCero";
        case ErrorBitmap::DemasiadoGrande: return "DemasiadoGrande";
        case ErrorBitmap::NoSePuedeLeer: return "Ilegible";
        default: break;
    }
    return "?";
}

// A valid 1-bit BMP built from the options, with a checkerboard of pixels; every header case
// starts from it before its patches.
std::vector<uint8_t> bmpBase(const OpcionesBMP& o = {}) {
    return teselas::prueba::construyeBMP(o, [](int32_t x, int32_t y) { return (x + y) & 1; });
}

// A byte run written over the built file: {offset, bytes}.
using Parche = std::pair<size_t, std::vector<uint8_t>>;

// One table row: the options for the base file, the byte patches over it, and the state and sizes
// expected; ancho and alto are expected as 0 whenever the header is refused.
struct CasoCabecera {
    const char* nombre;
    OpcionesBMP opciones;
    std::vector<Parche> parches;
    ErrorBitmap estado;
    int32_t ancho;
    int32_t alto;
    bool descendente = false;  // top-down: the height field is negative
};

std::ostream& operator<<(std::ostream& os, const CasoCabecera& c) { return os << c.nombre; }

class Cabecera : public ::testing::TestWithParam<CasoCabecera> {};

// Patches are applied in table order, so a later patch over the same offset wins.
std::vector<uint8_t> aplica(const CasoCabecera& c) {
    std::vector<uint8_t> b = bmpBase(c.opciones);
    for (const auto& [pos, bytes] : c.parches)
        for (size_t i = 0; i < bytes.size(); ++i) b[pos + i] = bytes[i];
    return b;
}

// States are compared by name, so a mismatch shows the two names rather than enum numbers.
void compruebaResultado(const CabeceraBMP& r, const CasoCabecera& c) {
    EXPECT_EQ(nombre(r.estado), std::string(nombre(c.estado)));
    // A refused size publishes nothing.
    EXPECT_EQ(r.ancho, c.ancho);
    EXPECT_EQ(r.alto, c.alto);
    EXPECT_EQ(r.deArribaAbajo, c.descendente);
}

// The same case must give the same record whether the header comes from memory or from a file on
// disk.
TEST_P(Cabecera, EnMemoria) {
    const auto b = aplica(GetParam());
    compruebaResultado(teselas::analizaCabecera(b.data(), b.size()), GetParam());
}

TEST_P(Cabecera, DesdeArchivo) {
    teselas::prueba::CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("imagen.bmp");
    teselas::prueba::escribeArchivo(ruta, aplica(GetParam()));
    compruebaResultado(teselas::prueba::cabeceraDe(ruta), GetParam());
}

// Fields are little-endian: width at 18, height at 22, bits per pixel at 28, compression at 30.
// For ancho_40000, bytes 0x40 0x9C make 0x9C40 = 40000. At the limit, 0x080000 = 524288 columns by
// 0x2000 = 8192 rows is accepted, and 8193 rows, or -8193 (0xFFFFDFFF) top-down, is refused. Depth
// 257 (0x0101) passes and 256 (0x0100) does not: only byte 28 of the depth is looked at.
const CasoCabecera kCasosCabecera[] = {
    {"normal_100x50", {.ancho = 100, .alto = 50}, {}, ErrorBitmap::Ninguno, 100, 50},
    {"cinco_por_cinco", {.ancho = 5, .alto = 5}, {}, ErrorBitmap::Ninguno, 5, 5},
    {"ocho_por_ocho", {.ancho = 8, .alto = 8}, {}, ErrorBitmap::Ninguno, 8, 8},
    {"info_108_paleta_invertida", {.ancho = 33, .alto = 9, .tamanoInfo = 108, .paletaInvertida = true},
     {}, ErrorBitmap::Ninguno, 33, 9},
    {"info_124_hueco_y_cola", {.ancho = 17, .alto = 3, .tamanoInfo = 124, .hueco = 10, .cola = 7},
     {}, ErrorBitmap::Ninguno, 17, 3},
    {"compresion_no_nula", {}, {{30, {3, 0, 0, 0}}}, ErrorBitmap::Ninguno, 16, 16},
    {"campos_no_leidos_basura", {}, {{2, {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}}, {14, {0xEE, 0xEE}}, {26, {9, 9}}},
     ErrorBitmap::Ninguno, 16, 16},
    // Width and height are the signed 32-bit fields: any positive width, any
    // non-zero height, up to the memory cap.
    {"ancho_40000", {}, {{18, {0x40, 0x9C, 0x00, 0x00}}}, ErrorBitmap::Ninguno, 40000, 16},
    {"ancho_70000", {}, {{18, {0x70, 0x11, 0x01, 0x00}}}, ErrorBitmap::Ninguno, 70000, 16},
    {"ancho_16744447", {}, {{18, {0xFF, 0x7F, 0xFF, 0x00}}}, ErrorBitmap::Ninguno, 16744447, 16},
    {"ancho_con_cuarto_byte", {}, {{18, {0x10, 0x00, 0x00, 0x01}}}, ErrorBitmap::Ninguno, 16777232, 16},
    {"alto_40000", {}, {{22, {0x40, 0x9C, 0x00, 0x00}}}, ErrorBitmap::Ninguno, 16, 40000},
    {"alto_70000", {}, {{22, {0x70, 0x11, 0x01, 0x00}}}, ErrorBitmap::Ninguno, 16, 70000},
    // Top-down: a negative height gives |height| rows.
    {"descendente_menos_1", {.ancho = 24, .alto = -1}, {}, ErrorBitmap::Ninguno, 24, 1, true},
    {"descendente_menos_50", {.ancho = 100, .alto = -50}, {}, ErrorBitmap::Ninguno, 100, 50, true},
    {"descendente_menos_32768", {.ancho = 8, .alto = 1}, {{22, {0x00, 0x80, 0xFF, 0xFF}}},
     ErrorBitmap::Ninguno, 8, 32768, true},
    // Once read as 16,737,216 rows from its low three bytes.
    {"descendente_menos_40000", {.ancho = 64, .alto = 1}, {{22, {0xC0, 0x63, 0xFF, 0xFF}}},
     ErrorBitmap::Ninguno, 64, 40000, true},
    {"ancho_40000_descendente", {}, {{18, {0x40, 0x9C, 0, 0}}, {22, {0xFF, 0xFF, 0xFF, 0xFF}}},
     ErrorBitmap::Ninguno, 40000, 1, true},
    // The only sizes refused.
    {"ancho_cero", {}, {{18, {0, 0, 0, 0}}}, ErrorBitmap::AnchoNoValido, 0, 0},
    {"ancho_negativo", {}, {{18, {0xFF, 0xFF, 0xFF, 0xFF}}}, ErrorBitmap::AnchoNoValido, 0, 0},
    {"ancho_minimo_int32", {}, {{18, {0, 0, 0, 0x80}}}, ErrorBitmap::AnchoNoValido, 0, 0},
    {"alto_cero", {}, {{22, {0, 0, 0, 0}}}, ErrorBitmap::AltoCero, 0, 0},
    {"ancho_negativo_y_alto_cero", {}, {{18, {0xF0, 0xFF, 0xFF, 0xFF}}, {22, {0, 0, 0, 0}}},
     ErrorBitmap::AnchoNoValido, 0, 0},
    {"alto_minimo_int32", {}, {{22, {0, 0, 0, 0x80}}}, ErrorBitmap::DemasiadoGrande, 0, 0, true},
    {"justo_en_el_limite", {}, {{18, {0, 0, 8, 0}}, {22, {0, 0x20, 0, 0}}}, ErrorBitmap::Ninguno,
     524288, 8192},
    {"una_fila_sobre_el_limite", {}, {{18, {0, 0, 8, 0}}, {22, {1, 0x20, 0, 0}}},
     ErrorBitmap::DemasiadoGrande, 0, 0},
    {"una_fila_sobre_el_limite_descendente", {}, {{18, {0, 0, 8, 0}}, {22, {0xFF, 0xDF, 0xFF, 0xFF}}},
     ErrorBitmap::DemasiadoGrande, 0, 0, true},
    {"bpp_257_cuenta_como_1", {}, {{28, {0x01, 0x01}}}, ErrorBitmap::Ninguno, 16, 16},
    {"bpp_256", {}, {{28, {0x00, 0x01}}}, ErrorBitmap::NoMonocromo, 0, 0},
    {"bpp_8", {.bitsPorPixel = 8}, {}, ErrorBitmap::NoMonocromo, 0, 0},
    {"bpp_24", {.bitsPorPixel = 24, .coloresPaleta = 0}, {}, ErrorBitmap::NoMonocromo, 0, 0},
    // Depth is checked before the dimensions: a bad depth hides a bad width.
    {"bpp_4_y_ancho_40000", {.bitsPorPixel = 4}, {{18, {0x40, 0x9C, 0, 0}}}, ErrorBitmap::NoMonocromo, 0, 0},
    // OS/2 1.x (12-byte header): unsigned 16-bit sizes at 18 and 20, the bits per
    // pixel at 24; byte 28 is the palette's (0 here, the red of entry 0).
    {"os2_41x23", {.ancho = 41, .alto = 23, .tamanoInfo = 12}, {}, ErrorBitmap::Ninguno, 41, 23},
    {"os2_paleta_invertida", {.ancho = 8, .alto = 8, .tamanoInfo = 12, .paletaInvertida = true}, {},
     ErrorBitmap::Ninguno, 8, 8},
    {"os2_65535x65535", {.ancho = 8, .alto = 8, .tamanoInfo = 12}, {{18, {0xFF, 0xFF, 0xFF, 0xFF}}},
     ErrorBitmap::Ninguno, 65535, 65535},
    // Bit 15 is part of the size: there is no top-down OS/2 1.x bitmap.
    {"os2_alto_32768", {.ancho = 8, .alto = 8, .tamanoInfo = 12}, {{20, {0x00, 0x80}}}, ErrorBitmap::Ninguno,
     8, 32768},
    {"os2_ancho_cero", {.tamanoInfo = 12}, {{18, {0, 0}}}, ErrorBitmap::AnchoNoValido, 0, 0},
    {"os2_alto_cero", {.tamanoInfo = 12}, {{20, {0, 0}}}, ErrorBitmap::AltoCero, 0, 0},
    {"os2_bpp_8", {.tamanoInfo = 12, .bitsPorPixel = 8}, {}, ErrorBitmap::NoMonocromo, 0, 0},
    {"os2_bpp_24", {.tamanoInfo = 12, .bitsPorPixel = 24, .coloresPaleta = 0}, {}, ErrorBitmap::NoMonocromo, 0,
     0},
    // Under any other header byte 24 means nothing to the check.
    {"info_40_bpp_8_byte_24_a_1", {.bitsPorPixel = 8}, {{24, {1}}}, ErrorBitmap::NoMonocromo, 0, 0},
    {"firma_BA", {}, {{0, {'B', 'A'}}}, ErrorBitmap::NoEsBMP, 0, 0},
    {"firma_minusculas", {}, {{0, {'b', 'm'}}}, ErrorBitmap::NoEsBMP, 0, 0},
    {"firma_al_reves", {}, {{0, {'M', 'B'}}}, ErrorBitmap::NoEsBMP, 0, 0},
    // The signature is judged before the depth.
    {"firma_mala_y_bpp_24", {.bitsPorPixel = 24, .coloresPaleta = 0}, {{0, {'G', 'I'}}},
     ErrorBitmap::NoEsBMP, 0, 0},
};

// Each instance is named after its case, so a failing one is named in the report.
INSTANTIATE_TEST_SUITE_P(Casos, Cabecera, ::testing::ValuesIn(kCasosCabecera),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Files too short to hold byte 28 are not BMPs this program can use.
struct CasoCorto {
    // A label for the trace, the whole file's bytes, and the state expected for them.
    const char* nombre;
    std::vector<uint8_t> bytes;
    ErrorBitmap estado;
};

// The base BMP cut to its first n bytes, with byte 28 (the low byte of the depth) set to byte28
// when the cut keeps it.
std::vector<uint8_t> primeros(size_t n, uint8_t byte28 = 1) {
    std::vector<uint8_t> b = bmpBase();
    b.resize(n);
    if (n > 28) b[28] = byte28;
    return b;
}

// Each cut is judged twice, in memory and from a file; 28 bytes are refused even with a valid
// signature, and 29 are enough.
TEST(CabeceraCorta, MenosDe29BytesNoEsBMP) {
    const CasoCorto casos[] = {
        {"vacio", {}, ErrorBitmap::NoEsBMP},
        {"solo_B", {'B'}, ErrorBitmap::NoEsBMP},
        {"solo_BM", {'B', 'M'}, ErrorBitmap::NoEsBMP},
        {"hasta_byte_27", primeros(28), ErrorBitmap::NoEsBMP},
        {"justo_29_bytes", primeros(29), ErrorBitmap::Ninguno},
        {"29_bytes_bpp_8", primeros(29, 8), ErrorBitmap::NoMonocromo},
    };
    // One folder for every case, each file under its own case name.
    teselas::prueba::CarpetaTemporal carpeta;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto r = teselas::analizaCabecera(c.bytes.data(), c.bytes.size());
        EXPECT_STREQ(nombre(r.estado), nombre(c.estado));
        const std::string ruta = carpeta.archivo(std::string(c.nombre) + ".bmp");
        teselas::prueba::escribeArchivo(ruta, c.bytes);
        EXPECT_STREQ(nombre(teselas::prueba::cabeceraDe(ruta).estado), nombre(c.estado));
    }
    // 29 bytes hold the dimension bytes too.
    const auto b = primeros(29);
    const auto r = teselas::analizaCabecera(b.data(), b.size());
    EXPECT_EQ(r.ancho, 16);
    EXPECT_EQ(r.alto, 16);
}

// A missing file, an empty path and a directory named like a BMP each end as NoSePuedeLeer, not as
// NoEsBMP.
TEST(CabeceraArchivo, LoQueNoSePuedeLeerEsIlegible) {
    teselas::prueba::CarpetaTemporal carpeta;
    EXPECT_STREQ(nombre(teselas::prueba::cabeceraDe(carpeta.archivo("no-existe.bmp")).estado), "Ilegible");
    EXPECT_STREQ(nombre(teselas::prueba::cabeceraDe("").estado), "Ilegible");
    std::filesystem::create_directory(carpeta.archivo("carpeta.bmp"));
    EXPECT_STREQ(nombre(teselas::prueba::cabeceraDe(carpeta.archivo("carpeta.bmp")).estado), "Ilegible");
}

// cola adds 3 trailing bytes past the pixel area, so the file's length does not match what the
// header implies, and the header is still Correcta.
TEST(CabeceraArchivo, SoloLeeLosPrimeros29Bytes) {
    // A large file: only the header matters, the pixel area is never looked at.
    teselas::prueba::CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("grande.bmp");
    teselas::prueba::escribeArchivo(ruta, bmpBase({.ancho = 4000, .alto = 700, .cola = 3}));
    const auto r = teselas::prueba::cabeceraDe(ruta);
    EXPECT_STREQ(nombre(r.estado), "Correcta");
    EXPECT_EQ(r.ancho, 4000);
    EXPECT_EQ(r.alto, 700);
}

// The record carries what later steps need, so none of them reads the header again.
TEST(CabeceraArchivo, ElRegistroLlevaDesplazamientoYPaleta) {
    // Offset expected: 14 bytes of file header, then the info header, the palette and any gap.
    // With 40 bytes and two 4-byte colours that is 14 + 40 + 8 = 62; an OS/2 header holds 3-byte
    // colours, so 14 + 12 + 6 = 32.
    struct Caso {
        const char* nombre;
        OpcionesBMP opciones;
        int64_t desplazamiento, tamanoInfo;
    };
    const Caso casos[] = {
        {"info_40", {}, 62, 40},
        {"info_124", {.tamanoInfo = 124}, 146, 124},
        {"hueco_y_256_colores", {.coloresPaleta = 256, .hueco = 7}, 14 + 40 + 1024 + 7, 40},
        {"os2", {.tamanoInfo = 12}, 14 + 12 + 6, 12},
    };
    teselas::prueba::CarpetaTemporal carpeta;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string ruta = carpeta.archivo(std::string(c.nombre) + ".bmp");
        teselas::prueba::escribeArchivo(ruta, bmpBase(c.opciones));
        const CabeceraBMP r = teselas::prueba::cabeceraDe(ruta);
        EXPECT_EQ(r.desplazamiento, c.desplazamiento);
        EXPECT_EQ(r.tamanoInfo, c.tamanoInfo);
        EXPECT_EQ(r.posicionPaleta(), 14 + c.tamanoInfo);
        EXPECT_EQ(r.bytesPorColor(), c.tamanoInfo == 12 ? 3 : 4);
    }
}

// Whole 8-pixel tiles across times whole 8-pixel rows down, minus one. 100x50 gives 12·6 - 1 = 71;
// 70000x16 gives 8750·2 - 1 = 17499; anything under 8 in either direction gives -1.
TEST(LongitudMaxima, TilesEnterasMenosElTerminador) {
    struct Caso {
        int64_t ancho, alto, esperado;
    };
    const Caso casos[] = {
        {100, 50, 71},  // 12 x 6 - 1
        {5, 5, -1},
        {8, 8, 0},
        {7, 100, -1},
        {100, 7, -1},
        {0, 0, -1},
        {15, 15, 0},  // truncation, not rounding
        {16, 8, 1},
        {70000, 16, 17499},
        {16744447, 16744447, 2093055LL * 2093055LL - 1},  // no 32-bit overflow
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ancho << "x" << c.alto);
        // The largest case multiplies 2093055 by itself, more than 32 bits hold, so the result
        // must come back in 64 bits.
        EXPECT_EQ(teselas::longitudMaxima(c.ancho, c.alto), c.esperado);
    }
}

// The user-facing texts are checked to the character, accented letters included.
TEST(MensajesCabecera, TextosExactos) {
    EXPECT_STREQ(teselas::textos::kMensajeNoEsBMP, "Error. El archivo no es correcto.");
    EXPECT_STREQ(teselas::textos::kMensajeNoMonocromo,
                 "Error. S\u00f3lo las imágenes en blanco y negro del formato BMP son v\u00e1lidas.");
}

}  // namespace
