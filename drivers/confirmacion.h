#pragma once
// Whether what a walk read is the message that was hidden: the check and repair data
// after the terminator decide. The copy of the header right after the terminator
// confirms an intact picture at once; anything else reads the whole picture and
// looks for the data in every orientation and offset.
#include <cstdint>
#include <optional>
#include <string>

#include "bitmap/imagen.h"
#include "bitmap/matriz.h"
#include "compartidas/verificacion.h"
#include "drivers/decodificacion.h"

namespace teselas {

// Pictures searched whole when the walk does not confirm itself: the size up to which
// a shared picture is read at all (8192 x 8192). Beyond it a BMP keeps the plain walk.
inline constexpr int64_t kPixelsBusqueda = int64_t{1} << 26;

struct Proteccion {
    bool hallada = false;     // a header copy was found
    bool confirmada = false;  // the message's check holds
    Ficha ficha;
    // From the whole picture, when the walk alone did not confirm: the repaired
    // message and where it was found. Empty when the walk was confirmed as read.
    std::optional<Verificada> completa;
    // Without check data: the text another orientation reads, when the walk's own
    // reading does not look like a text and that one does (a turned picture).
    std::optional<std::string> girada;
    int64_t reparados() const { return completa ? completa->reparados : 0; }
};

// `leidos` is the walk over the same picture.
Proteccion confirmaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto, const LecturaMosaicos& leidos);
// The same from the open file: the header tiles are read from it, and the whole
// picture only when they do not confirm the walk.
Proteccion confirmaArchivo(ImagenAbierta& imagen, int32_t ancho, int32_t alto, const LecturaMosaicos& leidos);

// What a reading of the whole picture found (verificaMalla, verificaCompartida).
Proteccion proteccionDe(std::optional<Verificada> verificada);

// A walk's reading made of the repaired places, for what opens or prints one.
LecturaMosaicos lecturaDeLugares(const std::string& lugares);

}  // namespace teselas
