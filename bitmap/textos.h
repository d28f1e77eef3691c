#pragma once
// Every text of the bitmap layer that a user may see.
#include "bitmap/cabecera.h"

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

// The text that explains a refusal, nullptr for Correcta and Ilegible.
inline const char* textoCabecera(EstadoCabecera estado) {
    switch (estado) {
        case EstadoCabecera::NoEsBMP: return kMensajeNoEsBMP;
        case EstadoCabecera::NoMonocromo: return kMensajeNoMonocromo;
        case EstadoCabecera::AnchoNoValido: return kMensajeAnchoNoValido;
        case EstadoCabecera::AltoCero: return kMensajeAltoCero;
        case EstadoCabecera::DemasiadoGrande: return kMensajeDemasiadoGrande;
        case EstadoCabecera::Correcta:
        case EstadoCabecera::Ilegible: break;
    }
    return nullptr;
}

}  // namespace teselas
