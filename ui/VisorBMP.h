#pragma once
// An image control that shows a 1-bit BMP at natural size by reading, at each paint,
// only the rows and bytes of the part that is visible: however large the picture,
// it keeps no more than the file open and what one paint draws.
#include <QLabel>
#include <QSize>

#include <memory>

namespace teselas {

class LectorFilasBMP;
struct ImagenAbierta;

class VisorBMP : public QLabel {
    Q_OBJECT
public:
    explicit VisorBMP(QWidget* parent = nullptr);
    ~VisorBMP() override;

    // Starts showing the open picture; false, and nothing shown, when it is not a
    // 1-bit BMP.
    bool abre(ImagenAbierta imagen);
    // Shows nothing any more and lets the file go.
    void cierra();

    bool muestraArchivo() const { return lector_ != nullptr; }
    // The picture's size in pixels, as its header gives it.
    QSize tamanoImagen() const;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    std::unique_ptr<LectorFilasBMP> lector_;
};

}  // namespace teselas
