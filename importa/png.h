#pragma once
// An encoded picture kept as a 1-bit PNG: a lossless format that chat programs and
// web pages take as it is.
#include <string>

#include "bitmap/formatoSalida.h"
#include "bitmap/salida.h"

namespace teselas {

// The 1-bit BMP at `bmp` written to `png` as a 1-bit PNG with the same two-colour
// palette and the same pixels, through Qt's image writer: to a temporary file beside
// `png`, renamed into place only when complete and once `confirma` (when given) says
// yes, so a failure leaves nothing behind. NoSePuedeLeer when the BMP cannot be read.
ResultadoEscritura escribePngDeBMP(const std::string& bmp, const std::string& png, const Confirmacion& confirma = {});

}  // namespace teselas
