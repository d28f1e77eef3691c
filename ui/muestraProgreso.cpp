#include "ui/muestraProgreso.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "ui/CuadroProgreso.h"

namespace teselas {

QString rotuloProgreso(int porcentaje) {
    return (porcentaje == 0 ? QString() : QString::number(porcentaje)) + QLatin1Char('%');
}

void muestraProgreso(CuadroProgreso& cuadro, int porcentaje) {
    QImage& imagen = cuadro.imagen();
    if (cuadro.ultimoPorcentaje() == porcentaje)
        return;
    cuadro.anotaPorcentaje(porcentaje);
    if (imagen.isNull())
        return;

    // Clear, then work on a width of 100 units.
    imagen.fill(cuadro.colorFondo());
    const int ancho = imagen.width();
    const int alto = imagen.height();

    const QString rotulo = rotuloProgreso(porcentaje);

    // Without antialiasing every caption pixel is exactly the ink colour, so the bar
    // turns it exactly white.
    QFont fuente = cuadro.font();
    fuente.setPointSizeF(18);
    fuente.setStyleStrategy(QFont::NoAntialias);
    QPainter pintor(&imagen);
    pintor.setFont(fuente);
    const QFontMetrics medidas(fuente, &imagen);
    const int x = qRound((ancho - medidas.horizontalAdvance(rotulo)) / 2.0);
    const int y = qRound((alto - medidas.height()) / 2.0);  // negative when taller than the box
    pintor.setPen(cuadro.colorTinta());
    pintor.drawText(x, y + medidas.ascent(), rotulo);

    // The bar under not-XOR: ink turns white, background turns NOT (ink XOR background).
    const int anchoBarra = std::clamp(qRound(porcentaje * ancho / 100.0), 0, ancho);
    pintor.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    pintor.fillRect(QRect(0, 0, anchoBarra, alto), cuadro.colorTinta());
    pintor.end();

    // The walk keeps the event loop busy: paint now, not when it gets round to it.
    cuadro.repaint();
}

}  // namespace teselas
