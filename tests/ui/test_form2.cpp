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
    {"Frame1", nullptr, 240, 2400, 5415, 1455},  {"Label5", "Frame1", 240, 360, 2415, 255},
    {"Label6", "Frame1", 240, 660, 2415, 255},   {"Label7", "Frame1", 240, 960, 2415, 255},
    {"Label9", "Frame1", 2880, 360, 2295, 255},  {"Label10", "Frame1", 2880, 660, 2295, 255},
    {"Label11", "Frame1", 2880, 960, 2295, 255},
    {"Command1", nullptr, 2400, 4200, 1335, 495},
};

QRect enPixeles(const Control& c) {
    return teselas::enPixeles(c.izquierda, c.arriba, c.ancho, c.alto);
}

// Each control named in the table must be a child of the window under that name, with the listed
// parent. Buttons, frames and picture labels must match the design rectangle exactly; only text
// labels may widen.
TEST(Form2, ControlesEnSuSitio) {
    Form2 ventana(nullptr);
    for (const Control& c : kControles) {
        SCOPED_TRACE(c.nombre);
        auto* w = prueba::hijo<QWidget>(ventana, c.nombre);
        ASSERT_NE(w, nullptr);
        QWidget* esperado = c.contenedor ? prueba::hijo<QWidget>(ventana, c.contenedor) : &ventana;
        EXPECT_EQ(w->parentWidget(), esperado);
        // This rectangle is relative to the container, like QWidget::geometry(), so the two
        // compare directly.
        const QRect diseno = enPixeles(c);
        auto* label = qobject_cast<QLabel*>(w);
        // A label holding a pixmap is the picture, not text, so it keeps the exact design size.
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
            // A label that grew may be at most one pixel wider than its sizeHint(). That spare
            // pixel lets a centred label widen by an even amount. For example, it needs 3 more
            // pixels, so it widens by 4, taking 2 on each side.
            EXPECT_LE(real.width() - label->sizeHint().width(), 1);
        }
        if (label->alignment() & Qt::AlignHCenter) {
            // Comparing left+right instead of halving avoids integer rounding. Design left 10 and
            // right 49 give 59, and a label grown to left 8 and right 51 still gives 59.
            EXPECT_EQ(real.left() + real.right(), diseno.left() + diseno.right()) << "its centre moved";
        } else if (label->alignment() & Qt::AlignRight) {
            EXPECT_EQ(real.right(), diseno.right());
        } else {
            EXPECT_EQ(real.left(), diseno.left());
        }
    }
}

TEST(Form2, TextosQueCabenYSinNombresDePersonas) {
    Form2 ventana(nullptr);
    // The version label is built from the same TESELAS_VERSION macro the executable prints, so the
    // window and `--version` cannot disagree.
    EXPECT_EQ(prueba::hijo<QLabel>(ventana, "Label2")->text(), QString::fromUtf8("versión " TESELAS_VERSION));
    EXPECT_EQ(prueba::hijo<QPushButton>(ventana, "Command1")->text(), "Aceptar");
    // The button's accessible name must equal its visible text so screen readers announce the same
    // word.
    EXPECT_EQ(prueba::hijo<QPushButton>(ventana, "Command1")->accessibleName(), "Aceptar");
    EXPECT_EQ(prueba::hijo<QGroupBox>(ventana, "Frame1")->title(), "Realizado por");
    EXPECT_TRUE(prueba::hijo<QGroupBox>(ventana, "Frame2")->title().isEmpty());
    EXPECT_TRUE(prueba::hijo<QGroupBox>(ventana, "Frame3")->title().isEmpty());
    // The program name is split over two labels; joined with a space, the heading must begin with
    // the name.
    const QString titulo = prueba::hijo<QLabel>(ventana, "Label1")->text() + " " +
                           prueba::hijo<QLabel>(ventana, "Label8")->text();
    EXPECT_TRUE(titulo.startsWith("Teselas")) << titulo.toStdString();
    for (const char* nombre : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8",
                               "Label9", "Label10", "Label11"}) {
        SCOPED_TRACE(nombre);
        auto* label = prueba::hijo<QLabel>(ventana, nombre);
        ASSERT_FALSE(label->text().isEmpty());
        // The text, measured in the label's own font, must fit its current width. This is what the
        // widening checked in the first test is for.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        // 8.25 is exactly representable as a double, so an exact comparison is reliable here.
        EXPECT_EQ(label->font().pointSizeF(), 8.25);
        EXPECT_FALSE(label->font().bold());
    }
}

// The credits read as credits: each role on its row, right-aligned against a common
// edge, and beside it who did it, left-aligned, with a gap between the two.
TEST(Form2, CreditosConRolYAutorEnCadaFila) {
    Form2 ventana(nullptr);
    const std::pair<const char*, const char*> filas[] = {
        {"Label5", "Label9"}, {"Label6", "Label10"}, {"Label7", "Label11"}};
    // Starting at -1 lets the first row at y = 0 pass. Each later row must then sit strictly lower
    // than the one before.
    int arribaAnterior = -1;
    for (const auto& [rol, autor] : filas) {
        SCOPED_TRACE(rol);
        auto* r = ventana.findChild<QLabel*>(QLatin1String(rol));
        auto* a = ventana.findChild<QLabel*>(QLatin1String(autor));
        ASSERT_NE(r, nullptr);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QStringLiteral("Equipo Teselas"));
        EXPECT_TRUE(r->alignment() & Qt::AlignRight);
        EXPECT_TRUE(a->alignment() & Qt::AlignLeft);
        EXPECT_EQ(r->y(), a->y());
        EXPECT_GT(r->y(), arribaAnterior);
        arribaAnterior = r->y();
        // Every role label shares Label5's right edge, giving the common edge that right-aligned
        // roles read against.
        EXPECT_EQ(r->geometry().right(), ventana.findChild<QLabel*>("Label5")->geometry().right());
        EXPECT_EQ(a->x(), ventana.findChild<QLabel*>("Label9")->x());
        // The author column starts more than 8 pixels past the role's right edge.
        EXPECT_GT(a->x(), r->geometry().right() + 8);
    }
    EXPECT_EQ(ventana.findChild<QLabel*>("Label5")->text(), QString::fromUtf8("Diseño y dibujos"));
    EXPECT_EQ(ventana.findChild<QLabel*>("Label6")->text(), QString::fromUtf8("Programación"));
    EXPECT_EQ(ventana.findChild<QLabel*>("Label7")->text(), QString::fromUtf8("Pruebas y revisión"));
}

// The picture keeps its square proportions inside its control, which is taller than wide.
TEST(Form2, ElDibujoConservaSusProporciones) {
    Form2 ventana(nullptr);
    // The check works on the pixels actually painted, not on the label's size.
    const QImage dibujo = ventana.findChild<QLabel*>("Image1")->pixmap().toImage();
    QRect pintado;
    for (int y = 0; y < dibujo.height(); ++y)
        for (int x = 0; x < dibujo.width(); ++x)
            if (qAlpha(dibujo.pixel(x, y)) > 0) pintado |= QRect(x, y, 1, 1);
    ASSERT_FALSE(pintado.isEmpty());
    // The painted area must be square to within a pixel. It fills the full width and sits
    // vertically centred, leaving transparent bands above and below.
    EXPECT_LE(std::abs(pintado.width() - pintado.height()), 1);
    EXPECT_EQ(pintado.width(), dibujo.width());
    EXPECT_LE(std::abs(pintado.center().y() - dibujo.rect().center().y()), 1);
}

TEST(Form2, VentanaFijaModalConTituloEIcono) {
    Form2 ventana(nullptr);
    EXPECT_EQ(ventana.windowTitle(), "Acerca de Teselas");
    EXPECT_FALSE(ventana.windowIcon().pixmap(32, 32).isNull());
    EXPECT_TRUE(ventana.isModal());
    // Equal minimum and maximum sizes fix the window at 396 by 336, so it cannot be resized.
    EXPECT_EQ(ventana.geometry(), QRect(342, 200, 396, 336));
    EXPECT_EQ(ventana.minimumSize(), QSize(396, 336));
    EXPECT_EQ(ventana.maximumSize(), QSize(396, 336));
    EXPECT_FALSE(ventana.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(ventana.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(ventana.windowFlags() & Qt::WindowCloseButtonHint);
    const QPixmap dibujo = prueba::hijo<QLabel>(ventana, "Image1")->pixmap();
    ASSERT_FALSE(dibujo.isNull());
    // deviceIndependentSize() keeps this check the same at any screen scale factor.
    EXPECT_EQ(dibujo.deviceIndependentSize().toSize(), QSize(81, 97));
}

TEST(Form2, AceptarTieneElFocoYCierra) {
    Form2 ventana(nullptr);
    ventana.show();
    // Focus and key handling are only checked after the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    auto* aceptar = prueba::hijo<QPushButton>(ventana, "Command1");
    EXPECT_EQ(ventana.focusWidget(), aceptar);
    EXPECT_TRUE(aceptar->isDefault());
    EXPECT_NE(ventana.windowModality(), Qt::NonModal);
    // Return on the default button accepts the dialog, which hides it and records Accepted as the
    // result.
    QTest::keyClick(aceptar, Qt::Key_Return);
    EXPECT_FALSE(ventana.isVisible());
    EXPECT_EQ(ventana.result(), QDialog::Accepted);
}

TEST(Form2, CadaAperturaSeVeIgual) {
    QImage primera;
    // Each pass builds a new window, so the second grab shows whether anything carried over from
    // the first opening changed its look.
    for (int vez = 0; vez < 2; ++vez) {
        Form2 ventana(nullptr);
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        const QImage imagen = ventana.grab().toImage();
        if (vez == 0)
            primera = imagen;
        else
            EXPECT_EQ(imagen, primera);
        // Clicking Aceptar closes the window before it is destroyed at the end of the pass.
        prueba::hijo<QPushButton>(ventana, "Command1")->click();
    }
}

// The version the About window shows is the program's: the one `teselas --version` prints.
TEST(Version, TeselasVersionLaImprimeYTermina) {
    // Runs the built executable as a separate process and captures its exit code, standard output
    // and standard error.
    const prueba::Salida salida = prueba::ejecuta(TESELAS_APP, {"--version"});
    EXPECT_EQ(salida.codigo, 0);
    // The output must be exactly one line ending in a newline, and nothing may go to standard
    // error.
    EXPECT_EQ(salida.out, "teselas " TESELAS_VERSION "\n");
    EXPECT_EQ(salida.err, "");
}

}  // namespace
