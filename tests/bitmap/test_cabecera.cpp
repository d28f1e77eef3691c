// Header checks: which bytes decide, in which order, and what a refusal leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/cabecera.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

namespace {

using teselas::CabeceraBMP;
using teselas::EstadoCabecera;
using teselas::prueba::OpcionesBMP;

const char* nombre(EstadoCabecera e) {
    switch (e) {
        case EstadoCabecera::Correcta: return "Correcta";
        case EstadoCabecera::NoEsBMP: return "NoEsBMP";
        case EstadoCabecera::NoMonocromo: return "NoMonocromo";
        case EstadoCabecera::DesbordeAncho: return "DesbordeAncho";
        case EstadoCabecera::DesbordeAlto: return "DesbordeAlto";
        case EstadoCabecera::Ilegible: return "Ilegible";
    }
    return "?";
}

std::vector<uint8_t> bmpBase(const OpcionesBMP& o = {}) {
    return teselas::prueba::construyeBMP(o, [](int32_t x, int32_t y) { return (x + y) & 1; });
}

// A byte run written over the built file: {offset, bytes}.
using Parche = std::pair<size_t, std::vector<uint8_t>>;

struct CasoCabecera {
    const char* nombre;
    OpcionesBMP opciones;
    std::vector<Parche> parches;
    EstadoCabecera estado;
    int32_t ancho;
    int32_t alto;
};

std::ostream& operator<<(std::ostream& os, const CasoCabecera& c) { return os << c.nombre; }

class Cabecera : public ::testing::TestWithParam<CasoCabecera> {};

std::vector<uint8_t> aplica(const CasoCabecera& c) {
    std::vector<uint8_t> b = bmpBase(c.opciones);
    for (const auto& [pos, bytes] : c.parches)
        for (size_t i = 0; i < bytes.size(); ++i) b[pos + i] = bytes[i];
    return b;
}

void compruebaResultado(const CabeceraBMP& r, const CasoCabecera& c) {
    EXPECT_EQ(nombre(r.estado), std::string(nombre(c.estado)));
    // Dimensions are only meaningful for the states that publish them.
    if (c.estado == EstadoCabecera::Correcta || c.estado == EstadoCabecera::DesbordeAlto) {
        EXPECT_EQ(r.ancho, c.ancho);
    }
    if (c.estado == EstadoCabecera::Correcta) {
        EXPECT_EQ(r.alto, c.alto);
    }
    if (c.estado == EstadoCabecera::DesbordeAncho) {
        EXPECT_EQ(r.ancho, 0);
        EXPECT_EQ(r.alto, 0);
    }
    if (c.estado == EstadoCabecera::DesbordeAlto) {
        EXPECT_EQ(r.alto, 0);
    }
}

TEST_P(Cabecera, EnMemoria) {
    const auto b = aplica(GetParam());
    compruebaResultado(teselas::analizaCabecera(b.data(), b.size()), GetParam());
}

TEST_P(Cabecera, DesdeArchivo) {
    teselas::prueba::CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("imagen.bmp");
    teselas::prueba::escribeArchivo(ruta, aplica(GetParam()));
    compruebaResultado(teselas::leeCabecera(ruta), GetParam());
}

const CasoCabecera kCasosCabecera[] = {
    {"normal_100x50", {.ancho = 100, .alto = 50}, {}, EstadoCabecera::Correcta, 100, 50},
    {"cinco_por_cinco", {.ancho = 5, .alto = 5}, {}, EstadoCabecera::Correcta, 5, 5},
    {"ocho_por_ocho", {.ancho = 8, .alto = 8}, {}, EstadoCabecera::Correcta, 8, 8},
    {"ancho_cero", {}, {{18, {0, 0, 0, 0}}}, EstadoCabecera::Correcta, 0, 16},
    {"info_108_paleta_invertida", {.ancho = 33, .alto = 9, .tamanoInfo = 108, .paletaInvertida = true},
     {}, EstadoCabecera::Correcta, 33, 9},
    {"info_124_hueco_y_cola", {.ancho = 17, .alto = 3, .tamanoInfo = 124, .hueco = 10, .cola = 7},
     {}, EstadoCabecera::Correcta, 17, 3},
    {"compresion_no_nula", {}, {{30, {3, 0, 0, 0}}}, EstadoCabecera::Correcta, 16, 16},
    {"campos_no_leidos_basura", {}, {{2, {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}}, {14, {0xEE, 0xEE}}, {26, {9, 9}}},
     EstadoCabecera::Correcta, 16, 16},
    // Width 40000: byte 19 is 0x9C, the 16-bit step overflows, silent refusal.
    {"ancho_40000", {}, {{18, {0x40, 0x9C, 0x00, 0x00}}}, EstadoCabecera::DesbordeAncho, 0, 0},
    {"ancho_70000", {}, {{18, {0x70, 0x11, 0x01, 0x00}}}, EstadoCabecera::Correcta, 70000, 16},
    {"ancho_maximo", {}, {{18, {0xFF, 0x7F, 0xFF, 0x00}}}, EstadoCabecera::Correcta, 16744447, 16},
    {"ancho_cuarto_byte_ignorado", {}, {{18, {0x10, 0x00, 0x00, 0x01}}}, EstadoCabecera::Correcta, 16, 16},
    {"alto_cuarto_byte_ignorado", {}, {{22, {0x08, 0x00, 0x00, 0xFF}}}, EstadoCabecera::Correcta, 16, 8},
    {"alto_byte_23_es_127", {}, {{22, {0x00, 0x7F, 0x02, 0x00}}}, EstadoCabecera::Correcta, 16, 163584},
    {"alto_70000", {}, {{22, {0x70, 0x11, 0x01, 0x00}}}, EstadoCabecera::Correcta, 16, 70000},
    {"alto_40000", {}, {{22, {0x40, 0x9C, 0x00, 0x00}}}, EstadoCabecera::DesbordeAlto, 16, 0},
    // Top-down images: negative height, byte 23 >= 128; the width is already known.
    {"descendente_menos_1", {.ancho = 24, .alto = -1}, {}, EstadoCabecera::DesbordeAlto, 24, 0},
    {"descendente_menos_40", {.ancho = 100, .alto = -40}, {}, EstadoCabecera::DesbordeAlto, 100, 0},
    {"descendente_menos_32768", {.ancho = 8, .alto = 1}, {{22, {0x00, 0x80, 0xFF, 0xFF}}},
     EstadoCabecera::DesbordeAlto, 8, 0},
    {"ambos_desbordan_gana_ancho", {}, {{18, {0x40, 0x9C, 0, 0}}, {22, {0xFF, 0xFF, 0xFF, 0xFF}}},
     EstadoCabecera::DesbordeAncho, 0, 0},
    {"bpp_257_cuenta_como_1", {}, {{28, {0x01, 0x01}}}, EstadoCabecera::Correcta, 16, 16},
    {"bpp_256", {}, {{28, {0x00, 0x01}}}, EstadoCabecera::NoMonocromo, 0, 0},
    {"bpp_8", {.bitsPorPixel = 8}, {}, EstadoCabecera::NoMonocromo, 0, 0},
    {"bpp_24", {.bitsPorPixel = 24, .coloresPaleta = 0}, {}, EstadoCabecera::NoMonocromo, 0, 0},
    // Depth is checked before the dimensions: a bad depth hides a bad width.
    {"bpp_4_y_ancho_40000", {.bitsPorPixel = 4}, {{18, {0x40, 0x9C, 0, 0}}}, EstadoCabecera::NoMonocromo, 0, 0},
    {"firma_BA", {}, {{0, {'B', 'A'}}}, EstadoCabecera::NoEsBMP, 0, 0},
    {"firma_minusculas", {}, {{0, {'b', 'm'}}}, EstadoCabecera::NoEsBMP, 0, 0},
    {"firma_al_reves", {}, {{0, {'M', 'B'}}}, EstadoCabecera::NoEsBMP, 0, 0},
    // The signature is judged before the depth.
    {"firma_mala_y_bpp_24", {.bitsPorPixel = 24, .coloresPaleta = 0}, {{0, {'G', 'I'}}},
     EstadoCabecera::NoEsBMP, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Casos, Cabecera, ::testing::ValuesIn(kCasosCabecera),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Files too short to hold byte 28 are not BMPs this program can use.
struct CasoCorto {
    const char* nombre;
    std::vector<uint8_t> bytes;
    EstadoCabecera estado;
};

std::vector<uint8_t> primeros(size_t n, uint8_t byte28 = 1) {
    std::vector<uint8_t> b = bmpBase();
    b.resize(n);
    if (n > 28) b[28] = byte28;
    return b;
}

TEST(CabeceraCorta, MenosDe29BytesNoEsBMP) {
    const CasoCorto casos[] = {
        {"vacio", {}, EstadoCabecera::NoEsBMP},
        {"solo_B", {'B'}, EstadoCabecera::NoEsBMP},
        {"solo_BM", {'B', 'M'}, EstadoCabecera::NoEsBMP},
        {"hasta_byte_27", primeros(28), EstadoCabecera::NoEsBMP},
        {"justo_29_bytes", primeros(29), EstadoCabecera::Correcta},
        {"29_bytes_bpp_8", primeros(29, 8), EstadoCabecera::NoMonocromo},
    };
    teselas::prueba::CarpetaTemporal carpeta;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto r = teselas::analizaCabecera(c.bytes.data(), c.bytes.size());
        EXPECT_STREQ(nombre(r.estado), nombre(c.estado));
        const std::string ruta = carpeta.archivo(std::string(c.nombre) + ".bmp");
        teselas::prueba::escribeArchivo(ruta, c.bytes);
        EXPECT_STREQ(nombre(teselas::leeCabecera(ruta).estado), nombre(c.estado));
    }
    // 29 bytes hold the dimension bytes too.
    const auto b = primeros(29);
    const auto r = teselas::analizaCabecera(b.data(), b.size());
    EXPECT_EQ(r.ancho, 16);
    EXPECT_EQ(r.alto, 16);
}

TEST(CabeceraArchivo, LoQueNoSePuedeLeerEsIlegible) {
    teselas::prueba::CarpetaTemporal carpeta;
    EXPECT_STREQ(nombre(teselas::leeCabecera(carpeta.archivo("no-existe.bmp")).estado), "Ilegible");
    EXPECT_STREQ(nombre(teselas::leeCabecera("").estado), "Ilegible");
    std::filesystem::create_directory(carpeta.archivo("carpeta.bmp"));
    EXPECT_STREQ(nombre(teselas::leeCabecera(carpeta.archivo("carpeta.bmp")).estado), "Ilegible");
}

TEST(CabeceraArchivo, SoloLeeLosPrimeros29Bytes) {
    // A large file: only the header matters, the pixel area is never looked at.
    teselas::prueba::CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("grande.bmp");
    teselas::prueba::escribeArchivo(ruta, bmpBase({.ancho = 4000, .alto = 700, .cola = 3}));
    const auto r = teselas::leeCabecera(ruta);
    EXPECT_STREQ(nombre(r.estado), "Correcta");
    EXPECT_EQ(r.ancho, 4000);
    EXPECT_EQ(r.alto, 700);
}

struct CasoDimension {
    uint8_t b0, b1, b2;
    bool cabe;
    int32_t valor;
};

TEST(EnsamblaDimension, TresBytesConPasoDe16Bits) {
    const CasoDimension casos[] = {
        {0x00, 0x00, 0x00, true, 0},
        {0x64, 0x00, 0x00, true, 100},
        {0xFF, 0x7F, 0x00, true, 32767},
        {0x70, 0x11, 0x01, true, 70000},
        {0x00, 0x00, 0x01, true, 65536},
        {0xFF, 0x7F, 0xFF, true, 16744447},
        {0x00, 0x80, 0x00, false, 0},
        {0x40, 0x9C, 0x00, false, 0},
        {0xFF, 0xFF, 0xFF, false, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.b0) << "," << int(c.b1) << "," << int(c.b2));
        int32_t valor = -7;
        EXPECT_EQ(teselas::ensamblaDimension(c.b0, c.b1, c.b2, valor), c.cabe);
        if (c.cabe) {
            EXPECT_EQ(valor, c.valor);
        }
    }
}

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
        EXPECT_EQ(teselas::longitudMaxima(c.ancho, c.alto), c.esperado);
    }
}

TEST(MensajesCabecera, TextosExactos) {
    EXPECT_STREQ(teselas::kTituloErrorFichero, "Error en el fichero abierto");
    EXPECT_STREQ(teselas::kMensajeNoEsBMP, "Error. El archivo no es correcto.");
    EXPECT_STREQ(teselas::kMensajeNoMonocromo,
                 "Error. S\u00f3lo las imagenes en blanco y negro del formato BMP son v\u00e1lidas.");
}

}  // namespace
