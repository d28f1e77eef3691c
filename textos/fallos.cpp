/*
 * Maps each engine failure code to its fixed sentence from fallos.h, or to an empty string where a
 * code has none. Only the output's write failure also takes its system cause: conCausa builds
 * prefix, cause and ending from it, or falls back to the general sentence when the cause has no
 * words.
 */
#include "textos/fallos.h"

namespace teselas::textos {

std::string textoError(ErrorBitmap e) {
    switch (e) {
        case ErrorBitmap::NoEsBMP: return kMensajeNoEsBMP;
        case ErrorBitmap::NoMonocromo: return kMensajeNoMonocromo;
        case ErrorBitmap::AnchoNoValido: return kMensajeAnchoNoValido;
        case ErrorBitmap::AltoCero: return kMensajeAltoCero;
        case ErrorBitmap::DemasiadoGrande: return kMensajeDemasiadoGrande;
        // Ninguno and any other bitmap error, such as a failed read, land here with no sentence,
        // since each front end words those with the file's name.
        default: return {};
    }
}

std::string textoError(ErrorOrden e, CausaEscritura causa) {
    switch (e) {
        case ErrorOrden::Ninguno: return {};
        case ErrorOrden::CodSinImagen: return kCodSinImagen;
        case ErrorOrden::CodTamanoMinimo: return kCodTamanoMinimo;
        case ErrorOrden::NoCabe: return kCodNoCabe;
        case ErrorOrden::MensajeVacio: return kCodSinMensaje;
        case ErrorOrden::CaracterInvalido: return kCodCaracterInvalido;
        case ErrorOrden::DecSinImagen: return kDecSinImagen;
        case ErrorOrden::DecTamanoMinimo: return kDecTamanoMinimo;
        case ErrorOrden::SinMensaje: return kDecSinMensaje;
        case ErrorOrden::ClaveIncorrecta: return kClaveIncorrecta;
        case ErrorOrden::NecesitaClave: return kNecesitaClave;
        case ErrorOrden::DemasiadoGrande: return kMensajeDemasiadoGrande;
        case ErrorOrden::NoSeLeeBase: return kNoSeLeeBase;
        case ErrorOrden::BaseCambiada: return kBaseCambiada;
        case ErrorOrden::DesplazamientoInvalido: return kDesplazamientoInvalido;
        case ErrorOrden::AreaIncompleta: return kAreaIncompleta;
        // With the default CausaEscritura::Ninguna, causaEscritura yields nullptr and the plain
        // kNoSeEscribeSalida comes back.
        case ErrorOrden::NoSeEscribeSalida: return conCausa(kNoSeEscribeSalidaPor, causa, kNoSeEscribeSalida);
    }
    // Only a value the switch does not list gets here, and it has no sentence.
    return {};
}

}  // namespace teselas::textos
