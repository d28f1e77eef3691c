#include "ui/Form2.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>

#include <algorithm>

#include "ui/controles.h"
#include "ui/medidas.h"
#include "ui/recursos.h"
#include "ui/textos.h"

namespace teselas {

namespace {

using namespace textosVentana;

// The decorative picture at the size of its control, square as it was drawn and
// centred in the control, which is a little taller than wide.
QPixmap decoracion(QSize tamano, qreal escala) {
    QPixmap dibujo(tamano * escala);
    dibujo.setDevicePixelRatio(escala);
    dibujo.fill(Qt::transparent);
    QSvgRenderer svg(QString::fromLatin1(recursos::kDecorativa));
    const qreal lado = std::min(tamano.width(), tamano.height());
    QPainter pintor(&dibujo);
    svg.render(&pintor, QRectF((tamano.width() - lado) / 2, (tamano.height() - lado) / 2, lado, lado));
    return dibujo;
}

}  // namespace

Form2::Form2(QWidget* parent) : QDialog(parent) {
    preparaDialogo(this, "Form2", aTexto(kAcercaDe) + aTexto(kPrograma), recursos::kInterrogacion);

    // The client area sits at 5130, 3000 twips from the screen's corner.
    const QRect cliente = enPixeles(5130, 3000, 5940, 5040);
    setGeometry(cliente);
    setFixedSize(cliente.size());

    QPushButton* aceptar = nullptr;
    QLabel* dibujo = nullptr;
    // Aceptar first, so that it is first in the tab order and takes the focus. The
    // credits: each role, right-aligned against the middle, and who did it.
    // One row a control, as the design lays them out.
    // clang-format off
    const Control controles[] = {
        {Tipo::Boton, "Command1", nullptr, {2400, 4200, 1335, 495}, kAceptar, {},
         {.destino = aceptar, .manejador = {this, &Form2::Command1_Click}, .nombreAccesible = kAceptar}},
        {Tipo::MarcoGrabado, "Frame3", nullptr, {240, 240, 1455, 1815}},
        {Tipo::DibujoNatural, "Image1", "Frame3", {120, 240, 1215, 1455}, nullptr, {}, {.destino = dibujo}},
        {Tipo::MarcoGrabado, "Frame2", nullptr, {1920, 240, 3735, 1815}},
        {Tipo::EtiquetaCentrada, "Label1", "Frame2", {360, 240, 3135, 255}, kMensajesOcultos},
        {Tipo::EtiquetaCentrada, "Label8", "Frame2", {1320, 480, 1215, 255}, kEnMosaicos},
        {Tipo::EtiquetaCentrada, "Label2", "Frame2", {1440, 840, 855, 255}, kVersion},
        {Tipo::EtiquetaCentrada, "Label3", "Frame2", {840, 1080, 2055, 255}, kCurso},
        {Tipo::EtiquetaCentrada, "Label4", "Frame2", {1560, 1440, 735, 255}, kEquipo},
        {Tipo::MarcoGrabado, "Frame1", nullptr, {240, 2400, 5415, 1455}, kRealizadoPor},
        {Tipo::EtiquetaDerecha, "Label5", "Frame1", {240, 360, 2415, 255}, kDisenoYDibujos},
        {Tipo::Etiqueta, "Label9", "Frame1", {2880, 360, 2295, 255}, kEquipo},
        {Tipo::EtiquetaDerecha, "Label6", "Frame1", {240, 660, 2415, 255}, kProgramacion},
        {Tipo::Etiqueta, "Label10", "Frame1", {2880, 660, 2295, 255}, kEquipo},
        {Tipo::EtiquetaDerecha, "Label7", "Frame1", {240, 960, 2415, 255}, kPruebasYRevision},
        {Tipo::Etiqueta, "Label11", "Frame1", {2880, 960, 2295, 255}, kEquipo},
    };
    // clang-format on
    construyeControles(this, controles);
    dibujo->setPixmap(decoracion(dibujo->size(), devicePixelRatioF()));
    aceptar->setDefault(true);
    aceptar->setFocus(Qt::OtherFocusReason);
}

void Form2::Command1_Click() { accept(); }

}  // namespace teselas
