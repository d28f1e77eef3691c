#pragma once
// Reading the check and repair data of a picture's tiles, whatever way the picture
// was turned, mirrored or cut: the header copies are looked for in each of the eight
// orientations, placed with the geometry they carry, and the message repaired and
// checked against its stored check.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compartidas/gris.h"
#include "compartidas/malla.h"
#include "compartidas/proteccion.h"

namespace teselas {

// The eight ways to lay a frame onto the encoder's file order: bit 4 transposes, then
// bit 1 mirrors left-right and bit 2 top-bottom.
inline constexpr int32_t kOrientaciones = 8;
inline constexpr int32_t kVolteada = 2;  // a bottom-up BMP seen on screen, as it was encoded

// The turn or mirror that makes the picture from the one that was encoded, for a
// frame that shows the picture as seen (a bottom-up BMP, or any shared picture).
// With `marcoDeArchivo` the frame is a BMP's rows as stored (bottom-up).
const char* nombreOrientacion(int32_t orientacion, bool marcoDeArchivo = false);

struct Verificada {
    bool confirmada = false;  // the check over salt and message holds
    Ficha ficha;
    Plan plan;
    int32_t orientacion = 0;
    // Tile k of band b of the encoded picture lies at (k - dx, b - dy) of the frame once
    // oriented: a crop shows as positive offsets.
    int64_t dx = 0, dy = 0;
    std::string lugares;    // the message's places, repaired where possible
    int64_t reparados = 0;  // symbols set right (message and parity)
    int64_t fallidos = 0;   // codewords beyond repair
    int64_t mosaicos = 0;   // distinct protected mosaics found
    double giro = 0;        // radians the picture was turned back by before reading
};

// Nothing when no header copy is found in any orientation. `preferida` is tried first.
std::optional<Verificada> verificaMalla(const MallaLeida& malla, int32_t preferida);

// A shared picture: its tile grid found, its tiles read, the check data looked for
// (verificaMalla). Nothing when no header copy is found on any grid tried.
std::optional<Verificada> verificaGris(const VistaGris& gris);

// The places read in reading order (rows one after another) of the frame once
// oriented, up to the terminator; nothing when a tile is missing before it or there is
// no terminator.
std::optional<std::string> lecturaOrientada(const MallaLeida& malla, int32_t orientacion);

// Whether places read look like a text people write (letters, spaces, a few signs)
// rather than the even spread of symbols a misread or turned picture gives.
bool pareceTexto(std::string_view lugares);
// How much places read look like Spanish, symbol by symbol (the mean log-likelihood
// under the letters' frequencies): a mirror keeps letters letters, but not its e's and a's.
double verosimilitudTexto(std::string_view lugares);

// With the orientation and offset known (the picture read in the encoder's file
// order): repairs and checks. The header from the copy after the terminator.
Verificada reparaEnOrden(const MallaLeida& malla, const Ficha& ficha, int64_t dx, int64_t dy);

}  // namespace teselas
