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
