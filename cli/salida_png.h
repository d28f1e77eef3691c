#pragma once
// encode -o salida.png: the engine's BMP, then the same pixels as a 1-bit PNG.
#include <string>

#include "bitmap/imagen.h"
#include "clave/secretos.h"
#include "drivers/codificacion.h"

namespace teselas::cli {

// Runs the encode of `peticion` into an unnamed BMP beside `destino` and writes it
// to `destino` as a PNG, with the input's permission bits, telling the path before
// the PNG takes its name. Returns the exit code.
int codificaEnPng(PeticionCodificacion peticion, ImagenAbierta entrada, const Clave* clave, const std::string& destino);

}  // namespace teselas::cli
