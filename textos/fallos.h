#pragma once
// The sentence for every failure of the engine, for both front ends: one wording per
// cause. The window's captions and titles are in ui/textos.h, teselas-cli's own texts
// in cli/textos.h.
#include <string>

#include "bitmap/error.h"
#include "drivers/error.h"

namespace teselas::textos {

// Refusals of a picture's header, in the order they are checked.
inline constexpr const char* kMensajeNoEsBMP = "Error. El archivo no es correcto.";
inline constexpr const char* kMensajeNoMonocromo =
    "Error. Sólo las imágenes en blanco y negro del formato BMP son válidas.";
inline constexpr const char* kMensajeAnchoNoValido =
    "Error. La cabecera de la imagen indica un ancho de cero o negativo: el archivo está "
    "dañado.";
inline constexpr const char* kMensajeAltoCero =
    "Error. La cabecera de la imagen indica un alto de cero: el archivo está dañado.";
inline constexpr const char* kMensajeDemasiadoGrande =
    "La imagen es demasiado grande: su matriz de pixels superaría el límite de 512 MiB "
    "de memoria.";

// Encode refusals, in the order they are checked.
inline constexpr const char* kCodSinImagen =
    "No hay cargada ninguna imagen que se pueda usar para incluir el mensaje. Cargue una";
inline constexpr const char* kCodTamanoMinimo =
    "La imagen no tiene el tamaño mínimo necesario para codificar un símbolo.  El tamaño "
    "mínimo es 8x8";
inline constexpr const char* kCodNoCabe =
    "La imagen no tiene el tamaño necesario para codificar el mensaje seleccionado.";
inline constexpr const char* kCodSinMensaje = "No hay ningún mensaje para codificar.";
inline constexpr const char* kCodCaracterInvalido =
    "El mensaje que ha introducido contiene algún carácter que no se puede codificar.";
// Followed by the character, its position and the list of usable characters.
inline constexpr const char* kCodPrimero = "El primero es ";
inline constexpr const char* kCodEnPosicion = ", en la posición ";
inline constexpr const char* kCodSePuedenUsar = ". Se pueden usar: ";
inline constexpr const char* kCodFinLista =
    ", el espacio y el salto de línea; las mayúsculas y las vocales con tilde se guardan "
    "en minúscula y sin tilde.";

// Decode refusals and stop.
inline constexpr const char* kDecSinImagen = "No hay cargada ninguna imagen que pueda incluir un mensaje. Cargue una";
inline constexpr const char* kDecTamanoMinimo =
    "La imagen no tiene el tamaño mínimo necesario para contener al menos un símbolo de "
    "nuestro entorno.  El tamaño mínimo es 8x8";
inline constexpr const char* kDecSinMensaje =
    "La imagen que desea decodificar no tiene aparentemente ningún mensaje oculto";

// Decode's warning after the text: some tile read had no single odd pixel.
inline constexpr const char* kMosaicosDanados =
    "Hay mosaicos dañados antes del final del mensaje: lo mostrado puede tener "
    "caracteres cambiados o perdidos.";

// With a passphrase.
inline constexpr const char* kClaveIncorrecta = "La clave no es correcta o el mensaje está dañado.";
inline constexpr const char* kNecesitaClave = "El mensaje está cerrado con una clave: hace falta la clave para leerlo.";

// Failures during a run.
inline constexpr const char* kNoSeLeeBase =
    "No se puede leer el archivo de la imagen base. Puede que se haya borrado o movido.";
inline constexpr const char* kDesplazamientoInvalido =
    "El archivo de la imagen base está dañado: la posición de sus datos de imagen queda "
    "fuera del archivo o dentro de su cabecera.";
inline constexpr const char* kAreaIncompleta =
    "El archivo de la imagen base está incompleto: termina antes del final de la zona de "
    "pixels que indica su cabecera.";
inline constexpr const char* kBaseCambiada = "La imagen base ha cambiado desde que se abrió. Ábrala de nuevo.";
inline constexpr const char* kNoSeEscribeSalida =
    "No se ha podido escribir la imagen codificada (carpeta sin permiso de escritura o "
    "disco lleno). No se ha creado ningún archivo.";
// The same with the system's cause: prefix, cause, ending.
inline constexpr const char* kNoSeEscribeSalidaPor = "No se ha podido escribir la imagen codificada: ";

// Ends a write failure's text.
inline constexpr const char* kNadaCreado = ". No se ha creado ningún archivo.";

// nullptr when the cause is unknown (the general text above is shown then).
constexpr const char* causaEscritura(CausaEscritura causa) {
    switch (causa) {
        case CausaEscritura::NoExisteCarpeta: return "la carpeta de destino no existe";
        case CausaEscritura::EsCarpeta: return "el nombre de la salida es una carpeta";
        case CausaEscritura::SinPermiso: return "permiso denegado";
        case CausaEscritura::DiscoLleno: return "el disco está lleno";
        case CausaEscritura::DemasiadoGrande: return "el archivo supera el tamaño máximo permitido";
        case CausaEscritura::NombreLargo: return "el nombre es demasiado largo";
        case CausaEscritura::SoloLectura: return "el sistema de archivos es de solo lectura";
        case CausaEscritura::NoEsArchivo:
            return "la salida no es un archivo normal, un dispositivo de caracteres, una tubería ni un socket";
        case CausaEscritura::Existe: return "ya existe un archivo con ese nombre";
        case CausaEscritura::Ninguna:
        case CausaEscritura::Rehusada:
        case CausaEscritura::Otra: break;
    }
    return nullptr;
}

// Why a file could not be read, after the sentence that says so; both front ends
// show these words for the same cause.
constexpr const char* causaLectura(CausaLectura causa) {
    switch (causa) {
        case CausaLectura::NoExiste: return "no existe";
        case CausaLectura::EsCarpeta: return "es una carpeta";
        case CausaLectura::SinPermiso: return "sin permiso de lectura";
        case CausaLectura::Ninguna:
        case CausaLectura::ErrorLectura: break;
    }
    return "error de lectura";
}

// A write failure's text: `prefijo`, the cause and kNadaCreado, or `sinCausa`
// when the cause is unknown.
inline std::string conCausa(const char* prefijo, CausaEscritura causa, const char* sinCausa) {
    if (const char* texto = causaEscritura(causa)) return std::string(prefijo) + texto + kNadaCreado;
    return sinCausa ? sinCausa : "";
}

// The sentence for a failure; empty for Ninguno. For the bitmap layer, only the
// refusals of a header have one: a read that failed is told by each front end with
// the file's name.
std::string textoError(ErrorBitmap error);
// `causa` completes NoSeEscribeSalida.
std::string textoError(ErrorOrden error, CausaEscritura causa = CausaEscritura::Ninguna);

}  // namespace teselas::textos
