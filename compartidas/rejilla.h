#pragma once
// Finding the tile grid of a shared picture: its scale and offset, from the picture
// itself.
#include <optional>

#include "compartidas/gris.h"
#include "compartidas/tesela.h"

namespace teselas {

struct RejillaHallada {
    Rejilla rejilla;
    double claras = 0;  // share of the tiles tried that read clearly
};

// The pixel edges of an encoded image lie on a lattice whose step is its pixel seen
// in the picture: the step (tiles of about 4 to 32 pixels) and the lattice's phase
// come from where the gray crosses the middle level, and which eighth of the lattice
// is a tile edge from how many tiles then read one clear odd place. Nothing when no
// grid reads clearly: a picture that was never encoded has none.
std::optional<RejillaHallada> buscaRejilla(const VistaGris& gris, const Niveles& niveles);

}  // namespace teselas
