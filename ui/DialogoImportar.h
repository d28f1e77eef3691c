#pragma once
// "Importar imagen": a picture's 1-bit preview and the choice of how to get there.
#include <QDialog>

#include "bitmap/matriz.h"
#include "importa/gris.h"
#include "importa/tramado.h"

class QLabel;
class QRadioButton;
class QSlider;

namespace teselas {

class DialogoImportar : public QDialog {
    Q_OBJECT

public:
    // `imagen` must outlive the dialog.
    explicit DialogoImportar(const ImagenGris& imagen, QWidget* padre = nullptr);

    OpcionesConversion opciones() const;

private:
    void actualiza();

    const ImagenGris& imagen_;
    // A picture larger than the preview is shown reduced smoothly to this size.
    QSize mostrado_;
    // What the preview converts when the picture is much larger than that: the
    // picture reduced once, to a few dots a shown pixel.
    ImagenGris reducida_;
    bool reduce_ = false;
    QLabel* vista_ = nullptr;
    QRadioButton* tramado_ = nullptr;
    QRadioButton* umbral_ = nullptr;
    QSlider* nivel_ = nullptr;
    QLabel* valor_ = nullptr;
};

}  // namespace teselas
