#include "drivers/progreso.h"

#include <cmath>

namespace teselas {

int porcentajeBanda(int64_t k, int64_t bandas) {
    if (bandas <= 1) return 100;
    // rint rounds an exact half to the even neighbour.
    return static_cast<int>(std::rint(static_cast<double>(k) * 100.0 / static_cast<double>(bandas - 1)));
}

}  // namespace teselas
