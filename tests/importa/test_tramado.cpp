// From gray to one bit: the plain threshold, and error diffusion that keeps the
// picture's tones at least as well as ImageMagick's on the same photo.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "importa/conversion.h"
#include "importa/gris.h"
#include "importa/tramado.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/imagemagick.h"

namespace teselas {
namespace {

// Values given in 8 bits, stored in 16 as leeImagen does.
ImagenGris gris(int32_t ancho, int32_t alto, uint8_t (*valor)(int32_t, int32_t)) {
    // Each 8-bit value is multiplied by 257, so 0..255 maps onto the full 16-bit range: 255
    // becomes 65535 and 128 becomes 32896.
    ImagenGris g;
    g.ancho = ancho;
    g.alto = alto;
    for (int32_t y = 0; y < alto; ++y)
        for (int32_t x = 0; x < ancho; ++x) g.gris.push_back(valor(x, y) * 257);
    return g;
}

// Pixel (x, y) counted from the top, as a person sees it: 1 white.
int bit(const MatrizPixeles& m, int32_t x, int32_t y) {
    // Matrix row 0 is the bottom picture row, so y is flipped first. Then x >> 3 picks the byte
    // and 7 - (x & 7) the bit, leftmost pixel in the high bit: x = 10 reads byte 1 shifted right
    // by 5.
    return (m(m.filas() - 1 - y, x >> 3) >> (7 - (x & 7))) & 1;
}

using Plano = std::vector<double>;  // 0..1, row-major, top row first

// Gaussian blur, sigma 2, edges clamped.
Plano desenfoca(const Plano& p, int32_t ancho, int32_t alto) {
    // A radius of 6 is three sigmas, past which the weights are negligible.
    constexpr int kRadio = 6;
    double nucleo[2 * kRadio + 1], suma = 0;
    // exp(-k² / 8) is the Gaussian exp(-k² / (2σ²)) with σ = 2.
    for (int k = -kRadio; k <= kRadio; ++k) suma += nucleo[k + kRadio] = std::exp(-k * k / 8.0);
    // Normalising the weights to sum 1 keeps a flat plane unchanged, edges included.
    for (double& v : nucleo) v /= suma;
    // One 1-D pass along rows or columns. Running it horizontally and then vertically gives the
    // separable 2-D Gaussian.
    auto pasada = [&](const Plano& a, bool horizontal) {
        Plano r(a.size(), 0.0);
        for (int32_t y = 0; y < alto; ++y)
            for (int32_t x = 0; x < ancho; ++x)
                for (int k = -kRadio; k <= kRadio; ++k) {
                    // Clamping repeats the edge pixel, so border pixels are averaged with copies
                    // of themselves rather than with zeros.
                    const int32_t xx = horizontal ? std::clamp(x + k, 0, ancho - 1) : x;
                    const int32_t yy = horizontal ? y : std::clamp(y + k, 0, alto - 1);
                    r[static_cast<size_t>(y) * ancho + x] += nucleo[k + kRadio] * a[static_cast<size_t>(yy) * ancho + xx];
                }
        return r;
    };
    return pasada(pasada(p, true), false);
}

// Root of the mean squared difference. Both planes must have the same size, which callers assert
// before comparing.
double rmse(const Plano& a, const Plano& b) {
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s / a.size());
}

Plano plano(const QImage& imagen) {
    // Any format is first turned into 8-bit gray, so a 1-bit result and a gray picture land on the
    // same 0..1 scale.
    const QImage g = imagen.convertToFormat(QImage::Format_Grayscale8);
    Plano p;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) p.push_back(g.constScanLine(y)[x] / 255.0);
    return p;
}

Plano plano(const ImagenGris& g) {
    Plano p;
    // 16-bit values divided by 65535, so 65535 is exactly 1.0 and matches the QImage plane's
    // white.
    for (uint16_t v : g.gris) p.push_back(v / 65535.0);
    return p;
}

TEST(Tramado, UmbralPlanoYBordesDeLaFila) {
    // 13 wide: the last byte has 3 unused bits, which stay 0.
    const ImagenGris g = gris(13, 3, [](int32_t x, int32_t) { return static_cast<uint8_t>(x * 20); });
    const struct {
        int umbral;
        int primerBlanco;  // first x that is white
    } casos[] = {{0, 0}, {128, 7}, {120, 6}, {121, 7}, {255, 13}, {-5, 0}, {999, 13}};
    for (const auto& c : casos) {
        const MatrizPixeles m = aUnBit(g, {ModoConversion::Umbral, c.umbral});
        // Thirteen pixels need two bytes per row.
        ASSERT_EQ(m.columnas(), 2);
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 13; ++x)
                EXPECT_EQ(bit(m, x, y), x >= c.primerBlanco ? 1 : 0) << c.umbral << " x=" << x;
            // Pixels 13..15 would be the low three bits of the second byte.
            EXPECT_EQ(m(y, 1) & 0x07, 0);
        }
    }
}

TEST(Tramado, UnGrisUniformeDaSuProporcionDeBlancos) {
    for (const uint8_t valor : {0, 1, 64, 128, 191, 254, 255}) {
        ImagenGris g;
        g.ancho = 64;
        g.alto = 64;
        g.gris.assign(64 * 64, valor * 257);
        // Default options diffuse error, so a uniform gray becomes a mix of dots. The tolerance of
        // 0.01 allows about 41 of the 4096 pixels off the exact share, while pure black and white
        // must come out exact.
        const MatrizPixeles m = aUnBit(g, {});
        int blancos = 0;
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x) blancos += bit(m, x, y);
        EXPECT_NEAR(blancos / 4096.0, valor / 255.0, 0.01) << int(valor);
        if (valor == 0 || valor == 255) {
            EXPECT_EQ(blancos, valor == 0 ? 0 : 4096);
        }
    }
}

// Floyd–Steinberg as first written, with one row of errors for this row and one
// for the next, each with a guard cell at both ends. The one-row form gives the
// same bits.
MatrizPixeles tramadoDeDosFilas(const ImagenGris& g) {
    // Rows are written bottom-up, as bit() reads them.
    MatrizPixeles m(g.alto, static_cast<int32_t>(columnasDeBytes(g.ancho)));
    // Two guard cells let x = 0 and x = ancho - 1 spread error sideways without bounds checks.
    // Whatever lands in a guard is simply dropped.
    std::vector<float> actual(static_cast<size_t>(g.ancho) + 2, 0.0f);
    std::vector<float> siguiente(actual.size(), 0.0f);
    for (int32_t y = 0; y < g.alto; ++y) {
        const int32_t fila = g.alto - 1 - y;
        // Serpentine order: even rows run left to right, odd rows right to left, and paso flips
        // the neighbours to match.
        const bool derecha = y % 2 == 0;
        const int paso = derecha ? 1 : -1;
        for (int32_t i = 0; i < g.ancho; ++i) {
            const int32_t x = derecha ? i : g.ancho - 1 - i;
            const size_t c = static_cast<size_t>(x) + 1;
            const float valor = g.en(x, y) * (1.0f / 65535) + actual[c];
            const bool blanco = valor >= 0.5f;
            if (blanco) m(fila, x >> 3) |= static_cast<uint8_t>(0x80 >> (x & 7));
            const float error = valor - (blanco ? 1.0f : 0.0f);
            // The weights 7, 3, 5 and 1 sixteenths sum to 1, so each pixel's whole error moves on:
            // 7 ahead in this row, 3 behind-below, 5 below, 1 ahead-below.
            actual[c + paso] += error * (7.0f / 16);
            siguiente[c - paso] += error * (3.0f / 16);
            siguiente[c] += error * (5.0f / 16);
            siguiente[c + paso] += error * (1.0f / 16);
        }
        // The next row's errors become current, and the old current buffer is cleared to collect
        // the row after.
        std::swap(actual, siguiente);
        std::fill(siguiente.begin(), siguiente.end(), 0.0f);
    }
    return m;
}

TEST(Tramado, UnaFilaDeErroresDaLosMismosBitsQueDos) {
    uint32_t azar = 12345;
    // A fixed-seed linear congruential generator, so each run sees the same pixels. Taking >> 16
    // keeps the upper 16 bits, a value from 0 to 65535.
    const auto siguiente = [&] { return azar = azar * 1664525u + 1013904223u; };
    const struct {
        int32_t ancho, alto;
    } formas[] = {{1, 1}, {1, 300}, {300, 1}, {2, 257}, {257, 2}, {37, 41}, {1000, 3}, {3, 1000}, {129, 130}};
    for (const auto& f : formas) {
        for (int clase = 0; clase < 3; ++clase) {
            SCOPED_TRACE(std::to_string(f.ancho) + "x" + std::to_string(f.alto) + " " + std::to_string(clase));
            ImagenGris g;
            g.ancho = f.ancho;
            g.alto = f.alto;
            for (int64_t i = 0; i < int64_t{f.ancho} * f.alto; ++i) {
                const uint32_t r = siguiente() >> 16;
                // noise, flat mid-gray with noise, and near-black/near-white extremes
                g.gris.push_back(clase == 0   ? static_cast<uint16_t>(r)
                                 : clase == 1 ? static_cast<uint16_t>(32768 + (r & 255) - 128)
                                              : static_cast<uint16_t>((r & 1) ? 65535 - (r & 15) : (r & 15)));
            }
            const MatrizPixeles nueva = aUnBit(g, {}), vieja = tramadoDeDosFilas(g);
            ASSERT_EQ(nueva.filas(), vieja.filas());
            for (int32_t y = 0; y < nueva.filas(); ++y)
                ASSERT_EQ(std::memcmp(nueva.fila(y), vieja.fila(y), static_cast<size_t>(nueva.columnas())), 0) << y;
        }
    }
}

TEST(Tramado, ConservaLosTonosComoImageMagick) {
    const std::vector<std::vector<std::string>> fotos = {
        // A photo-like picture: fractal clouds under a gradient, two flat shapes.
        {"-seed", "11", "-size", "240x160", "plasma:fractal", "-blur", "0x3", "(", "-size", "240x160",
         "gradient:white-black", ")", "-compose", "multiply", "-composite", "-fill", "rgb(200,40,40)",
         "-draw", "circle 150,80 180,100", "-fill", "rgb(230,230,230)", "-draw", "rectangle 20,20 80,60"},
        {"rose:", "-resize", "300%"},
        {"logo:", "-resize", "50%"},
    };
    for (const auto& receta : fotos) {
        SCOPED_TRACE(receta[0]);
        prueba::CarpetaTemporal dir;
        const std::string foto = dir.archivo("foto.png"), paleta = dir.archivo("bn.png"),
                          suya = dir.archivo("im.png"), suGris = dir.archivo("gris.png");
        std::vector<std::string> hazFoto = receta;
        hazFoto.push_back(foto);
        ASSERT_EQ(prueba::imagemagick(hazFoto).codigo, 0);
        // A two-colour palette, black and white, that ImageMagick's remap dithers onto.
        ASSERT_EQ(prueba::imagemagick({"-size", "2x1", "xc:black", "xc:white", "+append", "PNG8:" + paleta}).codigo, 0);
        ASSERT_EQ(prueba::imagemagick({foto, "-colorspace", "Gray", "-dither", "FloydSteinberg", "-remap", paleta, suya}).codigo, 0);
        // ImageMagick's own 16-bit gray is its reference. Each tool is thus judged against the
        // gray it started from, so differences in gray conversion do not count.
        ASSERT_EQ(prueba::imagemagick({foto, "-colorspace", "Gray", "-depth", "16", suGris}).codigo, 0);

        const LecturaImagen lectura = leeImagen(foto);
        ASSERT_EQ(lectura.error, ErrorImporta::Ninguno);
        const int32_t ancho = lectura.imagen.ancho, alto = lectura.imagen.alto;
        const Plano nuestra = plano(imagenDeMatriz(aUnBit(lectura.imagen, {}), ancho));
        const Plano deImageMagick = plano(QImage(QString::fromStdString(suya)));
        ASSERT_EQ(deImageMagick.size(), nuestra.size());

        // Each 1-bit result against the gray it was made from, both blurred.
        const double nuestroError = rmse(desenfoca(nuestra, ancho, alto), desenfoca(plano(lectura.imagen), ancho, alto));
        const double suError = rmse(desenfoca(deImageMagick, ancho, alto),
                                    desenfoca(plano(QImage(QString::fromStdString(suGris))), ancho, alto));
        std::printf("%s: RMSE tras desenfocar: nuestro %.5f, ImageMagick %.5f\n", receta[0].c_str(), nuestroError, suError);
        EXPECT_LE(nuestroError, suError);
    }
}

}  // namespace
}  // namespace teselas
