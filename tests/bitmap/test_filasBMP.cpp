// Reading chosen rows of a 1-bit BMP by offset: row order, byte windows, palette,
// and what a file that does not hold the row gives.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/support/por_ruta.h"
#include "bitmap/cabecera.h"
#include "bitmap/filasBMP.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

using namespace teselas;
using namespace teselas::prueba;

namespace {

// A pattern where every byte of every row differs: bit x of the row y places from the top.
int patron(int32_t x, int64_t y) { return ((x * 7 + y * 13) % 11) < 4; }

uint8_t byteEsperado(int64_t columna, int64_t y, int32_t ancho) {
    uint8_t b = 0;
    for (int i = 0; i < 8; ++i) {
        const int64_t x = columna * 8 + i;
        if (x < ancho && patron(static_cast<int32_t>(x), y)) b |= 0x80 >> i;
    }
    return b;
}

TEST(FilasBMP, CualquierVentanaDeBytesEnAmbosOrdenes) {
    CarpetaTemporal dir;
    const int32_t ancho = 77, alto = 9;  // 10 byte columns, 12 stored with padding
    for (const bool deArribaAbajo : {false, true}) {
        SCOPED_TRACE(deArribaAbajo ? "top-down" : "bottom-up");
        OpcionesBMP o;
        o.ancho = ancho;
        o.alto = deArribaAbajo ? -alto : alto;
        o.valorRelleno = 0xFF;
        escribeArchivo(dir.archivo("f.bmp"), construyeBMP(o, [&](int32_t x, int32_t fila) {
                           return patron(x, deArribaAbajo ? fila : alto - 1 - fila);
                       }));
        const auto lector = LectorFilasBMP::abre(dir.archivo("f.bmp"));
        ASSERT_NE(lector, nullptr);
        EXPECT_EQ(lector->ancho(), ancho);
        EXPECT_EQ(lector->alto(), alto);
        struct Ventana {
            int64_t y, primerByte, bytes;
        };
        for (const Ventana v : {Ventana{0, 0, 10}, Ventana{8, 0, 10}, Ventana{4, 3, 5}, Ventana{2, 9, 1}}) {
            std::vector<uint8_t> leido(static_cast<size_t>(v.bytes), 0xAA);
            lector->leeFila(v.y, v.primerByte, v.bytes, leido.data());
            for (int64_t i = 0; i < v.bytes; ++i)
                EXPECT_EQ(leido[i], byteEsperado(v.primerByte + i, v.y, ancho)) << v.y << " " << v.primerByte + i;
        }
        // Past the picture's rows, and the padding bytes themselves, read as the
        // stored bytes or zeros, never as memory left over.
        std::vector<uint8_t> fuera(4, 0xAA);
        lector->leeFila(alto, 0, 4, fuera.data());
        EXPECT_EQ(fuera, std::vector<uint8_t>(4, 0));
        lector->leeFila(-1, 0, 4, fuera.data());
        EXPECT_EQ(fuera, std::vector<uint8_t>(4, 0));
        lector->leeFila(0, 12, 4, fuera.data());
        EXPECT_EQ(fuera, std::vector<uint8_t>(4, 0));
    }
}

// Which entry is white is the file's choice; OS/2 entries take 3 bytes, not 4.
TEST(FilasBMP, PaletaDelArchivo) {
    CarpetaTemporal dir;
    for (const uint32_t info : {40u, 12u})
        for (const bool invertida : {false, true}) {
            SCOPED_TRACE(testing::Message() << info << (invertida ? " invertida" : ""));
            OpcionesBMP o;
            o.tamanoInfo = info;
            o.paletaInvertida = invertida;
            escribeArchivo(dir.archivo("p.bmp"), construyeBMP(o, [](int32_t, int32_t) { return 0; }));
            const auto lector = LectorFilasBMP::abre(dir.archivo("p.bmp"));
            ASSERT_NE(lector, nullptr);
            EXPECT_EQ(lector->color(0), invertida ? 0xFFFFFFFFu : 0xFF000000u);
            EXPECT_EQ(lector->color(1), invertida ? 0xFF000000u : 0xFFFFFFFFu);
        }
}

// A header that promises more rows than the file holds: the missing rows read as
// zeros, and the rows that are there as they are.
TEST(FilasBMP, FilasQueElArchivoNoTiene) {
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.ancho = 8;
    o.alto = -2;  // top-down: the stored rows are the top ones
    auto bytes = construyeBMP(o, [](int32_t, int32_t) { return 1; });
    const int32_t promete = -1000000;
    for (int i = 0; i < 4; ++i) bytes[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(promete) >> (8 * i));
    escribeArchivo(dir.archivo("corto.bmp"), bytes);
    const auto lector = LectorFilasBMP::abre(dir.archivo("corto.bmp"));
    ASSERT_NE(lector, nullptr);
    EXPECT_EQ(lector->alto(), 1000000);
    uint8_t b = 0xAA;
    lector->leeFila(1, 0, 1, &b);
    EXPECT_EQ(b, 0xFF);
    lector->leeFila(2, 0, 1, &b);
    EXPECT_EQ(b, 0x00);
    lector->leeFila(999999, 0, 1, &b);
    EXPECT_EQ(b, 0x00);
}

TEST(FilasBMP, ArchivosQueNoSirven) {
    CarpetaTemporal dir;
    OpcionesBMP color;
    color.bitsPorPixel = 24;
    escribeArchivo(dir.archivo("color.bmp"), construyeBMP(color, [](int, int) { return 0; }));
    escribeArchivo(dir.archivo("corto.bmp"), {'B', 'M', 0});
    auto sinAncho = construyeBMP({}, [](int, int) { return 0; });
    for (int i = 18; i < 22; ++i) sinAncho[i] = 0;
    escribeArchivo(dir.archivo("sin-ancho.bmp"), sinAncho);
    for (const char* nombre : {"color.bmp", "corto.bmp", "sin-ancho.bmp", "no-existe.bmp"})
        EXPECT_EQ(LectorFilasBMP::abre(dir.archivo(nombre)), nullptr) << nombre;
}

// The views open every header the engine opens, whatever the size and row order,
// and those refused only for the memory cap: a header naming a huge picture over a
// tiny file costs nothing to open.
TEST(FilasBMP, LosMismosTamanosQueElMotor) {
    CarpetaTemporal dir;
    const struct {
        int32_t ancho, alto;
        bool abre;
    } casos[] = {
        {16777215, -256, true}, {40000, 16, true}, {16, -40000, true}, {65536, 65536, true},
        {2147483647, -16, true}, {1, INT32_MIN, true},
        {0, 8, false},          {-8, 8, false},    {8, 0, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.ancho) + " x " + std::to_string(c.alto));
        auto bytes = construyeBMP({}, [](int, int) { return 0; });
        for (int i = 0; i < 4; ++i) {
            bytes[18 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.ancho) >> (8 * i));
            bytes[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.alto) >> (8 * i));
        }
        const std::string ruta = dir.archivo("t.bmp");
        escribeArchivo(ruta, bytes);
        const ErrorBitmap estado = prueba::cabeceraDe(ruta).estado;
        EXPECT_EQ(estado == ErrorBitmap::Ninguno || estado == ErrorBitmap::DemasiadoGrande, c.abre);
        const auto lector = LectorFilasBMP::abre(ruta);
        ASSERT_EQ(lector != nullptr, c.abre);
        if (!lector) continue;
        EXPECT_EQ(lector->ancho(), c.ancho);
        EXPECT_EQ(lector->alto(), c.alto < 0 ? -int64_t{c.alto} : c.alto);
    }
}

}  // namespace
