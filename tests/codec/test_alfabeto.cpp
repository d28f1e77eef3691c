// The alphabet: every character's place, case folding, and which messages may be hidden.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "codec/alfabeto.h"

namespace {

using teselas::codigo_Estatico;
using teselas::decodigo_Estatico;
using teselas::verificaMensaje;

// The table written out independently, row by row (fila 1..8, columna 1..8).
const std::u32string kTabla =
    U"abcdefgh"
    U"ijklmn\u00F1o"
    U"pqrstuvw"
    U"xyz01234"
    U"56789,.;"
    U":\u00BF?\u00A1!+-*"
    U"/=()&%#$"
    U" @<>[]\r\n";

std::string legible(std::u32string s) {
    std::string r;
    for (char32_t c : s) {
        if (c == U'\r') r += "\\r";
        else if (c == U'\n') r += "\\n";
        else if (c < 128) r += static_cast<char>(c);
        else r += "U+" + std::to_string(static_cast<uint32_t>(c));
    }
    return r;
}

TEST(Alfabeto, SesentaYCuatroCaracteresUnoPorLugar) {
    ASSERT_EQ(kTabla.size(), 64u);
    EXPECT_EQ(std::u32string(teselas::Alfabeto.begin(), teselas::Alfabeto.end()), kTabla);
    EXPECT_EQ(std::set<char32_t>(kTabla.begin(), kTabla.end()).size(), 64u);
    EXPECT_EQ(teselas::kTerminador, U'#');
}

TEST(Alfabeto, CadaCaracterIdaYVuelta) {
    for (int i = 0; i < 64; ++i) {
        const char32_t c = kTabla[i];
        SCOPED_TRACE(legible(std::u32string(1, c)));
        int32_t fila = 0, columna = 0;
        codigo_Estatico(fila, columna, c);
        EXPECT_EQ(fila, i / 8 + 1);
        EXPECT_EQ(columna, i % 8 + 1);
        EXPECT_EQ(decodigo_Estatico(fila, columna), std::u32string(1, c));
    }
}

TEST(Alfabeto, MayusculasSePleganAMinusculas) {
    std::u32string mayusculas;
    for (char32_t c = U'A'; c <= U'Z'; ++c) mayusculas += c;
    mayusculas += U'\u00D1';
    const std::u32string minusculas = U"abcdefghijklmnopqrstuvwxyz\u00F1";
    for (size_t i = 0; i < mayusculas.size(); ++i) {
        SCOPED_TRACE(legible(std::u32string(1, mayusculas[i])));
        int32_t f1 = 0, c1 = 0, f2 = 0, c2 = 0;
        codigo_Estatico(f1, c1, mayusculas[i]);
        codigo_Estatico(f2, c2, minusculas[i]);
        EXPECT_NE(f1, 0);
        EXPECT_EQ(std::make_pair(f1, c1), std::make_pair(f2, c2));
        // What comes back is always lowercase.
        EXPECT_EQ(decodigo_Estatico(f1, c1), std::u32string(1, minusculas[i]));
    }
    int32_t f = 0, c = 0;
    codigo_Estatico(f, c, U'A');
    EXPECT_EQ(std::make_pair(f, c), std::make_pair(1, 1));
    codigo_Estatico(f, c, U'\u00D1');
    EXPECT_EQ(std::make_pair(f, c), std::make_pair(2, 7));
}

TEST(Alfabeto, VocalesConTildeSePleganALaVocal) {
    const struct {
        std::u32string variantes;
        char32_t vocal;
    } casos[] = {
        {U"\u00E1\u00E0\u00E2\u00E4\u00C1\u00C0\u00C2\u00C4", U'a'},
        {U"\u00E9\u00E8\u00EA\u00EB\u00C9\u00C8\u00CA\u00CB", U'e'},
        {U"\u00ED\u00EC\u00EE\u00EF\u00CD\u00CC\u00CE\u00CF", U'i'},
        {U"\u00F3\u00F2\u00F4\u00F6\u00D3\u00D2\u00D4\u00D6", U'o'},
        {U"\u00FA\u00F9\u00FB\u00FC\u00DA\u00D9\u00DB\u00DC", U'u'},
    };
    for (const auto& c : casos) {
        int32_t fv = 0, cv = 0;
        codigo_Estatico(fv, cv, c.vocal);
        for (char32_t v : c.variantes) {
            SCOPED_TRACE(static_cast<uint32_t>(v));
            EXPECT_EQ(teselas::minuscula(v), c.vocal);
            int32_t f = 0, col = 0;
            codigo_Estatico(f, col, v);
            EXPECT_EQ(std::make_pair(f, col), std::make_pair(fv, cv));
        }
    }
}

TEST(Alfabeto, FueraDeLaTablaNoTocaElPar) {
    // Includes code points whose low byte is a table character: they must not alias it.
    // Neighbours of the folded vowels (Ã, Å, Æ, Ç, Õ, ×, Ø, ý, ÿ, ÷) stay outside too.
    const char32_t fuera[] = {U'_',      U'\u00E3', U'\u00C5', U'\u00E7', U'\'',     U'"',
                              U'\\',     U'\t',     U'\0',     U'{',      U'~',      U'`',
                              U'\u0161', U'\u0123', U'\u01F1', U'\u0141', U'\u1061', U'\U00010061',
                              U'\u00C6', U'\u00D5', U'\u2028', U'\u0085', 0xFFFFFFFFu,
                              U'\u00D7', U'\u00F8', U'\u00FD', U'\u00FF', U'\u00F7', U'\u0101'};
    for (char32_t c : fuera) {
        SCOPED_TRACE(static_cast<uint32_t>(c));
        for (const auto& [f0, c0] : {std::pair{3, 5}, std::pair{0, 0}, std::pair{-4, 99}}) {
            int32_t fila = f0, columna = c0;
            codigo_Estatico(fila, columna, c);
            EXPECT_EQ(fila, f0);
            EXPECT_EQ(columna, c0);
        }
    }
}

TEST(Alfabeto, DecodigoFueraDeRangoEsVacio) {
    struct Caso {
        int32_t fila, columna;
        std::u32string esperado;
    };
    const Caso casos[] = {
        {0, 0, U""},         {9, 1, U""},        {1, 9, U""},       {0, 5, U""},
        {5, 0, U""},         {-1, 1, U""},       {1, -1, U""},      {8, 9, U""},
        {9, 8, U""},         {INT32_MIN, 1, U""}, {1, INT32_MAX, U""},
        {1, 1, U"a"},        {7, 7, U"#"},       {8, 7, U"\r"},     {8, 8, U"\n"},
        {8, 1, U" "},        {2, 7, U"\u00F1"},  {6, 2, U"\u00BF"}, {6, 4, U"\u00A1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.fila << "," << c.columna);
        EXPECT_EQ(decodigo_Estatico(c.fila, c.columna), c.esperado);
    }
}

TEST(VerificaMensaje, Tabla) {
    struct Caso {
        std::u32string texto;
        bool valido;
    };
    std::u32string todos;  // every table character but "#", CR and LF
    for (char32_t c : kTabla)
        if (c != U'#' && c != U'\r' && c != U'\n') todos += c;
    ASSERT_EQ(todos.size(), 61u);
    const Caso casos[] = {
        {U"", false},
        {U"a", true},
        {U"Hola Mundo", true},
        {U"HOLA mUnDo Y \u00D1and\u00FA", true},
        {U"\u00D1ANDU", true},
        {todos, true},
        {U"\u00A1Hola! \u00BFqu\u00E9?", true},
        {U"\u00A1Hola! \u00BFque?", true},
        {U"hola\r\n", true},
        {U"hola\r\nadi\u00F3s", true},
        {U"hola\r\nadios", true},
        {U"\r\n", true},
        {U"\r\n\r\n", true},
        {U"a\rb", true},  // a lone CR inside the text has its own code
        {U"a\r\rb", true},
        {U"a\r\r\n", true},
        {U"hola\r", false},
        {U"a\r\r", false},
        {U"\r", false},
        {U"a\nb", false},
        {U"\n", false},
        {U"a\r\n\n", false},  // the second LF follows an LF
        {U"\nabc", false},
        {U"#", false},
        {U"a#b", false},
        {U"#abc", false},
        {U"abc#", false},
        {U"\u00E1", true},
        {U"x\u00C1", true},
        {U"caf\u00E9 con leche", true},
        {U"\u00E3", false},  // a with tilde is Portuguese, not folded
        {U"x\u00E7", false},
        {U"_", false},
        {U"a'b", false},
        {U"a\"b", false},
        {U"a\\b", false},
        {U"\u00E7", false},
        {U"tab\there", false},
        {std::u32string(U"a\0b", 3), false},
        {U"\u0161", false},       // low byte is "a"
        {U"\U00010061", false},  // low bits are "a"
        {U"\u00C9", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(legible(c.texto));
        EXPECT_EQ(verificaMensaje(c.texto), c.valido);
    }
}

TEST(VerificaMensaje, PrimerCaracterQueNoSePuedeOcultar) {
    const struct {
        std::u32string texto;
        size_t posicion;
    } casos[] = {
        {U"precio: 5\u20AC", 9},
        {U"\u00BFQu\u00E9 tal?", std::u32string::npos},
        {U"a\r\nb#c_", 4},     // CR LF is two characters
        {U"_a#", 0},
        {U"hola\r", 4},        // the CR that ends the text
        {U"a\r\n\nb", 3},    // the LF after a full CR LF
        {U"", std::u32string::npos},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(legible(c.texto));
        EXPECT_EQ(teselas::primerNoCodificable(c.texto), c.posicion);
    }
}

// Long runs of places with CR, LF, the terminator and places outside the table at
// any point, across groups of eight: the first refused one, as a place-by-place scan
// finds it.
TEST(VerificaMensaje, PrimerNoCodificableComoUnoAUno) {
    using teselas::kLugarCR, teselas::kLugarLF;
    auto referencia = [](const teselas::Mensaje::Lugares& l) {
        for (size_t i = 0; i < l.size(); ++i) {
            if (l[i] == kLugarCR) {
                if (i + 1 == l.size()) return i;
                if (l[i + 1] == kLugarLF) ++i;
            } else if (l[i] == kLugarLF || l[i] == teselas::kLugarTerminador || l[i] >= 64) {
                return i;
            }
        }
        return teselas::kTodoCodificable;
    };
    std::mt19937 azar(17);
    const uint8_t raros[] = {kLugarCR, kLugarLF, teselas::kLugarTerminador, 64, 0x7F, 0x80, teselas::kFueraDeTabla};
    for (int vuelta = 0; vuelta < 5000; ++vuelta) {
        // Around the groups of eight and of thirty-two.
        teselas::Mensaje::Lugares l(azar() % 100);
        for (auto& c : l) {
            c = static_cast<uint8_t>(azar() % 62);
            // CR LF pairs often, anything else now and then.
            if (azar() % 16 == 0) c = raros[azar() % std::size(raros)];
        }
        for (size_t i = 0; i + 1 < l.size(); ++i)
            if (azar() % 10 == 0) l[i] = kLugarCR, l[i + 1] = kLugarLF;
        const teselas::Mensaje m(l);
        ASSERT_EQ(teselas::primerNoCodificable(m), referencia(l)) << vuelta;
    }
}

}  // namespace
