#include "cli/ordenes.h"

namespace teselas::cli {

const std::vector<Orden>& ordenes() {
    // A new command: its file, its declaration in ordenes.h and one line here.
    static const std::vector<Orden> tabla = {
        ordenInfo(), ordenEncode(), ordenDecode(), ordenCheck(), ordenConvert(),
    };
    return tabla;
}

const Orden* buscaOrden(const std::string& nombre) {
    for (const Orden& o : ordenes())
        if (nombre == o.nombre) return &o;
    return nullptr;
}

}  // namespace teselas::cli
