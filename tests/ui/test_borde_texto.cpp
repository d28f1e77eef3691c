// The text crossing between the boxes and the engine: line breaks, characters beyond
// 16 bits and broken halves of a pair.
#include <gtest/gtest.h>

#include "codec/alfabeto.h"
#include "ui/bordeTexto.h"

namespace teselas {
namespace {

// One code point above U+FFFF, which a QString holds as two UTF-16 units; the cases expect it to
// make a single place.
const QString kPar = QStringLiteral("\U0001F600");
// A lone high surrogate: the first half of a pair with nothing after it.
const QChar kMitad(0xD800);

// As the cases require, a line break becomes CR then LF, a CR LF stays two places without
// doubling, and a whole pair or a stray half becomes one kFueraDeTabla place.
TEST(BordeTexto, DelTextoAlMensaje) {
    struct Caso {
        const char* nombre;
        QString texto;
        Mensaje::Lugares lugares;
    };
    const uint8_t a = lugarDe(U'a'), b = lugarDe(U'b');
    const Caso casos[] = {
        {"LfGanaCr", QStringLiteral("a\nb"), {a, kLugarCR, kLugarLF, b}},
        {"CrLfSeQueda", QStringLiteral("a\r\nb"), {a, kLugarCR, kLugarLF, b}},
        {"CrSolo", QStringLiteral("a\r"), {a, kLugarCR}},
        {"SaltoAlEmpezar", QStringLiteral("\n"), {kLugarCR, kLugarLF}},
        {"ParEsUnCaracter", QStringLiteral("a") + kPar, {a, kFueraDeTabla}},
        {"MitadAlFinal", QStringLiteral("a") + kMitad, {a, kFueraDeTabla}},
        {"MitadAntesDeSalto", QString(kMitad) + QStringLiteral("\nb"), {kFueraDeTabla, kLugarCR, kLugarLF, b}},
        {"Vacio", QString(), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(mensajeDesdeTexto(c.texto).lugares(), c.lugares);
        // longitudMensaje counts places, not UTF-16 units: a, LF, b is three units but four
        // places, and a then kPar is three units but two places.
        EXPECT_EQ(longitudMensaje(c.texto), static_cast<qint64>(c.lugares.size()));
    }
}

// The other way, CR LF becomes LF and a lone CR is kept: in CR CR LF the first CR stands alone and
// the pair after it turns into LF, giving CR LF.
TEST(BordeTexto, DelMensajeAlTexto) {
    struct Caso {
        const char* nombre;
        std::u32string leido;
        QString texto;
    };
    const Caso casos[] = {
        {"CrLfEsUnSalto", U"a\r\nb\r\n", QStringLiteral("a\nb\n")},
        {"CrSoloSeQueda", U"a\rb\r", QStringLiteral("a\rb\r")},
        {"CrAntesDeCrLf", U"\r\r\n", QStringLiteral("\r\n")},
        {"MasAllaDe16Bits", U"a\U0001F600", QStringLiteral("a") + kPar},
        {"Vacio", U"", QString()},
        {"SinRetornosNiPares", U"\u00BFhola, ma\u00F1ana?\n", QStringLiteral("¿hola, mañana?\n")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(textoDesdeMensaje(c.leido), c.texto);
    }
}

}  // namespace
}  // namespace teselas
