#pragma once
// Uneven light (a scan's or a photo's gradient, a page's shade) evened out: each pixel
// set between the darkest and the lightest level around it.
#include <cstdint>
#include <vector>

#include "compartidas/gris.h"

namespace teselas {

// The picture with each pixel's level taken between the lowest and the highest level
// of the blocks around it, the whole range 0 .. 65535; a stretch too even to have two
// levels keeps its own level. Nothing when the light is already even enough.
std::vector<uint16_t> aplanaLuz(const VistaGris& gris);

}  // namespace teselas
