#pragma once
// Finding the tile grid of a shared picture: its scale and offset, from the picture
// itself.
#include <optional>
#include <vector>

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
// Every grid tried, the likeliest first, whatever share of tiles reads clearly: the
// check data can still confirm one the clear share alone would turn away.
// With `propia`, the encoder's own scale alone when it reads clearly enough.
// The grids of a picture that is a whole encoded picture, only rescaled (a chat's
// fit to a size): the step from the picture's side and a whole number of encoded
// pixels near `aproximada`'s, the tiles from a corner.
std::vector<Rejilla> rejillasDeImagenEntera(const VistaGris& gris, const Niveles& niveles, const Rejilla& aproximada);
std::vector<RejillaHallada> candidatasRejilla(const VistaGris& gris, const Niveles& niveles, bool propia = true);

// The same with the step looked for in `ventana` and the phase chosen on its tiles, for
// a mosaic that lies there (off the middle of a screenshot); the grid reaches over the
// whole picture.
// The square at the picture's middle where the finder looks first.
Ventana ventanaCentral(const VistaGris& gris);
std::vector<RejillaHallada> candidatasEnVentana(const VistaGris& gris, const Niveles& niveles, const Ventana& ventana);

}  // namespace teselas
