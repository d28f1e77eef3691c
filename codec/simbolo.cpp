#include "codec/simbolo.h"

namespace teselas {

bool detectaSimbolo(const Mosaico& baldosa) { return leeSimbolo(baldosa).simbolo; }

void traduce_Desde_BMP(const Mosaico& baldosa, int32_t& fila, int32_t& columna) {
    const LecturaSimbolo l = leeSimbolo(baldosa);
    if (l.fila < 0) return;  // nothing but background: no row to report
    fila = l.fila + 1;
    if (l.columna >= 0) columna = l.columna + 1;
}

}  // namespace teselas
