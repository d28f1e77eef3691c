#pragma once
// Where in a picture a mosaic may lie when it does not fill it: a picture pasted into a
// screenshot, shown by a viewer among window chrome, text and other pictures.
#include <vector>

#include "compartidas/gris.h"

namespace teselas {

// Windows whose pixels look like a mosaic (two levels, edges on one lattice), the
// likeliest first, at most a few and none overlapping another. Cheap on a picture with
// none: a photo, a screenshot of text.
std::vector<Ventana> ventanasDeMosaico(const VistaGris& gris);

}  // namespace teselas
