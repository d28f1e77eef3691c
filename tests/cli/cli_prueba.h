#pragma once
// Running the built teselas-cli from the tests, and the picture most of them start from.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/carpeta_temporal.h"
#include "tests/support/ejecuta.h"

namespace teselas::prueba {

inline Salida cli(const std::vector<std::string>& args, const Entorno& e = {}) {
    return ejecuta(TESELAS_CLI, args, e);
}

inline const std::string kFoto =
    std::string(TESELAS_DATOS_PRUEBA) + "/externos/imagemagick-bmp3-100x50.bmp";

// A copy of kFoto in `dir`, so that a test may write beside it.
inline std::string copiaFoto(const CarpetaTemporal& dir, const std::string& nombre = "foto.bmp") {
    std::filesystem::copy_file(kFoto, dir.archivo(nombre));
    return dir.archivo(nombre);
}

}  // namespace teselas::prueba
