// Archivo → Leer mensaje de una imagen...: the message of any picture, as it was
// shared (a PNG, a chat's JPEG, a rescale, a screenshot), read without opening it.
#include <utility>

#include "bitmap/imagen.h"
#include "compartidas/lectura.h"
#include "drivers/compartida.h"
#include "drivers/conClave.h"
#include "textos/compartidas.h"
#include "textos/fallos.h"
#include "textos/importa.h"
#include "ui/CajaTexto.h"
#include "ui/CursorOcupado.h"
#include "ui/Dialogos.h"
#include "ui/Form1.h"
#include "ui/bordeTexto.h"
#include "ui/textos.h"

namespace teselas {

using namespace textosVentana;

void Form1::menuLeerImagen_Click() {
    const std::optional<QString> ruta = dialogos_.pideArchivoAbrir(this, aTexto(kTituloLeerImagen), filtroImagenes());
    if (!ruta || ruta->isEmpty()) return;
    // A 1-bit BMP is read exactly as Decodificar reads one.
    ImagenAbierta abierta = ImagenAbierta::abre(enDisco(*ruta));
    if (abierta.cabecera.estado == ErrorBitmap::Ninguno) {
        const int32_t ancho = abierta.cabecera.ancho, alto = abierta.cabecera.alto;
        ResultadoDecodificacion r;
        {
            CursorOcupado ocupado;
            r = decodificaMensajeConClave(std::move(abierta), ancho, alto, clave_ ? &*clave_ : nullptr);
        }
        return muestraLeido(r.error, r.mensaje, r.danados > 0 ? textos::kMosaicosDanados : "");
    }
    LecturaImagen lectura;
    {
        CursorOcupado ocupado;
        lectura = leeImagen(enDisco(*ruta));
    }
    if (lectura.error != ErrorImporta::Ninguno) {
        Text3->clear();
        dialogos_.mensaje(this, QString::fromStdString(textos::textoError(lectura.error)),
                          aTexto(kTituloErrorDecodificar), Dialogos::Icono::Exclamacion);
        return;
    }
    leeMensajeCompartido(lectura.imagen);
}

void Form1::leeMensajeCompartido(const ImagenGris& imagen) {
    ResultadoCompartida r;
    {
        CursorOcupado ocupado;
        r = decodificaCompartida(VistaGris{imagen.gris.data(), imagen.ancho, imagen.alto}, clave_ ? &*clave_ : nullptr);
    }
    muestraCompartida(r);
}

void Form1::muestraCompartida(const ResultadoCompartida& r) {
    std::string aviso;
    if (r.protegida) {
        if (!r.confirmada) aviso = textos::kNoConfirmado;
    } else {
        // Without check data nothing tells this text from a misread one.
        if (r.dudosos > 0) aviso = textos::avisoDudosos(r.dudosos) + " ";
        aviso += textos::kSinComprobacion;
    }
    muestraLeido(r.error, r.mensaje, aviso);
}

void Form1::muestraLeido(ErrorOrden error, const std::u32string& mensaje, const std::string& aviso) {
    const QString titulo = aTexto(kTituloErrorDecodificar);
    if (error != ErrorOrden::Ninguno) {
        Text3->clear();
        dialogos_.mensaje(this, QString::fromStdString(textos::textoError(error)), titulo,
                          Dialogos::Icono::Exclamacion);
        return;
    }
    Text3->setPlainText(textoDesdeMensaje(mensaje));
    // With a passphrase the tag vouches for every character.
    if (!aviso.empty() && !clave_)
        dialogos_.mensaje(this, QString::fromStdString(aviso), titulo, Dialogos::Icono::Exclamacion);
}

bool Form1::ofreceLeer(const ImagenGris& imagen) {
    const VistaGris vista{imagen.gris.data(), imagen.ancho, imagen.alto};
    std::optional<Verificada> verificada;
    LecturaCompartida lectura;
    {
        CursorOcupado ocupado;
        verificada = verificaCompartida(vista);
        if (!verificada) lectura = leeCompartida(vista);
    }
    // Asked only when reading it can give a message.
    if (!verificada && !puedeDarMensaje(lectura, clave_.has_value())) return false;
    if (!dialogos_.pregunta(this, aTexto(kPreguntaLeer), aTexto(kTituloImportar))) return false;
    // The grid is already found: only the message is left to read.
    ResultadoCompartida r;
    {
        CursorOcupado ocupado;
        r = verificada ? decodificaVerificada(*verificada, clave_ ? &*clave_ : nullptr)
                       : decodificaLectura(std::move(lectura), clave_ ? &*clave_ : nullptr);
    }
    muestraCompartida(r);
    return true;
}

}  // namespace teselas
