// The import dialog on its own: its controls, and a preview that follows them.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <gtest/gtest.h>

#include "tests/ui/hijo.h"
#include "ui/DialogoImportar.h"

namespace teselas {
namespace {

// 64 x 16, gray rising from left to right.
ImagenGris degradado() {
    ImagenGris g;
    g.ancho = 64;
    g.alto = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) g.gris.push_back(static_cast<uint16_t>(x * 1040));
    return g;
}

double blancos(const QLabel* vista) {
    const QImage imagen = vista->pixmap().toImage();
    double suma = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) suma += qGray(imagen.pixel(x, y)) / 255.0;
    return suma / (imagen.width() * imagen.height());
}

TEST(DialogoImportar, ControlesYVistaPrevia) {
    const ImagenGris g = degradado();
    DialogoImportar dialogo(g);
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Importar imagen"));
    EXPECT_TRUE(dialogo.isModal());
    auto* vista = prueba::hijo<QLabel>(dialogo, "vistaPrevia");
    auto* tramado = prueba::hijo<QRadioButton>(dialogo, "tramado");
    auto* umbral = prueba::hijo<QRadioButton>(dialogo, "umbral");
    auto* nivel = prueba::hijo<QSlider>(dialogo, "nivelUmbral");
    auto* aceptar = prueba::hijo<QPushButton>(dialogo, "aceptar");
    auto* cancelar = prueba::hijo<QPushButton>(dialogo, "cancelar");
    EXPECT_EQ(aceptar->text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(cancelar->text(), QStringLiteral("Cancelar"));
    for (QWidget* w : std::initializer_list<QWidget*>{vista, tramado, umbral, nivel})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();

    // Tramado by default, the slider waiting at 128; the small picture enlarged whole.
    EXPECT_TRUE(tramado->isChecked());
    EXPECT_FALSE(nivel->isEnabled());
    EXPECT_EQ(nivel->value(), 128);
    EXPECT_EQ(vista->pixmap().size(), QSize(448, 112));
    EXPECT_NEAR(blancos(vista), 0.5, 0.03);

    umbral->setChecked(true);
    EXPECT_TRUE(nivel->isEnabled());
    const struct {
        int nivel;
        double blancos;
    } casos[] = {{0, 1.0}, {255, 0.0}, {128, 0.5}, {192, 0.25}};
    for (const auto& c : casos) {
        nivel->setValue(c.nivel);
        EXPECT_NEAR(blancos(vista), c.blancos, 0.02) << c.nivel;
        EXPECT_EQ(dialogo.opciones().modo, ModoConversion::Umbral);
        EXPECT_EQ(dialogo.opciones().umbral, c.nivel);
    }
    tramado->setChecked(true);
    EXPECT_EQ(dialogo.opciones().modo, ModoConversion::Tramado);
}

}  // namespace
}  // namespace teselas
