#include "ui/muestraProgreso.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "ui/CuadroProgreso.h"

namespace teselas {

namespace {
constexpr int kMargenRotulo = 8;
}  // namespace

QString rotuloProgreso(int porcentaje) {
    return (porcentaje == 0 ? QString() : QString::number(porcentaje)) + QLatin1Char('%');
}

void muestraProgreso(CuadroProgreso& cuadro, int porcentaje) {
    QImage& imagen = cuadro.imagen();
    if (cuadro.ultimoPorcentaje() == porcentaje) return;
    cuadro.anotaPorcentaje(porcentaje);
    if (imagen.isNull()) return;

    // Clear, then work on a width of 100 units.
    imagen.fill(cuadro.colorFondo());
    const int ancho = imagen.width();
    const int alto = imagen.height();

    const QString texto = rotuloProgreso(porcentaje);
    CuadroProgreso::Rotulo& rotulo = cuadro.rotulo();
    auto hecho = rotulo.textos.find(texto);
    if (hecho == rotulo.textos.end()) {
        // Drawn once in ink on transparent; without antialiasing its pixels are either
        // ink or nothing, so copying it is the same as drawing the text again.
        // A margin on both sides keeps glyphs that overhang their advance.
        const QFontMetrics medidas(rotulo.fuente, &imagen);
        QImage dibujo(medidas.horizontalAdvance(texto) + 2 * kMargenRotulo, std::max(1, rotulo.alto),
                      QImage::Format_ARGB32_Premultiplied);
        dibujo.fill(Qt::transparent);
        QPainter pintorTexto(&dibujo);
        pintorTexto.setFont(rotulo.fuente);
        pintorTexto.setPen(rotulo.tinta);
        pintorTexto.drawText(kMargenRotulo, rotulo.ascenso, texto);
        pintorTexto.end();
        hecho = rotulo.textos.insert(texto, dibujo);
    }
    const int x = qRound((ancho - (hecho->width() - 2 * kMargenRotulo)) / 2.0) - kMargenRotulo;
    const int y = qRound((alto - rotulo.alto) / 2.0);  // negative when taller than the box
    QPainter pintor(&imagen);
    pintor.drawImage(x, y, *hecho);

    // The bar under not-XOR: ink turns white, background turns NOT (ink XOR background).
    const int anchoBarra = std::clamp(qRound(porcentaje * ancho / 100.0), 0, ancho);
    pintor.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    pintor.fillRect(QRect(0, 0, anchoBarra, alto), cuadro.colorTinta());
    pintor.end();

    // The walk keeps the event loop busy: paint now, not when it gets round to it.
    cuadro.repaint(cuadro.contentsRect());
}

}  // namespace teselas
