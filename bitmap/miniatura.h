#pragma once
// A 1-bit BMP shrunk (or stretched) to a given size, reading only the rows it needs:
// the panes show huge images without decoding every pixel.
#include <cstdint>
#include <optional>
#include <vector>

namespace teselas {

struct Miniatura {
    int32_t ancho = 0;
    int32_t alto = 0;
    std::vector<uint32_t> pixeles;  // 0xAARRGGBB, row 0 = top of the picture
};

class LectorFilasBMP;

// Nearest-pixel sampling, top row first whatever the file's row order; colours from
// the file's palette. Empty for a size that is not positive.
std::optional<Miniatura> miniaturaBMP(const LectorFilasBMP& lector, int32_t ancho, int32_t alto);

}  // namespace teselas
