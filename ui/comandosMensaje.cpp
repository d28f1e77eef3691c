// Encode, decode and zoom: the window's side of the two walks and the zoom window.
// Which refusal applies and every run's outcome come from the engine; here they
// become message boxes and the window's state.
#include <QAction>
#include <QApplication>
#include <QLabel>

#include <new>
#include <optional>

#include "bitmap/imagen.h"
#include "drivers/codificacion.h"
#include "drivers/comprobaciones.h"
#include "drivers/conClave.h"
#include "drivers/decodificacion.h"
#include "textos/caracteres.h"
#include "textos/fallos.h"
#include "ui/CajaTexto.h"
#include "ui/CuadroProgreso.h"
#include "ui/CursorOcupado.h"
#include "ui/Dialogos.h"
#include "ui/Form1.h"
#include "ui/Form3.h"
#include "ui/bordeTexto.h"
#include "ui/causaSistema.h"
#include "ui/muestraProgreso.h"
#include "ui/textos.h"

namespace teselas {
namespace {

using namespace textosVentana;

// Below this on both sides the whole picture already fits in the pane.
constexpr qint64 kMinimoZoom = 100;

QString desdeMotor(const char* texto) { return QString::fromUtf8(texto); }

}  // namespace

void Form1::descartaSalida() {
    Image2->clear();
    tagImage2_.clear();
    borraSalida();
}

void Form1::Command1_Click() {
    const QString titulo = aTexto(kTituloCodificar);
    DatosCodificacion datos;
    datos.hayImagen = !rutaEntrada_.isEmpty();
    if (datos.hayImagen) {
        datos.ancho = leeValor(Label10);
        datos.alto = leeValor(Label7);
    }
    const QString texto = Text1->toPlainText();
    datos.mensaje = mensajeDesdeTexto(texto);
    datos.simbolosExtra = simbolosDeClave(clave_ ? &*clave_ : nullptr);
    if (const ErrorOrden rechazo = compruebaCodificacion(datos); rechazo != ErrorOrden::Ninguno) {
        // Only a refusal needs the characters themselves, to name the first bad one.
        QString explicacion = QString::fromStdString(explicaRechazo(rechazo, texto.toStdU32String()));
        // A message that fits only without the passphrase is told why.
        if (rechazo == ErrorOrden::NoCabe && datos.simbolosExtra > 0) {
            DatosCodificacion sinClave = datos;
            sinClave.simbolosExtra = 0;
            if (compruebaCodificacion(sinClave) != ErrorOrden::NoCabe)
                explicacion += u' ' + aTexto(kNoCabePorClave).arg(datos.simbolosExtra);
        }
        dialogos_.mensaje(this, explicacion, titulo, Dialogos::Icono::Exclamacion);
        return;
    }

    descartaSalida();

    PeticionCodificacion peticion;
    peticion.rutaEntrada = enDisco(rutaEntrada_);
    peticion.rutaCompleta = enDisco(rutaCompleta_);
    // The labels hold a size the header check accepted: it fits 32 bits.
    peticion.ancho = static_cast<int32_t>(datos.ancho);
    peticion.alto = static_cast<int32_t>(datos.alto);
    peticion.mensaje = std::move(datos.mensaje);
    peticion.proteger = menuArchProteger->isChecked();
    ResultadoCodificacion resultado;
    {
        CursorOcupado ocupado;
        resultado =
            codificaMensajeConClave(peticion, ImagenAbierta::abre(peticion.rutaEntrada), clave_ ? &*clave_ : nullptr,
                                    [this](int porcentaje) { muestraProgreso(*Picture3, porcentaje); });
    }
    if (resultado.error != ErrorOrden::Ninguno) {
        // Nothing was written: the window stays without an output. A write's cause is
        // worded as Save words it: one wording per cause in the window.
        const bool conCausa =
            resultado.error == ErrorOrden::NoSeEscribeSalida && textos::causaEscritura(resultado.causa) != nullptr;
        const QString texto = conCausa ? desdeMotor(textos::kNoSeEscribeSalidaPor) + causaSistema(resultado.causa) +
                                             desdeMotor(textos::kNadaCreado)
                                       : QString::fromStdString(textos::textoError(resultado.error, resultado.causa));
        dialogos_.mensaje(this, texto, titulo, Dialogos::Icono::Exclamacion);
        return;
    }
    ponSalida(desdeDisco(resultado.rutaSalida));
}

void Form1::Command2_Click() {
    // Text3 is emptied on every click, before any check. Nothing repaints it until a
    // message box runs the event loop or the click ends, so it is touched only then:
    // emptied before a message, or given the message read (and left alone when that
    // is the text it already shows, sparing a relayout and a repaint).
    const auto mensajeEnCaja = [this](const QString& titulo, const std::string& texto) {
        Text3->clear();
        dialogos_.mensaje(this, QString::fromStdString(texto), titulo, Dialogos::Icono::Exclamacion);
    };
    const bool hayImagen = !rutaEntrada_.isEmpty();
    const qint64 ancho = hayImagen ? leeValor(Label10) : 0;
    const qint64 alto = hayImagen ? leeValor(Label7) : 0;
    if (const ErrorOrden rechazo = compruebaDecodificacion(hayImagen, ancho, alto); rechazo != ErrorOrden::Ninguno) {
        // The encode command's title: both commands refuse the same way.
        mensajeEnCaja(aTexto(kTituloCodificar), textos::textoError(rechazo));
        return;
    }

    if (!rutaSalida_.isEmpty()) descartaSalida();

    // Busy until the text is shown: laying out a million characters takes a moment
    // of its own. Not over a message box.
    std::optional<CursorOcupado> ocupado(std::in_place);
    const LecturaMosaicos leidos = leeMensajeConClave(
        ImagenAbierta::abre(enDisco(rutaEntrada_)), static_cast<int32_t>(ancho), static_cast<int32_t>(alto),
        clave_ ? &*clave_ : nullptr, [this](int porcentaje) { muestraProgreso(*Picture3, porcentaje); });
    // Without a terminator every character read is the message, as it is. Made
    // straight from the places: a million characters are not copied once more.
    ErrorOrden error = leidos.error;
    QString mensaje;
    if (error == ErrorOrden::Ninguno) {
        try {
            mensaje = textoDesdeLugares(leidos.lugares());
        } catch (const std::bad_alloc&) {
            error = ErrorOrden::DemasiadoGrande;
        }
    }
    if (error != ErrorOrden::Ninguno) {
        ocupado.reset();
        mensajeEnCaja(aTexto(kTituloErrorDecodificar), textos::textoError(error));
        return;
    }
    if (Text3->toPlainText() != mensaje) Text3->setPlainText(mensaje);
    // Shown, but not as a sound result; with a passphrase its tag vouches for the text.
    if (leidos.danados > 0 && !clave_) {
        ocupado.reset();
        dialogos_.mensaje(this, desdeMotor(textos::kMosaicosDanados), aTexto(kTituloErrorDecodificar),
                          Dialogos::Icono::Exclamacion);
    }
}

void Form1::Command3_Click() {
    if (rutaSalida_.isEmpty()) {
        dialogos_.mensaje(this, aTexto(kNadaQueAmpliar), aTexto(kTituloZoomImagen), Dialogos::Icono::Exclamacion);
        return;
    }
    // An output has the size of the base image it was made from.
    if (leeValor(Label10) < kMinimoZoom && leeValor(Label7) < kMinimoZoom) {
        dialogos_.mensaje(this, aTexto(kZoomPequena), aTexto(kTituloZoom), Dialogos::Icono::Informacion);
        return;
    }
    Form3 zoom(tagImage2_, this);
    zoom.exec();
}

}  // namespace teselas
