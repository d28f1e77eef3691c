#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "cli/modulo_convert.h"
#include "cli/textos.h"

namespace teselas::cli {

namespace {

// The folder of this very program: the module is looked for only at its fixed place
// beside it, never through the environment or the current folder.
std::string carpetaPrograma() {
    char ruta[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", ruta, sizeof ruta - 1);
    if (n <= 0) return {};
    const std::string programa(ruta, static_cast<size_t>(n));
    return programa.substr(0, programa.rfind('/'));
}

}  // namespace

const ModuloConvert* cargaModuloConvert(std::string& motivo) {
    static const ModuloConvert* modulo = nullptr;
    static std::string fallo;
    static bool intentado = false;
    if (!intentado) {
        intentado = true;
        const std::string ruta = carpetaPrograma() + "/" TESELAS_MODULOS "/teselas-cli-convert.so";
        if (void* biblioteca = dlopen(ruta.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            using Entrada = const ModuloConvert* (*)();
            if (auto entrada = reinterpret_cast<Entrada>(dlsym(biblioteca, "teselas_modulo_convert")))
                modulo = entrada();
        }
        if (!modulo) {
            const char* detalle = dlerror();
            fallo = std::string(textos::kSinModuloConvert) + ruta + (detalle ? std::string(" (") + detalle + ")" : "");
        }
    }
    motivo = fallo;
    return modulo;
}

}  // namespace teselas::cli
