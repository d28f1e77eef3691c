// The step search by the spectrum against measuring every step: the same peaks, on
// lattices of every step the finder looks for, with lone pixels, jitter and noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "compartidas/bordes.h"

namespace teselas {
namespace {

struct Caso {
    const char* nombre;
    double paso;        // pixels per encoded pixel; 0: no lattice
    double temblor;     // jitter of each edge, pixels
    int32_t ruido;      // edges at random places
    bool centros;       // lone pixels half a step off, counted -1
};

const Caso kCasos[] = {
    {"paso_minimo", 0.5, 0.02, 0, false},   {"tres_cuartos", 0.75, 0.05, 20, true},
    {"propio", 1.0, 0.0, 0, true},          {"cuatro_tercios", 1.3333, 0.1, 40, true},
    {"dos_y_medio", 2.7, 0.2, 100, true},   {"paso_maximo", 4.1, 0.2, 40, false},
    {"solo_ruido", 0, 0, 600, false},       {"casi_vacio", 0, 0, 30, false},
};

// Edges along one axis of a 256-pixel window, as the finder's histogram holds them.
std::vector<float> histogramaDe(const Caso& c, uint32_t semilla) {
    std::mt19937 azar(semilla);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> n(0, 1);
    constexpr int32_t kLargo = 256;
    std::vector<float> h(static_cast<size_t>(kLargo) * kFracciones, 0.0f);
    auto pon = [&](double x, float peso) {
        const auto b = static_cast<int64_t>(std::lround(x * kFracciones));
        if (b >= 0 && b < static_cast<int64_t>(h.size())) h[static_cast<size_t>(b)] += peso;
    };
    if (c.paso > 0) {
        const double fase = u(azar) * c.paso;
        for (double x = fase; x < kLargo; x += c.paso) {
            if (u(azar) < std::clamp(0.3 * c.paso, 0.3, 1.0)) pon(x + c.temblor * n(azar), 1);
            if (c.centros && u(azar) < 0.1) pon(x + c.paso / 2 + c.temblor * n(azar), -1);
        }
    }
    for (int32_t i = 0; i < c.ruido; ++i) pon(u(azar) * kLargo, u(azar) < 0.5 ? 1.0f : -1.0f);
    return h;
}

class PicosDeRed : public ::testing::TestWithParam<Caso> {};

TEST_P(PicosDeRed, ElEspectroDaLosMismosQueLaMedidaDirecta) {
    for (uint32_t semilla = 1; semilla <= 5; ++semilla) {
        const auto hx = histogramaDe(GetParam(), semilla), hy = histogramaDe(GetParam(), semilla + 100);
        const auto rapidos = picosDeRed(hx, hy, 1.001), directos = picosDeRedDirecto(hx, hy, 1.001);
        // The finder tries the first twelve.
        const size_t n = std::min<size_t>(12, directos.size());
        ASSERT_GE(rapidos.size(), n) << "semilla " << semilla;
        for (size_t i = 0; i < n; ++i) {
            // The same steps of the same grid, up to rounding.
            EXPECT_NEAR(rapidos[i].paso, directos[i].paso, 1e-9) << "semilla " << semilla << ", pico " << i;
            EXPECT_NEAR(rapidos[i].fuerza, directos[i].fuerza, 1e-9) << "semilla " << semilla << ", pico " << i;
        }
        if (GetParam().paso > 0 && !directos.empty()) {
            EXPECT_NEAR(directos.front().paso / GetParam().paso, std::round(directos.front().paso / GetParam().paso),
                        0.01);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bordes, PicosDeRed, ::testing::ValuesIn(kCasos),
                         [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace
}  // namespace teselas
