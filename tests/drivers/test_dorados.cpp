// Small images encoded with a fixed seed, compared byte for byte with files kept in
// tests/data: any change to the file format shows up here.
// TESELAS_REGENERA_DORADOS=1 rewrites the expected files (only on purpose).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bitmap/matriz.h"
#include "drivers/codificacion.h"
#include "drivers/confirmacion.h"
#include "drivers/decodificacion.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

using namespace teselas;
using namespace teselas::prueba;

namespace {

struct Dorado {
    const char* entrada;   // under tests/data
    OpcionesBMP forma;     // used only to create a missing input
    std::u32string mensaje;
    uint64_t semilla;
    const char* esperado;  // under tests/data
};

OpcionesBMP forma(int32_t ancho, int32_t alto, uint32_t info = 40, bool invertida = false,
                  uint32_t hueco = 0, uint32_t cola = 0) {
    OpcionesBMP o;
    o.ancho = ancho;
    o.alto = alto;
    o.tamanoInfo = info;
    o.paletaInvertida = invertida;
    o.hueco = hueco;
    o.cola = cola;
    return o;
}

TEST(Dorados, CodificacionByteAByte) {
    const Dorado casos[] = {
        {"dorado-20x20.bmp", forma(20, 20), U"abc", 1, "dorado-20x20-abc.bmp"},
        {"dorado-33x17-info124.bmp", forma(33, 17, 124, true, 4, 3), U"Hola\r\n!", 2,
         "dorado-33x17-info124-hola.bmp"},
        {"externos/netpbm-win-41x23.bmp", {}, U"\u00F1\u00BF?\u00A1! \r\nz", 3,
         "dorado-netpbm-41x23-signos.bmp"},
    };
    const bool regenera = std::getenv("TESELAS_REGENERA_DORADOS") != nullptr;
    const std::string datos = TESELAS_DATOS_PRUEBA;
    for (const auto& c : casos) {
        const std::string rutaEntrada = datos + "/" + c.entrada;
        if (regenera && !std::filesystem::exists(rutaEntrada))
            escribeArchivo(rutaEntrada, construyeBMPAleatorio(c.forma, 1234));
        const auto bytesEntrada = leeArchivo(rutaEntrada);
        const int32_t ancho = bytesEntrada[18] | bytesEntrada[19] << 8;
        const int32_t alto = bytesEntrada[22] | bytesEntrada[23] << 8;

        CarpetaTemporal dir;
        const std::string copia = dir.archivo("entrada.bmp");
        escribeArchivo(copia, bytesEntrada);
        PeticionCodificacion p;
        p.rutaEntrada = p.rutaCompleta = copia;
        p.ancho = ancho;
        p.alto = alto;
        p.mensaje = c.mensaje;
        FuenteSemilla fuente(c.semilla);
        const auto r = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), {}, fuente);
        ASSERT_EQ(r.error, ErrorOrden::Ninguno) << c.entrada;
        const auto obtenido = leeArchivo(r.rutaSalida);
        const std::string rutaEsperado = datos + "/" + c.esperado;
        if (regenera) escribeArchivo(rutaEsperado, obtenido);
        EXPECT_EQ(obtenido, leeArchivo(rutaEsperado)) << c.esperado;
        const auto d = decodificaMensaje(ImagenAbierta::abre(rutaEsperado), ancho, alto);
        std::u32string minusculas = c.mensaje;
        for (auto& ch : minusculas) ch = (ch >= U'A' && ch <= U'Z') ? ch + 32 : ch;
        EXPECT_EQ(d.mensaje, minusculas) << c.esperado;
    }
}

// Larger images than the files above can hold, kept as a digest of the output: the
// word-at-a-time paths of the walks (eight tiles at once, the right and bottom edges,
// a message across many bands) must keep writing the same bytes for a fixed seed.
uint64_t huella(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    for (const uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
    return h;
}

TEST(Dorados, ImagenesGrandesConSemilla) {
    std::u32string largo;
    for (int i = 0; largo.size() < 9000; ++i) largo += U"Pa\u00F1o \u00BFy? 12,5% ok\r\n";
    struct Caso {
        int32_t ancho, alto;
        std::u32string mensaje;
        uint64_t semilla, esperado;
    };
    const Caso casos[] = {
        {1000, 600, largo, 5, 6274297343304445557ull},
        {1003, 605, largo, 6, 8069524320621616368ull},
        {1003, 605, U"hola", 7, 17990118263247139470ull},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.ancho) + "x" + std::to_string(c.alto));
        OpcionesBMP o;
        o.ancho = c.ancho;
        o.alto = c.alto;
        CarpetaTemporal dir;
        const std::string entrada = dir.archivo("entrada.bmp");
        escribeArchivo(entrada, construyeBMPAleatorio(o, 99));
        std::u32string minusculas = c.mensaje;
        for (auto& ch : minusculas) ch = (ch >= U'A' && ch <= U'Z') ? ch + 32 : ch;
        auto codifica = [&](bool proteger, const std::string& salida) {
            PeticionCodificacion p;
            p.rutaEntrada = p.rutaCompleta = entrada;
            p.rutaSalida = salida;
            p.ancho = c.ancho;
            p.alto = c.alto;
            p.mensaje = c.mensaje;
            p.proteger = proteger;
            FuenteSemilla fuente(c.semilla);
            const auto r = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), {}, fuente);
            EXPECT_EQ(r.error, ErrorOrden::Ninguno);
            EXPECT_EQ(r.protegido, proteger);
            EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(salida), c.ancho, c.alto).mensaje, minusculas);
            ImagenAbierta abierta = ImagenAbierta::abre(salida);
            MatrizLeida leida = leeMatrizImagen(abierta);
            EXPECT_EQ(leida.error, ErrorBitmap::Ninguno);
            return std::move(leida.matriz);
        };
        // The digests are of the unprotected format: its bytes must not change.
        const std::string sinProteccion = dir.archivo("sin_proteccion.bmp");
        const MatrizPixeles dorada = codifica(false, sinProteccion);
        EXPECT_EQ(huella(leeArchivo(sinProteccion)), c.esperado);

        // Protection changes only the filler: every tile up to the terminator is as
        // above, and the picture confirms itself.
        const MatrizPixeles protegida = codifica(true, dir.archivo("protegida.bmp"));
        const auto largo = static_cast<int64_t>(Mensaje(c.mensaje).size());
        const int64_t porBanda = c.ancho / 8;
        for (int64_t t = 0; t <= largo; ++t) {
            const auto fila = static_cast<int32_t>(8 * (t / porBanda)), columna = static_cast<int32_t>(t % porBanda);
            for (int32_t f = 0; f < 8; ++f)
                ASSERT_EQ(dorada.fila(fila + f)[columna], protegida.fila(fila + f)[columna]) << "tile " << t;
        }
        const LecturaMosaicos leidos = leeMosaicos(protegida, c.ancho, c.alto);
        const Proteccion proteccion = confirmaMatriz(protegida, c.ancho, c.alto, leidos);
        EXPECT_TRUE(proteccion.confirmada);
        EXPECT_FALSE(proteccion.completa.has_value());  // confirmed by the walk alone
    }
}

}  // namespace
