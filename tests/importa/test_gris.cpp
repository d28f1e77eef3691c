// Reading a picture as gray: luminance in linear light, transparency over white,
// and which refusal each unreadable file gets.
#include <gtest/gtest.h>

#include <QImage>

#include "textos/importa.h"
#include "importa/gris.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

namespace teselas {
namespace {

TEST(Gris, LuminanciaYTransparenciaSobreBlanco) {
    prueba::CarpetaTemporal dir;
    const struct {
        QRgb pixel;  // non-premultiplied ARGB
        int esperado;  // 8-bit sRGB gray
    } casos[] = {
        {qRgba(0, 0, 0, 255), 0},
        {qRgba(255, 255, 255, 255), 255},
        {qRgba(128, 128, 128, 255), 128},   // a gray stays itself
        {qRgba(255, 0, 0, 255), 127},       // Rec. 709 red: 0.2126 linear
        {qRgba(0, 255, 0, 255), 220},       // green: 0.7152
        {qRgba(0, 0, 255, 255), 76},        // blue: 0.0722
        {qRgba(0, 0, 0, 0), 255},           // fully transparent: the white under it
        {qRgba(0, 0, 0, 128), 187},         // half black over white: 0.498 linear
        {qRgba(12, 200, 99, 0), 255},
    };
    for (const auto& c : casos) {
        QImage imagen(3, 2, QImage::Format_ARGB32);
        imagen.fill(c.pixel);
        const std::string ruta = dir.archivo("p.png");
        ASSERT_TRUE(imagen.save(QString::fromStdString(ruta)));
        const LecturaImagen r = leeImagen(ruta);
        ASSERT_EQ(r.error, ErrorImporta::Ninguno);
        ASSERT_EQ(r.imagen.ancho, 3);
        ASSERT_EQ(r.imagen.alto, 2);
        EXPECT_NEAR(r.imagen.en(2, 1) / 257.0, c.esperado, 0.6) << std::hex << c.pixel;
    }
}

TEST(Gris, ArchivosQueNoSonImagenes) {
    prueba::CarpetaTemporal dir;
    prueba::escribeArchivo(dir.archivo("vacio.png"), {});
    prueba::escribeArchivo(dir.archivo("texto.jpg"), {'n', 'o'});
    EXPECT_EQ(leeImagen(dir.archivo("vacio.png")).error, ErrorImporta::FormatoDesconocido);
    EXPECT_EQ(leeImagen(dir.archivo("texto.jpg")).error, ErrorImporta::FormatoDesconocido);
    EXPECT_EQ(leeImagen(dir.archivo("falta.png")).error, ErrorImporta::NoSeLee);
    EXPECT_EQ(leeImagen(dir.ruta()).error, ErrorImporta::NoSeLee);
    for (auto e : {ErrorImporta::NoSeLee, ErrorImporta::FormatoDesconocido, ErrorImporta::Danada,
                   ErrorImporta::DemasiadoGrande, ErrorImporta::NoSeEscribe, ErrorImporta::SobreLaImagen})
        EXPECT_NE(textos::textoError(e), "");
}

}  // namespace
}  // namespace teselas
