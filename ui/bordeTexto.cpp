#include "ui/bordeTexto.h"

#include "drivers/texto.h"

namespace teselas {

std::u32string mensajeDesdeTexto(const QString& texto) {
    return saltosACrLf(texto.toStdU32String());
}

QString textoDesdeMensaje(const std::u32string& mensaje) {
    return QString::fromStdU32String(saltosALf(mensaje));
}

}  // namespace teselas
