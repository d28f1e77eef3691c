#pragma once
#include <cstdint>
#include <functional>

namespace teselas {

// Receives each new percentage (0..100) of a run, never the same one twice in a row.
using Progreso = std::function<void(int)>;

// Percentage after band k of B: k*100/(B-1) rounded half to even, 100 when B is 1.
int porcentajeBanda(int64_t k, int64_t bandas);

// Reports the percentage after each band of a walk, each new value once.
class AvisoProgreso {
public:
    AvisoProgreso(const Progreso& progreso, int64_t bandas) : progreso_(progreso), bandas_(bandas) {}
    void banda(int64_t k) {
        const int porcentaje = porcentajeBanda(k, bandas_);
        if (porcentaje == ultimo_) return;
        ultimo_ = porcentaje;
        if (progreso_) progreso_(porcentaje);
    }

private:
    const Progreso& progreso_;
    int64_t bandas_;
    int ultimo_ = -1;
};

}  // namespace teselas
