#pragma once
// The encode walk: hides a message in every full tile, fills the rest at random.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bitmap/imagen.h"
#include "bitmap/salida.h"
#include "codec/mensaje.h"
#include "codec/relleno.h"
#include "compartidas/proteccion.h"
#include "drivers/comprobaciones.h"
#include "drivers/error.h"
#include "drivers/progreso.h"

namespace teselas {

struct PeticionCodificacion {
    std::string rutaEntrada;   // the base image: header, pixels and the bytes copied
    std::string rutaCompleta;  // the file opened by the user, which names the output
    std::string rutaSalida;    // where to write; empty = nombreSalida(rutaCompleta, ...)
    int32_t ancho = 0;         // the size the image had when it was opened
    int32_t alto = 0;
    Mensaje mensaje;
    Confirmacion confirma;      // see escribeMatrizBMP; empty = always
    int descriptorSalida = -1;  // >= 0: written straight into this open file instead
    // Check and repair data in the tiles after the terminator; off, the filler is
    // purely random.
    bool proteger = true;
    bool sellado = false;  // the message is sealed with a passphrase (told in the header)
};

struct ResultadoCodificacion {
    ErrorOrden error = ErrorOrden::Ninguno;
    std::string rutaSalida;                          // the file written (on success)
    CausaEscritura causa = CausaEscritura::Ninguna;  // why, for NoSeEscribeSalida
    // With protection asked for: parity symbols per codeword (0: the message left no
    // room for repair data) and whether even the header fitted.
    bool protegido = false;
    int32_t paridad = 0;
};

class MatrizPixeles;

// Reads everything from the one open picture (rutaEntrada names it, for the
// output's name); its header must still give the request's size.
ResultadoCodificacion codificaMensaje(const PeticionCodificacion& peticion, ImagenAbierta imagen,
                                      const Progreso& progreso = {}, FuenteAleatoria& fuente = fuentePorDefecto());

// The file part of codificaMensaje, for a text already accepted and known to fit:
// any table places other than the terminator's, in any order.
ResultadoCodificacion codificaTexto(const PeticionCodificacion& peticion, ImagenAbierta imagen, const Mensaje& texto,
                                    const Progreso& progreso, FuenteAleatoria& fuente);

// The walk itself, matrix to matrix (the file-free core of codificaMensaje).
// `salida` may be `entrada` itself: each tile is cut before it is stored back.
void codificaMatriz(const MatrizPixeles& entrada, MatrizPixeles& salida, int32_t ancho, int32_t alto,
                    const Mensaje& mensaje, const Progreso& progreso, FuenteAleatoria& fuente,
                    BloqueProteccion* bloque = nullptr);

// Parity symbols per codeword a message of `largo` symbols leaves room for; -1 when
// not even the header fits after it.
int32_t paridadPosible(int32_t ancho, int32_t alto, int64_t largo);

// The protection block for a message, or none when no header fits after it (or the
// message does not fit whole). The salt is drawn from `fuente`.
std::unique_ptr<BloqueProteccion> bloqueParaMensaje(int32_t ancho, int32_t alto, const Mensaje& mensaje, bool sellado,
                                                    FuenteAleatoria& fuente);

}  // namespace teselas
