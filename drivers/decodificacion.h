#pragma once
// The decode walk: reads one character per full tile up to the terminator.
#include <cstdint>
#include <string>
#include <string_view>

#include "bitmap/imagen.h"
#include "bitmap/matriz.h"
#include "bitmap/memoria.h"
#include "drivers/error.h"
#include "drivers/progreso.h"

namespace teselas {

class MatrizPixeles;

struct ResultadoDecodificacion {
    ErrorOrden error = ErrorOrden::Ninguno;
    std::u32string mensaje;   // empty on any error
    bool terminador = false;  // the terminator was found
    // Tiles read without exactly one odd pixel (LecturaMosaicos::danados): the text
    // may have characters changed or lost.
    int64_t danados = 0;
};

// Reads everything from the one open picture; its header must still give the size
// the command was given (BaseCambiada otherwise).
ResultadoDecodificacion decodificaMensaje(ImagenAbierta imagen, int32_t ancho, int32_t alto,
                                          const Progreso& progreso = {});

// What one walk over the tiles reads: the place (0..63) of each character up to the
// terminator, one byte each, and how many of the tiles read are damaged.
struct LecturaMosaicos {
    // SinMensaje; reading from a file also NoSeLeeBase or DemasiadoGrande.
    ErrorOrden error = ErrorOrden::Ninguno;
    bool terminador = false;
    // Tiles read, terminator included, without exactly one odd pixel: such a tile
    // can still read as some character, but not as a sound one.
    int64_t danados = 0;
    std::string_view lugares() const { return {datos.datos(), cuantos}; }
    Bloque datos;  // room for every tile
    size_t cuantos = 0;
};
LecturaMosaicos leeMosaicos(const MatrizPixeles& matriz, int32_t ancho, int32_t alto, const Progreso& progreso = {});
// The same straight from the open image, a stretch of bands at a time, reading at
// most one stretch past the terminator.
LecturaMosaicos leeMosaicos(ImagenAbierta imagen, int32_t ancho, int32_t alto, const Progreso& progreso = {});
// The same, leaving the picture open for what comes after the walk.
LecturaMosaicos leeMosaicosDe(ImagenAbierta& imagen, int32_t ancho, int32_t alto, const Progreso& progreso = {});

// leeMosaicos from the open picture after decodificaMensaje's checks (the header
// still giving the size, within the memory cap), running out of memory as
// DemasiadoGrande.
LecturaMosaicos leeMensajeOculto(ImagenAbierta imagen, int32_t ancho, int32_t alto, const Progreso& progreso = {});

// The text of what a walk read, and its verdict; a text too big for memory is
// DemasiadoGrande.
ResultadoDecodificacion textoDeLectura(const LecturaMosaicos& leidos);

ResultadoDecodificacion decodificaMatriz(const MatrizPixeles& matriz, int32_t ancho, int32_t alto,
                                         const Progreso& progreso = {});

}  // namespace teselas
