#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "codec/alfabeto.h"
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
    // Longer texts, with line breaks, CRs, two-byte characters and bad bytes at any
    // point of a group of eight.
    std::mt19937 azar(5);
    const char* trozos[] = {"\n", "\r", "\r\n", "ñ", "Ñ", "\xC3", "\xFF", "#", "\x7F"};
    for (int vuelta = 0; vuelta < 2000; ++vuelta) {
        std::string texto;
        const size_t largo = azar() % 60;
        while (texto.size() < largo) {
            if (azar() % 6 == 0) texto += trozos[azar() % std::size(trozos)];
            else texto += static_cast<char>(' ' + azar() % 95);
        }
        SCOPED_TRACE(texto);
        ASSERT_EQ(teselas::mensajeDesdeUtf8(texto), teselas::Mensaje(teselas::saltosACrLf(teselas::desdeUtf8(texto))));
    }
    // One byte a character: the table's place, lower-cased; CR LF for a lone LF.
    EXPECT_EQ(teselas::mensajeDesdeUtf8("Ab\nñ").lugares(), (teselas::Mensaje::Lugares{0, 1, 62, 63, 14}));
    EXPECT_EQ(teselas::mensajeDesdeUtf8("a\xC3").lugares(), (teselas::Mensaje::Lugares{0, teselas::kFueraDeTabla}));
    // Accented vowels take the plain vowel's place; other accented letters stay out.
    EXPECT_EQ(teselas::mensajeDesdeUtf8("ÉáÜõ").lugares(), (teselas::Mensaje::Lugares{4, 0, 21, teselas::kFueraDeTabla}));
}

// Places back to UTF-8, against a place-by-place reference: one- and two-byte
// characters and CR LF pairs anywhere, across groups of eight and stretch ends, with
// a CR at the end of a stretch whose LF is in the next one.
TEST(Texto, Utf8DeLugaresComoUnoAUno) {
    auto referencia = [](std::string_view l, size_t desde, size_t hasta, bool lf) {
        std::u32string t;
        for (size_t i = desde; i < std::min(hasta, l.size()); ++i) {
            const uint8_t p = static_cast<uint8_t>(l[i]) & 63;
            if (lf && p == kLugarCR && i + 1 < l.size() && static_cast<uint8_t>(l[i + 1]) == kLugarLF) continue;
            t.push_back(Alfabeto[p]);
        }
        return aUtf8(t);
    };
    std::mt19937 azar(3);
    const uint8_t raros[] = {kLugarCR, kLugarLF, 14, 41, 43};  // CR, LF, "ñ", "¿", "¡"
    for (int vuelta = 0; vuelta < 2000; ++vuelta) {
        std::string lugares(azar() % 120, '\0');
        const unsigned frecuencia = 1 + azar() % 40;
        for (auto& c : lugares)
            c = static_cast<char>(azar() % frecuencia == 0 ? raros[azar() % std::size(raros)] : azar() % 64);
        const size_t desde = lugares.empty() ? 0 : azar() % lugares.size();
        const size_t hasta = desde + azar() % 100;
        for (const bool lf : {false, true}) {
            std::string hecho(2 * (hasta - desde), '\0');
            hecho.resize(utf8DeLugares(lugares, desde, hasta, lf, hecho.data()));
            ASSERT_EQ(hecho, referencia(lugares, desde, hasta, lf)) << vuelta << (lf ? " lf" : "");
        }
    }
}
