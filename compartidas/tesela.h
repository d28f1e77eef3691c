#pragma once
// One tile of a shared picture read tolerantly: the place most unlike the tile's
// majority level, with how clearly it stands out.
#include <cstdint>

#include "compartidas/gris.h"

namespace teselas {

// Where the tiles lie: the picture's pixels per pixel of the encoded image on each
// axis, and the left and top edge of the tile grid's first column and row, in
// (-tile size, 0].
struct Rejilla {
    double pasoX = 1;
    double pasoY = 1;
    double x0 = 0;
    double y0 = 0;
    double teselaX() const { return 8 * pasoX; }
    double teselaY() const { return 8 * pasoY; }
    // Grid columns and rows that reach into the picture, cut ones included.
    int32_t columnas(int32_t ancho) const;
    int32_t filas(int32_t alto) const;
};

struct LecturaTesela {
    uint8_t lugar = 0;    // row * 8 + column, row 0 at the top of the picture
    uint8_t segundo = 0;  // the next most unlike place
    // Best minus second-best contrast, as a share of the picture's contrast: about 1
    // for a clean tile, near 0 when two places are alike or the tile is plain.
    float margen = 0;
    // The odd place's level from the tile's, as a share of the picture's contrast (as if
    // the whole place were odd): about 1 for a clean tile, near 0 for a plain one.
    float amplitud = 0;
    bool clara = false;    // one place stands out, strong enough and alone
    bool cortada = false;  // part of the tile lies outside the picture
    bool vacia = false;    // too little of it lies inside to read anything
};

// Reads tile (columna, fila) of the grid. The picture is taken as an area-average
// resample of the encoded image: each place is weighed by how much of each pixel it
// covers, so a tile scaled by any factor is read the same way.
LecturaTesela leeTesela(const VistaGris& gris, const Niveles& niveles, const Rejilla& rejilla, int32_t columna,
                        int32_t fila);

}  // namespace teselas
