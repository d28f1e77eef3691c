#pragma once
// A picture's tiles as read, one place each with how sure the read is: from the exact
// pixels of a 1-bit BMP, or from a shared picture's gray through its tile grid.
#include <cstdint>
#include <vector>

#include "compartidas/gris.h"
#include "compartidas/tesela.h"

namespace teselas {

class MatrizPixeles;

// The tiles of a picture as read, in a frame of its own: tile (x, y) with y growing
// down the frame, and each place's row 0 at the frame's top.
struct MallaLeida {
    enum Estado : uint8_t { kClara, kDudosa, kAusente };
    int32_t ancho = 0;  // tiles
    int32_t alto = 0;
    std::vector<uint8_t> lugar;
    std::vector<uint8_t> segundo;  // the next most likely place
    std::vector<uint8_t> estado;
    MallaLeida() = default;
    MallaLeida(int32_t a, int32_t h);
    size_t indice(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(ancho) + x; }
};

// The full tiles of a BMP's pixel matrix, in the file's order (band 0 first, each
// place's row 0 the first stored row). A tile without exactly one odd pixel is
// doubtful; a plain one is missing.
MallaLeida mallaDeMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto);

// Every tile of the grid found in a shared picture, as seen (row 0 at the top); an
// empty frame when no grid is found.
MallaLeida mallaDeGris(const VistaGris& gris);
// The same on a grid given (one of candidatasRejilla's).
MallaLeida mallaConRejilla(const VistaGris& gris, const Niveles& niveles, const Rejilla& rejilla);

}  // namespace teselas
