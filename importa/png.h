#pragma once
// An encoded picture kept as a 1-bit PNG: a lossless format that chat programs and
// web pages take as it is.
#include <sys/types.h>

#include <string>

#include "bitmap/imagen.h"
#include "bitmap/salida.h"

namespace teselas {

// The open 1-bit BMP `bmp` written to `png` as a 1-bit PNG with the same two-colour
// palette and the same pixels, through Qt's image writer, as any output is written
// (escribeArchivo: a temporary beside `png` named only when complete and once
// `confirma`, when given, says yes; a device or FIFO written through), with the
// permission bits `modo`. NoSePuedeLeer when the BMP cannot be read; DemasiadoGrande
// when there is no memory for its pixels.
ResultadoEscritura escribePngDeBMP(ImagenAbierta bmp, const std::string& png, mode_t modo,
                                   const Confirmacion& confirma = {});

// The same from the BMP file `bmp`, with its permission bits.
ResultadoEscritura escribePngDeBMP(const std::string& bmp, const std::string& png, const Confirmacion& confirma = {});

}  // namespace teselas
