#pragma once
// From gray to one bit per pixel.
#include <cstdint>

#include "bitmap/matriz.h"
#include "importa/gris.h"

namespace teselas {

enum class ModoConversion { Tramado, Umbral };

struct OpcionesConversion {
    ModoConversion modo = ModoConversion::Tramado;
    int umbral = 128;  // 0..255: a gray at or above it is white
};

// The 1-bit matrix in BMP file row order (bottom row first), bit 1 = white,
// leftmost pixel in the most significant bit, unused low bits 0.
// Tramado: Floyd–Steinberg error diffusion on the gray, in serpentine order (each
// row walked the other way round), which avoids the diagonal "worms" of a
// one-way scan. Umbral: gray >= umbral is white.
MatrizPixeles aUnBit(const ImagenGris& imagen, const OpcionesConversion& opciones);

}  // namespace teselas
