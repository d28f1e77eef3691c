#pragma once
// A picture slightly turned (a printed picture scanned, a photo of a screen): the turn
// of its tile lattice, and the picture turned back so that the lattice is upright.
#include <cstdint>
#include <vector>

#include "compartidas/gris.h"

namespace teselas {

// The turn, in radians, that sets upright the lattice seen in `ventana`, to within a
// few hundredths of a degree; 0 when no turn up to three degrees shows a lattice
// clearly stronger than the picture as it is.
double giroDeRejilla(const VistaGris& gris, const Niveles& niveles, const Ventana& ventana);

// The picture turned by `angulo` about its middle, as large as it was; what falls
// outside it takes the level `fondo`.
std::vector<uint16_t> gira(const VistaGris& gris, double angulo, float fondo);

}  // namespace teselas
