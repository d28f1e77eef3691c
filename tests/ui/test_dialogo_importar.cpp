// The import dialog on its own: its controls, and a preview that follows them.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/hijo.h"
#include "ui/DialogoImportar.h"

namespace teselas {
namespace {

// Gray rising from left to right, from black to white.
ImagenGris degradado(int ancho, int alto) {
    ImagenGris g;
    g.ancho = ancho;
    g.alto = alto;
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x) g.gris.push_back(static_cast<uint16_t>(x * 65535 / (ancho - 1)));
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
    const ImagenGris g = degradado(64, 16);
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


// Small pictures are enlarged whole; large ones are shown reduced, their preview
// converted from a smaller copy. Either way the preview follows the mode and the
// threshold as the whole picture would.
TEST(DialogoImportar, VistaPreviaACualquierTamano) {
    const struct {
        int ancho, alto;
        QSize vista;
    } imagenes[] = {
        {64, 16, QSize(448, 112)},
        {600, 150, QSize(480, 120)},     // converted whole, then reduced
        {4000, 1000, QSize(480, 120)},   // converted from a reduced copy
        {300, 9000, QSize(12, 360)},
    };
    for (const auto& i : imagenes) {
        SCOPED_TRACE(std::to_string(i.ancho) + " x " + std::to_string(i.alto));
        const ImagenGris g = degradado(i.ancho, i.alto);
        DialogoImportar dialogo(g);
        auto* vista = prueba::hijo<QLabel>(dialogo, "vistaPrevia");
        EXPECT_EQ(vista->pixmap().size(), i.vista);
        EXPECT_NEAR(blancos(vista), 0.5, 0.03);
        prueba::hijo<QRadioButton>(dialogo, "umbral")->setChecked(true);
        const struct {
            int nivel;
            double blancos;
        } casos[] = {{0, 1.0}, {255, 0.0}, {192, 0.25}};
        for (const auto& c : casos) {
            prueba::hijo<QSlider>(dialogo, "nivelUmbral")->setValue(c.nivel);
            EXPECT_NEAR(blancos(vista), c.blancos, 0.03) << c.nivel;
        }
    }
}

}  // namespace
}  // namespace teselas
