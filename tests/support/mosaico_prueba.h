#pragma once
// A tile with the given rows, item 1 first.
#include <cstdint>
#include <vector>

#include "codec/mosaico.h"

namespace teselas::prueba {

inline Mosaico mosaico(const std::vector<uint8_t>& filas) {
    Mosaico m;
    for (uint8_t v : filas) m.agrega(v);
    return m;
}

}  // namespace teselas::prueba
