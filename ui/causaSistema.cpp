/*
 * Turns the engine's reason a write or read failed into the window's wording, one text per cause,
 * so Save and Encode word each cause alike.
 */
#include "ui/causaSistema.h"

#include "ui/textos.h"

namespace teselas {

QString causaSistema(CausaEscritura causa) {
    using namespace textosVentana;
    switch (causa) {
        case CausaEscritura::SinPermiso: return aTexto(kCausaPermiso);
        case CausaEscritura::DiscoLleno: return aTexto(kCausaDiscoLleno);
        case CausaEscritura::SoloLectura: return aTexto(kCausaSoloLectura);
        case CausaEscritura::NoExisteCarpeta: return aTexto(kCausaNoExiste);
        case CausaEscritura::EsCarpeta: return aTexto(kCausaEsCarpeta);
        case CausaEscritura::NoEsArchivo: return aTexto(kCausaNoEsArchivo);
        case CausaEscritura::DemasiadoGrande: return aTexto(kCausaDemasiadoGrande);
        case CausaEscritura::NombreLargo: return aTexto(kCausaNombreLargo);
        case CausaEscritura::Existe: return aTexto(kCausaExiste);
        // No cause, a refused write and any other cause have no wording of their own: they break
        // out to the generic text below, as does any value not listed here.
        case CausaEscritura::Ninguna:
        case CausaEscritura::Rehusada:
        case CausaEscritura::Otra: break;
    }
    return aTexto(kCausaDesconocida);
}

}  // namespace teselas
