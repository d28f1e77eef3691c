// Small images encoded with a fixed seed, compared byte for byte with files kept in
// tests/data: any change to the file format shows up here.
// TESELAS_REGENERA_DORADOS=1 rewrites the expected files (only on purpose).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "drivers/codificacion.h"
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
        const auto r = codificaMensaje(p, {}, fuente);
        ASSERT_EQ(r.error, ErrorCodificacion::Ninguno) << c.entrada;
        const auto obtenido = leeArchivo(r.rutaSalida);
        const std::string rutaEsperado = datos + "/" + c.esperado;
        if (regenera) escribeArchivo(rutaEsperado, obtenido);
        EXPECT_EQ(obtenido, leeArchivo(rutaEsperado)) << c.esperado;
        const auto d = decodificaMensaje(rutaEsperado, ancho, alto);
        std::u32string minusculas = c.mensaje;
        for (auto& ch : minusculas) ch = (ch >= U'A' && ch <= U'Z') ? ch + 32 : ch;
        EXPECT_EQ(d.mensaje, minusculas) << c.esperado;
    }
}

}  // namespace
