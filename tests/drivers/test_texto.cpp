#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "codec/alfabeto.h"
#include "drivers/texto.h"
#include "textos/caracteres.h"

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

// Places back to UTF-8 and to UTF-16, against a place-by-place reference: one- and
// two-byte characters and CR LF pairs anywhere, across groups of eight and of
// thirty-two and stretch ends, with a CR at the end of a stretch whose LF is in the
// next one.
TEST(Texto, TextoDeLugaresComoUnoAUno) {
    auto referencia = [](std::string_view l, size_t desde, size_t hasta, bool lf) {
        std::u32string t;
        for (size_t i = desde; i < std::min(hasta, l.size()); ++i) {
            const uint8_t p = static_cast<uint8_t>(l[i]) & 63;
            if (lf && p == kLugarCR && i + 1 < l.size() && static_cast<uint8_t>(l[i + 1]) == kLugarLF) continue;
            t.push_back(Alfabeto[p]);
        }
        return t;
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
            ASSERT_EQ(hecho, aUtf8(referencia(lugares, desde, hasta, lf))) << vuelta << (lf ? " lf" : "");

            std::u16string unidades(lugares.size(), u'\0');
            unidades.resize(utf16DeLugares(lugares, lf, unidades.data()));
            const std::u32string esperado = referencia(lugares, 0, lugares.size(), lf);
            ASSERT_EQ(unidades, std::u16string(esperado.begin(), esperado.end())) << vuelta << (lf ? " lf" : "");
        }
    }
}

namespace {

struct Veredicto {
    ErrorOrden rechazo = ErrorOrden::Ninguno;
    char32_t invalido = 0;
    size_t posicion = 0;
    Mensaje mensaje;
    bool operator==(const Veredicto&) const = default;
};

// The text given in pieces cut at `cortes` (byte offsets, in order); the reading
// stops as soon as a piece is refused, as teselas-cli's does.
Veredicto lee(const std::string& texto, int64_t limite, bool marca, const std::vector<size_t>& cortes = {}) {
    LectorMensaje lector(limite, marca);
    size_t desde = 0;
    bool sigue = true;
    for (size_t hasta : cortes) {
        sigue = lector.anade(std::string_view(texto).substr(desde, hasta - desde));
        desde = hasta;
        if (!sigue) break;
    }
    if (sigue && lector.anade(std::string_view(texto).substr(desde))) lector.termina();
    Veredicto v{lector.rechazo(), 0, 0, {}};
    if (v.rechazo == ErrorOrden::CaracterInvalido) v.invalido = lector.invalido(), v.posicion = lector.posicion();
    if (v.rechazo == ErrorOrden::Ninguno) v.mensaje = lector.mensaje();
    return v;
}

}  // namespace

// The reader stops at the first fault it meets: a character that cannot be hidden,
// or the first place past the limit; a CR is only known to end the text at the end.
TEST(LectorMensaje, VeredictoYPosicion) {
    const ErrorOrden bien = ErrorOrden::Ninguno, mal = ErrorOrden::CaracterInvalido, largo = ErrorOrden::NoCabe;
    const struct {
        std::string texto;
        int64_t limite;
        bool marca;
        ErrorOrden rechazo;
        char32_t invalido;
        size_t posicion;
    } casos[] = {
        {"hola", 4, false, bien, 0, 0},
        {"hola", 3, false, largo, 0, 0},
        {"a\nb", 3, false, largo, 0, 0},         // the break takes two places
        {"a\nb", 4, false, bien, 0, 0},
        {"a\rb", 3, false, bien, 0, 0},          // a lone CR inside the text is hidden as it is
        {"abc\r", 9, false, mal, U'\r', 3},
        {"ab\xE2\x82\xAC" "c", 9, false, mal, U'\u20AC', 2},
        {"x\ny€", 9, false, mal, U'\u20AC', 4},  // counted after the break's two places
        {"con # dentro", 99, false, mal, U'#', 4},
        {"ab\xC3", 9, false, mal, U'\uFFFD', 2},  // a sequence cut by the end of the text
        {"\xEF\xBB\xBFhola", 4, true, bien, 0, 0},
        {"\xEF\xBB\xBFhola", 9, false, mal, U'\uFEFF', 0},  // a mark only where one is skipped
        {"h\xEF\xBB\xBF", 9, true, mal, U'\uFEFF', 1},      // and only at the start
        {"abcd\xE2\x82\xAC", 3, false, largo, 0, 0},        // the limit comes first
        {"ab\xE2\x82\xAC" "cdef", 3, false, mal, U'\u20AC', 2},
        {"", 0, false, bien, 0, 0},
        {"a", -5, false, largo, 0, 0},  // a passphrase's symbols alone do not fit
        {std::string("\0a", 2), 9, false, mal, U'\0', 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::PrintToString(c.texto));
        const Veredicto v = lee(c.texto, c.limite, c.marca);
        EXPECT_EQ(v.rechazo, c.rechazo);
        EXPECT_EQ(v.invalido, c.invalido);
        EXPECT_EQ(v.posicion, c.posicion);
        const std::string sinMarca = c.marca && c.texto.rfind("\xEF\xBB\xBF", 0) == 0 ? c.texto.substr(3) : c.texto;
        if (c.rechazo == bien) {
            EXPECT_EQ(v.mensaje, mensajeDesdeUtf8(sinMarca));
        }
        // Where the text fits, the window's whole-text check says the same.
        if (c.rechazo == mal) {
            EXPECT_EQ(explicaCaracterInvalido(v.invalido, v.posicion),
                      explicaRechazo(ErrorOrden::CaracterInvalido, desdeUtf8(sinMarca)));
        }
        // Any cut into pieces gives the same verdict: one cut anywhere, and one byte a piece.
        for (size_t corte = 0; corte <= c.texto.size(); ++corte)
            EXPECT_EQ(lee(c.texto, c.limite, c.marca, {corte}), v) << "cortado en " << corte;
        std::vector<size_t> bytes;
        for (size_t i = 1; i < c.texto.size(); ++i) bytes.push_back(i);
        EXPECT_EQ(lee(c.texto, c.limite, c.marca, bytes), v);
    }
}

// The reading stops with the piece that holds the fault: nothing after it is asked for.
TEST(LectorMensaje, DejaDeLeerEnElFallo) {
    const struct {
        std::string texto;
        int64_t limite;
        size_t piezas;  // one-byte pieces taken, the refused one included
    } casos[] = {
        {"\x01" + std::string(1000, 'a'), 100000, 1},
        {"ab\xE2\x82\xAC" + std::string(1000, 'a'), 100000, 5},  // the third byte ends the euro
        {std::string(1000, 'a'), 10, 11},
    };
    for (const auto& c : casos) {
        LectorMensaje lector(c.limite, false);
        size_t tomadas = 0;
        for (char b : c.texto) {
            ++tomadas;
            if (!lector.anade(std::string_view(&b, 1))) break;
        }
        EXPECT_EQ(tomadas, c.piezas);
        EXPECT_NE(lector.rechazo(), ErrorOrden::Ninguno);
        EXPECT_FALSE(lector.anade("a"));
    }
}

// Long plain runs are read eight or thirty-two bytes at a time, pieces of one byte
// never are: both give the same verdict, whatever stops a run ("#", a line feed, a
// byte outside ASCII, a character outside the table, the limit) and wherever it falls
// in a group.
TEST(LectorMensaje, DeGolpeComoByteAByte) {
    std::mt19937 azar(21);
    const char* raros[] = {"#", "\n", "\r\n", "ñ", "\xC3", "~", "_", "\t"};
    for (int vuelta = 0; vuelta < 1500; ++vuelta) {
        std::string texto;
        const size_t largo = azar() % 140;
        const unsigned frecuencia = 2 + azar() % 30;
        while (texto.size() < largo) {
            if (azar() % frecuencia == 0) texto += raros[azar() % std::size(raros)];
            else texto += "abcdefghijklmnopqrstuvwxyz0123456789 ,.;:?!"[azar() % 43];
        }
        const int64_t limite = azar() % 4 == 0 ? static_cast<int64_t>(azar() % 60) : 1000;
        std::vector<size_t> bytes;
        for (size_t i = 1; i < texto.size(); ++i) bytes.push_back(i);
        SCOPED_TRACE(texto);
        ASSERT_EQ(lee(texto, limite, false), lee(texto, limite, false, bytes)) << vuelta << " limite " << limite;
    }
}
