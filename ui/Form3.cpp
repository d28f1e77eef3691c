#include "ui/Form3.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "bitmap/cabecera.h"
#include "bitmap/limites.h"
#include "ui/VisorBMP.h"
#include "ui/bordeTexto.h"
#include "ui/medidas.h"
#include "ui/recursos.h"

namespace teselas {

namespace {

constexpr int kTwips = Form3::kTwipsPorPixel;

// Design layout, in twips.
constexpr int kClienteAncho = 15105, kClienteAlto = 10635;
constexpr int kVisorIzquierda = 240, kVisorArriba = 120, kVisorAncho = 14535, kVisorAlto = 9375;
constexpr int kGrosorBarra = 255;

// A 1-bit BMP is shown up to the engine's memory cap, as far as a widget can be that wide or tall.
bool cabeEnVisor(qint64 ancho, qint64 alto) {
    ancho = std::abs(ancho);
    alto = std::abs(alto);
    return cabeEnMemoria(ancho, alto) && ancho <= QWIDGETSIZE_MAX && alto <= QWIDGETSIZE_MAX;
}

// Other pictures over their memory cap, or wider or taller than a widget can be, are not shown.
bool demasiadoGrande(qint64 ancho, qint64 alto) {
    ancho = std::abs(ancho);
    alto = std::abs(alto);
    return ancho * alto > Form3::kMaxPixeles || ancho > QWIDGETSIZE_MAX || alto > QWIDGETSIZE_MAX;
}

}  // namespace

Form3::Form3(const QString& rutaImagen, QWidget* parent) : QDialog(parent), rutaImagen_(rutaImagen) {
    registraRecursos();
    setObjectName(QStringLiteral("Form3"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Zoom"));
    setWindowIcon(QIcon(QString::fromLatin1(recursos::kOjo)));
    setFont(fuenteDiseno(8.25));
    setModal(true);
    setGeometry(enPixeles(45, 135, kClienteAncho, kClienteAlto));

    // Created first so that it is first in the tab order and takes the focus.
    Command1 = new QPushButton(QStringLiteral("Cerrar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAccessibleName(QStringLiteral("Cerrar"));
    Command1->setGeometry(enPixeles(6960, 9960, 1935, 495));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);

    // A plain widget clips its children; the dark background only shows when there is
    // no picture to cover it.
    auto* visor = new QFrame(this);
    visor->setFrameShape(QFrame::NoFrame);
    visor->setAutoFillBackground(true);
    visor->setBackgroundRole(QPalette::Dark);
    Picture1 = visor;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(enPixeles(kVisorIzquierda, kVisorArriba, kVisorAncho, kVisorAlto));

    Image1 = new VisorBMP(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setScaledContents(false);
    Image1->move(0, 0);

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setAccessibleName(QStringLiteral("Desplazamiento vertical"));
    VScroll1->setGeometry(enPixeles(14640, 0, kGrosorBarra, 9495));
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setAccessibleName(QStringLiteral("Desplazamiento horizontal"));
    HScroll1->setGeometry(enPixeles(240, 9480, 14415, kGrosorBarra));
    for (QScrollBar* barra : {VScroll1, HScroll1}) {
        barra->setFocusPolicy(Qt::StrongFocus);
        barra->setRange(0, 0);
        barra->setSingleStep(16);  // two tiles
    }
    // A QScrollBar inverts its keys so that Page Down goes down; on a horizontal bar
    // that also turns Left into a step right. The arrows are taken over here.
    HScroll1->installEventFilter(this);
    // The wheel over the picture moves it, whichever of the two gets it.
    Picture1->installEventFilter(this);
    Image1->installEventFilter(this);
    // The picture follows the thumb while it is dragged: the values are the same as if it
    // only moved on release, and the user sees where the drag is going.
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form3::HScroll1_Change);
    connect(VScroll1, &QScrollBar::valueChanged, this, &Form3::VScroll1_Change);

    Form_Load();
    Command1->setFocus(Qt::OtherFocusReason);
}

void Form3::Form_Load() {
    const QSize tamano = cargaImagen();
    if (tamano.isEmpty()) return;
    imagenCargada_ = true;
    Image1->setGeometry(0, 0, tamano.width(), tamano.height());

    // All lengths below in twips; a picture of w x h pixels measures 15w x 15h.
    const int altoImagen = tamano.height() * kTwips;
    const int anchoImagen = tamano.width() * kTwips;
    int visorAlto = kVisorAlto;
    int visorAncho = kVisorAncho;
    int ventanaAlto = kClienteAlto + kMarcoAltoTwips;
    int ventanaAncho = kClienteAncho + kMarcoAnchoTwips;
    QPoint cerrar = Command1->pos();

    VScroll1->setRange(0, std::max(0, (altoImagen - visorAlto) / kTwips));
    HScroll1->setRange(0, std::max(0, (anchoImagen - visorAncho) / kTwips));
    VScroll1->setPageStep(visorAlto / kTwips);
    HScroll1->setPageStep(visorAncho / kTwips);

    if (altoImagen > visorAlto) {
        VScroll1->setVisible(true);
    } else {
        visorAlto = altoImagen;
        ventanaAlto = altoImagen + 1500;
        cerrar.setY(aPixeles(ventanaAlto - 1100));
        VScroll1->setVisible(false);
    }
    if (anchoImagen > visorAncho) {
        HScroll1->setVisible(true);
    } else {
        visorAncho = anchoImagen;
        ventanaAncho = anchoImagen + 800;
        // Never left of the window's edge: a narrow picture would push it out of reach.
        cerrar.setX(std::max(0, aPixeles(ventanaAncho / 2.0 - 1500)));
        HScroll1->setVisible(false);
    }

    Picture1->setGeometry(enPixeles(kVisorIzquierda, kVisorArriba, visorAncho, visorAlto));
    Command1->move(cerrar);
    // Both bars go against the viewport, shown or not.
    VScroll1->setGeometry(enPixeles(kVisorIzquierda + visorAncho, kVisorArriba, kGrosorBarra, visorAlto));
    HScroll1->setGeometry(enPixeles(kVisorIzquierda, kVisorArriba + visorAlto, visorAncho, kGrosorBarra));

    const QSize cliente(aPixeles(ventanaAncho - kMarcoAnchoTwips), aPixeles(ventanaAlto - kMarcoAltoTwips));
    resize(cliente);
    setFixedSize(cliente);
}

QSize Form3::cargaImagen() {
    const std::string ruta = enDisco(rutaImagen_);
    // The size comes from the header, before anything is decoded.
    const CabeceraBMP cabecera = leeCabecera(ruta);
    const bool correcta = cabecera.estado == EstadoCabecera::Correcta;
    if (correcta && !cabeEnVisor(cabecera.ancho, cabecera.alto)) {
        muestraAviso(QStringLiteral("La imagen es demasiado grande para verla en el zoom."));
        return {};
    }
    // A 1-bit BMP is drawn straight from its file, a visible part at a time.
    if (Image1->abre(rutaImagen_)) {
        const QSize tamano = Image1->tamanoImagen();
        if (cabeEnVisor(tamano.width(), tamano.height())) return tamano;
        Image1->cierra();
        muestraAviso(QStringLiteral("La imagen es demasiado grande para verla en el zoom."));
        return {};
    }
    if (correcta && demasiadoGrande(cabecera.ancho, cabecera.alto)) {
        muestraAviso(QStringLiteral("La imagen es demasiado grande para verla en el zoom."));
        return {};
    }
    QImageReader lector(rutaImagen_);
    lector.setDecideFormatFromContent(true);  // the output file ends in .tmp
    lector.setAllocationLimit(static_cast<int>(kMaxPixeles * 4 / (1024 * 1024)));
    const QSize tamano = lector.size();
    QImage imagen;
    if (!tamano.isValid() || !demasiadoGrande(tamano.width(), tamano.height()))
        imagen = lector.read();
    QPixmap dibujo;
    if (!imagen.isNull() && !demasiadoGrande(imagen.width(), imagen.height()))
        dibujo = QPixmap::fromImage(imagen);
    if (dibujo.isNull()) {
        muestraAviso(QStringLiteral("No se puede leer la imagen %1.")
                         .arg(QFileInfo(rutaImagen_).fileName()));
        return {};
    }
    Image1->setPixmap(dibujo);
    return dibujo.size();
}

void Form3::muestraAviso(const QString& texto) {
    // The window keeps its design layout with an empty viewport that says why.
    Image1->clear();
    Image1->setText(texto);
    Image1->setWordWrap(true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setForegroundRole(QPalette::BrightText);
    Image1->setGeometry(Picture1->rect());
    VScroll1->setVisible(false);
    HScroll1->setVisible(false);
    setFixedSize(size());
}

void Form3::HScroll1_Change() { Image1->move(-HScroll1->value(), Image1->y()); }

void Form3::VScroll1_Change() { Image1->move(Image1->x(), -VScroll1->value()); }

bool Form3::ruedaSobreImagen(QWheelEvent* evento) {
    // The wheel scrolls the picture: down and up, or across with Shift (or a sideways
    // wheel), as far as the bar goes.
    const QPoint giro = evento->angleDelta();
    const bool ancho = (evento->modifiers() & Qt::ShiftModifier) || giro.x() != 0;
    const int delta = giro.y() != 0 ? giro.y() : giro.x();
    QScrollBar* barra = ancho ? HScroll1 : VScroll1;
    if (delta == 0 || barra->isHidden()) return false;
    // One notch (120) moves as many lines as the desktop says, a line being one arrow step.
    const qint64 paso = static_cast<qint64>(delta) * QApplication::wheelScrollLines() * barra->singleStep() / 120;
    barra->setValue(static_cast<int>(std::clamp<qint64>(barra->value() - paso, barra->minimum(), barra->maximum())));
    return true;
}

bool Form3::eventFilter(QObject* objeto, QEvent* evento) {
    if ((objeto == Picture1 || objeto == Image1) && evento->type() == QEvent::Wheel)
        return ruedaSobreImagen(static_cast<QWheelEvent*>(evento));
    if (objeto == HScroll1 && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Left || tecla == Qt::Key_Right) {
            HScroll1->triggerAction(tecla == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                          : QAbstractSlider::SliderSingleStepAdd);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void Form3::Command1_Click() {
    Image1->cierra();
    Image1->clear();
    accept();
}

}  // namespace teselas
