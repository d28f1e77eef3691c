#include "ui/CuadroProgreso.h"

#include <QPainter>
#include <qdrawutil.h>

namespace teselas {

namespace {
constexpr int kBorde = 2;
}

CuadroProgreso::CuadroProgreso(QWidget* parent) : QWidget(parent) {
    // Only the weight is our own; face and size still come from the window.
    QFont negrita;
    negrita.setBold(true);
    setFont(negrita);
    setContentsMargins(kBorde, kBorde, kBorde, kBorde);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const QImage& CuadroProgreso::imagen() const {
    ajustaImagen();
    return imagen_;
}

QImage& CuadroProgreso::imagen() {
    ajustaImagen();
    return imagen_;
}

std::optional<int> CuadroProgreso::ultimoPorcentaje() const {
    ajustaImagen();
    return ultimo_;
}

void CuadroProgreso::setColorFondo(const QColor& color) {
    fondo_ = color;
    limpia();
}

void CuadroProgreso::setColorTinta(const QColor& color) {
    tinta_ = color;
    olvidaPorcentaje();
}

void CuadroProgreso::limpia() {
    ajustaImagen();
    if (!imagen_.isNull())
        imagen_.fill(fondo_);
    olvidaPorcentaje();
    repaint();
}

QSize CuadroProgreso::sizeHint() const { return QSize(153, 25); }

void CuadroProgreso::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    qDrawWinPanel(&pintor, rect(), palette(), true);
    pintor.drawImage(contentsRect().topLeft(), imagen());
}

void CuadroProgreso::ajustaImagen() const {
    const QSize interior = contentsRect().size().expandedTo(QSize(0, 0));
    if (interior == imagen_.size())
        return;
    imagen_ = interior.isEmpty() ? QImage() : QImage(interior, QImage::Format_RGB32);
    if (!imagen_.isNull())
        imagen_.fill(fondo_);
    ultimo_.reset();
}

}  // namespace teselas
