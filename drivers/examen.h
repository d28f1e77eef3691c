#pragma once
// Whether an image has the shape of an encoded image, without changing anything.
#include <cstdint>
#include <string>

namespace teselas {

class MatrizPixeles;

enum class FormaMensaje { Completo, Danado, Ninguno };

struct Examen {
    FormaMensaje forma = FormaMensaje::Ninguno;
    int64_t mosaicosCompletos = 0;   // full 8x8 tiles
    int64_t mosaicosValidos = 0;     // full tiles with exactly one odd pixel
    int64_t primerInvalido = -1;     // index (in walk order) of the first that is not, or -1
    int64_t posicionTerminador = -1; // index of the first valid tile reading "#", or -1
};

Examen examinaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto);

}  // namespace teselas
