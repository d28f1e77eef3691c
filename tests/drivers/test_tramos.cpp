// Encoding and decoding a file a stretch of bands at a time must give exactly what
// the walks over the whole matrix give: across stretch boundaries, with the
// terminator in a later stretch, and with the file cut short in the middle of one.
#include <gtest/gtest.h>

#include <memory>

#include <optional>
#include <string>
#include <vector>

#include "bitmap/entrada.h"
#include "bitmap/matriz.h"
#include "drivers/codificacion.h"
#include "drivers/decodificacion.h"
#include "tests/support/por_ruta.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

using namespace teselas;
using namespace teselas::prueba;

namespace {

// 4096 pixels wide: encode takes 256 bands a stretch, so 600 bands take three;
// decode takes 32, so nineteen.
constexpr int32_t kAncho = 4096, kAlto = 8 * 600 + 5;

struct Lectura {
    ResultadoDecodificacion resultado;
    std::vector<int> avances;
};

Lectura porArchivo(const std::string& ruta) {
    Lectura l;
    l.resultado = decodificaMensaje(ImagenAbierta::abre(ruta), kAncho, kAlto, [&](int p) { l.avances.push_back(p); });
    return l;
}

Lectura porMatriz(const std::string& ruta) {
    Lectura l;
    ImagenAbierta entrada = ImagenAbierta::abre(ruta);
    const MatrizLeida leida = leeMatrizImagen(entrada);
    EXPECT_EQ(leida.error, ErrorBitmap::Ninguno);
    l.resultado = decodificaMatriz(leida.matriz, kAncho, kAlto, [&](int p) { l.avances.push_back(p); });
    return l;
}

}  // namespace

TEST(DecodificacionPorTramos, IgualQueLaMatrizEntera) {
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.ancho = kAncho;
    o.alto = kAlto;
    const std::string base = dir.archivo("base.bmp");
    escribeArchivo(base, construyeBMPAleatorio(o, 5));

    struct Caso {
        const char* nombre;
        size_t caracteres;  // of the message; the terminator lands in encode's stretch 1, 2 or 3
        int64_t corte;      // bytes cut off the encoded file's end (0: whole)
    };
    const Caso casos[] = {
        {"corto", 10, 0},
        {"terminador_en_el_segundo_tramo", 200000, 0},
        {"terminador_en_el_tercero", 300000, 0},
        {"lleno", 600 * 512 - 1, 0},
        {"cortado_en_el_tercer_tramo", 300000, 100000},
        {"cortado_en_el_segundo_tramo", 300000, 1200000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::u32string mensaje;
        for (size_t i = 0; i < c.caracteres; ++i) mensaje += U"abcdefghij klm,\u00F1"[i % 16];
        PeticionCodificacion p;
        p.rutaEntrada = p.rutaCompleta = base;
        p.rutaSalida = dir.archivo(std::string(c.nombre) + ".bmp");
        p.ancho = kAncho;
        p.alto = kAlto;
        p.mensaje = mensaje;
        FuenteSemilla fuente(1);
        ASSERT_EQ(codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), {}, fuente).error, ErrorOrden::Ninguno);
        if (c.corte > 0) {
            auto bytes = leeArchivo(p.rutaSalida);
            bytes.resize(bytes.size() - static_cast<size_t>(c.corte));
            escribeArchivo(p.rutaSalida, bytes);
        }
        const Lectura archivo = porArchivo(p.rutaSalida);
        const Lectura matriz = porMatriz(p.rutaSalida);
        EXPECT_EQ(archivo.resultado.error, matriz.resultado.error);
        EXPECT_EQ(archivo.resultado.terminador, matriz.resultado.terminador);
        EXPECT_EQ(archivo.resultado.mensaje, matriz.resultado.mensaje);
        EXPECT_EQ(archivo.avances, matriz.avances);
        if (c.corte == 0) {
            EXPECT_EQ(archivo.resultado.mensaje, mensaje);
            EXPECT_TRUE(archivo.resultado.terminador);
        } else {
            // The missing rows read as zeros: no symbol there.
            EXPECT_EQ(archivo.resultado.error, ErrorOrden::SinMensaje);
        }
    }
}

TEST(CodificacionPorTramos, LosMismosBytesQueLaMatrizEntera) {
    CarpetaTemporal dir;
    std::u32string mensaje;
    for (size_t i = 0; i < 250000; ++i) mensaje += U"0123456789 ;:\u00BF?"[i % 15];
    const Mensaje texto(mensaje);
    for (const int32_t alto : {kAlto, 8 * 600}) {  // with and without a short bottom band
        OpcionesBMP o;
        o.ancho = kAncho;
        o.alto = alto;
        const std::string base = dir.archivo("base.bmp");
        escribeArchivo(base, construyeBMPAleatorio(o, 8));
        // Protected, the check data runs across the stretches; unprotected, the filler
        // is random tile after tile.
        for (const bool proteger : {true, false}) {
            SCOPED_TRACE(std::to_string(alto) + (proteger ? " protected" : " unprotected"));
            PeticionCodificacion p;
            p.rutaEntrada = p.rutaCompleta = base;
            p.rutaSalida = dir.archivo("por_tramos.bmp");
            p.ancho = kAncho;
            p.alto = alto;
            p.mensaje = mensaje;
            p.proteger = proteger;
            std::vector<int> avancesTramos, avancesMatriz;
            FuenteSemilla porTramos(11);
            const auto r = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada),
                                           [&](int a) { avancesTramos.push_back(a); }, porTramos);
            ASSERT_EQ(r.error, ErrorOrden::Ninguno);
            ASSERT_EQ(r.protegido, proteger);

            ImagenAbierta entrada = ImagenAbierta::abre(base);
            MatrizLeida leida = leeMatrizImagen(entrada);
            ASSERT_EQ(leida.error, ErrorBitmap::Ninguno);
            // The file encode draws the salt before the walk; the same draw here keeps
            // both on the same sequence, filler and check data alike.
            FuenteSemilla entera(11);
            std::unique_ptr<BloqueProteccion> bloque;
            if (proteger) bloque = bloqueParaMensaje(kAncho, alto, texto, false, entera);
            ASSERT_EQ(bloque != nullptr, proteger);
            codificaMatriz(leida.matriz, leida.matriz, kAncho, alto, texto,
                           [&](int a) { avancesMatriz.push_back(a); }, entera, bloque.get());
            const std::string otra = dir.archivo("entera.bmp");
            ASSERT_EQ(prueba::escribeMatrizBMP(leida.matriz, entrada, otra), ErrorBitmap::Ninguno);
            EXPECT_TRUE(leeArchivo(p.rutaSalida) == leeArchivo(otra));
            EXPECT_EQ(avancesTramos, avancesMatriz);
        }
    }
}
