#pragma once
// ImageMagick's convert, found on PATH, for making pictures in other formats.
#include <string>
#include <vector>

#include "tests/support/ejecuta.h"

namespace teselas::prueba {

Salida imagemagick(const std::vector<std::string>& argumentos);

}  // namespace teselas::prueba
