// The decode and check walks read every tile as the reference reader does, and the
// encode walk is defined for any message.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bitmap/matriz.h"
#include "codec/alfabeto.h"
#include "codec/mensaje.h"
#include "codec/mosaico.h"
#include "codec/relleno.h"
#include "codec/simbolo.h"
#include "drivers/codificacion.h"
#include "drivers/decodificacion.h"
#include "drivers/examen.h"

using namespace teselas;

namespace {

// Decode and check read tile by tile with the reference reader: the simplest walk.
struct UnoAUno {
    std::string lugares;
    bool terminador = false, sinSimbolo = false;
    int64_t danados = 0;
    Examen examen;
};

UnoAUno leeUnoAUno(const MatrizPixeles& m, int32_t ancho, int32_t alto) {
    UnoAUno r;
    bool leyendo = true;
    int32_t lugar = kSinLugar;
    int64_t indice = 0;
    for (int32_t b = 0; b < alto / 8; ++b)
        for (int32_t c = 0; c < ancho / 8; ++c, ++indice) {
            Mosaico t;
            cortaMosaico(m, 8 * b, c, t);
            const LecturaSimbolo l = leeSimbolo(t);
            if (l.sano) ++r.examen.mosaicosValidos;
            else if (r.examen.primerInvalido < 0) r.examen.primerInvalido = indice;
            if (!leyendo) continue;
            if (!l.sano) ++r.danados;
            if (!l.simbolo) {
                r.sinSimbolo = true;
                leyendo = false;
                continue;
            }
            lugar = l.lugar(lugar);
            if (lugar == kSinLugar) continue;
            if (lugar == kLugarTerminador) {
                r.terminador = true;
                r.examen.posicionTerminador = indice;
                leyendo = false;
                continue;
            }
            r.lugares += static_cast<char>(lugar);
        }
    r.examen.mosaicosCompletos = indice;
    r.examen.danadosAntes = r.danados;
    return r;
}

// Tiles a walk may meet: damaged in each way the reader tells apart.
constexpr uint64_t kDanados[] = {
    0, ~uint64_t{0},                                 // no symbol
    0x0000000000008100ull, ~0x0000000000008100ull,   // a row with two odd pixels
    0x0000800000000400ull,                           // two rows with one each
    0x00000000FF000000ull,                           // a whole row
    0xFFFFFFFF00000000ull,                           // half and half
};

// A matrix of `filas` rows and `columnas` byte columns, its tiles mostly sound,
// with now and then a terminator or a damaged tile; rows from `ceros` on are the
// zeros the file never filled.
MatrizPixeles matriz(std::mt19937_64& azar, int32_t filas, int32_t columnas, int32_t ceros) {
    MatrizPixeles m(filas, columnas);
    const uint64_t raro = azar() % 400 + 1;  // how rare the odd tiles are in this one
    for (int32_t b = 0; 8 * b < filas; ++b)
        for (int32_t c = 0; c < columnas; ++c) {
            uint64_t w = palabraSimbolo(static_cast<uint8_t>(azar() % 64), 8, static_cast<int16_t>(azar() & 1));
            if (azar() % raro == 0) w = kDanados[azar() % std::size(kDanados)];
            else if (azar() % (4 * raro) == 0) w = palabraSimbolo(kLugarTerminador, 8, 1);
            for (int32_t k = 0; k < 8 && 8 * b + k < filas; ++k)
                m(8 * b + k, c) = 8 * b + k < ceros ? static_cast<uint8_t>(w >> (8 * k)) : 0;
        }
    m.marcaCerosDesde(ceros);
    return m;
}

TEST(Lector, DecodeYCheckLeenComoLaReferenciaMosaicoAMosaico) {
    std::mt19937_64 azar(21);
    for (int vuelta = 0; vuelta < 600; ++vuelta) {
        // Widths across the groups of 8 and 16 tiles; now and then a matrix shorter or
        // narrower than the image (tiles cut short), or one that ends in zeros.
        const auto columnas = static_cast<int32_t>(1 + azar() % 40);
        const auto bandas = static_cast<int32_t>(1 + azar() % 4);
        const int32_t ancho = 8 * columnas - static_cast<int32_t>(azar() % 8);
        const int32_t alto = 8 * bandas + static_cast<int32_t>(azar() % 8);
        int32_t filas = alto;
        if (vuelta % 5 == 1) filas = alto - static_cast<int32_t>(1 + azar() % 12);
        filas = std::max(filas, 1);
        const int32_t ceros = vuelta % 7 == 2 ? static_cast<int32_t>(azar() % (filas + 1)) : filas;
        const MatrizPixeles m = matriz(azar, filas, columnas, ceros);
        SCOPED_TRACE(testing::Message() << "vuelta " << vuelta << ": " << ancho << "x" << alto << ", " << filas
                                        << " filas, ceros desde " << ceros);

        const UnoAUno debe = leeUnoAUno(m, ancho, alto);
        const LecturaMosaicos leido = leeMosaicos(m, ancho, alto);
        EXPECT_EQ(leido.lugares(), debe.lugares);
        EXPECT_EQ(leido.terminador, debe.terminador);
        EXPECT_EQ(leido.error == ErrorOrden::SinMensaje, debe.sinSimbolo);
        EXPECT_EQ(leido.danados, debe.danados);

        const Examen e = examinaMatriz(m, ancho, alto);
        EXPECT_EQ(e.mosaicosCompletos, debe.examen.mosaicosCompletos);
        EXPECT_EQ(e.mosaicosValidos, debe.examen.mosaicosValidos);
        EXPECT_EQ(e.primerInvalido, debe.examen.primerInvalido);
        EXPECT_EQ(e.posicionTerminador, debe.examen.posicionTerminador);
        EXPECT_EQ(e.danadosAntes, debe.examen.danadosAntes);
        if (HasFailure()) break;
    }
}

// A row with several odd pixels keeps the column of the place read before it, also
// when that place came from a run of sound tiles read at once.
TEST(Lector, LaColumnaSeLlevaTrasUnaTiradaDeSanos) {
    MatrizPixeles m(8, 24);
    for (int32_t c = 0; c < 24; ++c) {
        const uint64_t w = c == 17 ? 0x0000000000180000ull  // row 2, two odd pixels
                                   : palabraSimbolo(static_cast<uint8_t>(c == 16 ? 13 : c % 8), 8, 0);
        for (int32_t k = 0; k < 8; ++k) m(k, c) = static_cast<uint8_t>(w >> (8 * k));
    }
    const LecturaMosaicos leido = leeMosaicos(m, 8 * 24, 8);
    ASSERT_EQ(leido.lugares().size(), 24u);
    EXPECT_EQ(static_cast<uint8_t>(leido.lugares()[16]), 13);
    EXPECT_EQ(static_cast<uint8_t>(leido.lugares()[17]), 2 * 8 + 13 % 8);
    EXPECT_EQ(leido.danados, 1);
}

// A message place outside the table (as kFueraDeTabla, or any above 63) keeps the
// code before it; before any, the tile gets no odd pixel and decode finds no message.
TEST(Lector, CodificarUnLugarFueraDeLaTablaEstaDefinido) {
    const struct {
        const char* nombre;
        Mensaje::Lugares lugares;
        std::u32string leido;  // what decode gives
        bool sinMensaje;
    } casos[] = {
        {"primero_fuera", {kFueraDeTabla, 0, 1}, U"", true},
        {"primero_64", {64, 0, 1}, U"", true},
        {"en_medio", {1, kFueraDeTabla, 2}, U"bbc", false},
        {"en_medio_200", {1, 200, 2}, U"bbc", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        MatrizPixeles m(8, 8);
        FuenteSemilla fuente(1);
        codificaMatriz(m, m, 64, 8, Mensaje(c.lugares), {}, fuente);
        if (c.sinMensaje) {
            for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(m(k, 0), 0) << "row " << k;
        }
        const ResultadoDecodificacion r = decodificaMatriz(m, 64, 8);
        EXPECT_EQ(r.error == ErrorOrden::SinMensaje, c.sinMensaje);
        EXPECT_EQ(r.mensaje, c.leido);
    }
}

}  // namespace
