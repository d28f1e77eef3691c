// teselas-cli: the window's commands for scripts.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "bitmap/salida.h"
#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/textos.h"
#include "teselas_version.h"

using namespace teselas::cli;

namespace {

bool es(const char* a, const char* corta, const char* larga) {
    return std::strcmp(a, corta) == 0 || std::strcmp(a, larga) == 0;
}

// A command's help, with what only the running program knows.
int muestraAyuda(const Orden& orden) {
    std::cout << orden.ayuda;
    if (orden.anexo) std::cout << orden.anexo();
    return kBien;
}

// "help" alone, or "help ORDEN".
int ayuda(int argc, char** argv) {
    if (argc < 3) return std::cout << textos::kAyudaGeneral, kBien;
    if (argc > 3) return uso(std::string(textos::kSobraArgumento) + argv[3], textos::kAyudaGeneral);
    const Orden* orden = buscaOrden(argv[2]);
    if (!orden) return uso(std::string(textos::kOrdenDesconocida) + argv[2], textos::kAyudaGeneral);
    return muestraAyuda(*orden);
}

int ejecutaOrden(int argc, char** argv) {
    if (argc < 2) return uso(textos::kFaltaOrden, textos::kAyudaGeneral);
    const char* nombre = argv[1];
    if (es(nombre, "-h", "--help")) return std::cout << textos::kAyudaGeneral, kBien;
    if (es(nombre, "-V", "--version")) return std::cout << "teselas-cli " TESELAS_VERSION "\n", kBien;
    if (std::strcmp(nombre, "help") == 0) return ayuda(argc, argv);
    const Orden* orden = buscaOrden(nombre);
    if (!orden) return uso(std::string(textos::kOrdenDesconocida) + nombre, textos::kAyudaGeneral);
    Argumentos argumentos;
    if (const auto fallo = analiza(argc - 1, argv + 1, orden->opciones, argumentos)) return uso(*fallo, orden->ayuda);
    if (argumentos.tiene('h')) return muestraAyuda(*orden);
    return orden->ejecuta(argumentos);
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(true);
    teselas::ignoraLimiteDeTamano();
    const int codigo = ejecutaOrden(argc, argv);
    // What could not be written out (a full disk, a closed pipe) is a failure, even
    // when the command itself went well: a script must not take a cut message or
    // a missing path for a result.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        error(textos::kSalidaEstandarFalla);
        return codigo == kBien ? kError : codigo;
    }
    return codigo;
}
