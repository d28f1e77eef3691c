#pragma once
// A gray picture made smaller, for a preview that costs what its own size costs.
#include <cstdint>

#include "importa/gris.h"

namespace teselas {

// `imagen` at `ancho` x `alto`, each no larger than the picture's and at least 1.
// Output column X takes the source columns from floor(X·W/ancho) up to, not
// including, floor((X+1)·W/ancho), rows alike; its gray is the rounded mean of
// that area, which is the tone a dithering of the whole picture gives it from afar.
ImagenGris reduceGris(const ImagenGris& imagen, int32_t ancho, int32_t alto);

}  // namespace teselas
