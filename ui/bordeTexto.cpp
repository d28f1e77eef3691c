#include "ui/bordeTexto.h"

#include "drivers/texto.h"

namespace teselas {

std::u32string mensajeDesdeTexto(const QString& texto) {
    return saltosACrLf(texto.toStdU32String());
}

QString textoDesdeMensaje(const std::u32string& mensaje) {
    return QString::fromStdU32String(saltosALf(mensaje));
}

std::string enDisco(const QString& ruta) { return ruta.toStdString(); }

QString desdeDisco(const std::string& ruta) { return QString::fromStdString(ruta); }

}  // namespace teselas
