// The Zoom window: how it fits itself around the picture, scrolling, and bad files.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/ui/hijo.h"
#include "ui/Form3.h"
#include "ui/medidas.h"

namespace {

using teselas::Form3;
using teselas::kTwipsPorPixel;
namespace prueba = teselas::prueba;

// Design layout in pixels.
const QSize kClienteDiseno(1007, 709);
const QRect kVisorDiseno(16, 8, 969, 625);
const QPoint kCerrarDiseno(464, 664);

// Outer size of the window in twips, as the fitting rules count it.
int anchoExterior(const Form3& v) { return v.width() * kTwipsPorPixel + Form3::kMarcoAnchoTwips; }
int altoExterior(const Form3& v) { return v.height() * kTwipsPorPixel + Form3::kMarcoAltoTwips; }

class Form3Prueba : public ::testing::Test {
protected:
    // A white picture with one black column at x = marca and nothing else; written top-down
    // so that file row y is screen row y. The name ends in .tmp like the program's output.
    QString imagen(int ancho, int alto, int marca = -1, const std::string& nombre = "salida.tmp") {
        prueba::OpcionesBMP o;
        o.ancho = ancho;
        o.alto = -alto;
        const std::string ruta = carpeta_.archivo(nombre);
        prueba::escribeArchivo(ruta, prueba::construyeBMP(o, [marca](int32_t x, int32_t) { return x == marca ? 0 : 1; }));
        return QString::fromStdString(ruta);
    }

    template <typename T>
    static T* control(const Form3& v, const char* nombre) {
        return prueba::hijo<T>(v, nombre);
    }

    prueba::CarpetaTemporal carpeta_;
};

TEST_F(Form3Prueba, VentanaYControlesDeDiseno) {
    Form3 ventana(imagen(1200, 800), nullptr);
    EXPECT_EQ(ventana.windowTitle(), "Zoom");
    EXPECT_FALSE(ventana.windowIcon().pixmap(32, 32).isNull());
    EXPECT_TRUE(ventana.isModal());
    EXPECT_FALSE(ventana.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(ventana.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(ventana.geometry().topLeft(), QPoint(3, 9));
    auto* cerrar = control<QPushButton>(ventana, "Command1");
    EXPECT_EQ(cerrar->text(), "Cerrar");
    EXPECT_EQ(cerrar->accessibleName(), "Cerrar");
    EXPECT_EQ(cerrar->size(), QSize(129, 33));
    EXPECT_EQ(ventana.focusWidget(), cerrar);
    EXPECT_EQ(ventana.nextInFocusChain(), cerrar);  // first in the tab order
}

// Larger than the viewport both ways: design size kept, both bars against the viewport,
// and the bars move the picture by their value.
TEST_F(Form3Prueba, MayorQueElVisorEnAmbosSentidos) {
    Form3 ventana(imagen(1200, 800, 210), nullptr);
    ASSERT_TRUE(ventana.imagenCargada());
    auto* visor = control<QWidget>(ventana, "Picture1");
    auto* dibujo = control<QLabel>(ventana, "Image1");
    auto* vertical = control<QScrollBar>(ventana, "VScroll1");
    auto* horizontal = control<QScrollBar>(ventana, "HScroll1");

    EXPECT_EQ(ventana.size(), kClienteDiseno);
    EXPECT_EQ(ventana.minimumSize(), ventana.maximumSize());
    EXPECT_EQ(visor->geometry(), kVisorDiseno);
    EXPECT_EQ(control<QPushButton>(ventana, "Command1")->pos(), kCerrarDiseno);
    EXPECT_FALSE(vertical->isHidden());
    EXPECT_FALSE(horizontal->isHidden());
    EXPECT_EQ(vertical->geometry(), QRect(985, 8, 17, 625));
    EXPECT_EQ(horizontal->geometry(), QRect(16, 633, 969, 17));
    EXPECT_EQ(vertical->maximum(), 800 - 625);
    EXPECT_EQ(horizontal->maximum(), 1200 - 969);
    EXPECT_EQ(dibujo->geometry(), QRect(0, 0, 1200, 800));  // natural size, no stretching

    horizontal->setValue(200);
    vertical->setValue(40);
    EXPECT_EQ(dibujo->pos(), QPoint(-200, -40));
    // The black column at x = 210 is now 10 pixels into the viewport.
    const QImage visto = visor->grab().toImage();
    EXPECT_EQ(visto.pixelColor(10, 0), QColor(Qt::black));
    EXPECT_EQ(visto.pixelColor(9, 0), QColor(Qt::white));
    EXPECT_EQ(visto.pixelColor(11, 0), QColor(Qt::white));
}

// Smaller both ways: no bars, the viewport is the picture, the window wraps it.
TEST_F(Form3Prueba, MenorQueElVisorEnAmbosSentidos) {
    const int ancho = 300, alto = 200;
    Form3 ventana(imagen(ancho, alto), nullptr);
    auto* vertical = control<QScrollBar>(ventana, "VScroll1");
    auto* horizontal = control<QScrollBar>(ventana, "HScroll1");
    auto* cerrar = control<QPushButton>(ventana, "Command1");

    EXPECT_TRUE(vertical->isHidden());
    EXPECT_TRUE(horizontal->isHidden());
    EXPECT_EQ(control<QWidget>(ventana, "Picture1")->geometry(), QRect(16, 8, ancho, alto));
    EXPECT_EQ(altoExterior(ventana), alto * kTwipsPorPixel + 1500);
    EXPECT_LT(std::abs(anchoExterior(ventana) - (ancho * kTwipsPorPixel + 800)), kTwipsPorPixel);
    EXPECT_EQ(ventana.minimumSize(), ventana.maximumSize());
    // "Cerrar" sits 1100 twips above the window's bottom edge, its left at width / 2 - 1500.
    EXPECT_EQ(cerrar->y(), std::lround((alto * kTwipsPorPixel + 1500 - 1100) / double(kTwipsPorPixel)));
    EXPECT_EQ(cerrar->x(), std::lround(((ancho * kTwipsPorPixel + 800) / 2.0 - 1500) / double(kTwipsPorPixel)));
    // The hidden bars still sit against the viewport.
    EXPECT_EQ(vertical->geometry(), QRect(16 + ancho, 8, 17, alto));
    EXPECT_EQ(horizontal->geometry(), QRect(16, 8 + alto, ancho, 17));
}

// A picture narrow enough for the placing rule to put "Cerrar" left of the window:
// it stays at the window's left edge, where it can be reached.
TEST_F(Form3Prueba, CerrarNoSaleDeLaVentana) {
    Form3 ventana(imagen(60, 300), nullptr);
    EXPECT_EQ(control<QPushButton>(ventana, "Command1")->x(), 0);
}

// Taller but narrower: only the vertical bar, against the narrowed viewport.
TEST_F(Form3Prueba, MasAltaPeroMasEstrecha) {
    const int ancho = 400, alto = 900;
    Form3 ventana(imagen(ancho, alto), nullptr);
    auto* vertical = control<QScrollBar>(ventana, "VScroll1");
    EXPECT_FALSE(vertical->isHidden());
    EXPECT_TRUE(control<QScrollBar>(ventana, "HScroll1")->isHidden());
    EXPECT_EQ(control<QWidget>(ventana, "Picture1")->geometry(), QRect(16, 8, ancho, 625));
    EXPECT_EQ(vertical->geometry(), QRect(16 + ancho, 8, 17, 625));
    EXPECT_EQ(vertical->maximum(), alto - 625);
    EXPECT_EQ(ventana.height(), kClienteDiseno.height());
    EXPECT_LT(std::abs(anchoExterior(ventana) - (ancho * kTwipsPorPixel + 800)), kTwipsPorPixel);
    // The bar fits inside the narrowed window.
    EXPECT_LE(vertical->geometry().right(), ventana.width() - 1);
}

TEST_F(Form3Prueba, CadaAperturaLeeElArchivoDeNuevo) {
    const QString ruta = imagen(1200, 800);
    {
        Form3 ventana(ruta, nullptr);
        EXPECT_EQ(control<QLabel>(ventana, "Image1")->size(), QSize(1200, 800));
        control<QPushButton>(ventana, "Command1")->click();
    }
    imagen(500, 300);  // same file, new content
    Form3 ventana(ruta, nullptr);
    EXPECT_EQ(control<QLabel>(ventana, "Image1")->size(), QSize(500, 300));
    EXPECT_TRUE(control<QScrollBar>(ventana, "HScroll1")->isHidden());
}

TEST_F(Form3Prueba, CerrarVaciaElDibujoYCierra) {
    Form3 ventana(imagen(200, 150), nullptr);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    auto* dibujo = control<QLabel>(ventana, "Image1");
    ASSERT_FALSE(dibujo->pixmap().isNull());
    control<QPushButton>(ventana, "Command1")->click();
    EXPECT_TRUE(dibujo->pixmap().isNull());
    EXPECT_FALSE(ventana.isVisible());
    EXPECT_EQ(ventana.result(), QDialog::Accepted);
}

// Far beyond what 16-bit values could hold.
TEST_F(Form3Prueba, ImagenDeCuarentaMilPixelsDeAncho) {
    const int ancho = 40000;
    Form3 ventana(imagen(ancho, 16, ancho - 1), nullptr);
    ASSERT_TRUE(ventana.imagenCargada());
    auto* horizontal = control<QScrollBar>(ventana, "HScroll1");
    auto* visor = control<QWidget>(ventana, "Picture1");
    EXPECT_FALSE(horizontal->isHidden());
    EXPECT_TRUE(control<QScrollBar>(ventana, "VScroll1")->isHidden());
    EXPECT_EQ(horizontal->maximum(), ancho - 969);
    horizontal->setValue(horizontal->maximum());
    EXPECT_EQ(control<QLabel>(ventana, "Image1")->x(), -(ancho - 969));
    const QImage visto = visor->grab().toImage();
    EXPECT_EQ(visto.pixelColor(visor->width() - 1, 0), QColor(Qt::black));  // the last column
    EXPECT_EQ(visto.pixelColor(visor->width() - 2, 0), QColor(Qt::white));
}

// A file that cannot be shown leaves the design layout with an empty viewport that says why.
TEST_F(Form3Prueba, ArchivoQueNoSePuedeMostrar) {
    struct Caso {
        const char* nombre;
        std::vector<uint8_t> bytes;  // empty: no file at all
        const char* aviso;
    };
    std::vector<uint8_t> enorme = prueba::construyeBMP({}, [](int32_t, int32_t) { return 0; });
    for (int campo : {18, 22})  // width and height: 20000 x 20000, far over the cap
        for (int i = 0; i < 4; ++i) enorme[campo + i] = (20000 >> (8 * i)) & 0xFF;
    const Caso casos[] = {
        {"falta.tmp", {}, "No se puede leer"},
        {"basura.tmp", {'n', 'o', ' ', 'e', 's', ' ', 'B', 'M', 'P'}, "No se puede leer"},
        {"enorme.tmp", enorme, "demasiado grande"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const std::string ruta = carpeta_.archivo(caso.nombre);
        if (!caso.bytes.empty()) prueba::escribeArchivo(ruta, caso.bytes);
        Form3 ventana(QString::fromStdString(ruta), nullptr);
        EXPECT_FALSE(ventana.imagenCargada());
        EXPECT_EQ(ventana.size(), kClienteDiseno);
        EXPECT_EQ(control<QWidget>(ventana, "Picture1")->geometry(), kVisorDiseno);
        EXPECT_TRUE(control<QScrollBar>(ventana, "VScroll1")->isHidden());
        EXPECT_TRUE(control<QScrollBar>(ventana, "HScroll1")->isHidden());
        auto* dibujo = control<QLabel>(ventana, "Image1");
        EXPECT_TRUE(dibujo->pixmap().isNull());
        EXPECT_TRUE(dibujo->text().contains(QLatin1String(caso.aviso))) << dibujo->text().toStdString();
        control<QPushButton>(ventana, "Command1")->click();
        EXPECT_FALSE(ventana.isVisible());
    }
}

}  // namespace
