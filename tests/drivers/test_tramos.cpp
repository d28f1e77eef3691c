// Encoding and decoding a file a stretch of bands at a time must give exactly what
// the walks over the whole matrix give: across stretch boundaries, with the
// terminator in a later stretch, and with the file cut short in the middle of one.
#include <gtest/gtest.h>

#include <filesystem>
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
// decode takes 62, so ten.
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
    for (const int32_t alto : {kAlto, 8 * 600}) {  // with and without a short bottom band
        SCOPED_TRACE(alto);
        OpcionesBMP o;
        o.ancho = kAncho;
        o.alto = alto;
        const std::string base = dir.archivo("base.bmp");
        escribeArchivo(base, construyeBMPAleatorio(o, 8));
        std::u32string mensaje;
        for (size_t i = 0; i < 250000; ++i) mensaje += U"0123456789 ;:\u00BF?"[i % 15];

        PeticionCodificacion p;
        p.rutaEntrada = p.rutaCompleta = base;
        p.rutaSalida = dir.archivo("por_tramos.bmp");
        p.ancho = kAncho;
        p.alto = alto;
        p.mensaje = mensaje;
        std::vector<int> avancesTramos, avancesMatriz;
        FuenteSemilla porTramos(11);
        ASSERT_EQ(codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), [&](int a) { avancesTramos.push_back(a); }, porTramos).error,
                  ErrorOrden::Ninguno);

        ImagenAbierta entrada = ImagenAbierta::abre(base);
        MatrizLeida leida = leeMatrizImagen(entrada);
        ASSERT_EQ(leida.error, ErrorBitmap::Ninguno);
        FuenteSemilla entera(11);
        codificaMatriz(leida.matriz, leida.matriz, kAncho, alto, Mensaje(mensaje),
                       [&](int a) { avancesMatriz.push_back(a); }, entera);
        const std::string otra = dir.archivo("entera.bmp");
        ASSERT_EQ(prueba::escribeMatrizBMP(leida.matriz, entrada, otra), ErrorBitmap::Ninguno);
        EXPECT_TRUE(leeArchivo(p.rutaSalida) == leeArchivo(otra));
        EXPECT_EQ(avancesTramos, avancesMatriz);
    }
}

// Wide rows are read where the file lies, mapped a few megabytes at a time, when the
// run owns its process: the same places, verdict and damage count as copied, with the
// terminator or a damaged tile or a tile without a symbol in a later mapped stretch,
// rows not a multiple of 32 bytes, rows that start off a boundary, and a file cut short.
TEST(DecodificacionMapeada, IgualQueCopiada) {
    CarpetaTemporal dir;
    struct Caso {
        const char* nombre;
        int32_t ancho;
        uint32_t hueco;     // bytes before the pixels: where the rows start
        size_t caracteres;  // of the message
        int dano;           // 0 none; 1 a second odd pixel, 2 the odd pixel removed, in band 280
        int64_t corte;      // bytes cut off the end
    };
    const Caso casos[] = {
        {"lleno", 16384, 0, 300 * 2048 - 1, 0, 0},
        {"corto", 16384, 0, 10, 0, 0},
        {"terminador_en_otro_tramo", 16384, 0, 270 * 2048, 0, 0},
        {"filas_alineadas", 16384, 2, 300 * 2048 - 1, 0, 0},
        {"filas_de_2049_bytes", 16392, 0, 300 * 2049 - 1, 0, 0},
        {"mosaico_danado", 16384, 0, 300 * 2048 - 1, 1, 0},
        {"mosaico_sin_simbolo", 16384, 0, 300 * 2048 - 1, 2, 0},
        {"cortado", 16384, 0, 300 * 2048 - 1, 0, 3 * 16384 + 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int32_t alto = 8 * 300 + 3;
        // One base for each shape: making one is most of the test's time.
        const std::string base = dir.archivo("base_" + std::to_string(c.ancho) + "_" + std::to_string(c.hueco) + ".bmp");
        if (!std::filesystem::exists(base)) {
            OpcionesBMP o;
            o.ancho = c.ancho;
            o.alto = alto;
            o.hueco = c.hueco;
            escribeArchivo(base, construyeBMPAleatorio(o, 3));
        }
        std::u32string mensaje;
        for (size_t i = 0; i < c.caracteres; ++i) mensaje += U"abcdefghij klm,\u00F1"[i % 16];
        PeticionCodificacion p;
        p.rutaEntrada = p.rutaCompleta = base;
        p.rutaSalida = dir.archivo(std::string(c.nombre) + ".bmp");
        p.ancho = c.ancho;
        p.alto = alto;
        p.mensaje = mensaje;
        FuenteSemilla fuente(2);
        ASSERT_EQ(codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), {}, fuente).error, ErrorOrden::Ninguno);

        auto bytes = leeArchivo(p.rutaSalida);
        const ImagenAbierta abierta = ImagenAbierta::abre(p.rutaSalida);
        const auto desplazamiento = static_cast<size_t>(abierta.cabecera.desplazamiento);
        const auto paso = static_cast<size_t>(bytesPorFilaAlmacenada(columnasDeBytes(c.ancho)));
        if (c.dano != 0) {
            // Tile 7 of band 280, whose rows are all its background byte but one.
            uint8_t* mosaico = bytes.data() + desplazamiento + 8 * 280 * paso + 7;
            const uint8_t fondo = mosaico[0] == mosaico[paso] ? mosaico[0] : mosaico[2 * paso];
            for (size_t f = 0; f < 8; ++f) {
                if (c.dano == 2) mosaico[f * paso] = fondo;                           // no odd pixel left
                else if (mosaico[f * paso] == fondo && f % 2 == 1) mosaico[f * paso] ^= 0x10;  // and more
            }
        }
        bytes.resize(bytes.size() - static_cast<size_t>(c.corte));
        escribeArchivo(p.rutaSalida, bytes);

        const LecturaMosaicos copiada = leeMosaicos(ImagenAbierta::abre(p.rutaSalida), c.ancho, alto);
        const LecturaMosaicos mapeada =
            leeMosaicos(ImagenAbierta::abre(p.rutaSalida), c.ancho, alto, {}, LecturaArchivo::ProcesoPropio);
        EXPECT_EQ(mapeada.error, copiada.error);
        EXPECT_EQ(mapeada.terminador, copiada.terminador);
        EXPECT_EQ(mapeada.danados, copiada.danados);
        EXPECT_EQ(mapeada.lugares(), copiada.lugares());
        if (c.dano == 0 && c.corte == 0) {
            EXPECT_EQ(textoDeLectura(mapeada).mensaje, mensaje);
        }
        if (c.dano == 1) {
            EXPECT_EQ(mapeada.danados, 1);
        }
        if (c.dano == 2 || c.corte > 0) {
            EXPECT_EQ(mapeada.error, ErrorOrden::SinMensaje);
        }
    }
}
