/*
 * Table-driven checks of the checks that run before an encode or a decode. compruebaCodificacion
 * and compruebaDecodificacion turn an image's presence, its size and the message into one
 * ErrorOrden. textoError and explicaRechazo turn that value into the user's text, and the
 * invalid-character text ends with listaCaracteres. pixelsNecesarios and mosaicosCompletos are the
 * capacity arithmetic behind NoCabe, and porcentajeBanda gives the progress per band. Each row
 * streams its own name into the failure message, so a failing row can be told apart.
 */
#include <gtest/gtest.h>

#include "textos/caracteres.h"
#include "drivers/comprobaciones.h"
#include "textos/fallos.h"
#include "drivers/progreso.h"

using namespace teselas;

namespace {

struct CasoCodificacion {
    const char* nombre;
    bool hayImagen;
    int64_t ancho, alto;
    std::u32string mensaje;
    ErrorOrden esperado;
};

// The rows fix the order of refusals. A missing image comes first, even with an empty message,
// then the 8x8 minimum, then capacity, then the empty message, and an invalid character last. That
// is why 8x8 with "_" reports NoCabe. A 16744447 square passes, because no size limit is among
// these checks.
TEST(Comprobaciones, CodificacionRechazaEnSuOrden) {
    // Capacity counts whole 8x8 tiles, one per character plus one for the terminator. 20x20 has 4
    // tiles, so "abc" fills it exactly, while five letters need 6 tiles even though 400 pixels
    // exceed the 384 they take. "\r\n" uses two tiles, so 24x8 (3 tiles) fits it and 16x8 (2
    // tiles) does not.
    const CasoCodificacion casos[] = {
        {"sin imagen, aunque no haya mensaje", false, 100, 50, U"", ErrorOrden::CodSinImagen},
        {"7 de alto", true, 100, 7, U"a", ErrorOrden::CodTamanoMinimo},
        {"7 de ancho", true, 7, 100, U"a", ErrorOrden::CodTamanoMinimo},
        {"8x8 con una letra: 2 mosaicos para 1", true, 8, 8, U"a", ErrorOrden::NoCabe},
        {"15x15: cabe por pixels pero no por mosaicos", true, 15, 15, U"a", ErrorOrden::NoCabe},
        {"20x20 con cinco letras (400 >= 384 pixels, 4 mosaicos)", true, 20, 20, U"abcde",
         ErrorOrden::NoCabe},
        {"mensaje vacío", true, 8, 8, U"", ErrorOrden::MensajeVacio},
        {"no cabe antes que carácter inválido", true, 8, 8, U"_", ErrorOrden::NoCabe},
        {"carácter inválido", true, 100, 50, U"hola_mundo", ErrorOrden::CaracterInvalido},
        {"terminador en el mensaje", true, 100, 50, U"a#b", ErrorOrden::CaracterInvalido},
        {"8x16 con una letra", true, 8, 16, U"a", ErrorOrden::Ninguno},
        {"20x20 con tres letras llena todos los mosaicos", true, 20, 20, U"abc",
         ErrorOrden::Ninguno},
        {"salto de línea cuenta dos", true, 24, 8, U"\r\n", ErrorOrden::Ninguno},
        {"salto de línea que no cabe", true, 16, 8, U"\r\n", ErrorOrden::NoCabe},
        {"mayúsculas, ñ y tilde", true, 100, 50, U"HOLA \u00D1and\u00FA", ErrorOrden::Ninguno},
        {"euro", true, 100, 50, U"5\u20AC", ErrorOrden::CaracterInvalido},
        {"mayúsculas y Ñ", true, 100, 50, U"HOLA \u00D1ANDU", ErrorOrden::Ninguno},
        {"imagen enorme", true, 16744447, 16744447, U"a", ErrorOrden::Ninguno},
    };
    for (const auto& c : casos) {
        DatosCodificacion d{c.hayImagen, c.ancho, c.alto, c.mensaje};
        EXPECT_EQ(compruebaCodificacion(d), c.esperado) << c.nombre;
    }
}

TEST(Comprobaciones, TextosDeLosRechazos) {
    EXPECT_EQ(textos::textoError(ErrorOrden::Ninguno), "");
    EXPECT_EQ(textos::textoError(ErrorOrden::NoCabe),
                 "La imagen no tiene el tamaño necesario para codificar el mensaje seleccionado.");
    EXPECT_EQ(textos::textoError(ErrorOrden::DecTamanoMinimo),
                 "La imagen no tiene el tamaño mínimo necesario para contener al menos un símbolo "
                 "de nuestro entorno.  El tamaño mínimo es 8x8");
    EXPECT_EQ(textos::textoError(ErrorOrden::CodTamanoMinimo),
                 "La imagen no tiene el tamaño mínimo necesario para codificar un símbolo.  El "
                 "tamaño mínimo es 8x8");
}

TEST(Comprobaciones, ListaDeCaracteresDesdeLaTabla) {
    EXPECT_EQ(listaCaracteres(),
              "abcdefghijklmnñopqrstuvwxyz 0123456789 , . ; : ¿ ? ¡ ! + - * / = ( ) "
              "& % $ @ < > [ ], el espacio y el salto de línea; las mayúsculas y las vocales con "
              "tilde se guardan en minúscula y sin tilde.");
}

// The position is 1-based and counted in code points of the message as typed. In "precio: 5€" the
// euro is the tenth, and the emoji is position 1. A character with no visible form is shown as U+
// and hex digits instead of in quotes.
TEST(Comprobaciones, CaracterInvalidoNombraElPrimeroYSuPosicion) {
    const std::string kInicio =
        "El mensaje que ha introducido contiene algún carácter que no se puede codificar. "
        "El primero es ";
    const struct {
        std::u32string mensaje;
        std::string nombre;
    } casos[] = {
        {U"precio: 5\u20AC", "«€», en la posición 10"},
        {U"\u00C9l dijo \"s\u00ED\"", "«\"», en la posición 9"},  // É folded, " not
        {U"a\r\nb#", "«#», en la posición 5"},                    // CR LF counts two
        {U"a\nb\u20AC", "«€», en la posición 5"},                  // so does a lone LF
        {U"tab\tla", "U+0009, en la posición 4"},                             // invisible: its code
        {U"hola\r", "U+000D, en la posición 5"},
        {U"\U0001F600!", "«😀», en la posición 1"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(explicaRechazo(ErrorOrden::CaracterInvalido, c.mensaje),
                  kInicio + c.nombre + ". Se pueden usar: " + listaCaracteres())
            << c.nombre;
    }
    // Other refusals keep their fixed text.
    EXPECT_EQ(explicaRechazo(ErrorOrden::NoCabe, U"5\u20AC"), textos::textoError(ErrorOrden::NoCabe));
    EXPECT_EQ(explicaRechazo(ErrorOrden::Ninguno, U"a"), "");
}

TEST(Comprobaciones, Decodificacion) {
    EXPECT_EQ(compruebaDecodificacion(false, 100, 100), ErrorOrden::DecSinImagen);
    EXPECT_EQ(compruebaDecodificacion(true, 100, 7), ErrorOrden::DecTamanoMinimo);
    EXPECT_EQ(compruebaDecodificacion(true, 7, 100), ErrorOrden::DecTamanoMinimo);
    EXPECT_EQ(compruebaDecodificacion(true, 8, 8), ErrorOrden::Ninguno);
}

// For n > 0 the expected values are 64 pixels per tile for n characters plus the terminator: 6
// letters need 7 tiles, which is 448. An empty message needs 0. Whole tiles are (w/8)*(h/8), so
// 15x15 gives 1 and 7x100 gives 0.
TEST(Comprobaciones, PixelsYMosaicos) {
    EXPECT_EQ(pixelsNecesarios(0), 0);
    EXPECT_EQ(pixelsNecesarios(1), 128);
    EXPECT_EQ(pixelsNecesarios(6), 448);
    EXPECT_EQ(pixelsNecesarios(10), 704);
    EXPECT_EQ(mosaicosCompletos(15, 15), 1);
    EXPECT_EQ(mosaicosCompletos(20, 20), 4);
    EXPECT_EQ(mosaicosCompletos(2048, 32767), 256 * 4095);
    EXPECT_EQ(mosaicosCompletos(7, 100), 0);
}

// The expected values are 100*k/(bandas-1), rounded to nearest. A single band reports 100 at k =
// 0, and the last band reaches exactly 100 even with two million bands.
TEST(Progreso, PorcentajePorBanda) {
    struct {
        int64_t k, bandas;
        int esperado;
    } casos[] = {
        {0, 1, 100}, {0, 2, 0},   {1, 2, 100}, {1, 3, 50}, {1, 5, 25},
        // 100/8 = 12.5 and 300/8 = 37.5: halves go to the even neighbour.
        {1, 9, 12},  {3, 9, 38},  {5, 9, 62},  {0, 4096, 0}, {4095, 4096, 100},
        {2000000, 2000001, 100},
    };
    for (const auto& c : casos)
        EXPECT_EQ(porcentajeBanda(c.k, c.bandas), c.esperado) << c.k << "/" << c.bandas;
}

}  // namespace
