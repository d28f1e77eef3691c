#pragma once
// Reading the message of a shared picture: the grid, where the mosaic lies in it,
// and its tiles in the encoder's order, each with how sure the read is.
#include <cstdint>
#include <string>
#include <vector>

#include "compartidas/gris.h"
#include "compartidas/tesela.h"

namespace teselas {

struct LecturaCompartida {
    bool hallada = false;  // a tile grid was found
    Rejilla rejilla;
    double claras = 0;           // share of clear tiles where the grid was tried
    int32_t columnas = 0;        // tiles a band holds, a cut first or last one included
    int32_t bandas = 0;          // bands, cut ones included
    bool deArribaAbajo = false;  // the first band is the picture's top one
    // The mosaic's extent stopped on rows or columns that are neither mosaic nor a
    // plain frame: the walk may start in the wrong band.
    bool extensionDudosa = false;
    // The mosaic's top left corner in the picture (negative when a crop cut it).
    double origenX = 0;
    double origenY = 0;
    // The places (0..63) of the characters up to the terminator, as the tile's rows
    // are stored, and the next most likely place of each.
    std::string lugares;
    std::string segundos;
    // Tiles up to the terminator, counted from 0 in the walk, that were not read
    // clearly: a cut tile whose odd place was cropped away, a blurred one.
    std::vector<int64_t> dudosos;
    std::vector<float> margenes;  // the margin of each doubtful tile
    bool terminador = false;
};

// Finds the grid and reads up to the terminator. A cut row or column at an edge is a
// band or a tile of its own when its tiles read clearly less often than whole ones
// (a crop); when they all read, it is the encoder's partial band or column, which
// carries no character. The bands run up from the bottom, as the usual bottom-up
// BMP stores them, unless only the bottom row is such a partial band.
LecturaCompartida leeCompartida(const VistaGris& gris);

}  // namespace teselas
