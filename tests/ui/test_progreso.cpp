// The progress box and muestraProgreso: exact pixels of the persistent picture.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/CuadroProgreso.h"
#include "ui/muestraProgreso.h"

namespace {

using teselas::CuadroProgreso;
using teselas::muestraProgreso;

const QRgb kFondo = qRgb(192, 192, 192);
const QRgb kTinta = qRgb(0, 0, 255);
const QRgb kBarra = qRgb(63, 63, 192);  // NOT (blue XOR grey)
const QRgb kBlanco = qRgb(255, 255, 255);

TEST(Progreso, Rotulo) {
    const struct {
        int porcentaje;
        const char* rotulo;
    } casos[] = {{0, "%"}, {7, "7%"}, {50, "50%"}, {100, "100%"}};
    for (const auto& c : casos) EXPECT_EQ(teselas::rotuloProgreso(c.porcentaje), QLatin1String(c.rotulo));
}

class ProgresoPrueba : public ::testing::Test {
protected:
    ProgresoPrueba() {
        cuadro_.resize(153, 25);  // the main window's box: 2295 x 375 twips
    }

    // How many pixels of each kind, split at the bar's edge.
    struct Recuento {
        int fondo = 0, tinta = 0, barra = 0, blanco = 0, otros = 0;
        int tintaEnBarra = 0, barraFuera = 0;
        int izquierda = INT_MAX, derecha = -1;  // caption columns
    };
    Recuento cuenta(int porcentaje) const {
        const QImage& im = cuadro_.imagen();
        const int borde = qRound(porcentaje * im.width() / 100.0);
        Recuento r;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x) {
                const QRgb p = im.pixel(x, y) | 0xFF000000u;
                const bool enBarra = x < borde;
                if (p == kFondo) ++r.fondo;
                else if (p == kBarra) ++r.barra;
                else if (p == kTinta) ++r.tinta;
                else if (p == kBlanco) ++r.blanco;
                else ++r.otros;
                if (p == kTinta || p == kBlanco) {
                    r.izquierda = std::min(r.izquierda, x);
                    r.derecha = std::max(r.derecha, x);
                }
                if (enBarra && (p == kTinta || p == kFondo)) ++r.tintaEnBarra;
                if (!enBarra && (p == kBarra || p == kBlanco)) ++r.barraFuera;
            }
        return r;
    }

    CuadroProgreso cuadro_;
};

TEST_F(ProgresoPrueba, EmpiezaVacioConLosColoresDelCuadro) {
    EXPECT_EQ(cuadro_.imagen().size(), QSize(149, 21));  // inside the 2-pixel border
    EXPECT_EQ(cuadro_.colorFondo().rgb(), kFondo);
    EXPECT_EQ(cuadro_.colorTinta().rgb(), kTinta);
    EXPECT_TRUE(cuadro_.font().bold());
    EXPECT_EQ(cuenta(0).fondo, 149 * 21);
}

TEST_F(ProgresoPrueba, BarraYRotuloPixelAPixel) {
    for (int porcentaje : {0, 50, 100}) {
        SCOPED_TRACE(porcentaje);
        muestraProgreso(cuadro_, porcentaje);
        const Recuento r = cuenta(porcentaje);
        EXPECT_EQ(r.otros, 0) << "no blending anywhere";
        EXPECT_EQ(r.tintaEnBarra, 0) << "the bar covers its part completely";
        EXPECT_EQ(r.barraFuera, 0) << "nothing of the bar beyond its edge";
        // The caption is centred.
        ASSERT_GE(r.derecha, 0);
        EXPECT_LE(std::abs((r.izquierda + r.derecha) / 2 - cuadro_.imagen().width() / 2), 2);
        switch (porcentaje) {
        case 0:  // "%" in blue on the background, no bar
            EXPECT_GT(r.tinta, 0);
            EXPECT_EQ(r.barra + r.blanco, 0);
            break;
        case 50:  // left part of "50%" white on the bar, the rest blue on the background
            EXPECT_GT(r.blanco, 0);
            EXPECT_GT(r.tinta, 0);
            EXPECT_GT(r.barra, 0);
            EXPECT_GT(r.fondo, 0);
            break;
        case 100:  // all bar, caption all white
            EXPECT_GT(r.blanco, 0);
            EXPECT_EQ(r.tinta + r.fondo, 0);
            break;
        }
    }
}

TEST_F(ProgresoPrueba, NoQuedaRastroDeLaLlamadaAnterior) {
    CuadroProgreso limpio;
    limpio.resize(cuadro_.size());
    muestraProgreso(limpio, 7);
    muestraProgreso(cuadro_, 100);
    muestraProgreso(cuadro_, 7);
    EXPECT_EQ(cuadro_.imagen(), limpio.imagen());
}

TEST_F(ProgresoPrueba, ElMismoPorcentajeNoSeRedibuja) {
    muestraProgreso(cuadro_, 50);
    cuadro_.imagen().fill(Qt::red);  // any redraw would wipe this
    muestraProgreso(cuadro_, 50);
    EXPECT_EQ(cuadro_.imagen().pixel(0, 0) | 0xFF000000u, qRgb(255, 0, 0));
    cuadro_.olvidaPorcentaje();
    muestraProgreso(cuadro_, 50);
    EXPECT_EQ(cuenta(50).otros, 0);
}

// The walk never lets the event loop run: the box must be painted during the call.
TEST_F(ProgresoPrueba, SePintaEnElActoYSeRestauraAlDescubrirlo) {
    struct Contador : QObject {
        int pinturas = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++pinturas;
            return false;
        }
    } contador;
    cuadro_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cuadro_));
    cuadro_.installEventFilter(&contador);
    muestraProgreso(cuadro_, 30);
    EXPECT_EQ(contador.pinturas, 1);
    muestraProgreso(cuadro_, 30);
    EXPECT_EQ(contador.pinturas, 1);
    cuadro_.removeEventFilter(&contador);

    // Painting afresh (as after being uncovered) shows the persistent picture.
    const QImage pantalla = cuadro_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pantalla.copy(cuadro_.contentsRect()), cuadro_.imagen());
}

TEST_F(ProgresoPrueba, LimpiarVaciaElCuadroYObligaADibujar) {
    muestraProgreso(cuadro_, 100);
    cuadro_.limpia();
    EXPECT_EQ(cuenta(0).fondo, 149 * 21);
    muestraProgreso(cuadro_, 100);
    EXPECT_GT(cuenta(100).blanco, 0);
}

}  // namespace
