#pragma once
// Whether an image has the shape of an encoded image, without changing anything.
#include <cstdint>
#include <string>

namespace teselas {

class MatrizPixeles;

enum class FormaMensaje { Completo, Danado, Ninguno };

struct Examen {
    FormaMensaje forma = FormaMensaje::Ninguno;
    int64_t mosaicosCompletos = 0;    // full 8x8 tiles
    int64_t mosaicosValidos = 0;      // full tiles with exactly one odd pixel
    int64_t primerInvalido = -1;      // index (in walk order) of the first that is not, or -1
    int64_t posicionTerminador = -1;  // index of the tile where decode stops at "#", or -1
    int64_t danadosAntes = 0;         // tiles before the terminator (or before decode stops) that are not valid
};

// The terminator is looked for the way decode reads: a tile without that shape but
// with a symbol still gives a character, so a damaged tile does not hide a "#"
// after it. Completo only when the terminator is found and no tile before it is
// damaged; Ninguno when there is no tile or the first one has not the shape.
Examen examinaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto);

}  // namespace teselas
