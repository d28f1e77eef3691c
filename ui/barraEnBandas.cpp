#include "ui/barraEnBandas.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionComplex>

#include <algorithm>

namespace teselas {

namespace {

// The raster engine shares out fills of this many rows or more.
constexpr int kFilasReparto = 96;
// Under that, with room for an antialiased edge that needs more than one span a row.
constexpr int kFilasBanda = 64;

// Whether a band drawn on a premultiplied picture and copied in gives exactly what
// painting straight would: a 32-bit raster target, premultiplied or opaque, at one
// device pixel per pixel, whole pixels apart, nothing faded or mixed otherwise.
bool copiaExacta(const QPainter& pintor) {
    // What the engine paints on: a widget's painter paints on its window's picture.
    const QPaintEngine* motor = pintor.paintEngine();
    const QPaintDevice* destino = motor ? motor->paintDevice() : nullptr;
    if (!destino || motor->type() != QPaintEngine::Raster || destino->depth() != 32) return false;
    const QTransform t = pintor.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != qRound(t.dx()) || t.dy() != qRound(t.dy())) return false;
    if (pintor.opacity() != 1.0 || pintor.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
    // A window's backing store or a grab; a 32-bit picture of another kind (unpremultiplied,
    // byte-ordered) would round differently.
    if (destino->devType() == QInternal::Pixmap) return true;
    if (destino->devType() != QInternal::Image) return false;
    const QImage::Format formato = static_cast<const QImage*>(destino)->format();
    return formato == QImage::Format_ARGB32_Premultiplied || formato == QImage::Format_RGB32;
}

class EstiloEnBandas : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* opcion, QPainter* pintor,
                            const QWidget* widget) const override {
        const QRect r = opcion->rect;
        if (control != CC_ScrollBar || r.height() < kFilasReparto || !copiaExacta(*pintor)) {
            QProxyStyle::drawComplexControl(control, opcion, pintor, widget);
            return;
        }
        // Each band starts transparent and is laid over what is there: drawing over
        // transparent and then over the background gives what drawing straight over
        // the background gives.
        QImage banda(r.width(), kFilasBanda, QImage::Format_ARGB32_Premultiplied);
        for (int y = r.top(); y <= r.bottom(); y += kFilasBanda) {
            banda.fill(Qt::transparent);
            QPainter enBanda(&banda);
            enBanda.setPen(pintor->pen());
            enBanda.setBrush(pintor->brush());
            enBanda.setFont(pintor->font());
            enBanda.setRenderHints(pintor->renderHints());
            enBanda.setLayoutDirection(pintor->layoutDirection());
            enBanda.setBrushOrigin(pintor->brushOrigin());
            enBanda.translate(-r.left(), -y);
            QProxyStyle::drawComplexControl(control, opcion, &enBanda, widget);
            enBanda.end();
            pintor->drawImage(QPoint(r.left(), y), banda,
                              QRect(0, 0, r.width(), std::min(kFilasBanda, r.bottom() - y + 1)));
        }
    }
};

}  // namespace

void pintaEnBandas(QScrollBar* barra) {
    // One for the whole program, made again should the application be.
    static QPointer<EstiloEnBandas> estilo;
    if (!estilo) {
        const QString nombre = QApplication::style()->name();
        QStyle* base = nombre.isEmpty() ? nullptr : QStyleFactory::create(nombre);
        if (!base) return;
        estilo = new EstiloEnBandas(base);
        estilo->setParent(QCoreApplication::instance());
    }
    barra->setStyle(estilo);
}

}  // namespace teselas
