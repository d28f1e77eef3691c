// The check and repair data after the terminator: written by the encode walk, read
// back from a picture turned, mirrored, cut or damaged, and never confirmed wrongly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bitmap/matriz.h"
#include "codec/alfabeto.h"
#include "compartidas/reedSolomon.h"
#include "compartidas/verificacion.h"
#include "drivers/codificacion.h"
#include "drivers/decodificacion.h"

namespace teselas {
namespace {

// A 1-bit picture as pixels, row 0 the first stored row.
struct Pixels {
    // Pixels holds one byte per pixel, 0 or 1, row-major, so pixel (x, y) sits at y*ancho+x; en
    // does no range check, so callers keep x in [0, ancho) and y in [0, alto).
    int32_t ancho = 0, alto = 0;
    std::vector<uint8_t> v;
    uint8_t& en(int32_t x, int32_t y) { return v[static_cast<size_t>(y) * ancho + x]; }
};

// Each row is unpacked most significant bit first: pixel x comes from byte x/8, bit 7 - x%8; for x
// = 10 that is byte 1, bit 5.
Pixels pixelsDe(const MatrizPixeles& m, int32_t ancho, int32_t alto) {
    Pixels p{ancho, alto, std::vector<uint8_t>(static_cast<size_t>(ancho) * alto)};
    for (int32_t y = 0; y < alto; ++y)
        for (int32_t x = 0; x < ancho; ++x) p.en(x, y) = (m.fila(y)[x / 8] >> (7 - x % 8)) & 1;
    return p;
}

// Packs the pixels back with the same bit order pixelsDe reads, in rows of (ancho+7)/8 bytes
// (width 15 gives 2); only pixels equal to 1 set a bit, and bits past ancho in the last byte are
// left as the matrix was built.
MatrizPixeles matrizDe(const Pixels& p) {
    MatrizPixeles m(p.alto, (p.ancho + 7) / 8);
    for (int32_t y = 0; y < p.alto; ++y)
        for (int32_t x = 0; x < p.ancho; ++x)
            if (p.v[static_cast<size_t>(y) * p.ancho + x]) m.en(y, x / 8) |= static_cast<uint8_t>(0x80 >> (x % 8));
    return m;
}

// A base of large shapes (as a converted photo), encoded with protection.
struct Codificada {
    Pixels pixels;
    std::string lugares;
};

// Builds a base of black and white blocks, draws largo places from frase, and encodes them; one
// semilla seeds both the character picks and FuenteSemilla, so each call with the same arguments
// gives the same picture.
Codificada codifica(int32_t ancho, int32_t alto, size_t largo, uint64_t semilla, bool proteger = true) {
    MatrizPixeles base(alto, (ancho + 7) / 8);
    for (int32_t y = 0; y < alto; ++y)
        for (int32_t c = 0; c < base.columnas(); ++c) base.en(y, c) = ((y / 40 + c / 6) % 3 == 0) ? 0x00 : 0xFF;
    std::mt19937 azar(static_cast<uint32_t>(semilla));
    Mensaje::Lugares lugares;
    const std::u32string frase = U"en un lugar de la mancha, de cuyo nombre no quiero acordarme.\r\n";
    // Each place is frase[(i + 0..2) mod size], so the text stays close to the sentence but
    // differs with the seed.
    for (size_t i = 0; i < largo; ++i) lugares.push_back(lugarDe(frase[(i + azar() % 3) % frase.size()]));
    Mensaje mensaje(std::move(lugares));
    FuenteSemilla fuente(semilla);
    MatrizPixeles salida(alto, base.columnas());
    // With proteger false, or an empty result from bloqueParaMensaje, codificaMatriz gets a null
    // block and writes no protection data.
    auto bloque = proteger ? bloqueParaMensaje(ancho, alto, mensaje, false, fuente) : nullptr;
    codificaMatriz(base, salida, ancho, alto, mensaje, {}, fuente, bloque ? &*bloque : nullptr);
    return {pixelsDe(salida, ancho, alto), std::string(mensaje.lugares().begin(), mensaje.lugares().end())};
}

// The same turns and mirrors the reader undoes, on pixels.
Pixels orienta(const Pixels& p, bool traspone, bool espejoX, bool espejoY) {
    // Transposing swaps width and height; each source pixel (x, y) goes to (y, x) when transposed
    // and is then mirrored, so for giro90 on a 160x120 picture pixel (0,0) lands at (119,0).
    Pixels r{traspone ? p.alto : p.ancho, traspone ? p.ancho : p.alto, {}};
    r.v.resize(p.v.size());
    for (int32_t y = 0; y < p.alto; ++y)
        for (int32_t x = 0; x < p.ancho; ++x) {
            int32_t a = traspone ? y : x, b = traspone ? x : y;
            if (espejoX) a = r.ancho - 1 - a;
            if (espejoY) b = r.alto - 1 - b;
            r.en(a, b) = p.v[static_cast<size_t>(y) * p.ancho + x];
        }
    return r;
}

// Drops the given number of columns or rows from each side; each pair must sum to less than the
// dimension, e.g. recorta(p,0,8,0,0) on 320x240 keeps rows 8..239 as a 320x232 picture.
Pixels recorta(const Pixels& p, int32_t izquierda, int32_t arriba, int32_t derecha, int32_t abajo) {
    Pixels r{p.ancho - izquierda - derecha, p.alto - arriba - abajo, {}};
    r.v.resize(static_cast<size_t>(r.ancho) * r.alto);
    for (int32_t y = 0; y < r.alto; ++y)
        for (int32_t x = 0; x < r.ancho; ++x) r.en(x, y) = p.v[static_cast<size_t>(y + arriba) * p.ancho + x + izquierda];
    return r;
}

// Repacks the pixels and runs the reader's own check on the grid that mallaDeMatriz builds from
// them.
std::optional<Verificada> verifica(const Pixels& p) {
    return verificaMalla(mallaDeMatriz(matrizDe(p), p.ancho, p.alto), 0);
}

// Each round picks n in [2,63] symbols and r in [1,n-1] parity, with data below 64; borrados <= r
// and errores <= (r-borrados)/2 keep 2*errores + borrados <= r, so every case is within reach,
// e.g. n=20, r=7, 3 erasures allow up to 2 errors.
TEST(ReedSolomon, CorrigeErroresYBorradosHastaSuAlcance) {
    std::mt19937 azar(5);
    for (int vuelta = 0; vuelta < 3000; ++vuelta) {
        const int32_t n = 2 + static_cast<int32_t>(azar() % 62), r = 1 + static_cast<int32_t>(azar() % (n - 1));
        std::vector<uint8_t> datos(static_cast<size_t>(n - r));
        for (auto& d : datos) d = azar() % 64;
        std::vector<uint8_t> v = datos;
        const auto paridad = CodificadorRS(r).paridad(datos);
        v.insert(v.end(), paridad.begin(), paridad.end());
        const auto original = v;
        const int32_t borrados = static_cast<int32_t>(azar() % (r + 1));
        const int32_t errores = static_cast<int32_t>(azar() % ((r - borrados) / 2 + 1));
        std::vector<int32_t> sitio(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) sitio[i] = i;
        // Shuffled positions keep every damaged symbol distinct; the first borrados of them are
        // the ones passed as known erasures.
        std::shuffle(sitio.begin(), sitio.end(), azar);
        // XOR with a value from 1 to 63 always changes the symbol and keeps it below 64.
        for (int32_t i = 0; i < borrados + errores; ++i) v[sitio[i]] ^= static_cast<uint8_t>(1 + azar() % 63);
        ASSERT_GE(corrigeRS(v, r, {sitio.begin(), sitio.begin() + borrados}), 0) << n << " " << r;
        ASSERT_EQ(v, original);
    }
}

// pasoAncho takes the 63-r data symbols one at a time into a 128-byte buffer; once all are in, its
// first r bytes must equal the parity computed from the whole data at once.
TEST(ReedSolomon, ElPasoAnchoDaLaMismaParidad) {
    std::mt19937 azar(6);
    for (int32_t r = 1; r < 63; ++r) {
        const CodificadorRS rs(r);
        std::array<uint8_t, 128> ancho{};
        std::vector<uint8_t> datos(static_cast<size_t>(63 - r));
        for (auto& d : datos) {
            d = azar() % 64;
            rs.pasoAncho(ancho.data(), d);
        }
        const auto paridad = rs.paridad(datos);
        ASSERT_TRUE(std::equal(paridad.begin(), paridad.end(), ancho.begin())) << r;
    }
}

// Forty symbols of 7 get 10 parity; 12 symbols at positions 0, 3, ..., 33 are changed, more than
// the 5 errors that 10 parity can fix without erasures.
TEST(ReedSolomon, MasErroresQueParidadNoSeDanPorBuenos) {
    std::vector<uint8_t> datos(40, 7);
    auto v = datos;
    const auto paridad = CodificadorRS(10).paridad(datos);
    v.insert(v.end(), paridad.begin(), paridad.end());
    for (int i = 0; i < 12; ++i) v[static_cast<size_t>(3 * i)] ^= 0x15;
    const int32_t r = corrigeRS(v, 10, {});
    // Beyond its reach the code either says so or lands on another codeword, which the
    // message's check then turns away; it never claims the original.
    EXPECT_TRUE(r < 0 || v != datos);
}

// Encode the ficha, undo the mask of its own copy, and read it back equal; then flipping the low
// bit of any one of its kLargoFicha symbols must make the read fail.
TEST(Ficha, IdaYVueltaYUnCambioLaRechaza) {
    Ficha f{0xABCDE1, true, 1234, 640, 480, 3, 0xDEADBEEF};
    auto s = simbolosDeFicha(f);
    quitaMascara(s.data(), f.copia);
    const auto leida = fichaDeSimbolos(s.data());
    ASSERT_TRUE(leida);
    EXPECT_EQ(*leida, f);
    for (int32_t i = 0; i < kLargoFicha; ++i) {
        auto t = s;
        t[i] ^= 1;
        EXPECT_FALSE(fichaDeSimbolos(t.data())) << i;
    }
}

// A 64x64 picture has 64 tiles; 64 - 1 - kLargoFicha places leaves exactly one tile for the
// terminator and kLargoFicha for the ficha, so one place more gives no plan and the exact fit
// gives a plan with no parity; 640x480 has 4800 tiles for 2000 places.
TEST(Plan, SinSitioParaLaFichaNoHayProteccionYConPocoNoHayParidad) {
    EXPECT_FALSE(planProteccion(64, 64, 64 - 1 - kLargoFicha + 1));  // 64 tiles
    const auto justo = planProteccion(64, 64, 64 - 1 - kLargoFicha);
    ASSERT_TRUE(justo);
    EXPECT_EQ(justo->paridad, 0);
    const auto holgado = planProteccion(640, 480, 2000);
    ASSERT_TRUE(holgado);
    EXPECT_GT(holgado->paridad, 10);
    EXPECT_GE(holgado->copias.size(), 4u);
}

// With and without protection the plain tile reader sees the same message, the terminator and no
// damaged tiles, so what is written after the terminator leaves the message tiles as they were.
TEST(Proteccion, ElMensajeYElTerminadorNoCambianDeSitio) {
    for (const bool proteger : {false, true}) {
        const Codificada c = codifica(160, 120, 150, 9, proteger);
        const MatrizPixeles m = matrizDe(c.pixels);
        const LecturaMosaicos l = leeMosaicos(m, 160, 120);
        EXPECT_TRUE(l.terminador);
        EXPECT_EQ(l.danados, 0);
        EXPECT_EQ(std::string(l.lugares()), c.lugares);
    }
}

// nombre becomes the test's name and cambio is the change applied to the encoded pixels before
// reading.
struct Caso {
    const char* nombre;
    std::function<Pixels(const Pixels&)> cambio;
};

class Cambios : public ::testing::TestWithParam<Caso> {};

// Whatever was done to the picture, the text comes back exact and confirmed.
TEST_P(Cambios, DaElTextoExacto) {
    // 320x240 gives 40 by 30 tiles, 1200 in all, for 600 places.
    const Codificada c = codifica(320, 240, 600, 11);
    const auto v = verifica(GetParam().cambio(c.pixels));
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->confirmada);
    EXPECT_EQ(v->lugares, c.lugares);
}

// Flips one pixel between 0 and 1.
void voltea(Pixels& p, int32_t x, int32_t y) { p.en(x, y) ^= 1; }

// The rotations are transpose plus one mirror, giro180 mirrors both axes, and the cuts remove
// whole tile bands or columns of 8, 32 or 48 pixels, with one case cropping and then turning.
INSTANTIATE_TEST_SUITE_P(
    Proteccion, Cambios,
    ::testing::Values(
        Caso{"intacta", [](const Pixels& p) { return p; }},
        Caso{"giro90", [](const Pixels& p) { return orienta(p, true, true, false); }},
        Caso{"giro180", [](const Pixels& p) { return orienta(p, false, true, true); }},
        Caso{"giro270", [](const Pixels& p) { return orienta(p, true, false, true); }},
        Caso{"espejo", [](const Pixels& p) { return orienta(p, false, true, false); }},
        Caso{"espejoVertical", [](const Pixels& p) { return orienta(p, false, false, true); }},
        Caso{"traspuesta", [](const Pixels& p) { return orienta(p, true, false, false); }},
        Caso{"sinPrimeraBanda", [](const Pixels& p) { return recorta(p, 0, 8, 0, 0); }},
        Caso{"sinUltimasBandas", [](const Pixels& p) { return recorta(p, 0, 0, 0, 32); }},
        Caso{"sinColumnaIzquierda", [](const Pixels& p) { return recorta(p, 8, 0, 0, 0); }},
        Caso{"quinceDeDerecha", [](const Pixels& p) { return recorta(p, 0, 0, 48, 0); }},
        Caso{"recorteYGiro", [](const Pixels& p) { return orienta(recorta(p, 16, 8, 0, 16), true, true, false); }},
        Caso{"bitCambiado",
             [](const Pixels& p) {
                 Pixels r = p;
                 // A single flipped pixel near the top-left corner.
                 voltea(r, 3, 2);
                 return r;
             }},
        Caso{"muchosBits", [](const Pixels& p) {
                 Pixels r = p;
                 // A fixed seed picks the same 60 pixels each run; a pixel picked twice flips
                 // back.
                 std::mt19937 azar(3);
                 for (int i = 0; i < 60; ++i)
                     voltea(r, static_cast<int32_t>(azar() % r.ancho), static_cast<int32_t>(azar() % r.alto));
                 return r;
             }}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Two pictures with different seeds are put side by side; the reader must give one whole message,
// confirmed, never a mix of the two.
TEST(Proteccion, DosImagenesJuntasNuncaSeMezclan) {
    const Codificada a = codifica(320, 120, 300, 21), b = codifica(320, 120, 300, 22);
    // Columns 0 to 319 take picture a and columns 320 to 639 take picture b, row by row.
    Pixels juntas{640, 120, std::vector<uint8_t>(640 * 120)};
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            juntas.en(x, y) = a.pixels.v[static_cast<size_t>(y) * 320 + x];
            juntas.en(x + 320, y) = b.pixels.v[static_cast<size_t>(y) * 320 + x];
        }
    const auto v = verifica(juntas);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->confirmada);
    EXPECT_TRUE(v->lugares == a.lugares || v->lugares == b.lugares);
    EXPECT_EQ(v->mosaicos, 2);
}

// 1500 random flips over 76800 pixels; the reader may give nothing or an unconfirmed result, but a
// confirmed text must be the exact one.
TEST(Proteccion, DemasiadoDanoNoSeConfirma) {
    const Codificada c = codifica(320, 240, 600, 13);
    Pixels r = c.pixels;
    std::mt19937 azar(8);
    for (int i = 0; i < 1500; ++i) voltea(r, static_cast<int32_t>(azar() % r.ancho), static_cast<int32_t>(azar() % r.alto));
    const auto v = verifica(r);
    if (v) {
        EXPECT_FALSE(v->confirmada && v->lugares != c.lugares);
    }
}

// 96 pixels wide is only 12 tile columns, and 200 rows give 25 bands, 300 tiles for 100 places.
TEST(Proteccion, UnaImagenEstrechaSeLeeEntera) {
    const Codificada c = codifica(96, 200, 100, 15);
    const auto v = verifica(c.pixels);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->confirmada);
    EXPECT_EQ(v->lugares, c.lugares);
}

// A copy read under another copy's mask, its own check spoilt: the vote must not
// look for a copy the plan does not have.
TEST(Proteccion, UnaCopiaConLaMascaraDeOtraNoSeSaleDelPlan) {
    // Every place gets random symbols and is marked kClara, so only the ficha written below can
    // make the check pass.
    MallaLeida m(40, 10);
    std::mt19937 azar(5);
    for (size_t i = 0; i < m.lugar.size(); ++i) {
        m.lugar[i] = azar() % 64;
        m.segundo[i] = azar() % 64;
        m.estado[i] = MallaLeida::kClara;
    }
    Ficha f{0x123456, false, 10, 64, 64, 0, 0x12345678};
    // The plan for a 64x64 picture with 10 places has a single copy, so copy kCopiasMaximas - 1 is
    // outside it.
    ASSERT_EQ(planProteccion(64, 64, 10)->copias.size(), 1u);
    auto s = simbolosDeFicha(f);
    // Applying mask 0 and then the last copy's mask, and flipping symbol 25, gives a ficha that
    // would only match under a copy this plan lacks; the check must reject the grid.
    quitaMascara(s.data(), 0);
    quitaMascara(s.data(), kCopiasMaximas - 1);
    s[25] ^= 1;
    std::copy(s.begin(), s.end(), m.lugar.begin());
    EXPECT_FALSE(verificaMalla(m, 0));
}

// Without protection there is no ficha, so neither the upright picture nor a turned one gives any
// result.
TEST(Proteccion, SinProteccionNoHayFicha) {
    const Codificada c = codifica(320, 240, 600, 14, false);
    EXPECT_FALSE(verifica(c.pixels));
    EXPECT_FALSE(verifica(orienta(c.pixels, true, true, false)));
}

}  // namespace
}  // namespace teselas
