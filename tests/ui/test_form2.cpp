// The About window: layout, texts, and how it opens and closes.
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "teselas_version.h"
#include "tests/support/ejecuta.h"
#include "tests/ui/hijo.h"
#include "ui/Form2.h"
#include "ui/medidas.h"

namespace {

namespace prueba = teselas::prueba;

using teselas::Form2;

// Design geometry in twips, relative to the control's container.
struct Control {
    const char* nombre;
    const char* contenedor;  // nullptr: the window
    int izquierda, arriba, ancho, alto;
};

const Control kControles[] = {
    {"Frame3", nullptr, 240, 240, 1455, 1815},   {"Image1", "Frame3", 120, 240, 1215, 1455},
    {"Frame2", nullptr, 1920, 240, 3735, 1815},  {"Label1", "Frame2", 360, 240, 3135, 255},
    {"Label8", "Frame2", 1320, 480, 1215, 255},  {"Label2", "Frame2", 1440, 840, 855, 255},
    {"Label3", "Frame2", 840, 1080, 2055, 255},  {"Label4", "Frame2", 1560, 1440, 735, 255},
    {"Frame1", nullptr, 240, 2400, 5415, 1455},  {"Label5", "Frame1", 3240, 240, 1935, 255},
    {"Label6", "Frame1", 1920, 600, 1815, 255},  {"Label7", "Frame1", 240, 960, 2175, 255},
    {"Command1", nullptr, 2400, 4200, 1335, 495},
};

QRect enPixeles(const Control& c) {
    return teselas::enPixeles(c.izquierda, c.arriba, c.ancho, c.alto);
}

TEST(Form2, ControlesEnSuSitio) {
    Form2 ventana(nullptr);
    for (const Control& c : kControles) {
        SCOPED_TRACE(c.nombre);
        auto* w = prueba::hijo<QWidget>(ventana, c.nombre);
        ASSERT_NE(w, nullptr);
        QWidget* esperado = c.contenedor ? prueba::hijo<QWidget>(ventana, c.contenedor) : &ventana;
        EXPECT_EQ(w->parentWidget(), esperado);
        const QRect diseno = enPixeles(c);
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || !label->pixmap().isNull()) {
            EXPECT_EQ(w->geometry(), diseno);
            continue;
        }
        // A label may only grow when its text would not fit, keeping its row and anchor.
        const QRect real = label->geometry();
        EXPECT_EQ(real.top(), diseno.top());
        EXPECT_EQ(real.height(), diseno.height());
        EXPECT_GE(real.width(), diseno.width());
        // Just enough: a centred one grows by the same on both sides, one pixel more at most.
        if (real.width() > diseno.width()) {
            EXPECT_LE(real.width() - label->sizeHint().width(), 1);
        }
        if (label->alignment() & Qt::AlignHCenter) {
            EXPECT_EQ(real.left() + real.right(), diseno.left() + diseno.right()) << "its centre moved";
        } else {
            EXPECT_EQ(real.left(), diseno.left());
        }
    }
}

TEST(Form2, TextosQueCabenYSinNombresDePersonas) {
    Form2 ventana(nullptr);
    EXPECT_EQ(prueba::hijo<QLabel>(ventana, "Label2")->text(), QString::fromUtf8("versión " TESELAS_VERSION));
    EXPECT_EQ(prueba::hijo<QPushButton>(ventana, "Command1")->text(), "Aceptar");
    EXPECT_EQ(prueba::hijo<QPushButton>(ventana, "Command1")->accessibleName(), "Aceptar");
    EXPECT_EQ(prueba::hijo<QGroupBox>(ventana, "Frame1")->title(), "Realizado por");
    EXPECT_TRUE(prueba::hijo<QGroupBox>(ventana, "Frame2")->title().isEmpty());
    EXPECT_TRUE(prueba::hijo<QGroupBox>(ventana, "Frame3")->title().isEmpty());
    const QString titulo = prueba::hijo<QLabel>(ventana, "Label1")->text() + " " +
                           prueba::hijo<QLabel>(ventana, "Label8")->text();
    EXPECT_TRUE(titulo.startsWith("Teselas")) << titulo.toStdString();
    for (const char* nombre : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8"}) {
        SCOPED_TRACE(nombre);
        auto* label = prueba::hijo<QLabel>(ventana, nombre);
        ASSERT_FALSE(label->text().isEmpty());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_EQ(label->font().pointSizeF(), 8.25);
        EXPECT_FALSE(label->font().bold());
    }
    // The three credit lines step down from right to left.
    const int x5 = prueba::hijo<QLabel>(ventana, "Label5")->x();
    const int x6 = prueba::hijo<QLabel>(ventana, "Label6")->x();
    const int x7 = prueba::hijo<QLabel>(ventana, "Label7")->x();
    EXPECT_GT(x5, x6);
    EXPECT_GT(x6, x7);
}

TEST(Form2, VentanaFijaModalConTituloEIcono) {
    Form2 ventana(nullptr);
    EXPECT_EQ(ventana.windowTitle(), "Acerca de Teselas");
    EXPECT_FALSE(ventana.windowIcon().pixmap(32, 32).isNull());
    EXPECT_TRUE(ventana.isModal());
    EXPECT_EQ(ventana.geometry(), QRect(342, 200, 396, 336));
    EXPECT_EQ(ventana.minimumSize(), QSize(396, 336));
    EXPECT_EQ(ventana.maximumSize(), QSize(396, 336));
    EXPECT_FALSE(ventana.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(ventana.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(ventana.windowFlags() & Qt::WindowCloseButtonHint);
    const QPixmap dibujo = prueba::hijo<QLabel>(ventana, "Image1")->pixmap();
    ASSERT_FALSE(dibujo.isNull());
    EXPECT_EQ(dibujo.deviceIndependentSize().toSize(), QSize(81, 97));
}

TEST(Form2, AceptarTieneElFocoYCierra) {
    Form2 ventana(nullptr);
    ventana.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    auto* aceptar = prueba::hijo<QPushButton>(ventana, "Command1");
    EXPECT_EQ(ventana.focusWidget(), aceptar);
    EXPECT_TRUE(aceptar->isDefault());
    EXPECT_NE(ventana.windowModality(), Qt::NonModal);
    QTest::keyClick(aceptar, Qt::Key_Return);
    EXPECT_FALSE(ventana.isVisible());
    EXPECT_EQ(ventana.result(), QDialog::Accepted);
}

TEST(Form2, CadaAperturaSeVeIgual) {
    QImage primera;
    for (int vez = 0; vez < 2; ++vez) {
        Form2 ventana(nullptr);
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        const QImage imagen = ventana.grab().toImage();
        if (vez == 0)
            primera = imagen;
        else
            EXPECT_EQ(imagen, primera);
        prueba::hijo<QPushButton>(ventana, "Command1")->click();
    }
}

// The version the About window shows is the program's: the one `teselas --version` prints.
TEST(Version, TeselasVersionLaImprimeYTermina) {
    const prueba::Salida salida = prueba::ejecuta(TESELAS_APP, {"--version"});
    EXPECT_EQ(salida.codigo, 0);
    EXPECT_EQ(salida.out, "teselas " TESELAS_VERSION "\n");
    EXPECT_EQ(salida.err, "");
}

}  // namespace
