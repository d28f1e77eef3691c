// "Archivo → Clave...": the passphrase the two commands use while this run lasts.
#include "ui/DialogoClave.h"
#include "ui/Dialogos.h"
#include "ui/Form1.h"

namespace teselas {

void Form1::menuArchClave_Click() {
    Dialogos::RespuestaClave respuesta = dialogos_.pideClave(this, clave_.has_value());
    switch (respuesta.accion) {
        case Dialogos::RespuestaClave::Accion::Aceptar: clave_ = std::move(respuesta.clave); break;
        case Dialogos::RespuestaClave::Accion::Quitar: clave_.reset(); break;
        case Dialogos::RespuestaClave::Accion::Cancelar: return;
    }
    setWindowTitle(tituloConClave(windowTitle(), clave_.has_value()));
    Text1_Change();  // the pixels needed count the salt and the tag, or stop counting them
    muestraLongitudMaxima();
}

}  // namespace teselas
