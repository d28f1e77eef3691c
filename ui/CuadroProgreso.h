#pragma once
// The box the progress bar is drawn in. Everything drawn goes into a persistent picture
// of the box's inner area, from which the box repaints itself when it is uncovered.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QWidget>

#include <optional>

namespace teselas {

class CuadroProgreso : public QWidget {
    Q_OBJECT
public:
    explicit CuadroProgreso(QWidget* parent = nullptr);

    // Clearing fills with this colour; a fixed light grey, whatever the desktop theme.
    QColor colorFondo() const { return fondo_; }
    void setColorFondo(const QColor& color);
    // Colour of the caption and the bar.
    QColor colorTinta() const { return tinta_; }
    void setColorTinta(const QColor& color);

    // The persistent picture of the inner area, inside the 2-pixel border. A box whose
    // size has changed starts again from an empty picture.
    const QImage& imagen() const;
    QImage& imagen();

    // The percentage the picture shows, if any; muestraProgreso skips a call that
    // would draw the same again.
    std::optional<int> ultimoPorcentaje() const;
    void anotaPorcentaje(int porcentaje) { ultimo_ = porcentaje; }
    // The next muestraProgreso draws even if its percentage is the one shown.
    void olvidaPorcentaje() { ultimo_.reset(); }

    // Empties the box at once.
    void limpia();

    // The caption's font (the box's face at 18 points, no antialiasing), its height
    // and ascent, and each caption already drawn in ink on a transparent picture: kept
    // between calls, since the bar is redrawn up to a hundred times while a walk runs.
    struct Rotulo {
        QFont fuente;
        int alto = 0;
        int ascenso = 0;
        QColor tinta;
        QHash<QString, QImage> textos;
    };
    Rotulo& rotulo();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    void ajustaImagen() const;

    // Kept in step with the size lazily: a hidden widget gets no resize event until shown.
    mutable QImage imagen_;
    QColor fondo_{192, 192, 192};
    QColor tinta_{0, 0, 255};
    mutable std::optional<int> ultimo_;
    std::optional<Rotulo> rotulo_;
};

}  // namespace teselas
