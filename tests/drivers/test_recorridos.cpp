// The encode and decode walks over real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/cabecera.h"
#include "bitmap/matriz.h"
#include "drivers/codificacion.h"
#include "drivers/comprobaciones.h"
#include "drivers/decodificacion.h"
#include "drivers/examen.h"
#include "tests/support/por_ruta.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/forma_codificada.h"

using namespace teselas;
using namespace teselas::prueba;
namespace fs = std::filesystem;

namespace {

// Repeats base until n characters; base holds accented letters, digits and CR LF, and index 39 is
// the CR, so n = 40 would end on it and that last CR becomes 'x'.
std::u32string mensajeDe(size_t n) {
    const std::u32string base = U"hola mundo, ¿que tal? ¡bien! 0123456789\r\nñandu";
    std::u32string r;
    while (r.size() < n) r += base[r.size() % base.size()];
    if (!r.empty() && r.back() == U'\r') r.back() = U'x';  // a CR must not end it
    return r;
}

// The path and the exact bytes written there, kept to prove later that the input file is
// unchanged.
struct Archivo {
    std::string ruta;
    std::vector<uint8_t> bytes;
};

// Builds a random BMP from the options and seed and writes it under nombre in the folder.
Archivo imagen(const CarpetaTemporal& dir, const OpcionesBMP& o, uint32_t semilla,
               const std::string& nombre = "foto.bmp") {
    Archivo a{dir.archivo(nombre), construyeBMPAleatorio(o, semilla)};
    escribeArchivo(a.ruta, a.bytes);
    return a;
}

// Input and full path are the same file; rutaSalida stays unset so the engine chooses where to
// write.
PeticionCodificacion peticion(const Archivo& a, const OpcionesBMP& o, std::u32string mensaje) {
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = a.ruta;
    p.ancho = o.ancho;
    p.alto = o.alto;
    p.mensaje = std::move(mensaje);
    return p;
}

// Header size defaults to 40; hueco and cola go to OpcionesBMP as they are, to vary the file's
// layout.
struct Tamano {
    int32_t ancho, alto;
    uint32_t tamanoInfo = 40;
    uint32_t hueco = 0, cola = 0;
};

class IdaYVuelta : public ::testing::TestWithParam<Tamano> {};

TEST_P(IdaYVuelta, ElMensajeVuelveEnteroYElArchivoTieneLaForma) {
    const Tamano t = GetParam();
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.ancho = t.ancho;
    o.alto = t.alto;
    o.tamanoInfo = t.tamanoInfo;
    o.hueco = t.hueco;
    o.cola = t.cola;
    // Non-zero padding in the input must come out zero.
    o.valorRelleno = 0xAB;  // non-zero padding in the input must come out zero
    // The seed comes from the size, so each size gets a different picture.
    const Archivo entrada = imagen(dir, o, t.ancho * 7919u + t.alto);
    // Full 8x8 tiles minus one for the terminator: 100x50 gives 12*6-1 = 71, 8x16 gives 1*2-1 = 1,
    // 33x9 gives 4*1-1 = 3.
    const int64_t capacidad = (t.ancho / 8) * (t.alto / 8) - 1;
    // Short, and one that fills every full tile (terminator in the last one).
    for (const size_t n : {size_t{1}, static_cast<size_t>(capacidad)}) {
        // Skips sizes with no room for one character; when capacity is 1 the same one-character
        // message runs twice.
        if (n < 1 || static_cast<int64_t>(n) > capacidad) continue;
        const std::u32string mensaje = mensajeDe(n);
        FuenteSemilla fuente(42);
        const auto r = prueba::codificaRuta(peticion(entrada, o, mensaje), {}, fuente);
        ASSERT_EQ(r.error, ErrorOrden::Ninguno) << n;
        // The output is a .tmp beside the input with the input's stem.
        EXPECT_EQ(r.rutaSalida, dir.archivo("foto.tmp"));
        EXPECT_EQ(leeArchivo(entrada.ruta), entrada.bytes) << "la entrada no se toca";
        // defectosDeForma returns an empty string when the output has the expected shape against
        // the input.
        EXPECT_EQ(defectosDeForma(entrada.bytes, leeArchivo(r.rutaSalida), t.ancho, t.alto), "");

        const auto d = decodificaMensaje(ImagenAbierta::abre(r.rutaSalida), t.ancho, t.alto);
        ASSERT_EQ(d.error, ErrorOrden::Ninguno);
        EXPECT_TRUE(d.terminador);
        EXPECT_EQ(d.mensaje, mensaje) << "n=" << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tamanos, IdaYVuelta,
    ::testing::Values(Tamano{8, 16}, Tamano{20, 20}, Tamano{33, 9}, Tamano{33, 40},
                      Tamano{100, 50}, Tamano{100, 50, 124, 6, 5}, Tamano{64, 17, 108},
                      Tamano{2048, 24}, Tamano{2100, 16}, Tamano{9, 40000}, Tamano{16, 8}));

// One full tile holds the single character; afterwards decodificaMatriz finds no terminator, since
// the remaining tiles, all partial, got the one-odd-pixel shape.
TEST(Recorridos, QuinceQuinceLlenaLosMosaicosParciales) {
    // 15x15: one full tile, a right column of width 7, a bottom band of height 7,
    // and the corner; all of them get the one-odd-pixel shape.
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.ancho = o.alto = 15;
    const Archivo e = imagen(dir, o, 3);
    std::vector<int> progreso;
    FuenteSemilla fuente(1);
    // The engine refuses a message that would be cut; the walk itself writes what fits.
    MatrizPixeles entrada(15, 2), salida(15, 2);
    leeMatrizDeMemoria(entrada, 14, 1, e.bytes.data(), e.bytes.size());
    codificaMatriz(entrada, salida, 15, 15, U"a", [&](int p) { progreso.push_back(p); }, fuente);
    EXPECT_EQ(progreso, std::vector<int>{100});
    const auto d = decodificaMatriz(salida, 15, 15);
    EXPECT_EQ(d.mensaje, U"a");
    EXPECT_FALSE(d.terminador) << "no room was left for the terminator";
}

// Five full bands give 0, 25, 50, 75, 100; two full bands give 0 and 100 even with a partial row;
// a single band gives only 100; 300 bands must give 101 values from 0 to 100.
TEST(Recorridos, ProgresoPorBanda) {
    struct {
        int32_t ancho, alto;
        std::vector<int> esperado;
    } casos[] = {
        {8, 16, {0, 100}},
        {8, 17, {0, 100}},
        {16, 15, {100}},
        {8, 40, {0, 25, 50, 75, 100}},
        {16, 8 * 300, {}},  // checked below: 0..100, increasing, no repeats
    };
    for (auto& c : casos) {
        CarpetaTemporal dir;
        OpcionesBMP o;
        o.ancho = c.ancho;
        o.alto = c.alto;
        const Archivo e = imagen(dir, o, 5);
        std::vector<int> cod, dec;
        FuenteSemilla fuente(2);
        const auto r = prueba::codificaRuta(peticion(e, o, U"a"), [&](int p) { cod.push_back(p); }, fuente);
        ASSERT_EQ(r.error, ErrorOrden::Ninguno);
        const auto d = decodificaMensaje(ImagenAbierta::abre(r.rutaSalida), c.ancho, c.alto, [&](int p) { dec.push_back(p); });
        EXPECT_EQ(d.mensaje, U"a");
        // Encode and decode must report the same progress steps for the same picture.
        EXPECT_EQ(cod, dec) << "both walks report alike";
        if (!c.esperado.empty()) {
            EXPECT_EQ(cod, c.esperado) << c.ancho << "x" << c.alto;
        } else {
            ASSERT_EQ(cod.front(), 0);
            EXPECT_EQ(cod.back(), 100);
            EXPECT_EQ(cod.size(), 101u);
            for (size_t i = 1; i < cod.size(); ++i) EXPECT_LT(cod[i - 1], cod[i]);
        }
    }
}

// A 32x16 picture never encoded: all white and all black are refused as SinMensaje with no
// progress, while alternating rows pass without error but without a terminator.
TEST(Recorridos, DecodificarImagenNuncaCodificada) {
    struct {
        const char* nombre;
        FuncionPixel pixel;
        ErrorOrden esperado;
    } casos[] = {
        {"blanca", [](int32_t, int32_t) { return 1; }, ErrorOrden::SinMensaje},
        {"negra", [](int32_t, int32_t) { return 0; }, ErrorOrden::SinMensaje},
        {"rayas horizontales", [](int32_t, int32_t y) { return y % 2; }, ErrorOrden::Ninguno},
    };
    for (const auto& c : casos) {
        CarpetaTemporal dir;
        OpcionesBMP o;
        o.ancho = 32;
        o.alto = 16;
        const std::string ruta = dir.archivo("x.bmp");
        escribeArchivo(ruta, construyeBMP(o, c.pixel));
        std::vector<int> progreso;
        const auto d = decodificaMensaje(ImagenAbierta::abre(ruta), 32, 16, [&](int p) { progreso.push_back(p); });
        EXPECT_EQ(d.error, c.esperado) << c.nombre;
        if (d.error != ErrorOrden::Ninguno) {
            EXPECT_TRUE(d.mensaje.empty());
            EXPECT_TRUE(progreso.empty()) << "stopped in the first band";
        } else {
            EXPECT_FALSE(d.terminador);
        }
    }
}

// A 24x8 one-bit picture has one band of three tiles and BMP rows of 3 bytes padded to 4, so byte
// off + 4*y + k is tile k in row y; "z" is in tile 0 and the terminator in tile 1.
TEST(Recorridos, MosaicoUniformeTrasElTerminadorNoDetiene) {
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.ancho = 24;
    o.alto = 8;
    const Archivo e = imagen(dir, o, 9);
    FuenteSemilla fuente(3);
    const auto r = prueba::codificaRuta(peticion(e, o, U"z"), {}, fuente);
    ASSERT_EQ(r.error, ErrorOrden::Ninguno);
    auto bytes = leeArchivo(r.rutaSalida);
    const uint32_t off = desplazamientoDe(bytes);
    for (int y = 0; y < 8; ++y) bytes[off + 4 * y + 2] = 0xFF;  // third tile made plain
    escribeArchivo(r.rutaSalida, bytes);
    // Making tile 2 uniform after the terminator leaves the message as it was.
    EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(r.rutaSalida), 24, 8).mensaje, U"z");
    for (int y = 0; y < 8; ++y) bytes[off + 4 * y + 0] = 0x00;  // first tile made plain
    escribeArchivo(r.rutaSalida, bytes);
    // Making the first tile uniform stops decode before any character, so it reports no message.
    EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(r.rutaSalida), 24, 8).error, ErrorOrden::SinMensaje);
}

// One 8x8 tile on background 1 with a single pixel of the other colour, read as the terminator,
// gives an empty message with no error.
TEST(Recorridos, PrimerMosaicoTerminadorDaMensajeVacio) {
    MatrizPixeles m(8, 1);
    for (int r = 0; r < 8; ++r) m(r, 0) = 0xFF;
    m(6, 0) = 0xFD;  // "#" at (7, 7) on background 1
    const auto d = decodificaMatriz(m, 8, 8);
    EXPECT_EQ(d.error, ErrorOrden::Ninguno);
    EXPECT_TRUE(d.terminador);
    EXPECT_TRUE(d.mensaje.empty());
}

TEST(Recorridos, MayusculasVuelvenEnMinuscula) {
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.ancho = o.alto = 64;
    const Archivo e = imagen(dir, o, 11);
    FuenteSemilla fuente(4);
    // Capitals and Ñ go in; decode gives them back in lower case and keeps the CR LF.
    const auto r = prueba::codificaRuta(peticion(e, o, U"HOLA \u00D1U\r\nFIN"), {}, fuente);
    ASSERT_EQ(r.error, ErrorOrden::Ninguno);
    EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(r.rutaSalida), 64, 64).mensaje, U"hola \u00F1u\r\nfin");
}

// Encoding foto.bmp gives foto.tmp; using foto.tmp as input must not overwrite it, so the output
// is foto-1.tmp, and an input already named otra.tmp gives otra-1.tmp.
TEST(Recorridos, SalidaNuncaEsLaEntrada) {
    // Encoding the moved output again, or an opened .tmp, writes beside it.
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.ancho = o.alto = 16;
    const Archivo foto = imagen(dir, o, 1);
    FuenteSemilla fuente(5);
    auto p = peticion(foto, o, U"a");
    const auto primera = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), {}, fuente);
    ASSERT_EQ(primera.rutaSalida, dir.archivo("foto.tmp"));
    const auto movida = leeArchivo(primera.rutaSalida);
    p.rutaEntrada = primera.rutaSalida;  // after the move
    const auto segunda = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), {}, fuente);
    ASSERT_EQ(segunda.error, ErrorOrden::Ninguno);
    EXPECT_EQ(segunda.rutaSalida, dir.archivo("foto-1.tmp"));
    EXPECT_EQ(leeArchivo(primera.rutaSalida), movida) << "the base image's file is untouched";
    EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(segunda.rutaSalida), 16, 16).mensaje, U"a");

    const Archivo abierta = imagen(dir, o, 2, "otra.tmp");
    const auto tercera = prueba::codificaRuta(peticion(abierta, o, U"b"), {}, fuente);
    EXPECT_EQ(tercera.rutaSalida, dir.archivo("otra-1.tmp"));
    EXPECT_EQ(leeArchivo(abierta.ruta), abierta.bytes);
}

// Each failure maps to its own cause: a missing input for both walks, an output in a folder that
// does not exist, a message too long for 16x16 (4 tiles, room for 3), and a size of 2^23 on each
// side.
TEST(Recorridos, ErroresDeArchivo) {
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.ancho = o.alto = 16;
    const Archivo e = imagen(dir, o, 1);
    FuenteSemilla fuente(6);

    auto p = peticion(e, o, U"a");
    p.rutaEntrada = p.rutaCompleta = dir.archivo("no-existe.bmp");
    EXPECT_EQ(codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), {}, fuente).error, ErrorOrden::NoSeLeeBase);
    EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(p.rutaEntrada), 16, 16).error, ErrorOrden::NoSeLeeBase);

    p = peticion(e, o, U"a");
    p.rutaSalida = dir.archivo("carpeta-que-no-existe/salida.tmp");
    EXPECT_EQ(codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), {}, fuente).error, ErrorOrden::NoSeEscribeSalida);

    p = peticion(e, o, U"a");
    p.mensaje = U"demasiado largo";
    EXPECT_EQ(codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), {}, fuente).error, ErrorOrden::NoCabe);

    p = peticion(e, o, U"a");
    p.ancho = 1 << 23;
    p.alto = 1 << 23;
    EXPECT_EQ(codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), {}, fuente).error, ErrorOrden::DemasiadoGrande);
    EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(e.ruta), 1 << 23, 1 << 23).error, ErrorOrden::DemasiadoGrande);

    // Afterwards the folder must hold only the input, so no failed write left a partial file.
    std::vector<std::string> quedan;
    for (const auto& f : fs::directory_iterator(dir.ruta())) quedan.push_back(f.path().filename());
    EXPECT_EQ(quedan, std::vector<std::string>{"foto.bmp"}) << "nothing half-written is left";
}

// 40x16 gives 5 by 2 tiles, 10 in all; "abc" fills tiles 0 to 2 and the terminator is tile 3.
TEST(Examen, TresResultados) {
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.ancho = 40;
    o.alto = 16;
    const Archivo e = imagen(dir, o, 8);
    FuenteSemilla fuente(7);
    const auto r = prueba::codificaRuta(peticion(e, o, U"abc"), {}, fuente);
    auto bytes = leeArchivo(r.rutaSalida);
    MatrizPixeles m(16, 5);
    leeMatrizDeMemoria(m, 15, 4, bytes.data(), bytes.size());

    auto i = examinaMatriz(m, 40, 16);
    EXPECT_EQ(i.forma, FormaMensaje::Completo);
    EXPECT_EQ(i.mosaicosCompletos, 10);
    EXPECT_EQ(i.mosaicosValidos, 10);
    EXPECT_EQ(i.primerInvalido, -1);
    EXPECT_EQ(i.posicionTerminador, 3);

    EXPECT_EQ(i.danadosAntes, 0);

    // A damaged tile still read as a character does not hide the terminator after it.
    MatrizPixeles danada = m;
    // XOR 0x81 flips the first and last pixel of the top row of tile 1.
    danada(0, 1) ^= 0x81;  // second tile: now two more odd pixels
    i = examinaMatriz(danada, 40, 16);
    EXPECT_EQ(i.forma, FormaMensaje::Danado);
    EXPECT_EQ(i.primerInvalido, 1);
    EXPECT_EQ(i.posicionTerminador, 3);
    EXPECT_EQ(i.danadosAntes, 1);

    // Damage after the terminator leaves the message whole.
    MatrizPixeles cola = m;
    // Row 8 is the second band and byte 4 its last tile, index 9; 0x3C flips its four middle
    // pixels of that row.
    cola(8, 4) ^= 0x3C;  // tile 10 of 10: three or five odd pixels
    i = examinaMatriz(cola, 40, 16);
    EXPECT_EQ(i.forma, FormaMensaje::Completo);
    EXPECT_EQ(i.primerInvalido, 9);
    EXPECT_EQ(i.danadosAntes, 0);

    // A tile with no symbol stops decode there: no terminator beyond it.
    MatrizPixeles vacia = m;
    // Zeroing every row of byte 1 leaves tile 1 all one colour, so decode stops there and the
    // terminator after it is not found.
    for (int32_t f = 0; f < 8; ++f) vacia(f, 1) = 0;  // second tile all one colour
    i = examinaMatriz(vacia, 40, 16);
    EXPECT_EQ(i.forma, FormaMensaje::Danado);
    EXPECT_EQ(i.posicionTerminador, -1);
    EXPECT_EQ(i.danadosAntes, 1);

    MatrizPixeles blanca(16, 5);
    i = examinaMatriz(blanca, 40, 16);
    EXPECT_EQ(i.forma, FormaMensaje::Ninguno);
    EXPECT_EQ(i.mosaicosValidos, 0);
}

// A refusal carries its cause, and its text is that cause's, whatever it is.
TEST(Codificacion, ElTextoDelRechazoEsElDeSuCausa) {
    CarpetaTemporal dir;
    const OpcionesBMP o{.ancho = 24, .alto = 16};
    const Archivo a = imagen(dir, o, 3);
    const struct {
        const char* nombre;
        std::u32string mensaje;
        int32_t ancho, alto;
        ErrorOrden rechazo;
    } casos[] = {
        {"con_almohadilla", U"a#b", 24, 16, ErrorOrden::CaracterInvalido},
        {"caracter_fuera", U"\u20acx", 24, 16, ErrorOrden::CaracterInvalido},
        {"no_cabe", U"abcdef", 24, 16, ErrorOrden::NoCabe},
        {"imagen_pequena", U"a", 7, 16, ErrorOrden::CodTamanoMinimo},
        {"vacio", U"", 24, 16, ErrorOrden::MensajeVacio},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        PeticionCodificacion p = peticion(a, o, c.mensaje);
        p.ancho = c.ancho;
        p.alto = c.alto;
        const ResultadoCodificacion r = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada));
        EXPECT_EQ(r.error, c.rechazo);
    }
    PeticionCodificacion sinImagen = peticion(a, o, U"hola");
    sinImagen.rutaEntrada.clear();
    EXPECT_EQ(codificaMensaje(sinImagen, ImagenAbierta::abre(sinImagen.rutaEntrada)).error, ErrorOrden::CodSinImagen);
}

// Sizes and headers the check once refused: the size comes from the header check,
// the message goes there and back, and the output keeps the header and palette byte
// for byte (a negative height, an OS/2 header with its 3-byte entries included).
TEST(IdaYVueltaConTamanosNuevos, AltosAnchosYDeArribaAbajo) {
    const struct {
        int32_t ancho, campoAlto, alto;
        uint32_t tamanoInfo = 40;
    } casos[] = {{16, 40000, 40000}, {40000, 16, 16}, {100, -50, 50}, {41, 23, 23, 12}, {65535, 16, 16, 12}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ancho << " x " << c.campoAlto << ", info " << c.tamanoInfo);
        CarpetaTemporal dir;
        const OpcionesBMP o{.ancho = c.ancho, .alto = c.campoAlto, .tamanoInfo = c.tamanoInfo};
        const Archivo a = imagen(dir, o, 5);
        const CabeceraBMP cabecera = prueba::cabeceraDe(a.ruta);
        ASSERT_EQ(cabecera.estado, ErrorBitmap::Ninguno);
        EXPECT_EQ(cabecera.ancho, c.ancho);
        EXPECT_EQ(cabecera.alto, c.alto);
        EXPECT_EQ(cabecera.deArribaAbajo, c.campoAlto < 0);
        PeticionCodificacion p = peticion(a, o, U"arriba");
        // The height comes from the parsed header, so a negative field becomes a positive request.
        p.alto = cabecera.alto;
        const ResultadoCodificacion r = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada));
        ASSERT_EQ(r.error, ErrorOrden::Ninguno);
        const std::vector<uint8_t> salida = leeArchivo(r.rutaSalida);
        ASSERT_EQ(salida.size(), a.bytes.size());
        // The bytes before the pixel offset, header and palette, must match the input exactly.
        EXPECT_TRUE(std::equal(a.bytes.begin(), a.bytes.begin() + prueba::desplazamientoDe(a.bytes), salida.begin()));
        EXPECT_EQ(decodificaMensaje(ImagenAbierta::abre(r.rutaSalida), cabecera.ancho, cabecera.alto).mensaje, U"arriba");
    }
}

}  // namespace
