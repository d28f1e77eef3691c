// The passphrase layer on symbol values: the fixed vector, and every way a sealed
// message is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

#include "clave/sellado.h"
#include "clave/valores.h"
#include "codec/alfabeto.h"

using namespace teselas;

namespace {

// Maps each character to its table value; the EXPECT reports the code point of any character the
// table lacks.
std::vector<uint8_t> valores(const std::u32string& texto) {
    std::vector<uint8_t> v;
    for (char32_t c : texto) {
        const int x = valorDeCaracter(c);
        EXPECT_GE(x, 0) << static_cast<uint32_t>(c);
        v.push_back(static_cast<uint8_t>(x));
    }
    return v;
}

std::u32string texto(const std::vector<uint8_t>& v) {
    std::u32string t;
    for (uint8_t x : v) t += caracterDeValor(x);
    return t;
}

// Makes a salt source that fills the salt with consecutive bytes from `primero` (with primero 0:
// 0, 1, 2, …), so a sealed result can be compared against a fixed vector.
FuenteSal salFija(uint8_t primero) {
    return [primero](std::span<uint8_t, kBytesSal> sal) {
        std::iota(sal.begin(), sal.end(), primero);
    };
}

// Built once on the first call and shared by every test that seals or opens the fixed vector.
const Clave& claveVector() {
    static const Clave clave("caballo grapa batería");
    return clave;
}

const std::u32string kMensajeVector = U"nos vemos a las 10, \u00BFvale?\r\n\u00A1hasta luego!";
const std::u32string kSelladoVector =
    U"aaauy$-\u00A1r28\u00BF-&\u00BFd7f\u00A1w\u00BFj*\r!l]g<8\u00BFw2:=! jg**<o@;0.s "
    U"v)>?,q\u00A1(jy\u00BF%>wy:d\nm\r4\u00F1";

// The terminator has no value; every other character of the alphabet takes the next value in
// order, so the values run from 0 to 62, 63 in all.
TEST(Valores, LaTablaSinTerminadorEnOrden) {
    int v = 0;
    for (char32_t c : Alfabeto) {
        if (c == kTerminador) {
            EXPECT_EQ(valorDeCaracter(c), -1);
            continue;
        }
        EXPECT_EQ(valorDeCaracter(c), v);
        EXPECT_EQ(caracterDeValor(static_cast<uint8_t>(v)), c);
        ++v;
    }
    EXPECT_EQ(v, 63);
    EXPECT_EQ(valorDeCaracter(U'A'), -1);  // not folded here
}

// The 41 message values plus 30 sealing symbols give the 71 of the fixed sealed text; opening must
// give back exactly the message.
TEST(Sellado, VectorFijo) {
    const auto plano = valores(kMensajeVector);
    ASSERT_EQ(plano.size(), 41u);
    const auto sellado = sella(plano, claveVector(), salFija(0));
    ASSERT_EQ(kSelladoVector.size(), 71u);
    EXPECT_EQ(texto(sellado), kSelladoVector);

    const auto abierto = abre(valores(kSelladoVector), claveVector());
    ASSERT_TRUE(abierto.has_value());
    EXPECT_EQ(texto(*abierto), kMensajeVector);
}

TEST(Sellado, IdaYVueltaConSalDelSistema) {
    // Every value, and a message long enough to need several key stream blocks.
    std::vector<uint8_t> plano(10000);
    for (size_t i = 0; i < plano.size(); ++i) plano[i] = static_cast<uint8_t>(i * 7 % 63);
    const Clave clave("ñandú");
    const auto a = sella(plano, clave);
    const auto b = sella(plano, clave);
    ASSERT_EQ(a.size(), plano.size() + kSimbolosClave);
    EXPECT_NE(a, b);  // fresh salt each time
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](uint8_t v) { return v < 63; }));
    EXPECT_EQ(abre(a, clave), plano);
    EXPECT_EQ(abre(b, clave), plano);
}

// With nothing to seal, only the 22 salt digits and the 8 tag symbols remain, and opening yields
// an empty message rather than a refusal.
TEST(Sellado, MensajeVacioSoloSalYEtiqueta) {
    const Clave clave("x");
    const auto s = sella({}, clave, salFija(9));
    EXPECT_EQ(s.size(), kSimbolosClave);
    const auto a = abre(s, clave);
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(a->empty());
}

// The 71 symbols of the fixed vector run: salt at 0 to 21, cipher text at 22 to 62, tag at 63 to
// 70.
TEST(Apertura, RechazaLoQueNoCuadra) {
    const auto bueno = valores(kSelladoVector);
    struct Caso {
        const char* nombre;
        std::vector<uint8_t> leidos;
        std::string clave;
    };
    // Adding one modulo 63 keeps the symbol a valid value, so only the tag check can notice the
    // change.
    auto cambia = [&](size_t i) {
        auto v = bueno;
        v[i] = static_cast<uint8_t>((v[i] + 1) % 63);
        return v;
    };
    // Indices 5, 40 and 70 land in the salt, the cipher text and the tag; 29 symbols is one short
    // of the 30 that salt and tag need.
    const Caso casos[] = {
        {"clave distinta", bueno, "caballo grapa bateria"},
        {"clave sin plegar", bueno, "Caballo grapa batería"},
        {"clave vacía", bueno, ""},
        {"sal cambiada", cambia(5), "caballo grapa batería"},
        {"mensaje cambiado", cambia(40), "caballo grapa batería"},
        {"etiqueta cambiada", cambia(70), "caballo grapa batería"},
        {"un símbolo de menos", std::vector<uint8_t>(bueno.begin(), bueno.end() - 1),
         "caballo grapa batería"},
        {"29 símbolos", std::vector<uint8_t>(bueno.begin(), bueno.begin() + 29), "caballo grapa batería"},
        {"nada", {}, "caballo grapa batería"},
        {"valor fuera de la tabla", [&] { auto v = bueno; v[30] = 63; return v; }(),
         "caballo grapa batería"},
    };
    for (const auto& c : casos) EXPECT_FALSE(abre(c.leidos, Clave(c.clave)).has_value()) << c.nombre;
}

TEST(Sal, VeintidosDigitosYElLimite) {
    std::array<uint8_t, kBytesSal> ceros{}, unos;
    unos.fill(0xFF);
    EXPECT_EQ(digitosDeSal(ceros), std::vector<uint8_t>(22, 0));
    for (const auto& sal : {ceros, unos}) EXPECT_EQ(salDeDigitos(digitosDeSal(sal)), sal);

    // 2^128 - 1 is the largest salt; one more is refused, and so is the largest 22 digits.
    auto digitos = digitosDeSal(unos);
    // Adds one to the digits as a base-63 number, last digit least significant: each 62 wraps to 0
    // and carries left, giving the digits of 2^128.
    for (size_t i = digitos.size(); i-- > 0;) {
        if (++digitos[i] < 63) break;
        digitos[i] = 0;
    }
    EXPECT_FALSE(salDeDigitos(digitos).has_value());
    // Twenty-two digits of 62 stand for 63^22 - 1, which passes 2^128 (63^22 is about 2^131.5); 21
    // digits are refused for their length alone.
    EXPECT_FALSE(salDeDigitos(std::vector<uint8_t>(22, 62)).has_value());
    EXPECT_FALSE(salDeDigitos(std::vector<uint8_t>(21, 0)).has_value());
}

TEST(Apertura, SalFueraDeRangoConEtiquetaValida) {
    // A tag computed correctly over out-of-range salt digits is still refused: the salt
    // is refused before any key is derived.
    std::vector<uint8_t> leidos(22, 62);
    // Twenty-two salt digits and eight tag symbols make the shortest length accepted, so only the
    // salt's range can refuse it.
    leidos.insert(leidos.end(), 8, 0);
    EXPECT_FALSE(abre(leidos, claveVector()).has_value());
}

// Equal text gives equal passphrases; a passphrase built by capacity, raw write and fixed length
// compares equal to one built from text.
TEST(Clave, MemoriaSeguraYComparacion) {
    Clave a("abc"), b("abc"), c("abd"), vacia;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(vacia.vacia());
    Clave d = Clave::conCapacidad(8);
    std::memcpy(d.escribible(), "abc", 3);
    d.fijaLongitud(3);
    EXPECT_TRUE(d == a);
    Clave e = std::move(d);
    EXPECT_EQ(e.texto(), "abc");
    // Moving, by construction or assignment, leaves the source empty.
    EXPECT_TRUE(d.vacia()) << "a moved-from passphrase is empty, not a dangling view";
    d = std::move(e);
    EXPECT_EQ(d.texto(), "abc");
    EXPECT_TRUE(e.vacia());
}

}  // namespace

TEST(Sellado, LasDudasProbadasAbrenLoQueUnValorCambiadoCerraba) {
    const std::vector<uint8_t> plano = valores(kMensajeVector);
    const std::vector<uint8_t> sellado = sella(plano, claveVector(), salFija(1));
    auto cambia = [](uint8_t v) { return static_cast<uint8_t>((v + 1) % kNumValores); };
    // One doubtful value in the salt, one in the cipher text, one in the tag.
    const size_t enSal = 3, enCifrado = kDigitosSal + 5, enEtiqueta = sellado.size() - 2;
    std::vector<uint8_t> leidos = sellado;
    for (const size_t i : {enSal, enCifrado, enEtiqueta}) leidos[i] = cambia(sellado[i]);
    EXPECT_FALSE(abre(leidos, claveVector()));
    // The right values among wrong alternatives of sound ones.
    const std::vector<Duda> dudas{{kDigitosSal + 1, cambia(sellado[kDigitosSal + 1])},
                                  {enCifrado, sellado[enCifrado]},
                                  {enSal, sellado[enSal]},
                                  {enEtiqueta, sellado[enEtiqueta]},
                                  {kDigitosSal + 9, cambia(sellado[kDigitosSal + 9])}};
    const auto abierto = abreConDudas(leidos, dudas, claveVector());
    ASSERT_TRUE(abierto);
    EXPECT_EQ(texto(*abierto), kMensajeVector);
    // Nothing to try, or only wrong alternatives: still refused; a wrong passphrase too.
    EXPECT_FALSE(abreConDudas(leidos, {}, claveVector()));
    // The alternative here is two steps off the sealed value, so no choice among the doubts
    // repairs it.
    EXPECT_FALSE(abreConDudas(leidos, std::vector<Duda>{{enCifrado, cambia(leidos[enCifrado])}}, claveVector()));
    EXPECT_FALSE(abreConDudas(leidos, dudas, Clave("otra clave")));
    // Sound values open without any doubt tried.
    EXPECT_TRUE(abreConDudas(sellado, dudas, claveVector()));
}

TEST(Sellado, LasDudasTienenUnLimite) {
    const std::vector<uint8_t> sellado = sella(valores(kMensajeVector), claveVector(), salFija(1));
    std::vector<uint8_t> leidos = sellado;
    std::vector<Duda> dudas;
    // Eleven doubtful values past the salt: the last is beyond what is tried.
    for (size_t k = 0; k < 11; ++k) {
        const size_t i = kDigitosSal + k;
        leidos[i] = static_cast<uint8_t>((sellado[i] + 1) % kNumValores);
        dudas.push_back({i, sellado[i]});
    }
    EXPECT_FALSE(abreConDudas(leidos, dudas, claveVector()));
    // Restoring the eleventh value leaves ten doubts to undo, and that many are still tried.
    leidos[kDigitosSal + 10] = sellado[kDigitosSal + 10];
    EXPECT_TRUE(abreConDudas(leidos, dudas, claveVector()));
}
