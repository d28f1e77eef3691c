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

    const QString texto = rotuloProgreso(porcentaje);
    CuadroProgreso::Rotulo& rotulo = cuadro.rotulo();
    auto hecho = rotulo.textos.find(texto);
    if (hecho == rotulo.textos.end()) {
        QStaticText estatico(texto);
        estatico.setPerformanceHint(QStaticText::AggressiveCaching);
        estatico.prepare(QTransform(), rotulo.fuente);
        hecho = rotulo.textos.insert(texto, estatico);
    }
    const int x = qRound((ancho - hecho->size().width()) / 2.0);
    const int y = qRound((alto - rotulo.alto) / 2.0);  // negative when taller than the box
    QPainter pintor(&imagen);
    pintor.setFont(rotulo.fuente);
    pintor.setPen(cuadro.colorTinta());
    pintor.drawStaticText(x, y, *hecho);

    // The bar under not-XOR: ink turns white, background turns NOT (ink XOR background).
    const int anchoBarra = std::clamp(qRound(porcentaje * ancho / 100.0), 0, ancho);
    pintor.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    pintor.fillRect(QRect(0, 0, anchoBarra, alto), cuadro.colorTinta());
    pintor.end();

    // The walk keeps the event loop busy: paint now, not when it gets round to it.
    cuadro.repaint(cuadro.contentsRect());
}

}  // namespace teselas
