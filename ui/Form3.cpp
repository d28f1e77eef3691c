#include "ui/Form3.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "bitmap/imagen.h"
#include "bitmap/limites.h"
#include "ui/VisorBMP.h"
#include "ui/bordeTexto.h"
#include "ui/controles.h"
#include "ui/medidas.h"
#include "ui/recursos.h"
#include "ui/textos.h"

namespace teselas {

namespace {

using namespace textosVentana;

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
    preparaDialogo(this, "Form3", aTexto(kTituloZoom), recursos::kOjo);
    setGeometry(enPixeles(45, 135, kClienteAncho, kClienteAlto));

    // Cerrar first, so that it is first in the tab order and takes the focus.
    // One row a control, as the design lays them out.
    // clang-format off
    const Control controles[] = {
        {Tipo::Boton, "Command1", nullptr, {6960, 9960, 1935, 495}, kCerrar, {},
         {.destino = Command1, .manejador = {this, &Form3::Command1_Click}, .nombreAccesible = kCerrar}},
        {Tipo::Visor, "Picture1", nullptr, {kVisorIzquierda, kVisorArriba, kVisorAncho, kVisorAlto}, nullptr, {},
         {.destino = Picture1}},
        {Tipo::DibujoArchivo, "Image1", "Picture1", {}, nullptr, {}, {.destino = Image1}},
        // The picture follows the thumb while it is dragged: the values are the same as if
        // it only moved on release, and the user sees where the drag is going.
        {Tipo::BarraVertical, "VScroll1", nullptr, {14640, 0, kGrosorBarra, 9495}, nullptr, {},
         {.destino = VScroll1, .manejador = {this, &Form3::VScroll1_Change},
          .nombreAccesible = kDesplazamientoVertical}},
        {Tipo::BarraHorizontal, "HScroll1", nullptr, {240, 9480, 14415, kGrosorBarra}, nullptr, {},
         {.destino = HScroll1, .manejador = {this, &Form3::HScroll1_Change},
          .nombreAccesible = kDesplazamientoHorizontal}},
    };
    // clang-format on
    construyeControles(this, controles);
    Command1->setDefault(true);
    for (QScrollBar* barra : {VScroll1, HScroll1}) {
        barra->setFocusPolicy(Qt::StrongFocus);
        barra->setRange(0, 0);
        barra->setSingleStep(16);  // two tiles
    }
    // The arrows scroll the picture their own way whichever control has the focus: a
    // QScrollBar would take all four for its own direction, and inverts a horizontal
    // bar's so that Left steps right.
    for (QWidget* control :
         {static_cast<QWidget*>(Command1), static_cast<QWidget*>(VScroll1), static_cast<QWidget*>(HScroll1)})
        control->installEventFilter(this);
    // The wheel over the picture moves it, whichever of the two gets it.
    Picture1->installEventFilter(this);
    Image1->installEventFilter(this);

    Form_Load();
    Command1->setFocus(Qt::OtherFocusReason);
}

void Form3::Form_Load() {
    const QSize tamano = cargaImagen();
    if (tamano.isEmpty()) return;
    imagenCargada_ = true;
    Image1->setGeometry(0, 0, tamano.width(), tamano.height());

    // All lengths below in twips; a picture of w x h pixels measures 15w x 15h.
    const int altoImagen = tamano.height() * kTwipsPorPixel;
    const int anchoImagen = tamano.width() * kTwipsPorPixel;
    int visorAlto = kVisorAlto;
    int visorAncho = kVisorAncho;
    int ventanaAlto = kClienteAlto + kMarcoAltoTwips;
    int ventanaAncho = kClienteAncho + kMarcoAnchoTwips;
    QPoint cerrar = Command1->pos();

    VScroll1->setRange(0, std::max(0, (altoImagen - visorAlto) / kTwipsPorPixel));
    HScroll1->setRange(0, std::max(0, (anchoImagen - visorAncho) / kTwipsPorPixel));
    VScroll1->setPageStep(visorAlto / kTwipsPorPixel);
    HScroll1->setPageStep(visorAncho / kTwipsPorPixel);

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

    // Never narrower than Cerrar: a narrow picture would cut its caption.
    const QSize cliente(std::max(aPixeles(ventanaAncho - kMarcoAnchoTwips), cerrar.x() + Command1->width()),
                        aPixeles(ventanaAlto - kMarcoAltoTwips));
    resize(cliente);
    setFixedSize(cliente);
}

QSize Form3::cargaImagen() {
    const std::string ruta = enDisco(rutaImagen_);
    // The size comes from the header, before anything is decoded.
    ImagenAbierta abierta = ImagenAbierta::abre(ruta);
    const CabeceraBMP cabecera = abierta.cabecera;
    const bool correcta = cabecera.estado == ErrorBitmap::Ninguno;
    if (correcta && !cabeEnVisor(cabecera.ancho, cabecera.alto)) {
        muestraAviso(aTexto(kZoomDemasiadoGrande));
        return {};
    }
    // A 1-bit BMP is drawn straight from its file, a visible part at a time.
    if (Image1->abre(std::move(abierta))) {
        const QSize tamano = Image1->tamanoImagen();
        if (cabeEnVisor(tamano.width(), tamano.height())) return tamano;
        Image1->cierra();
        muestraAviso(aTexto(kZoomDemasiadoGrande));
        return {};
    }
    if (correcta && demasiadoGrande(cabecera.ancho, cabecera.alto)) {
        muestraAviso(aTexto(kZoomDemasiadoGrande));
        return {};
    }
    QImageReader lector(rutaImagen_);
    lector.setDecideFormatFromContent(true);  // the output file ends in .tmp
    lector.setAllocationLimit(static_cast<int>(kMaxPixeles * 4 / (1024 * 1024)));
    const QSize tamano = lector.size();
    QImage imagen;
    if (!tamano.isValid() || !demasiadoGrande(tamano.width(), tamano.height())) imagen = lector.read();
    QPixmap dibujo;
    if (!imagen.isNull() && !demasiadoGrande(imagen.width(), imagen.height())) dibujo = QPixmap::fromImage(imagen);
    if (dibujo.isNull()) {
        muestraAviso(aTexto(kZoomIlegible).arg(QFileInfo(rutaImagen_).fileName()));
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
    if ((objeto == Command1 || objeto == VScroll1 || objeto == HScroll1) && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        const bool horizontal = tecla == Qt::Key_Left || tecla == Qt::Key_Right;
        if (horizontal || tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
            const bool atras = tecla == Qt::Key_Left || tecla == Qt::Key_Up;
            (horizontal ? HScroll1 : VScroll1)
                ->triggerAction(atras ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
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
