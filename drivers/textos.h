#pragma once
#include "bitmap/textos.h"

// Texts and titles the commands show: every user-visible string of the drivers.
// The memory cap's text and the causes of a failed write are the bitmap layer's
// (bitmap/textos.h).
namespace teselas::textos {

inline constexpr const char* kTituloCodificar = "Codificar mensaje";
inline constexpr const char* kTituloErrorDecodificar = "Error al decodificar";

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
inline constexpr const char* kDecSinImagen =
    "No hay cargada ninguna imagen que pueda incluir un mensaje. Cargue una";
inline constexpr const char* kDecTamanoMinimo =
    "La imagen no tiene el tamaño mínimo necesario para contener al menos un símbolo de "
    "nuestro entorno.  El tamaño mínimo es 8x8";
inline constexpr const char* kDecSinMensaje =
    "La imagen que desea decodificar no tiene aparentemente ningún mensaje oculto";

// With a passphrase.
inline constexpr const char* kClaveIncorrecta = "La clave no es correcta o el mensaje está dañado.";

// Failures during a run.
inline constexpr const char* kNoSeLeeBase =
    "No se puede leer el archivo de la imagen base. Puede que se haya borrado o movido.";
inline constexpr const char* kDesplazamientoInvalido =
    "El archivo de la imagen base está dañado: la posición de sus datos de imagen queda "
    "fuera del archivo o dentro de su cabecera.";
inline constexpr const char* kAreaIncompleta =
    "El archivo de la imagen base está incompleto: termina antes del final de la zona de "
    "pixels que indica su cabecera.";
inline constexpr const char* kBaseCambiada =
    "La imagen base ha cambiado desde que se abrió. Ábrala de nuevo.";
inline constexpr const char* kNoSeEscribeSalida =
    "No se ha podido escribir la imagen codificada (carpeta sin permiso de escritura o "
    "disco lleno). No se ha creado ningún archivo.";
// The same with the system's cause: prefix, cause, ending.
inline constexpr const char* kNoSeEscribeSalidaPor = "No se ha podido escribir la imagen codificada: ";

}  // namespace teselas::textos
