#pragma once
// decode and check of a picture that is not a 1-bit BMP: any picture the importer
// reads, as it was shared.
#include <string>

#include "bitmap/imagen.h"
#include "clave/secretos.h"

namespace teselas::cli {

// Whether the open picture goes this way: a file or standard input that is not a
// BMP, or a BMP of another depth.
bool esCompartida(const ImagenAbierta& imagen);

// `entrada` is the picture opened as a BMP: what is not a picture at all is refused
// as a BMP header is.
int decodeCompartida(ImagenAbierta& entrada, const std::string& ruta, const Clave* clave, bool lf);
int checkCompartida(ImagenAbierta& entrada, const std::string& ruta, bool json);

}  // namespace teselas::cli
