#pragma once
// The encode walk: hides a message in every full tile, fills the rest at random.
#include <cstdint>
#include <string>

#include "bitmap/salida.h"
#include "codec/relleno.h"
#include "drivers/progreso.h"

namespace teselas {

enum class ErrorCodificacion {
    Ninguno,
    Rechazado,              // the request does not pass compruebaCodificacion
    DemasiadoGrande,        // the two matrices would exceed the memory cap
    NoSeLeeBase,            // the base image file cannot be read
    DesplazamientoInvalido, // the pixel data offset lies outside the file to copy or in its header
    NoSeEscribeSalida,      // the output cannot be written; nothing is left behind
};

struct PeticionCodificacion {
    std::string rutaEntrada;   // file the pixels are read from
    std::string rutaCompleta;  // file the output is a copy of
    std::string rutaSalida;    // where to write; empty = nombreSalida(rutaCompleta, ...)
    int32_t ancho = 0;
    int32_t alto = 0;
    std::u32string mensaje;    // already accepted by compruebaCodificacion
    Confirmacion confirma;     // see escribeMatrizBMP; empty = always
};

struct ResultadoCodificacion {
    ErrorCodificacion error = ErrorCodificacion::Ninguno;
    std::string rutaSalida;    // the file written (on success)
    CausaEscritura causa = CausaEscritura::Ninguna;  // why, for NoSeEscribeSalida
};

ResultadoCodificacion codificaMensaje(const PeticionCodificacion& peticion,
                                      const Progreso& progreso = {},
                                      FuenteAleatoria& fuente = fuentePorDefecto());

// The file part of codificaMensaje, for a text already accepted and known to fit:
// any table characters other than the terminator, in any order.
ResultadoCodificacion codificaTexto(const PeticionCodificacion& peticion, const std::u32string& texto,
                                    const Progreso& progreso, FuenteAleatoria& fuente);

const char* textoError(ErrorCodificacion error);  // nullptr for Ninguno
// The same, naming the system's cause of a write failure; empty for Ninguno.
std::string textoError(const ResultadoCodificacion& resultado);

class MatrizPixeles;
// The walk itself, matrix to matrix (the file-free core of codificaMensaje).
// `salida` may be `entrada` itself: each tile is cut before it is stored back.
void codificaMatriz(const MatrizPixeles& entrada, MatrizPixeles& salida, int32_t ancho,
                    int32_t alto, const std::u32string& mensaje, const Progreso& progreso,
                    FuenteAleatoria& fuente);

}  // namespace teselas
