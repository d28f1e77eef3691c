// Encode and decode with a passphrase over real files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>

#include "textos/fallos.h"
#include "bitmap/matriz.h"
#include "clave/valores.h"
#include "codec/alfabeto.h"
#include "drivers/conClave.h"
#include "drivers/comprobaciones.h"
#include "drivers/examen.h"
#include "tests/support/por_ruta.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/forma_codificada.h"

using namespace teselas;
using namespace teselas::prueba;

namespace {

// Round trips a message sealed with a passphrase through BMP files in a temporary folder, and
// checks capacity, refusals and a stored golden file. Imagen writes a random picture and builds
// encoding requests for it. The tests encode through the prueba helpers or
// codificaMensajeConClave, then decode with decodificaMensajeConClave using the right passphrase,
// none, or another one. A sealed message costs 30 symbols beyond its text, so each capacity here
// is the tile count less one terminator less 30. Decoded text comes back lowercased.
const Clave kClave("caballo grapa batería");

// Fills the salt with 0, 1, 2 and so on, so sealing the same message twice gives the same symbols
// and a golden file can match byte for byte.
void salFija(std::span<uint8_t, kBytesSal> sal) { std::iota(sal.begin(), sal.end(), 0); }

// Repeats base from its start until the text is n characters long; n = 0 gives an empty string.
std::u32string mensajeDe(size_t n) {
    const std::u32string base = U"Hola Mundo, ¿que tal? ¡bien! 0123456789\r\nÑandu";
    std::u32string r;
    while (r.size() < n) r += base[r.size() % base.size()];
    // If the cut falls right after the carriage return of base, that character is replaced, so the
    // message never ends in a carriage return without its line feed.
    if (!r.empty() && r.back() == U'\r') r.back() = U'x';
    return r;
}

std::u32string minusculas(std::u32string t) {
    for (auto& c : t) c = minuscula(c);
    return t;
}

// A random BMP of the given size on disk, with its bytes kept so the encoded output can be
// compared with the original's form.
struct Imagen {
    CarpetaTemporal dir;
    OpcionesBMP forma;
    std::string ruta;
    std::vector<uint8_t> bytes;
    Imagen(int32_t ancho, int32_t alto) {
        forma.ancho = ancho;
        forma.alto = alto;
        ruta = dir.archivo("foto.bmp");
        // The seed depends only on the size, so each size always gets the same picture.
        bytes = construyeBMPAleatorio(forma, static_cast<uint32_t>(ancho * 31 + alto));
        escribeArchivo(ruta, bytes);
    }
    // Input and full path both name the written file; only the message changes between requests.
    PeticionCodificacion peticion(std::u32string mensaje) const {
        PeticionCodificacion p;
        p.rutaEntrada = p.rutaCompleta = ruta;
        p.ancho = forma.ancho;
        p.alto = forma.alto;
        p.mensaje = std::move(mensaje);
        return p;
    }
};

// Checks compruebaCodificacion at the edges of capacity, then pixelsNecesarios on its own.
TEST(Clave, CapacidadTreintaSimbolosMenos) {
    // 256 x 8: 32 full tiles. Without a passphrase 31 characters fit; with one, 1.
    struct Caso {
        size_t longitud;
        int64_t extra;
        ErrorOrden esperado;
    } casos[] = {
        {31, 0, ErrorOrden::Ninguno},   {32, 0, ErrorOrden::NoCabe},
        {1, 30, ErrorOrden::Ninguno},   {2, 30, ErrorOrden::NoCabe},
        {0, 30, ErrorOrden::MensajeVacio},
    };
    for (const auto& c : casos) {
        // A 256 x 8 picture and c.longitud 'a's, with c.extra symbols counted on top for the seal.
        DatosCodificacion d{true, 256, 8, std::u32string(c.longitud, U'a'), c.extra};
        EXPECT_EQ(compruebaCodificacion(d), c.esperado) << c.longitud << "+" << c.extra;
    }
    // Three characters plus 30 seal symbols make 33 tiles of 64 pixels, plus one tile for the
    // terminator; without a passphrase it is 3 tiles plus the terminator.
    EXPECT_EQ(pixelsNecesarios(3, simbolosDeClave(&kClave)), 64 * 33 + 64);
    EXPECT_EQ(pixelsNecesarios(3, simbolosDeClave(nullptr)), 64 * 3 + 64);
    // An empty message needs no pixels even with the seal symbols counted.
    EXPECT_EQ(pixelsNecesarios(0, 30), 0);
}

struct Tamano {
    int32_t ancho, alto;
};

class IdaYVueltaConClave : public ::testing::TestWithParam<Tamano> {};

TEST_P(IdaYVueltaConClave, VuelveConLaClaveYSinEllaTieneLaForma) {
    const Tamano t = GetParam();
    const Imagen img(t.ancho, t.alto);
    // Whole 8 x 8 tiles less the terminator and the 30 seal symbols: 64 x 33 gives 8 * 4 - 31 = 1
    // character, 100 x 50 gives 72 - 31 = 41.
    const int64_t capacidad = (t.ancho / 8) * (t.alto / 8) - 1 - 30;
    ASSERT_GE(capacidad, 1);
    // Fills the whole capacity for each listed size, since the largest, 2100 x 16, holds 262 * 2 -
    // 31 = 493.
    const std::u32string mensaje = mensajeDe(static_cast<size_t>(std::min<int64_t>(capacidad, 500)));

    FuenteSemilla fuente(7);
    const auto r = prueba::codificaRutaConClave(img.peticion(mensaje), &kClave, {}, fuente);
    ASSERT_EQ(r.error, ErrorOrden::Ninguno);
    const auto salida = leeArchivo(r.rutaSalida);
    // An empty report means defectosDeForma found no difference in form between the random
    // original and the encoded file.
    EXPECT_EQ(defectosDeForma(img.bytes, salida, t.ancho, t.alto), "");

    const auto d = decodificaMensajeConClave(ImagenAbierta::abre(r.rutaSalida), t.ancho, t.alto, &kClave);
    ASSERT_EQ(d.error, ErrorOrden::Ninguno);
    // Decoding lowercases the text, so the expectation is lowercased too.
    EXPECT_EQ(d.mensaje, minusculas(mensaje));

    // Without the passphrase: an ordinary encoded picture holding 30 more symbols.
    const auto sin = decodificaMensajeConClave(ImagenAbierta::abre(r.rutaSalida), t.ancho, t.alto, nullptr);
    ASSERT_EQ(sin.error, ErrorOrden::Ninguno);
    EXPECT_TRUE(sin.terminador);
    EXPECT_EQ(sin.mensaje.size(), mensaje.size() + 30);
    // Each symbol, seal symbols included, is a character of the alphabet.
    for (char32_t c : sin.mensaje) EXPECT_GE(valorDeCaracter(c), 0);
    const auto columnas = static_cast<int32_t>(columnasDeBytes(t.ancho));
    MatrizPixeles m(t.alto, columnas);
    // Reads the encoded file into a matrix of t.alto rows and columnasDeBytes(t.ancho) columns, so
    // examinaMatriz judges the mosaic with no passphrase at all.
    leeMatrizDeMemoria(m, t.alto - 1, columnas - 1, salida.data(), salida.size());
    const Examen e = examinaMatriz(m, t.ancho, t.alto);
    EXPECT_EQ(e.forma, FormaMensaje::Completo);
    // The terminator comes after the text and the 30 seal symbols.
    EXPECT_EQ(e.posicionTerminador, static_cast<int64_t>(mensaje.size() + 30));

    // The wrong passphrase gives the refusal and no text.
    const Clave otra("caballo grapa bateria");
    const auto mal = decodificaMensajeConClave(ImagenAbierta::abre(r.rutaSalida), t.ancho, t.alto, &otra);
    EXPECT_EQ(mal.error, ErrorOrden::ClaveIncorrecta);
    EXPECT_TRUE(mal.mensaje.empty());
    EXPECT_EQ(textos::textoError(mal.error), "La clave no es correcta o el mensaje está dañado.");
}

INSTANTIATE_TEST_SUITE_P(Tamanos, IdaYVueltaConClave,
                         ::testing::Values(Tamano{64, 33}, Tamano{65, 47}, Tamano{100, 50},
                                           Tamano{2100, 16}, Tamano{9, 300}));

TEST(Clave, ImagenDemasiadoPequenaOMensajeQueNoCabe) {
    // 8 x 16 and 33 x 9 hold a plain message but never a sealed one.
    for (const Tamano t : {Tamano{8, 16}, Tamano{33, 9}}) {
        const Imagen img(t.ancho, t.alto);
        FuenteSemilla fuente(1);
        EXPECT_EQ(prueba::codificaRutaConClave(img.peticion(U"a"), nullptr, {}, fuente).error,
                  ErrorOrden::Ninguno);
        EXPECT_EQ(prueba::codificaRutaConClave(img.peticion(U"a"), &kClave, {}, fuente).error,
                  ErrorOrden::NoCabe);
    }
    // 100 x 50: 72 tiles, 41 characters with a passphrase.
    const Imagen img(100, 50);
    FuenteSemilla fuente(1);
    EXPECT_EQ(prueba::codificaRutaConClave(img.peticion(mensajeDe(42)), &kClave, {}, fuente).error,
              ErrorOrden::NoCabe);
    EXPECT_EQ(prueba::codificaRutaConClave(img.peticion(mensajeDe(41)), &kClave, {}, fuente).error,
              ErrorOrden::Ninguno);
}

TEST(Clave, UnMosaicoCambiadoSeRechaza) {
    const Imagen img(100, 50);
    // 18 characters of text plus 30 seal symbols.
    const Mensaje sellado = sellaMensaje(U"nos vemos a las 10", kClave, salFija);
    ASSERT_EQ(sellado.size(), 18u + 30u);
    // One tile of the salt, of the message and of the tag, each hiding another symbol.
    for (const size_t i : {size_t{3}, size_t{25}, sellado.size() - 1}) {
        Mensaje cambiado;
        for (size_t j = 0; j < sellado.size(); ++j)
            cambiado.anade(j == i ? lugarDeValor(static_cast<uint8_t>(valorDeLugar(sellado[j]) + 1)) : sellado[j]);
        FuenteSemilla fuente(3);
        // Encodes cambiado as the picture's symbols, so the decoder meets the altered seal.
        const auto r = prueba::codificaTextoRuta(img.peticion(U"x"), cambiado, {}, fuente);
        ASSERT_EQ(r.error, ErrorOrden::Ninguno);
        const auto d = decodificaMensajeConClave(ImagenAbierta::abre(r.rutaSalida), 100, 50, &kClave);
        EXPECT_EQ(d.error, ErrorOrden::ClaveIncorrecta) << i;
        EXPECT_TRUE(d.mensaje.empty());
    }
}

TEST(Clave, ImagenSinClaveOSinTerminadorLeidaConClave) {
    const Imagen img(100, 50);
    FuenteSemilla fuente(4);
    // Fewer than 30 symbols, then enough symbols that were never sealed.
    for (const std::u32string& m : {std::u32string(U"hola"), mensajeDe(60)}) {
        const auto r = prueba::codificaRutaConClave(img.peticion(m), nullptr, {}, fuente);
        ASSERT_EQ(r.error, ErrorOrden::Ninguno);
        EXPECT_EQ(decodificaMensajeConClave(ImagenAbierta::abre(r.rutaSalida), 100, 50, &kClave).error,
                  ErrorOrden::ClaveIncorrecta);
    }
    // Every tile a symbol and no terminator: not opened.
    const auto r = prueba::codificaTextoRuta(img.peticion(U"x"), std::u32string(72, U'a'), {}, fuente);
    ASSERT_EQ(r.error, ErrorOrden::Ninguno);
    EXPECT_EQ(decodificaMensajeConClave(ImagenAbierta::abre(r.rutaSalida), 100, 50, &kClave).error,
              ErrorOrden::ClaveIncorrecta);
}

TEST(Clave, DoradoByteAByte) {
    // A fixed salt and seed: the file cannot change unnoticed.
    // TESELAS_REGENERA_DORADOS=1 rewrites it (only on purpose).
    const std::string datos = TESELAS_DATOS_PRUEBA;
    const std::string rutaEntrada = datos + "/dorado-66x41.bmp";
    const std::string rutaEsperado = datos + "/dorado-66x41-clave.bmp";
    // Only the variable's presence is checked; any value turns regeneration on.
    const bool regenera = std::getenv("TESELAS_REGENERA_DORADOS") != nullptr;
    OpcionesBMP o;
    o.ancho = 66;
    o.alto = 41;
    // The random input is written only when regenerating and missing; otherwise it must already be
    // in the data folder.
    if (regenera && !std::filesystem::exists(rutaEntrada))
        escribeArchivo(rutaEntrada, construyeBMPAleatorio(o, 1234));

    CarpetaTemporal dir;
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = dir.archivo("entrada.bmp");
    escribeArchivo(p.rutaEntrada, leeArchivo(rutaEntrada));
    p.ancho = 66;
    p.alto = 41;
    p.mensaje = U"Hola\r\n!";
    FuenteSemilla fuente(5);
    // The fixed salt from salFija and seed 5 make the output the same on every run.
    const auto r = codificaMensajeConClave(p, ImagenAbierta::abre(p.rutaEntrada), &kClave, {}, fuente, salFija);
    ASSERT_EQ(r.error, ErrorOrden::Ninguno);
    if (regenera) escribeArchivo(rutaEsperado, leeArchivo(r.rutaSalida));
    // When regenerating, the expected file was just rewritten from this output, so this check
    // cannot fail then.
    EXPECT_EQ(leeArchivo(r.rutaSalida), leeArchivo(rutaEsperado));
    const auto d = decodificaMensajeConClave(ImagenAbierta::abre(rutaEsperado), 66, 41, &kClave);
    // The decoded text comes back lowercased, with the line break kept.
    EXPECT_EQ(d.mensaje, U"hola\r\n!");
}

}  // namespace
