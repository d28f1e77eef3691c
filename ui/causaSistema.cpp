#include "ui/causaSistema.h"

#include <cerrno>
#include <cstring>

#include "ui/textosEscritorio.h"

namespace teselas {

QString causaSistema(int numeroError) {
    switch (numeroError) {
    case 0: return textos::kCausaDesconocida;
    case EACCES:
    case EPERM: return textos::kCausaPermiso;
    case ENOSPC:
    case EDQUOT: return textos::kCausaDiscoLleno;
    case EROFS: return textos::kCausaSoloLectura;
    case ENOENT: return textos::kCausaNoExiste;
    case ENOTDIR: return textos::kCausaNoEsCarpeta;
    case EISDIR: return textos::kCausaEsCarpeta;
    case EFBIG: return textos::kCausaDemasiadoGrande;
    case ENAMETOOLONG: return textos::kCausaNombreLargo;
    case EIO: return textos::kCausaDisco;
    default:
        // The rest are rare: the system's own text, with its number to look it up.
        return textos::kCausaOtra.arg(numeroError).arg(QString::fromLocal8Bit(std::strerror(numeroError)));
    }
}

}  // namespace teselas
