#pragma once
// What the picture-conversion module gives teselas-cli. Only `convert` needs Qt's
// image readers, and loading Qt is most of a process's start-up; in a module loaded
// on demand it costs nothing to the other commands.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/imagen.h"
#include "bitmap/salida.h"
#include "importa/gris.h"
#include "importa/tramado.h"

namespace teselas::cli {

// Why a conversion failed: `texto` is empty when the BMP was written; `deLaImagen`
// says that the picture itself could not be read (and so the line names it).
struct FalloConvert {
    std::string texto;
    bool deLaImagen = false;
};

struct ModuloConvert {
    // Converts and writes the BMP (see convierteImagen); "-" is standard input.
    // `confirma` as in escribeMatrizBMP.
    FalloConvert (*convierte)(const std::string& imagen, const OpcionesConversion& opciones, const std::string& salida,
                              const std::function<bool(const std::string&)>& confirma);
    // The formats Qt reads on this machine, by suffix.
    std::vector<std::string> (*formatos)();
    // Any picture as gray, for reading a message from it; on a failure, its one-line
    // reason in `motivo`. With `fd` >= 0 the picture is what remains to be read from
    // it after `leidos`, its first bytes, already taken; otherwise the file `imagen`.
    ErrorImporta (*leeGris)(const std::string& imagen, int fd, std::string_view leidos, ImagenGris& gris,
                            std::string& motivo);
    // The open encoded BMP written as a 1-bit PNG (see escribePngDeBMP).
    ResultadoEscritura (*escribePng)(ImagenAbierta bmp, const std::string& png, mode_t modo,
                                     const std::function<bool()>& confirma);
};

// The module installed beside this program; nullptr with the reason in `motivo`
// when it cannot be loaded. Loaded once.
const ModuloConvert* cargaModuloConvert(std::string& motivo);

}  // namespace teselas::cli

// The module's one exported symbol.
extern "C" const teselas::cli::ModuloConvert* teselas_modulo_convert();
