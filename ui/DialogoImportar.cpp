/*
 * A modal import dialog that previews a grey picture as 1 bit. It offers dithering or a threshold,
 * with a slider for the threshold. The constructor builds the controls and, for a picture too
 * large for the preview, works out the shown size and makes a reduced copy once. actualiza runs on
 * every mode or slider change: it converts that copy (or the whole picture) with aUnBit using
 * opciones(), then scales the result into the preview. After exec, the caller reads opciones() to
 * convert the whole picture.
 */
#include "ui/DialogoImportar.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "importa/conversion.h"
#include "importa/reduccion.h"
#include "ui/textos.h"

namespace teselas {
namespace {

using namespace textosVentana;

// Large enough to judge the dithering of a photo, small enough for any screen.
const QSize kVista(480, 360);
// Dots a side in each pixel of a reduced preview: enough for its tones, and few
// enough that a change costs the same for any photo.
constexpr int kPuntosPorPixel = 3;

}  // namespace

DialogoImportar::DialogoImportar(const ImagenGris& imagen, QWidget* padre) : QDialog(padre), imagen_(imagen) {
    setWindowTitle(aTexto(kTituloImportar));
    setObjectName(QStringLiteral("DialogoImportar"));
    setModal(true);

    vista_ = new QLabel(this);
    vista_->setObjectName(QStringLiteral("vistaPrevia"));
    vista_->setAccessibleName(aTexto(kVistaPrevia));
    vista_->setFixedSize(kVista);
    vista_->setAlignment(Qt::AlignCenter);
    vista_->setFrameShape(QFrame::StyledPanel);

    tramado_ = new QRadioButton(aTexto(kRotuloTramado), this);
    tramado_->setObjectName(QStringLiteral("tramado"));
    tramado_->setAccessibleName(aTexto(kTramado));
    tramado_->setToolTip(aTexto(kPistaTramado));
    tramado_->setChecked(true);
    umbral_ = new QRadioButton(aTexto(kRotuloUmbral), this);
    umbral_->setObjectName(QStringLiteral("umbral"));
    umbral_->setAccessibleName(aTexto(kUmbral));
    umbral_->setToolTip(aTexto(kPistaUmbral));
    nivel_ = new QSlider(Qt::Horizontal, this);
    nivel_->setObjectName(QStringLiteral("nivelUmbral"));
    nivel_->setAccessibleName(aTexto(kNivelUmbral));
    nivel_->setRange(0, 255);
    // The slider starts at the threshold that a default OpcionesConversion holds.
    nivel_->setValue(OpcionesConversion{}.umbral);
    nivel_->setPageStep(16);
    // The slider starts disabled because dithering is checked; the toggled connection below
    // enables it together with Umbral.
    nivel_->setEnabled(false);
    valor_ = new QLabel(this);
    valor_->setObjectName(QStringLiteral("valorUmbral"));
    // The label is at least three digits wide, so it does not change width as the value moves
    // between 0 and 255.
    valor_->setMinimumWidth(valor_->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    valor_->setBuddy(nivel_);

    auto* botones = new QDialogButtonBox(this);
    QPushButton* aceptar = botones->addButton(aTexto(kAceptar), QDialogButtonBox::AcceptRole);
    aceptar->setObjectName(QStringLiteral("aceptar"));
    aceptar->setDefault(true);
    botones->addButton(aTexto(kCancelar), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* modo = new QHBoxLayout;
    modo->addWidget(tramado_);
    modo->addSpacing(12);
    modo->addWidget(umbral_);
    modo->addWidget(nivel_, 1);
    modo->addWidget(valor_);
    auto* todo = new QVBoxLayout(this);
    auto* tamano = new QLabel(aTexto(kTamanoImagen).arg(imagen.ancho).arg(imagen.alto), this);
    tamano->setObjectName(QStringLiteral("tamano"));
    todo->addWidget(vista_);
    todo->addWidget(tamano);
    todo->addLayout(modo);
    todo->addWidget(botones);
    // The dialog takes the size its contents ask for, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The whole picture is converted once, after Aceptar; a preview of a large one is
    // converted from a reduced copy made here.
    const QSize tamanoImagen(imagen.ancho, imagen.alto);
    // This branch runs when the picture is wider or taller than 480×360. For 1600×1200, mostrado_
    // becomes 480×360 and the copy is 1440×1080. For 600×300, mostrado_ becomes 480×240, but
    // 1440×720 bounded to the picture gives 600×300 again, so no copy is made.
    if (!QRect(QPoint(), kVista).contains(QRect(QPoint(), tamanoImagen))) {
        // For a very thin picture, such as 10000×1, the scaled height is 0; expandedTo keeps each
        // side at least 1.
        mostrado_ = tamanoImagen.scaled(kVista, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        const QSize convertido = (mostrado_ * kPuntosPorPixel).boundedTo(tamanoImagen);
        reduce_ = convertido != tamanoImagen;
        if (reduce_) reducida_ = reduceGris(imagen, convertido.width(), convertido.height());
    }

    connect(umbral_, &QRadioButton::toggled, nivel_, &QWidget::setEnabled);
    // Exactly one of the two radio buttons is checked, so Umbral's toggled signal fires on every
    // switch between the modes.
    connect(umbral_, &QRadioButton::toggled, this, &DialogoImportar::actualiza);
    connect(nivel_, &QSlider::valueChanged, this, &DialogoImportar::actualiza);
    actualiza();
}

OpcionesConversion DialogoImportar::opciones() const {
    OpcionesConversion o;
    o.modo = umbral_->isChecked() ? ModoConversion::Umbral : ModoConversion::Tramado;
    o.umbral = nivel_->value();
    return o;
}

void DialogoImportar::actualiza() {
    valor_->setText(QString::number(nivel_->value()));
    // A picture that fits the preview leaves mostrado_ empty and is converted whole.
    const ImagenGris& fuente = reduce_ ? reducida_ : imagen_;
    const QImage resultado = imagenDeMatriz(aUnBit(fuente, opciones()), fuente.ancho);
    // Small pictures are enlarged by whole steps so each pixel stays sharp; large
    // ones are reduced smoothly, which shows the tones the dots make.
    QImage mostrada;
    if (mostrado_.isEmpty()) {
        // The factor is the largest whole multiple that still fits, with a minimum of 1. For
        // example, a 100×50 result gives min(4, 7) = 4 and is shown at 400×200.
        const int veces =
            std::max(1, std::min(kVista.width() / resultado.width(), kVista.height() / resultado.height()));
        mostrada = resultado.scaled(resultado.size() * veces);
    } else {
        // Turning the picture to grey first lets smooth scaling average neighbouring dots into
        // intermediate tones.
        mostrada = resultado.convertToFormat(QImage::Format_Grayscale8)
                       .scaled(mostrado_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    vista_->setPixmap(QPixmap::fromImage(mostrada));
}

}  // namespace teselas
