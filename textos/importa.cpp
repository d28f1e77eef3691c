/*
 * Turns a picture conversion's failure into its sentence from importa.h; the ResultadoConversion
 * overload also names the system's cause when the BMP could not be written.
 */
#include "textos/importa.h"

#include "textos/fallos.h"

namespace teselas::textos {

std::string textoError(ErrorImporta e) {
    switch (e) {
        case ErrorImporta::NoSeLee: return kImpNoSeLee;
        case ErrorImporta::FormatoDesconocido: return kImpFormatoDesconocido;
        case ErrorImporta::Danada: return kImpDanada;
        case ErrorImporta::Incompleta: return kImpIncompleta;
        case ErrorImporta::DemasiadoGrande: return kImpDemasiadoGrande;
        case ErrorImporta::SinMemoria: return kImpSinMemoria;
        case ErrorImporta::NoSeEscribe: return kImpNoSeEscribe;
        case ErrorImporta::SobreLaImagen: return kImpSobreLaImagen;
        case ErrorImporta::Ninguno: break;
    }
    return {};
}

std::string textoError(const ResultadoConversion& r) {
    // A cause only counts for NoSeEscribe; any other error passes Ninguna, which has no words in
    // causaEscritura, so conCausa returns the plain sentence.
    const CausaEscritura causa = r.error == ErrorImporta::NoSeEscribe ? r.causa : CausaEscritura::Ninguna;
    const std::string sinCausa = textoError(r.error);
    // conCausa copies sinCausa into the string it returns before the local goes away; for Ninguno
    // that result is empty.
    return conCausa(kImpNoSeEscribePor, causa, sinCausa.c_str());
}

}  // namespace teselas::textos
