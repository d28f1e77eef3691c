#include "drivers/comprobaciones.h"

#include "codec/alfabeto.h"
#include "drivers/textos.h"

namespace teselas {

int64_t pixelsNecesarios(int64_t longitud, int64_t extra) {
    return longitud > 0 ? 64 * (longitud + extra) + 64 : 0;
}

int64_t mosaicosNecesarios(int64_t longitud) { return longitud > 0 ? longitud + 1 : 0; }

int64_t mosaicosCompletos(int64_t ancho, int64_t alto) {
    if (ancho < 8 || alto < 8) return 0;
    return (alto / 8) * (ancho / 8);
}

RechazoCodificacion compruebaCodificacion(const DatosCodificacion& d) {
    return compruebaCodificacion(d.hayImagen, d.ancho, d.alto, d.mensaje, d.simbolosExtra);
}

RechazoCodificacion compruebaCodificacion(bool hayImagen, int64_t ancho, int64_t alto,
                                          const Mensaje& mensaje, int64_t simbolosExtra) {
    if (!hayImagen) return RechazoCodificacion::SinImagen;
    if (alto < 8 || ancho < 8) return RechazoCodificacion::TamanoMinimo;
    // Counted in full tiles, not pixels: a message that passed on pixels alone
    // would be cut without its terminator.
    const auto longitud = static_cast<int64_t>(mensaje.size());
    if (longitud > 0 && mosaicosNecesarios(longitud + simbolosExtra) > mosaicosCompletos(ancho, alto))
        return RechazoCodificacion::NoCabe;
    if (mensaje.empty()) return RechazoCodificacion::SinMensaje;
    if (!verificaMensaje(mensaje)) return RechazoCodificacion::CaracterInvalido;
    return RechazoCodificacion::Ninguno;
}

const char* textoRechazo(RechazoCodificacion r) {
    switch (r) {
        case RechazoCodificacion::SinImagen: return textos::kCodSinImagen;
        case RechazoCodificacion::TamanoMinimo: return textos::kCodTamanoMinimo;
        case RechazoCodificacion::NoCabe: return textos::kCodNoCabe;
        case RechazoCodificacion::SinMensaje: return textos::kCodSinMensaje;
        case RechazoCodificacion::CaracterInvalido: return textos::kCodCaracterInvalido;
        case RechazoCodificacion::Ninguno: break;
    }
    return nullptr;
}

RechazoDecodificacion compruebaDecodificacion(bool hayImagen, int64_t ancho, int64_t alto) {
    if (!hayImagen) return RechazoDecodificacion::SinImagen;
    if (alto < 8 || ancho < 8) return RechazoDecodificacion::TamanoMinimo;
    return RechazoDecodificacion::Ninguno;
}

const char* textoRechazo(RechazoDecodificacion r) {
    switch (r) {
        case RechazoDecodificacion::SinImagen: return textos::kDecSinImagen;
        case RechazoDecodificacion::TamanoMinimo: return textos::kDecTamanoMinimo;
        case RechazoDecodificacion::Ninguno: break;
    }
    return nullptr;
}

}  // namespace teselas
