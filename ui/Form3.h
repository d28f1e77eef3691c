#pragma once
// The Zoom window: the encoded image at natural size, scrolled inside a viewport.
#include <QDialog>
#include <QSize>
#include <QString>

#include "ui/medidas.h"

class QPushButton;
class QScrollBar;
class QWheelEvent;
class QWidget;

namespace teselas {

class VisorBMP;

class Form3 : public QDialog {
    Q_OBJECT
public:
    // rutaImagen: the file whose picture the output pane shows.
    Form3(const QString& rutaImagen, QWidget* parent);

    // The window sizes of the fitting rules are outer sizes. The parts that are not
    // client area are taken as a 4-pixel border on every side and a 20-pixel title bar.
    static constexpr int kMarcoAnchoTwips = 8 * kTwipsPorPixel;
    static constexpr int kMarcoAltoTwips = 28 * kTwipsPorPixel;
    // Largest picture other than a 1-bit BMP shown, in pixels: its on-screen copy takes
    // 4 bytes a pixel (512 MiB). A 1-bit BMP is read from its file as it scrolls, up to
    // the engine's memory cap.
    static constexpr qint64 kMaxPixeles = 128LL * 1024 * 1024;

    // False when the file could not be shown; the viewport then stays empty at its design size.
    bool imagenCargada() const { return imagenCargada_; }

private slots:
    // Each named in its control's row.
    void HScroll1_Change();
    void VScroll1_Change();
    void Command1_Click();

private:
    void Form_Load();
    void muestraAviso(const QString& texto);
    // The picture's size in pixels once shown; empty, with the reason shown, when not.
    QSize cargaImagen();

    // True when the wheel moved the picture.
    bool ruedaSobreImagen(QWheelEvent* evento);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString rutaImagen_;
    bool imagenCargada_ = false;

    QPushButton* Command1 = nullptr;
    QWidget* Picture1 = nullptr;
    VisorBMP* Image1 = nullptr;
    QScrollBar *VScroll1 = nullptr, *HScroll1 = nullptr;
};

}  // namespace teselas
