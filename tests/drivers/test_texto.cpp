#include <gtest/gtest.h>

#include "drivers/texto.h"

using namespace teselas;

TEST(Texto, Utf8IdaYVuelta) {
    const std::string casos[] = {"", "hola", "¿qué? ¡sí! ñÑ", "a\r\nb", "€ 𝄞"};
    for (const auto& s : casos) EXPECT_EQ(aUtf8(desdeUtf8(s)), s);
    EXPECT_EQ(desdeUtf8("ñ"), std::u32string(U"\u00F1"));
}

TEST(Texto, Utf8InvalidoDaSustitutos) {
    const struct {
        std::string entrada;
        std::u32string esperado;
    } casos[] = {
        {"a\xFF" "b", U"a\uFFFDb"},
        {"\xC3", U"\uFFFD"},               // cut sequence at the end
        {"\xC0\xAF", U"\uFFFD\uFFFD"},     // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
    };
    for (const auto& c : casos) EXPECT_EQ(desdeUtf8(c.entrada), c.esperado);
}

TEST(Texto, SaltosDeLinea) {
    EXPECT_EQ(saltosACrLf(U"a\nb\r\nc\n"), U"a\r\nb\r\nc\r\n");
    EXPECT_EQ(saltosACrLf(U"\n"), U"\r\n");
    EXPECT_EQ(saltosALf(U"a\r\nb\rc"), U"a\nb\rc");
    EXPECT_EQ(saltosALf(saltosACrLf(U"x\ny\n\n")), U"x\ny\n\n");
}

// A UTF-8 text straight to tile places gives what the code point route gives,
// line breaks as CR LF and all.
TEST(Texto, MensajeDesdeUtf8ComoPorCodigos) {
    const char* casos[] = {"", "hola", "Hola\nmundo", "a\r\nb", "\n\n", "\r", "x\r",
                           "ñÑ¿¡", "con # dentro", "\xff\xfe", "fin\n", "\t\x7f\x01", "a\r\r\nb\n\rZ"};
    for (const char* c : casos) {
        SCOPED_TRACE(c);
        EXPECT_EQ(teselas::mensajeDesdeUtf8(c), teselas::Mensaje(teselas::saltosACrLf(teselas::desdeUtf8(c))));
    }
    // One byte a character: the table's place, lower-cased; CR LF for a lone LF.
    EXPECT_EQ(teselas::mensajeDesdeUtf8("Ab\nñ").lugares(), (teselas::Mensaje::Lugares{0, 1, 62, 63, 14}));
    EXPECT_EQ(teselas::mensajeDesdeUtf8("a\xC3").lugares(), (teselas::Mensaje::Lugares{0, teselas::kFueraDeTabla}));
    // Accented vowels take the plain vowel's place; other accented letters stay out.
    EXPECT_EQ(teselas::mensajeDesdeUtf8("ÉáÜõ").lugares(), (teselas::Mensaje::Lugares{4, 0, 21, teselas::kFueraDeTabla}));
}
