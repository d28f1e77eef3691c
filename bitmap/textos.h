#pragma once
// Every text of the bitmap layer that a user may see.
#include <string>

#include "bitmap/cabecera.h"
#include "bitmap/salida.h"

namespace teselas {

inline constexpr const char* kTituloErrorFichero = "Error en el fichero abierto";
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

// The text that explains a header refusal, nullptr for anything else.
inline const char* textoCabecera(ErrorBitmap estado) {
    switch (estado) {
        case ErrorBitmap::NoEsBMP: return kMensajeNoEsBMP;
        case ErrorBitmap::NoMonocromo: return kMensajeNoMonocromo;
        case ErrorBitmap::AnchoNoValido: return kMensajeAnchoNoValido;
        case ErrorBitmap::AltoCero: return kMensajeAltoCero;
        case ErrorBitmap::DemasiadoGrande: return kMensajeDemasiadoGrande;
        default: break;  // not a refusal of the header
    }
    return nullptr;
}

namespace textos {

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

// A write failure's text: `prefijo`, the cause and kNadaCreado, or `sinCausa`
// when the cause is unknown.
inline std::string conCausa(const char* prefijo, CausaEscritura causa, const char* sinCausa) {
    if (const char* texto = causaEscritura(causa)) return std::string(prefijo) + texto + kNadaCreado;
    return sinCausa ? sinCausa : "";
}

}  // namespace textos

}  // namespace teselas
