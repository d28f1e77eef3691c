#pragma once
// The decode walk: reads one character per full tile up to the terminator.
#include <cstdint>
#include <string>

#include "drivers/progreso.h"

namespace teselas {

class MatrizPixeles;

enum class ErrorDecodificacion {
    Ninguno,
    SinMensaje,       // a tile before the terminator shows no symbol
    DemasiadoGrande,  // the matrix would exceed the memory cap
    NoSeLeeBase,      // the base image file cannot be read
    ClaveIncorrecta,  // with a passphrase: wrong passphrase, or the symbols are damaged
};

struct ResultadoDecodificacion {
    ErrorDecodificacion error = ErrorDecodificacion::Ninguno;
    std::u32string mensaje;     // empty on any error
    bool terminador = false;    // the terminator was found
};

ResultadoDecodificacion decodificaMensaje(const std::string& rutaEntrada, int32_t ancho,
                                          int32_t alto, const Progreso& progreso = {});

ResultadoDecodificacion decodificaMatriz(const MatrizPixeles& matriz, int32_t ancho,
                                         int32_t alto, const Progreso& progreso = {});

const char* textoError(ErrorDecodificacion error);  // nullptr for Ninguno

}  // namespace teselas
