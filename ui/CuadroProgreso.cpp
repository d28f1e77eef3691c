/*
 * A bold-fonted widget that draws a sunken panel border and, inside it, a cached image. The image
 * is resized lazily to the contents area by every accessor, and each resize refills it with the
 * background colour and forgets the last percentage. The caption font and metrics are cached and
 * dropped when the font or ink colour changes.
 */
#include "ui/CuadroProgreso.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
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
    // The margins leave room for the kBorde-pixel panel border drawn in paintEvent.
    setContentsMargins(kBorde, kBorde, kBorde, kBorde);
    // The border and the contents-sized image cover the widget, so Qt need not erase it first.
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
    rotulo_.reset();
    olvidaPorcentaje();
}

// Repaints at once rather than scheduling an update.
void CuadroProgreso::limpia() {
    ajustaImagen();
    if (!imagen_.isNull()) imagen_.fill(fondo_);
    olvidaPorcentaje();
    repaint();
}

QSize CuadroProgreso::sizeHint() const { return QSize(153, 25); }

void CuadroProgreso::paintEvent(QPaintEvent* evento) {
    QPainter pintor(this);
    // A redraw of the bar alone leaves the border as it is.
    if (!contentsRect().contains(evento->rect())) qDrawWinPanel(&pintor, rect(), palette(), true);
    pintor.drawImage(contentsRect().topLeft(), imagen());
}

void CuadroProgreso::changeEvent(QEvent* evento) {
    if (evento->type() == QEvent::FontChange) rotulo_.reset();
    QWidget::changeEvent(evento);
}

CuadroProgreso::Rotulo& CuadroProgreso::rotulo() {
    if (!rotulo_) {
        Rotulo r;
        r.fuente = font();
        // The caption size is fixed at 18 points, whatever the window font size.
        r.fuente.setPointSizeF(18);
        // Without antialiasing every caption pixel is exactly the ink colour, so the
        // bar turns it exactly white.
        r.fuente.setStyleStrategy(QFont::NoAntialias);
        // Measured against the image, so the metrics match the device the caption is drawn on.
        const QFontMetrics medidas(r.fuente, &imagen());
        r.alto = medidas.height();
        r.ascenso = medidas.ascent();
        r.tinta = tinta_;
        rotulo_ = std::move(r);
    }
    return *rotulo_;
}

void CuadroProgreso::ajustaImagen() const {
    // A widget smaller than its margins gives a negative size, which is clamped to zero; an empty
    // interior gives a null image.
    const QSize interior = contentsRect().size().expandedTo(QSize(0, 0));
    if (interior == imagen_.size()) return;
    imagen_ = interior.isEmpty() ? QImage() : QImage(interior, QImage::Format_RGB32);
    if (!imagen_.isNull()) imagen_.fill(fondo_);
    ultimo_.reset();
}

}  // namespace teselas
