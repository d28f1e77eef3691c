#include "ui/VisorBMP.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "bitmap/filasBMP.h"
#include "ui/bordeTexto.h"

namespace teselas {

VisorBMP::VisorBMP(QWidget* parent) : QLabel(parent) {}

VisorBMP::~VisorBMP() = default;

bool VisorBMP::abre(ImagenAbierta imagen) {
    cierra();
    lector_ = LectorFilasBMP::abre(std::move(imagen));
    if (!lector_) return false;
    // Every pixel of a paint is drawn: moving the control can shift what is on screen
    // and paint only the strip that comes into view.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    update();
    return true;
}

void VisorBMP::cierra() {
    lector_.reset();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

QSize VisorBMP::tamanoImagen() const {
    if (!lector_) return {};
    return QSize(lector_->ancho(), static_cast<int>(lector_->alto()));
}

void VisorBMP::paintEvent(QPaintEvent* evento) {
    if (!lector_) {
        QLabel::paintEvent(evento);
        return;
    }
    QPainter pintor(this);
    const QList<QRgb> colores{lector_->color(0), lector_->color(1)};
    for (const QRect& zona : evento->region() & rect()) {
        // Whole bytes around the zone; the painter clips the pixels beside it.
        const int primerByte = zona.left() / 8;
        const int bytes = zona.right() / 8 - primerByte + 1;
        QImage trozo(bytes * 8, zona.height(), QImage::Format_Mono);
        if (trozo.isNull()) continue;
        trozo.setColorTable(colores);
        for (int i = 0; i < zona.height(); ++i) lector_->leeFila(zona.top() + i, primerByte, bytes, trozo.scanLine(i));
        pintor.drawImage(QPoint(primerByte * 8, zona.top()), trozo);
    }
}

}  // namespace teselas
