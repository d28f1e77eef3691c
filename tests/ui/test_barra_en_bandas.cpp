// A scroll bar painted in bands looks exactly like one painted whole, at every
// height around the band and at every state of its slider.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include "ui/barraEnBandas.h"

namespace teselas {
namespace {

TEST(BarraEnBandas, MismosPixelesQueEnteraEnCadaAlturaYEstado) {
    struct Estado {
        const char* nombre;
        int valor;
        bool hundida;
        bool activa;
    };
    const Estado estados[] = {
        {"Arriba", 0, false, true},
        {"EnMedio", 500, false, true},
        {"Abajo", 1000, false, true},
        {"Arrastrando", 500, true, true},
        {"Desactivada", 500, false, false},
    };
    // Around one band, two, and the raster engine's 96 rows; a tall one.
    const int alturas[] = {20, 63, 64, 65, 95, 96, 128, 129, 193, 700};
    for (const int alto : alturas) {
        for (const Estado& e : estados) {
            SCOPED_TRACE(testing::Message() << alto << " " << e.nombre);
            QScrollBar entera(Qt::Vertical), enBandas(Qt::Vertical);
            pintaEnBandas(&enBandas);
            ASSERT_NE(enBandas.style(), QApplication::style());
            for (QScrollBar* barra : {&entera, &enBandas}) {
                barra->setRange(0, 1000);
                barra->setPageStep(alto * 3);
                barra->setValue(e.valor);
                barra->setSliderDown(e.hundida);
                barra->setEnabled(e.activa);
                barra->resize(17, alto);
            }
            const QImage a = entera.grab().toImage(), b = enBandas.grab().toImage();
            ASSERT_EQ(a.size(), QSize(17, alto));
            EXPECT_EQ(a, b);
        }
    }
}

}  // namespace
}  // namespace teselas
