// The Zoom window: how it fits itself around the picture, scrolling, and bad files.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/ui/hijo.h"
#include "ui/Form3.h"
#include "ui/VisorBMP.h"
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

// A picture narrower than Cerrar: the window still shows the button whole.
TEST_F(Form3Prueba, CerrarSeVeEnteroConUnaImagenEstrecha) {
    for (const int ancho : {16, 60}) {
        SCOPED_TRACE(ancho);
        Form3 ventana(imagen(ancho, 400), nullptr);
        const auto* cerrar = control<QPushButton>(ventana, "Command1");
        EXPECT_EQ(cerrar->x(), 0);
        EXPECT_LE(cerrar->geometry().right(), ventana.width() - 1);
        EXPECT_GE(cerrar->width(), cerrar->fontMetrics().horizontalAdvance(cerrar->text()));
        EXPECT_EQ(ventana.minimumSize(), ventana.maximumSize());
    }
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
    auto* dibujo = control<teselas::VisorBMP>(ventana, "Image1");
    ASSERT_TRUE(dibujo->muestraArchivo());
    control<QPushButton>(ventana, "Command1")->click();
    EXPECT_FALSE(dibujo->muestraArchivo());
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
    for (int campo : {18, 22})  // width and height: 70000 x 70000, over the memory cap
        for (int i = 0; i < 4; ++i) enorme[campo + i] = (70000 >> (8 * i)) & 0xFF;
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

// ---------------------------------------------------------------- A huge picture

// A bottom-up 1-bit BMP of ancho x alto whose pixels are all bit 0 except where the
// pattern is written: the rows [y0, y0 + filas) between columns x0 and x0 + columnas.
// The file is sparse, so a 20,000 x 20,000 picture costs next to nothing to write.
class Form3Enorme : public Form3Prueba {
protected:
    static constexpr int kAncho = 20000, kAlto = 20000;
    static int patron(int x, int y) { return ((x * 7 + y * 13) % 11) < 4; }

    void SetUp() override {
        std::vector<uint8_t> cabecera = prueba::construyeBMP({}, [](int32_t, int32_t) { return 0; });
        cabecera.resize(prueba::desplazamientoDe(cabecera));
        auto pon32 = [&](size_t pos, uint32_t v) {
            for (int i = 0; i < 4; ++i) cabecera[pos + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        pon32(2, static_cast<uint32_t>(cabecera.size() + paso() * kAlto));
        pon32(18, kAncho);
        pon32(22, kAlto);
        pon32(34, static_cast<uint32_t>(paso() * kAlto));
        ruta_ = carpeta_.archivo("enorme.tmp");
        prueba::escribeArchivo(ruta_, cabecera);
        desplazamiento_ = cabecera.size();
        std::filesystem::resize_file(ruta_, desplazamiento_ + paso() * kAlto);
    }
    static size_t paso() { return ((kAncho + 31) / 32) * 4; }

    void pinta(int x0, int y0, int columnas, int filas) {
        std::fstream f(ruta_, std::ios::in | std::ios::out | std::ios::binary);
        const int primerByte = x0 / 8, bytes = (x0 + columnas + 7) / 8 - primerByte;
        std::vector<char> fila(bytes);
        for (int y = y0; y < y0 + filas; ++y) {
            for (int b = 0; b < bytes; ++b) {
                int valor = 0;
                for (int i = 0; i < 8; ++i) valor |= patron((primerByte + b) * 8 + i, y) << (7 - i);
                fila[b] = static_cast<char>(valor);
            }
            f.seekp(static_cast<std::streamoff>(desplazamiento_ + paso() * (kAlto - 1 - y) + primerByte));
            f.write(fila.data(), bytes);
        }
    }

    std::string ruta_;
    size_t desplazamiento_ = 0;
};

TEST_F(Form3Enorme, SeVeATamanoNaturalYLoPintadoEsElArchivo) {
    const QSize visor = kVisorDiseno.size();
    const QPoint posiciones[] = {{0, 0}, {12345, 15001}};
    for (const QPoint p : posiciones) pinta(p.x(), p.y(), visor.width(), visor.height());

    Form3 ventana(QString::fromStdString(ruta_), nullptr);
    ASSERT_TRUE(ventana.imagenCargada());
    auto* vertical = control<QScrollBar>(ventana, "VScroll1");
    auto* horizontal = control<QScrollBar>(ventana, "HScroll1");
    // The fitting rules as for any picture larger than the viewport.
    EXPECT_EQ(ventana.size(), kClienteDiseno);
    EXPECT_EQ(control<QWidget>(ventana, "Picture1")->geometry(), kVisorDiseno);
    EXPECT_EQ(control<QWidget>(ventana, "Image1")->size(), QSize(kAncho, kAlto));
    EXPECT_EQ(horizontal->maximum(), kAncho - visor.width());
    EXPECT_EQ(vertical->maximum(), kAlto - visor.height());

    for (const QPoint p : posiciones) {
        SCOPED_TRACE(p.x());
        horizontal->setValue(p.x());
        vertical->setValue(p.y());
        const QImage visto = control<QWidget>(ventana, "Picture1")->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(visto.size(), visor);
        int distintos = 0;
        for (int y = 0; y < visor.height(); ++y)
            for (int x = 0; x < visor.width(); ++x) {
                const QRgb esperado = patron(p.x() + x, p.y() + y) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
                distintos += visto.pixel(x, y) != esperado;
            }
        EXPECT_EQ(distintos, 0);
    }
}

// ---------------------------------------------------------------- Keyboard and wheel

void pulsaTecla(QWidget* w, int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
    QKeyEvent pulsada(QEvent::KeyPress, tecla, modificadores);
    QApplication::sendEvent(w, &pulsada);
    QKeyEvent soltada(QEvent::KeyRelease, tecla, modificadores);
    QApplication::sendEvent(w, &soltada);
}

// Each arrow moves the picture its own way on both bars, as on every scroll bar.
TEST_F(Form3Prueba, LasFlechasMuevenLaImagenHaciaDondeApuntan) {
    struct Caso {
        const char* barra;
        int tecla;
        int signo;  // +1: the value grows, -1: it shrinks
    };
    const Caso casos[] = {
        {"HScroll1", Qt::Key_Right, +1}, {"HScroll1", Qt::Key_Left, -1},
        {"VScroll1", Qt::Key_Down, +1},  {"VScroll1", Qt::Key_Up, -1},
        {"HScroll1", Qt::Key_PageDown, +1}, {"VScroll1", Qt::Key_PageUp, -1},
    };
    Form3 ventana(imagen(3000, 2000), nullptr);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.barra + std::to_string(caso.tecla));
        auto* barra = control<QScrollBar>(ventana, caso.barra);
        barra->setValue(500);
        barra->setFocus();
        pulsaTecla(barra, caso.tecla);
        EXPECT_EQ(barra->value() > 500 ? +1 : barra->value() < 500 ? -1 : 0, caso.signo);
        EXPECT_EQ(caso.barra == std::string("HScroll1") ? -control<QWidget>(ventana, "Image1")->x()
                                                        : -control<QWidget>(ventana, "Image1")->y(),
                  barra->value());
    }
    // At the start, Right moves away from it.
    auto* horizontal = control<QScrollBar>(ventana, "HScroll1");
    horizontal->setValue(0);
    pulsaTecla(horizontal, Qt::Key_Right);
    EXPECT_GT(horizontal->value(), 0);
}

// Whichever control has the focus (Cerrar at first), Left and Right move the picture
// across and Up and Down move it up and down.
TEST_F(Form3Prueba, LasFlechasMuevenLaImagenConCualquierFoco) {
    struct Caso {
        int tecla;
        const char* barra;  // the one that moves
        int signo;
    };
    const Caso casos[] = {
        {Qt::Key_Left, "HScroll1", -1}, {Qt::Key_Right, "HScroll1", +1},
        {Qt::Key_Up, "VScroll1", -1},   {Qt::Key_Down, "VScroll1", +1},
    };
    Form3 ventana(imagen(3000, 2000), nullptr);
    EXPECT_EQ(ventana.focusWidget(), control<QWidget>(ventana, "Command1"));
    for (const char* foco : {"Command1", "VScroll1", "HScroll1"}) {
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(foco) + " " + std::to_string(caso.tecla));
            auto* vertical = control<QScrollBar>(ventana, "VScroll1");
            auto* horizontal = control<QScrollBar>(ventana, "HScroll1");
            vertical->setValue(500);
            horizontal->setValue(500);
            pulsaTecla(control<QWidget>(ventana, foco), caso.tecla);
            auto* mueve = control<QScrollBar>(ventana, caso.barra);
            auto* quieta = mueve == vertical ? horizontal : vertical;
            EXPECT_EQ(mueve->value(), 500 + caso.signo * mueve->singleStep());
            EXPECT_EQ(quieta->value(), 500);
        }
    }
}

// The wheel over the picture scrolls it: down and up, across with Shift, and nothing
// past the ends or where there is no bar.
TEST_F(Form3Prueba, LaRuedaDesplazaLaImagen) {
    Form3 ventana(imagen(3000, 2000), nullptr);
    auto* vertical = control<QScrollBar>(ventana, "VScroll1");
    auto* horizontal = control<QScrollBar>(ventana, "HScroll1");
    const QPointF sobreImagen = QRectF(kVisorDiseno).center();
    // Sent to the control under the pointer, as the system does.
    auto gira = [&](Form3* ventana, QPointF donde, int delta, Qt::KeyboardModifiers mod) {
        QWidget* destino = ventana->childAt(donde.toPoint());
        ASSERT_NE(destino, nullptr);
        const QPointF local = destino->mapFrom(ventana, donde);
        QWheelEvent rueda(local, destino->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, mod,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(destino, &rueda);
    };
    const int muesca = QApplication::wheelScrollLines() * vertical->singleStep();
    gira(&ventana, sobreImagen, -120, Qt::NoModifier);  // one notch towards the user: down
    EXPECT_EQ(vertical->value(), muesca);
    EXPECT_EQ(horizontal->value(), 0);
    gira(&ventana, sobreImagen, -240, Qt::ShiftModifier);
    EXPECT_EQ(horizontal->value(), 2 * muesca);
    EXPECT_EQ(vertical->value(), muesca);
    gira(&ventana, sobreImagen, 120 * 100, Qt::NoModifier);  // far past the top
    EXPECT_EQ(vertical->value(), 0);
    EXPECT_EQ(control<QWidget>(ventana, "Image1")->pos(), QPoint(-2 * muesca, 0));
    // Over the button the wheel does nothing.
    gira(&ventana, QPointF(kCerrarDiseno) + QPointF(5, 5), -120, Qt::NoModifier);
    EXPECT_EQ(vertical->value(), 0);
}

}  // namespace
