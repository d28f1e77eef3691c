// Hostile headers and pixel areas: huge claimed sizes, pixel data offsets that
// point anywhere, files cut short. The engine must refuse or read zeros, never
// allocate past its cap, and never write an output that does not read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bitmap/cabecera.h"
#include "bitmap/entrada.h"
#include "bitmap/limites.h"
#include "bitmap/matriz.h"
#include "codec/relleno.h"
#include "drivers/codificacion.h"
#include "drivers/decodificacion.h"
#include "drivers/examen.h"
#include "drivers/texto.h"
#include "tests/drivers/test_garantias_apoyo.h"
#include "tests/support/por_ruta.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

namespace teselas {
namespace {

using prueba::CarpetaTemporal;
using prueba::OpcionesBMP;

constexpr int32_t kMaxCampo = 16744447;  // bytes 0xFF 0x7F 0xFF: the largest the header assembles
constexpr int64_t kMiB = 1024 * 1024;

void pon32(std::vector<uint8_t>& b, size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[pos + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 16 x 16 file whose header claims another size: 62 bytes of headers and 64 of pixels.
std::vector<uint8_t> archivoDiminuto(int32_t ancho, int32_t alto) {
    std::vector<uint8_t> b = prueba::construyeBMP(OpcionesBMP{}, [](int32_t, int32_t) { return 0; });
    pon32(b, 18, static_cast<uint32_t>(ancho));
    pon32(b, 22, static_cast<uint32_t>(alto));
    return b;
}

PeticionCodificacion peticion(const std::string& entrada, int32_t ancho, int32_t alto,
                              const std::string& mensaje, const std::string& salida = "") {
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = entrada;
    p.rutaSalida = salida;
    p.ancho = ancho;
    p.alto = alto;
    p.mensaje = desdeUtf8(mensaje);
    return p;
}

// ---------------------------------------------------------------------------
// Huge claimed sizes.

struct Enorme {
    const char* nombre;
    int32_t ancho, alto;
};

void PrintTo(const Enorme& caso, std::ostream* os) { *os << caso.nombre; }

class TamanoEnorme : public ::testing::TestWithParam<Enorme> {};

// Beyond the cap: both commands refuse before allocating anything, and nothing is written.
TEST_P(TamanoEnorme, SeRechazaSinReservarMemoriaNiEscribir) {
    const Enorme e = GetParam();
    CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("enorme.bmp");
    prueba::escribeArchivo(ruta, archivoDiminuto(e.ancho, e.alto));
    EXPECT_EQ(prueba::cabeceraDe(ruta).estado, ErrorBitmap::DemasiadoGrande);
    EXPECT_FALSE(cabeEnMemoria(e.ancho, e.alto));

    const auto antes = prueba::instantanea(carpeta.ruta());
    const int64_t picoDecodificar = prueba::picoDeMemoria([&] {
        const ResultadoDecodificacion r = decodificaMensaje(ImagenAbierta::abre(ruta), e.ancho, e.alto);
        if (r.error != ErrorOrden::DemasiadoGrande || !r.mensaje.empty()) std::abort();
    });
    const int64_t picoCodificar = prueba::picoDeMemoria([&] {
        if (prueba::codificaRuta(peticion(ruta, e.ancho, e.alto, "hola")).error !=
            ErrorOrden::DemasiadoGrande)
            std::abort();
    });
    // The same calls here, for their results (the children only measured).
    EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(ruta), e.ancho, e.alto).error, ErrorOrden::DemasiadoGrande);
    const ResultadoCodificacion c = prueba::codificaRuta(peticion(ruta, e.ancho, e.alto, "hola"));
    EXPECT_EQ(c.error, ErrorOrden::DemasiadoGrande);
    EXPECT_TRUE(c.rutaSalida.empty());
    EXPECT_EQ(prueba::cambios(antes, prueba::instantanea(carpeta.ruta())), std::set<std::string>{});

    if (picoDecodificar < 0 || picoCodificar < 0) GTEST_SKIP() << "no se puede medir la memoria";
    EXPECT_LT(picoDecodificar, 32 * kMiB);
    EXPECT_LT(picoCodificar, 32 * kMiB);
}

INSTANTIATE_TEST_SUITE_P(
    Garantias, TamanoEnorme,
    ::testing::Values(Enorme{"AnchoYAltoMaximos", kMaxCampo, kMaxCampo},
                      Enorme{"AnchoMaximoJustoSobreElLimite", kMaxCampo, 257},
                      Enorme{"AltoMaximo", 2048, kMaxCampo},
                      Enorme{"UnaFilaDeMasSobreElLimite", 8 * 65536, 8193}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The cap is on the bytes of one matrix: byte columns (ceil(width / 8)) x rows.
TEST(LimiteDeMemoria, CuentaColumnasDeBytesYFilas) {
    const int64_t filas = kMaxBytesMatriz / 65536;  // 65536 byte columns x 8192 rows = 512 MiB
    EXPECT_TRUE(cabeEnMemoria(8 * 65536, filas));
    EXPECT_TRUE(cabeEnMemoria(8 * 65536 - 7, filas));   // still 65536 byte columns
    EXPECT_FALSE(cabeEnMemoria(8 * 65536 + 1, filas));  // 65537
    EXPECT_FALSE(cabeEnMemoria(8 * 65536, filas + 1));
    EXPECT_TRUE(cabeEnMemoria(kMaxCampo, 8));
    EXPECT_TRUE(cabeEnMemoria(8, kMaxCampo));
    EXPECT_FALSE(cabeEnMemoria(-8, 8));
    EXPECT_FALSE(cabeEnMemoria(8, -8));
}

// Under the cap, a tiny file with a big header reads as zeros: decode finds no
// symbol; encode refuses it rather than turn 126 bytes into 8 MiB.
TEST(TamanoGrandeConArchivoDiminuto, SeLeeComoCerosYNoSeCodifica) {
    CarpetaTemporal carpeta;
    const int32_t ancho = 2048, alto = 32767;
    const std::string ruta = carpeta.archivo("grande.bmp");
    const std::vector<uint8_t> bytes = archivoDiminuto(ancho, alto);
    prueba::escribeArchivo(ruta, bytes);

    const ResultadoDecodificacion d = decodificaMensaje(ImagenAbierta::abre(ruta), ancho, alto);
    EXPECT_EQ(d.error, ErrorOrden::SinMensaje);
    EXPECT_TRUE(d.mensaje.empty());

    const auto antes = prueba::instantanea(carpeta.ruta());
    const ResultadoCodificacion c = prueba::codificaRuta(peticion(ruta, ancho, alto, "hola"));
    EXPECT_EQ(c.error, ErrorOrden::AreaIncompleta);
    EXPECT_TRUE(c.rutaSalida.empty());
    EXPECT_EQ(prueba::cambios(antes, prueba::instantanea(carpeta.ruta())), std::set<std::string>{});
}

// The widest header the program assembles, 8 rows: a 16 MiB matrix, read as zeros.
// The measured peak shows the measure itself works, and stays near that matrix.
TEST(TamanoGrandeConArchivoDiminuto, ReservaSoloLaMatriz) {
    CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("ancha.bmp");
    prueba::escribeArchivo(ruta, archivoDiminuto(kMaxCampo, 8));
    const int64_t bytesMatriz = columnasDeBytes(kMaxCampo) * 8;
    const int64_t pico = prueba::picoDeMemoria([&] {
        if (decodificaMensaje(ImagenAbierta::abre(ruta), kMaxCampo, 8).error != ErrorOrden::SinMensaje) std::abort();
    });
    if (pico < 0) GTEST_SKIP() << "no se puede medir la memoria";
    // The pages the file does not fill are never touched, so the peak may well stay
    // below the matrix's size; it must never go beyond it.
    EXPECT_LT(pico, 3 * bytesMatriz + 32 * kMiB);
}

// ---------------------------------------------------------------------------
// Memory of a run: the message at one byte a character and a few MiB; the picture
// goes through a stretch at a time, never whole.

#if defined(__SANITIZE_ADDRESS__)
constexpr int64_t kPocosMiB = 12 * kMiB;  // the sanitizer's shadow memory and stacks come on top
#else
constexpr int64_t kPocosMiB = 6 * kMiB;
#endif

// 8192 x 8192 (an 8 MiB matrix, 1,048,576 tiles) carrying a 1,000,000-character
// message: as code points and their copies the message alone took several times
// the matrix.
TEST(MemoriaDeUnaPasada, CodificarYDecodificarSeQuedanEnElMensaje) {
    CarpetaTemporal carpeta;
    const int32_t lado = 8192;
    const int64_t bytesMatriz = int64_t{lado} * lado / 8;
    const std::string ruta = carpeta.archivo("grande.bmp");
    prueba::escribeArchivo(ruta, prueba::construyeBMPAleatorio({.ancho = lado, .alto = lado}, 2));
    std::string texto;
    for (int i = 0; texto.size() < 1000000; ++i) texto += static_cast<char>('a' + i % 26);
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = ruta;
    p.ancho = p.alto = lado;
    p.mensaje = mensajeDesdeUtf8(texto);
    const int64_t bytesMensaje = static_cast<int64_t>(p.mensaje.size());

    const int64_t picoCodificar = prueba::picoDeMemoria([&] {
        if (codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada)).error != ErrorOrden::Ninguno) std::abort();
    });
    const std::string salida = carpeta.archivo("grande.tmp");
    ASSERT_TRUE(std::filesystem::exists(salida));
    // Decoding as teselas-cli does: the places read, a byte a tile, the text written
    // out from them in pieces.
    const int64_t picoDecodificar = prueba::picoDeMemoria([&] {
        const LecturaMosaicos r = leeMosaicos(ImagenAbierta::abre(salida), lado, lado);
        if (r.error != ErrorOrden::Ninguno || r.lugares().size() != texto.size()) std::abort();
    });
    if (picoCodificar < 0 || picoDecodificar < 0) GTEST_SKIP() << "no se puede medir la memoria";
    EXPECT_LT(picoCodificar, bytesMensaje + kPocosMiB);
    EXPECT_LT(picoDecodificar, bytesMensaje + kPocosMiB);
    std::printf("pico codificar %.1f MiB, decodificar %.1f MiB (matriz %.1f MiB, mensaje %.1f MiB)\n",
                picoCodificar / double(kMiB), picoDecodificar / double(kMiB), bytesMatriz / double(kMiB),
                bytesMensaje / double(kMiB));
}

// A 62-byte file claiming 65536 x 65536 (the largest matrix the cap allows): the
// check reads a matrix the file does not fill, and touches none of its pages.
TEST(MemoriaDeUnaPasada, ExaminarUnArchivoDiminutoNoLlenaLaMatriz) {
    CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("diminuto.bmp");
    std::vector<uint8_t> bytes = archivoDiminuto(65536, 65536);
    bytes.resize(62);
    prueba::escribeArchivo(ruta, bytes);
    const int64_t pico = prueba::picoDeMemoria([&] {
        ImagenAbierta entrada = ImagenAbierta::abre(ruta);
        const MatrizLeida leida = leeMatrizImagen(entrada);
        if (leida.error != ErrorBitmap::Ninguno) std::abort();
        if (examinaMatriz(leida.matriz, 65536, 65536).forma != FormaMensaje::Ninguno) std::abort();
    });
    if (pico < 0) GTEST_SKIP() << "no se puede medir la memoria";
    EXPECT_LT(pico, 32 * kMiB);
}

// ---------------------------------------------------------------------------
// Pixel data offsets.

// A 64 x 64 image encoded with "hola", then its pixel data moved to `desplazamiento`
// (over the palette when that is below 62) and the offset field set to it.
std::vector<uint8_t> codificadaEn(const CarpetaTemporal& carpeta, int64_t desplazamiento) {
    const std::string base = carpeta.archivo("base-original.bmp");
    OpcionesBMP o;
    o.ancho = o.alto = 64;
    prueba::escribeArchivo(base, prueba::construyeBMPAleatorio(o, 3));
    FuenteSemilla fuente(9);
    const ResultadoCodificacion c =
        prueba::codificaRuta(peticion(base, 64, 64, "hola", carpeta.archivo("cod.bmp")), {}, fuente);
    if (c.error != ErrorOrden::Ninguno) throw std::runtime_error("no se pudo preparar");
    const std::vector<uint8_t> cod = prueba::leeArchivo(c.rutaSalida);
    std::filesystem::remove(base);
    std::filesystem::remove(c.rutaSalida);
    if (desplazamiento < 0 || desplazamiento > 1000) {
        std::vector<uint8_t> r = cod;
        pon32(r, 10, static_cast<uint32_t>(desplazamiento));
        return r;
    }
    std::vector<uint8_t> r(cod.begin(), cod.begin() + std::min<int64_t>(desplazamiento, 62));
    r.resize(static_cast<size_t>(desplazamiento), 0xA5);
    r.insert(r.end(), cod.begin() + 62, cod.end());
    pon32(r, 10, static_cast<uint32_t>(desplazamiento));
    return r;
}

struct Desplazamiento {
    const char* nombre;
    int64_t valor;
    bool seCodifica;  // false: the encode refuses with DesplazamientoInvalido
};

void PrintTo(const Desplazamiento& caso, std::ostream* os) { *os << caso.nombre; }

class DesplazamientoDePixeles : public ::testing::TestWithParam<Desplazamiento> {};

TEST_P(DesplazamientoDePixeles, CodificaSoloSiLaSalidaSeLeeIgual) {
    const Desplazamiento caso = GetParam();
    CarpetaTemporal carpeta;
    const std::string ruta = carpeta.archivo("foto.bmp");
    const std::vector<uint8_t> bytes = codificadaEn(carpeta, caso.valor);
    prueba::escribeArchivo(ruta, bytes);
    const auto antes = prueba::instantanea(carpeta.ruta());

    // Decoding reads whatever the offset gives, zeros outside the file; it never
    // fails to read and never crashes.
    // Rows moved over the size fields change the size the header gives: both
    // commands, given 64 x 64, say the image has changed.
    const CabeceraBMP leida = prueba::cabeceraDe(ruta);
    const bool mismoTamano =
        leida.estado == ErrorBitmap::Ninguno && leida.ancho == 64 && leida.alto == 64;
    const ResultadoDecodificacion d = decodificaMensaje(ImagenAbierta::abre(ruta), 64, 64);
    if (!mismoTamano) {
        EXPECT_EQ(d.error, ErrorOrden::BaseCambiada);
        EXPECT_EQ(prueba::codificaRuta(peticion(ruta, 64, 64, "otro mensaje")).error, ErrorOrden::BaseCambiada);
        EXPECT_EQ(prueba::cambios(antes, prueba::instantanea(carpeta.ruta())), std::set<std::string>{});
        return;
    }
    EXPECT_TRUE(d.error == ErrorOrden::Ninguno || d.error == ErrorOrden::SinMensaje);
    if (caso.valor >= 29 && caso.valor <= 1000) {
        EXPECT_EQ(d.mensaje, U"hola");
    }
    if (caso.valor > static_cast<int64_t>(bytes.size())) {
        EXPECT_EQ(d.error, ErrorOrden::SinMensaje);
    }

    FuenteSemilla fuente(1);
    const ResultadoCodificacion c = prueba::codificaRuta(peticion(ruta, 64, 64, "otro mensaje"), {}, fuente);
    EXPECT_EQ(prueba::leeArchivo(ruta), bytes);
    if (!caso.seCodifica) {
        EXPECT_EQ(c.error, ErrorOrden::DesplazamientoInvalido);
        EXPECT_EQ(prueba::cambios(antes, prueba::instantanea(carpeta.ruta())), std::set<std::string>{});
        return;
    }
    ASSERT_EQ(c.error, ErrorOrden::Ninguno);
    const CabeceraBMP cab = prueba::cabeceraDe(c.rutaSalida);
    EXPECT_EQ(cab.estado, ErrorBitmap::Ninguno);
    EXPECT_EQ(cab.ancho, 64);
    EXPECT_EQ(cab.alto, 64);
    const std::vector<uint8_t> salida = prueba::leeArchivo(c.rutaSalida);
    EXPECT_EQ(prueba::desplazamientoDe(salida), static_cast<uint32_t>(caso.valor));
    const ResultadoDecodificacion vuelta = decodificaMensaje(ImagenAbierta::abre(c.rutaSalida), 64, 64);
    EXPECT_EQ(vuelta.error, ErrorOrden::Ninguno);
    EXPECT_EQ(vuelta.mensaje, U"otro mensaje");
}

INSTANTIATE_TEST_SUITE_P(
    Garantias, DesplazamientoDePixeles,
    ::testing::Values(Desplazamiento{"Habitual", 62, true},
                      Desplazamiento{"ConHueco", 100, true},
                      Desplazamiento{"JustoTrasLosCamposLeidos", 29, true},
                      Desplazamiento{"SobreLaProfundidad", 28, false},
                      Desplazamiento{"SobreLasDimensiones", 20, false},
                      Desplazamiento{"SobreElPropioDesplazamiento", 10, false},
                      Desplazamiento{"Cero", 0, false},
                      Desplazamiento{"MenosUno", -1, false},
                      Desplazamiento{"MinimoNegativo", std::numeric_limits<int32_t>::min(), false},
                      Desplazamiento{"TrasElFinal", 5000, false},
                      Desplazamiento{"MaximoPositivo", std::numeric_limits<int32_t>::max(), false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Offset exactly at the end of the file: no pixel bytes at all. Decode reads
// zeros; encode refuses the missing pixel area.
TEST(DesplazamientoDePixelesAlFinal, SeLeeComoCerosYNoSeCodifica) {
    CarpetaTemporal carpeta;
    std::vector<uint8_t> bytes = archivoDiminuto(16, 16);
    bytes.resize(62);
    const std::string ruta = carpeta.archivo("sin-pixeles.bmp");
    prueba::escribeArchivo(ruta, bytes);
    EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(ruta), 16, 16).error, ErrorOrden::SinMensaje);
    const auto antes = prueba::instantanea(carpeta.ruta());
    EXPECT_EQ(prueba::codificaRuta(peticion(ruta, 16, 16, "ok!")).error, ErrorOrden::AreaIncompleta);
    EXPECT_EQ(prueba::cambios(antes, prueba::instantanea(carpeta.ruta())), std::set<std::string>{});
}

// ---------------------------------------------------------------------------
// Pixel areas cut short.

// "hola" in a 64 x 32 image of zero pixels: every tile has background 0, so a
// missing byte reads the same as background. The odd pixels of the message sit in
// rows 0 and 1 ("h" and "a" at row 1 of their tile, "o" and "l" at row 2); the
// terminator's in tile 4 at row 7 (stored row 6, byte column 4). 8 bytes a row.
struct Corte {
    const char* nombre;
    int64_t bytesDePixeles;  // how many pixel bytes the file keeps
    bool mensajeEntero;      // otherwise the first lost odd pixel stops the decode
};

void PrintTo(const Corte& caso, std::ostream* os) { *os << caso.nombre; }

class AreaDePixelesCortada : public ::testing::TestWithParam<Corte> {};

TEST_P(AreaDePixelesCortada, LoQueFaltaSeLeeComoCeros) {
    const Corte corte = GetParam();
    CarpetaTemporal carpeta;
    OpcionesBMP o;
    o.ancho = 64;
    o.alto = 32;
    const std::string base = carpeta.archivo("base.bmp");
    prueba::escribeArchivo(base, prueba::construyeBMP(o, [](int32_t, int32_t) { return 0; }));
    FuenteSemilla fuente(4);
    const ResultadoCodificacion c = prueba::codificaRuta(peticion(base, 64, 32, "hola"), {}, fuente);
    ASSERT_EQ(c.error, ErrorOrden::Ninguno);

    std::vector<uint8_t> bytes = prueba::leeArchivo(c.rutaSalida);
    bytes.resize(static_cast<size_t>(62 + corte.bytesDePixeles));
    const std::string cortado = carpeta.archivo("cortado.bmp");
    prueba::escribeArchivo(cortado, bytes);

    const ResultadoDecodificacion d = decodificaMensaje(ImagenAbierta::abre(cortado), 64, 32);
    if (corte.mensajeEntero) {
        EXPECT_EQ(d.error, ErrorOrden::Ninguno);
        EXPECT_TRUE(d.terminador);
        EXPECT_EQ(d.mensaje, U"hola");
    } else {
        EXPECT_EQ(d.error, ErrorOrden::SinMensaje);
        EXPECT_TRUE(d.mensaje.empty());
    }

    // The examination counts the rows the file never filled without walking them:
    // the same answer as walking the same pixels held in full.
    ImagenAbierta entrada = ImagenAbierta::abre(cortado);
    const MatrizLeida leida = leeMatrizImagen(entrada);
    ASSERT_EQ(leida.error, ErrorBitmap::Ninguno);
    const MatrizPixeles entera(leida.matriz);
    const Examen contado = examinaMatriz(leida.matriz, 64, 32), recorrido = examinaMatriz(entera, 64, 32);
    EXPECT_EQ(contado.forma, recorrido.forma);
    EXPECT_EQ(contado.mosaicosCompletos, recorrido.mosaicosCompletos);
    EXPECT_EQ(contado.mosaicosValidos, recorrido.mosaicosValidos);
    EXPECT_EQ(contado.primerInvalido, recorrido.primerInvalido);
    EXPECT_EQ(contado.posicionTerminador, recorrido.posicionTerminador);
    EXPECT_EQ(contado.danadosAntes, recorrido.danadosAntes);

    // Encode refuses a cut base, and writes nothing.
    const auto antes = prueba::instantanea(carpeta.ruta());
    const ResultadoCodificacion c2 =
        prueba::codificaRuta(peticion(cortado, 64, 32, "adios", carpeta.archivo("de-cortado.tmp")));
    EXPECT_EQ(c2.error, ErrorOrden::AreaIncompleta);
    EXPECT_EQ(prueba::cambios(antes, prueba::instantanea(carpeta.ruta())), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Garantias, AreaDePixelesCortada,
    ::testing::Values(Corte{"SinPixeles", 0, false},
                      Corte{"PierdeLaOEnLaSegundaFila", 8 + 1, false},
                      Corte{"PierdeElTerminador", 8 * 6 + 4, false},
                      Corte{"ConservaElTerminadorPorUnByte", 8 * 6 + 5, true},
                      Corte{"PrimeraBandaEntera", 8 * 8, true},
                      Corte{"EnMitadDeUnaFila", 8 * 20 + 3, true},
                      Corte{"UnByteMenos", 8 * 32 - 1, true}),
    [](const auto& info) { return std::string(info.param.nombre); });

// The reader takes the pixel area in chunks of whole rows of about 1 MiB; a cut
// anywhere, at a chunk edge included, must give the file's bytes up to the cut and
// zeros after it. 2000 pixels wide: 250 data bytes + 2 of padding a row.
TEST(AreaDePixelesCortadaGrande, CadaCorteDaLosBytesDelArchivoYCeros) {
    CarpetaTemporal carpeta;
    OpcionesBMP o;
    o.ancho = 2000;
    o.alto = 8400;
    o.valorRelleno = 0xEE;
    const std::vector<uint8_t> completo = prueba::construyeBMPAleatorio(o, 21);
    const int64_t paso = 252, trozo = (1 << 20) / paso * paso, pixeles = paso * o.alto;
    const std::string ruta = carpeta.archivo("grande.bmp");

    for (const int64_t corte : {int64_t{0}, int64_t{1}, paso - 1, paso, trozo - 1, trozo, trozo + 1,
                                trozo + 100, 2 * trozo + 7, pixeles - 1, pixeles}) {
        SCOPED_TRACE("bytes de pixeles: " + std::to_string(corte));
        const std::vector<uint8_t> bytes(completo.begin(), completo.begin() + 62 + corte);
        prueba::escribeArchivo(ruta, bytes);
        MatrizPixeles leida(o.alto, 250);
        ASSERT_EQ(prueba::leeMatrizBMP(leida, o.alto - 1, 249, ruta), ErrorBitmap::Ninguno);
        int64_t distintos = 0;
        for (int32_t r = 0; r < o.alto; ++r)
            for (int32_t c = 0; c < 250; ++c) {
                const int64_t p = r * paso + c;
                distintos += leida(r, c) != (p < corte ? completo[62 + p] : 0);
            }
        EXPECT_EQ(distintos, 0);
    }
}

}  // namespace
}  // namespace teselas
