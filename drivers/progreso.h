#pragma once
#include <cstdint>
#include <functional>

namespace teselas {

// Receives each new percentage (0..100) of a run, never the same one twice in a row.
using Progreso = std::function<void(int)>;

// Percentage after band k of B: k*100/(B-1) rounded half to even, 100 when B is 1.
int porcentajeBanda(int64_t k, int64_t bandas);

}  // namespace teselas
