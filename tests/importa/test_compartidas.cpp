// A message read back from the picture after the ways people share it, each made at
// test time with Qt: PNG, JPEG re-saves, smooth rescales, crops, a screenshot's frame.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "bitmap/matriz.h"
#include "bitmap/salida.h"
#include "codec/relleno.h"
#include "drivers/codificacion.h"
#include "drivers/compartida.h"
#include "importa/conversion.h"
#include "importa/gris.h"
#include "importa/png.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/mosaico_gris.h"

namespace teselas {
namespace {

const std::u32string kTexto =
    U"nos vemos el martes a las 7 en la plaza del reloj; trae el libro azul y no se lo digas a nadie. "
    U"si llueve, en el cafe de siempre.\r\nun abrazo, ¡hasta pronto!";

constexpr int32_t kAncho = 640, kAlto = 480;

// A base with large black and white shapes, as a converted photo has, encoded.
const QImage& codificada() {
    static const QImage imagen = [] {
        MatrizPixeles base(kAlto, kAncho / 8);
        for (int32_t y = 0; y < kAlto; ++y)
            for (int32_t x = 0; x < kAncho; ++x)
                if (std::hypot(x - 250.0, y - 200.0) < 150 || (x > 450 && y < 120))
                    base.fila(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        MatrizPixeles salida(kAlto, kAncho / 8);
        FuenteSemilla fuente(11);
        codificaMatriz(base, salida, kAncho, kAlto, Mensaje(kTexto), {}, fuente);
        return imagenDeMatriz(salida, kAncho);
    }();
    return imagen;
}

ResultadoCompartida lee(const std::string& ruta) {
    const LecturaImagen l = leeImagen(ruta);
    EXPECT_EQ(l.error, ErrorImporta::Ninguno);
    return decodificaCompartida(VistaGris{l.imagen.gris.data(), l.imagen.ancho, l.imagen.alto});
}

double aciertos(const std::u32string& leido) {
    size_t bien = 0;
    for (size_t i = 0; i < std::min(leido.size(), kTexto.size()); ++i) bien += leido[i] == kTexto[i];
    return static_cast<double>(bien) / static_cast<double>(std::max(leido.size(), kTexto.size()));
}

QImage gris(const QImage& i) { return i.convertToFormat(QImage::Format_Grayscale8); }

struct Cambio {
    const char* nombre;
    int calidad;    // JPEG quality, or -1 for PNG
    double escala;  // smooth rescale first
    bool exacto;    // every character read with a clear margin
};

class Compartida : public ::testing::TestWithParam<Cambio> {};

TEST_P(Compartida, LeeElMensaje) {
    const Cambio& c = GetParam();
    prueba::CarpetaTemporal dir;
    QImage imagen = gris(codificada());
    if (c.escala != 1)
        imagen = imagen.scaled(static_cast<int>(std::lround(kAncho * c.escala)),
                               static_cast<int>(std::lround(kAlto * c.escala)), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    const std::string ruta = dir.archivo(c.calidad < 0 ? "foto.png" : "foto.jpg");
    ASSERT_TRUE(imagen.save(QString::fromStdString(ruta), nullptr, c.calidad));
    const ResultadoCompartida r = lee(ruta);
    ASSERT_EQ(r.error, ErrorOrden::Ninguno);
    EXPECT_NEAR(r.lectura.rejilla.teselaX(), 8 * c.escala, 0.05);
    if (c.exacto) {
        EXPECT_EQ(r.mensaje, kTexto);
        EXPECT_EQ(r.dudosos, 0);
    } else {
        // Shrunk: most characters right, and a text that is not told with its doubts.
        EXPECT_GE(aciertos(r.mensaje), 0.9);
        if (r.mensaje != kTexto) {
            EXPECT_GT(r.dudosos, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fotos, Compartida,
    ::testing::Values(Cambio{"png", -1, 1, true}, Cambio{"jpeg95", 95, 1, true}, Cambio{"jpeg75", 75, 1, true},
                      Cambio{"jpeg60", 60, 1, true}, Cambio{"jpeg40", 40, 1, true},
                      Cambio{"x150", 90, 1.5, true}, Cambio{"x200", 90, 2, true}, Cambio{"x250", 90, 2.5, true},
                      Cambio{"x300", 90, 3, true}, Cambio{"x90", 95, 0.9, false}, Cambio{"x75", 95, 0.75, false}),
    [](const auto& info) { return std::string(info.param.nombre); });

// A dithered photo's tiles change colour at almost every edge. Shrunk, each tile's
// edge pixels take part of its neighbours' colour, which must not be read as its odd
// place nor keep the grid from being found.
TEST(Compartida, EncogidaConTeselasDeColoresSueltosSeLeeCasiEntera) {
    static const QImage tramada = [] {
        MatrizPixeles base(kAlto, kAncho / 8);
        std::mt19937 azar(5);
        for (int32_t y = 0; y < kAlto; ++y)
            for (int32_t x = 0; x < kAncho / 8; ++x) base.fila(y)[x] = static_cast<uint8_t>(azar());
        MatrizPixeles salida(kAlto, kAncho / 8);
        FuenteSemilla fuente(3);
        codificaMatriz(base, salida, kAncho, kAlto, Mensaje(kTexto), {}, fuente);
        return imagenDeMatriz(salida, kAncho);
    }();
    prueba::CarpetaTemporal dir;
    struct Caso {
        double escala, minimo;  // the share of characters read in place
    };
    for (const auto [escala, minimo] : {Caso{0.9, 0.99}, Caso{0.85, 0.97}, Caso{0.8, 0.93}}) {
        const QImage imagen = gris(tramada).scaled(static_cast<int>(std::lround(kAncho * escala)),
                                                    static_cast<int>(std::lround(kAlto * escala)),
                                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const std::string ruta = dir.archivo("tramada.png");
        ASSERT_TRUE(imagen.save(QString::fromStdString(ruta)));
        const ResultadoCompartida r = lee(ruta);
        ASSERT_EQ(r.error, ErrorOrden::Ninguno) << escala;
        EXPECT_GE(aciertos(r.mensaje), minimo) << escala;
    }
}

TEST(Compartida, UnaCapturaConMarcoSeLeeEntera) {
    prueba::CarpetaTemporal dir;
    for (const QColor fondo : {QColor(240, 240, 240), QColor(40, 60, 90)}) {
        QImage captura(kAncho + 90, kAlto + 71, QImage::Format_RGB32);
        captura.fill(fondo);
        QPainter pintor(&captura);
        pintor.drawImage(37, 21, codificada());
        pintor.end();
        const std::string ruta = dir.archivo("captura.png");
        ASSERT_TRUE(captura.save(QString::fromStdString(ruta)));
        const ResultadoCompartida r = lee(ruta);
        ASSERT_EQ(r.error, ErrorOrden::Ninguno);
        EXPECT_EQ(r.mensaje, kTexto);
        EXPECT_EQ(r.dudosos, 0);
    }
}

TEST(Compartida, SinClaveUnaExtensionEnDudaNoDaMensaje) {
    // A margin that is neither plain nor mosaic: the walk may start in the wrong band.
    const prueba::Gris g = prueba::emborrona(
        prueba::enmarca(prueba::mosaicoCodificado(320, 240, kTexto, 8), 0, 0, 0, 48, 60000), 240, 2000);
    const ResultadoCompartida r = decodificaCompartida(VistaGris{g.v.data(), g.ancho, g.alto});
    EXPECT_TRUE(r.lectura.extensionDudosa);
    EXPECT_EQ(r.error, ErrorOrden::SinMensaje);
    EXPECT_TRUE(r.mensaje.empty());
}

TEST(Compartida, UnRecorteDejaDudososSinDesplazarElResto) {
    prueba::CarpetaTemporal dir;
    // A few pixels off every side: the first band and the first column, where the
    // message starts, are cut.
    for (const int corte : {2, 5}) {
        const QImage recorte = codificada().copy(corte, corte, kAncho - 2 * corte, kAlto - 2 * corte);
        const std::string ruta = dir.archivo("recorte.png");
        ASSERT_TRUE(recorte.save(QString::fromStdString(ruta)));
        const ResultadoCompartida r = lee(ruta);
        ASSERT_EQ(r.error, ErrorOrden::Ninguno) << corte;
        ASSERT_EQ(r.mensaje.size(), kTexto.size());
        EXPECT_GT(r.dudosos, 0);
        // Every tile read clearly is right: only the cut ones are in doubt.
        const auto& dudosos = r.lectura.dudosos;
        for (size_t i = 0; i < kTexto.size(); ++i) {
            if (std::find(dudosos.begin(), dudosos.end(), static_cast<int64_t>(i)) == dudosos.end()) {
                EXPECT_EQ(r.mensaje[i], kTexto[i]) << corte << " " << i;
            }
        }
    }
}

// A picture that looks like a photo: sky, sun, hills, a wall of bricks, grain.
QImage fotoDibujada() {
    QImage foto(kAncho, kAlto, QImage::Format_RGB32);
    QPainter p(&foto);
    QLinearGradient cielo(0, 0, 0, kAlto);
    cielo.setColorAt(0, QColor(90, 140, 220));
    cielo.setColorAt(1, QColor(230, 220, 200));
    p.fillRect(foto.rect(), cielo);
    QRadialGradient sol(500, 90, 60);
    sol.setColorAt(0, Qt::white);
    sol.setColorAt(1, QColor(255, 200, 80, 0));
    p.setBrush(sol);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(500, 90), 60, 60);
    p.setBrush(QColor(40, 90, 40));
    p.drawEllipse(QPointF(150, 520), 400, 220);
    for (int y = 330; y < kAlto; y += 12)
        for (int x = (y / 12) % 2 * 12; x < 300; x += 24) p.fillRect(x, y, 22, 10, QColor(150, 60, 40));
    p.end();
    std::mt19937 azar(5);
    for (int y = 0; y < kAlto; ++y) {
        auto* fila = reinterpret_cast<QRgb*>(foto.scanLine(y));
        for (int x = 0; x < kAncho; ++x) {
            const int g = static_cast<int>(azar() % 21) - 10;
            fila[x] = qRgb(std::clamp(qRed(fila[x]) + g, 0, 255), std::clamp(qGreen(fila[x]) + g, 0, 255),
                           std::clamp(qBlue(fila[x]) + g, 0, 255));
        }
    }
    return foto;
}

TEST(Compartida, UnaFotoNuncaCodificadaNoTieneMensaje) {
    prueba::CarpetaTemporal dir;
    QImage degradado(kAncho, kAlto, QImage::Format_Grayscale8);
    for (int y = 0; y < kAlto; ++y)
        for (int x = 0; x < kAncho; ++x) degradado.scanLine(y)[x] = static_cast<uchar>((x + y) * 255 / (kAncho + kAlto));
    QImage ruido(kAncho, kAlto, QImage::Format_Grayscale8);
    std::mt19937 azar(3);
    for (int y = 0; y < kAlto; ++y)
        for (int x = 0; x < kAncho; ++x) ruido.scanLine(y)[x] = static_cast<uchar>(azar());
    // A converted photo: one bit a pixel, but never encoded.
    const QImage tramada = fotoDibujada().convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::DiffuseDither);
    const struct {
        const char* nombre;
        QImage imagen;
    } fotos[] = {{"degradado.jpg", degradado}, {"ruido.png", ruido}, {"foto.jpg", fotoDibujada()},
                 {"foto.png", fotoDibujada()}, {"tramada.png", tramada}};
    for (const auto& f : fotos) {
        const std::string ruta = dir.archivo(f.nombre);
        ASSERT_TRUE(f.imagen.save(QString::fromStdString(ruta)));
        const ResultadoCompartida r = lee(ruta);
        EXPECT_EQ(r.error, ErrorOrden::SinMensaje) << f.nombre;
        EXPECT_TRUE(r.mensaje.empty()) << f.nombre;
    }
}

TEST(Compartida, ElPngDeUnBMPTieneSusMismosPixelsEnUnBit) {
    prueba::CarpetaTemporal dir;
    const std::string bmp = dir.archivo("cod.bmp"), png = dir.archivo("cod.png");
    ASSERT_TRUE(codificada().save(QString::fromStdString(bmp)));
    ASSERT_EQ(escribePngDeBMP(bmp, png).error, ErrorBitmap::Ninguno);
    const QImage leida(QString::fromStdString(png));
    ASSERT_EQ(leida.size(), codificada().size());
    EXPECT_EQ(leida.convertToFormat(QImage::Format_RGB32), codificada().convertToFormat(QImage::Format_RGB32));
    // Byte 24 of a PNG is the bit depth of its header chunk.
    QFile archivo(QString::fromStdString(png));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(archivo.read(25).at(24), 1);
    // A refused confirmation and an unreadable BMP leave nothing behind.
    const std::string otro = dir.archivo("otro.png");
    EXPECT_EQ(escribePngDeBMP(bmp, otro, [] { return false; }).causa, CausaEscritura::Rehusada);
    EXPECT_EQ(escribePngDeBMP(dir.archivo("falta.bmp"), otro).error, ErrorBitmap::NoSePuedeLeer);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(otro)));
}

// The PNG takes its pixels and colours from the BMP's own rows and palette, whatever
// their order, the palette's order or the header's kind.
TEST(Compartida, ElPngSigueElOrdenDeFilasYLaPaletaDelBMP) {
    prueba::CarpetaTemporal dir;
    struct Caso {
        const char* nombre;
        prueba::OpcionesBMP opciones;
    };
    auto opciones = [](int32_t alto, bool invertida, uint32_t info) {
        prueba::OpcionesBMP o;
        o.ancho = 13;
        o.alto = alto;
        o.paletaInvertida = invertida;
        o.tamanoInfo = info;
        return o;
    };
    const Caso casos[] = {{"de abajo arriba", opciones(9, false, 40)},
                          {"de arriba abajo", opciones(-9, false, 40)},
                          {"paleta invertida", opciones(9, true, 40)},
                          {"OS/2", opciones(9, false, 12)}};
    auto bit = [](int32_t x, int32_t y) { return (x * 7 + y * 3) % 5 == 0 ? 1 : 0; };
    for (const Caso& c : casos) {
        const std::string bmp = dir.archivo("a.bmp"), png = dir.archivo("a.png");
        prueba::escribeArchivo(bmp, prueba::construyeBMP(c.opciones, bit));
        ASSERT_EQ(escribePngDeBMP(bmp, png).error, ErrorBitmap::Ninguno) << c.nombre;
        const QImage leida(QString::fromStdString(png));
        ASSERT_EQ(leida.size(), QSize(13, 9)) << c.nombre;
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 13; ++x) {
                const int32_t guardada = c.opciones.alto < 0 ? y : 8 - y;
                const bool blanco = (bit(x, guardada) == 1) != c.opciones.paletaInvertida;
                EXPECT_EQ(leida.pixel(x, y), blanco ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
                    << c.nombre << " " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace teselas
