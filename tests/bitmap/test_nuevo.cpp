// A new 1-bit BMP from a matrix: its exact bytes, its default name, and a write
// that never replaces a file it was not told to.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/por_ruta.h"
#include "bitmap/cabecera.h"
#include "bitmap/nuevo.h"
#include "bitmap/salida.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

namespace teselas {
namespace {

namespace fs = std::filesystem;

uint32_t lee32(const std::vector<uint8_t>& b, size_t i) {
    return b[i] | b[i + 1] << 8 | b[i + 2] << 16 | static_cast<uint32_t>(b[i + 3]) << 24;
}

TEST(BMPNuevo, BytesDeUnaImagenDe13Por3) {
    prueba::CarpetaTemporal dir;
    MatrizPixeles m(3, 2);
    m(0, 0) = 0x80;  // bottom row, leftmost pixel white
    m(2, 1) = 0xF8;  // top row, last five pixels white
    const std::string ruta = dir.archivo("n.bmp");
    ASSERT_EQ(escribeBMPNuevo(m, 13, ruta, ruta, true), ErrorBitmap::Ninguno);
    const std::vector<uint8_t> b = prueba::leeArchivo(ruta);
    ASSERT_EQ(b.size(), 62u + 3 * 4);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    const struct {
        size_t desde;
        uint32_t valor;
    } campos[] = {{2, 74}, {6, 0}, {10, 62}, {14, 40}, {18, 13}, {22, 3}, {30, 0}, {34, 12}, {46, 2}};
    for (const auto& c : campos) EXPECT_EQ(lee32(b, c.desde), c.valor) << c.desde;
    EXPECT_EQ(b[26] | b[27] << 8, 1);  // planes
    EXPECT_EQ(b[28] | b[29] << 8, 1);  // bits per pixel
    EXPECT_EQ(lee32(b, 54), 0x00000000u);  // black
    EXPECT_EQ(lee32(b, 58), 0x00FFFFFFu);  // white
    // Rows bottom-up, padded to four bytes with zeros.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 62, b.end()),
              (std::vector<uint8_t>{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0, 0}));

    const CabeceraBMP c = prueba::cabeceraDe(ruta);
    EXPECT_EQ(c.estado, ErrorBitmap::Ninguno);
    EXPECT_EQ(c.ancho, 13);
    EXPECT_EQ(c.alto, 3);
}

TEST(BMPNuevo, NombrePorDefecto) {
    const struct {
        std::string imagen;
        int n;
        std::string esperado;
    } casos[] = {
        {"/f/foto.jpg", 0, "/f/foto.bmp"},       {"/f/foto.jpg", 2, "/f/foto-2.bmp"},
        {"foto.jpeg", 0, "foto.bmp"},            {"foto", 1, "foto-1.bmp"},
        {"/f/.oculta", 0, "/f/.oculta.bmp"},     {"/a.b/foto", 0, "/a.b/foto.bmp"},
        {"foto.tar.gz", 0, "foto.tar.bmp"},      {"/f/foto.bmp", 1, "/f/foto-1.bmp"},
    };
    for (const auto& c : casos) EXPECT_EQ(nombreConvertido(c.imagen, c.n), c.esperado) << c.imagen;
}

TEST(BMPNuevo, SinPermisoParaReemplazarNoTocaElArchivo) {
    prueba::CarpetaTemporal dir;
    const std::string ruta = dir.archivo("ya.bmp");
    prueba::escribeArchivo(ruta, {'h', 'o', 'l', 'a'});
    const std::string enlace = dir.archivo("roto.bmp");
    fs::create_symlink(dir.archivo("nada"), enlace);
    MatrizPixeles m(8, 1);
    // A file or a dangling link: the name is taken either way.
    for (const std::string& ocupada : {ruta, enlace}) {
        const ResultadoEscritura r = escribeBMPNuevo(m, 8, ruta, ocupada, false);
        EXPECT_EQ(r.error, ErrorBitmap::NoSePuedeEscribir);
        EXPECT_EQ(r.causa, CausaEscritura::Existe) << ocupada;
    }
    EXPECT_EQ(prueba::leeArchivo(ruta), (std::vector<uint8_t>{'h', 'o', 'l', 'a'}));
    EXPECT_FALSE(fs::exists(dir.archivo("nada")));
    // Chosen by the user: replaced.
    const ResultadoEscritura reemplazo = escribeBMPNuevo(m, 8, ruta, ruta, true);
    EXPECT_EQ(reemplazo.error, ErrorBitmap::Ninguno);
    EXPECT_EQ(reemplazo.causa, CausaEscritura::Ninguna);
    EXPECT_EQ(prueba::leeArchivo(ruta).size(), 62u + 8 * 4);
    // No hidden temporary file left either way; a missing folder is no "taken name".
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.ruta()), fs::directory_iterator()), 2);
    const ResultadoEscritura sinCarpeta = escribeBMPNuevo(m, 8, ruta, dir.archivo("no/hay.bmp"), false);
    EXPECT_EQ(sinCarpeta.error, ErrorBitmap::NoSePuedeEscribir);
    EXPECT_EQ(sinCarpeta.causa, CausaEscritura::NoExisteCarpeta);
}

TEST(BMPNuevo, TomaLosPermisosDeLaImagen) {
    prueba::CarpetaTemporal dir;
    const std::string imagen = dir.archivo("foto.png");
    prueba::escribeArchivo(imagen, {1});
    fs::permissions(imagen, fs::perms::owner_read | fs::perms::owner_write);
    MatrizPixeles m(8, 1);
    for (const bool reemplaza : {false, true}) {
        const std::string ruta = dir.archivo(reemplaza ? "b.bmp" : "a.bmp");
        ASSERT_EQ(escribeBMPNuevo(m, 8, imagen, ruta, reemplaza), ErrorBitmap::Ninguno);
        EXPECT_EQ(fs::status(ruta).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
}

}  // namespace
}  // namespace teselas
