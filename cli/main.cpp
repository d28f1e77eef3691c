// teselas-cli: the window's commands for scripts.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "bitmap/salida.h"
#include "bitmap/temporal.h"
#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/textos.h"
#include "teselas_version.h"

using namespace teselas::cli;

namespace {

// A closed standard descriptor would be the next one open() or dup() hands out (the
// convert module's copy of stderr, say), and whatever went to it would land in the
// wrong stream. /dev/null fills it, opened the other way round so that a read of
// fd 0 or a write to fd 1 or 2 still fails as it did while it was closed.
void ocupaDescriptoresEstandar() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int nulo = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (nulo >= 0 && nulo != fd) {
            dup2(nulo, fd);
            close(nulo);
        }
    }
}

bool es(const char* a, const char* corta, const char* larga) {
    return std::strcmp(a, corta) == 0 || std::strcmp(a, larga) == 0;
}

// A command's help, with what only the running program knows.
int muestraAyuda(const Orden& orden) {
    std::cout << orden.ayuda;
    if (orden.anexo) std::cout << ajusta(orden.anexo());
    return kBien;
}

// "help" alone, or "help ORDEN".
int ayuda(int argc, char** argv) {
    if (argc < 3) return std::cout << textos::kAyudaGeneral, kBien;
    if (argc > 3) return uso(textos::kSobraArgumento + nombreVisible(argv[3]), textos::kAyudaGeneral);
    const Orden* orden = buscaOrden(argv[2]);
    if (!orden) return uso(textos::kOrdenDesconocida + nombreVisible(argv[2]), textos::kAyudaGeneral);
    return muestraAyuda(*orden);
}

int ejecutaOrden(int argc, char** argv) {
    if (argc < 2) return uso(textos::kFaltaOrden, textos::kAyudaGeneral);
    const char* nombre = argv[1];
    if (es(nombre, "-h", "--help")) return std::cout << textos::kAyudaGeneral, kBien;
    if (es(nombre, "-V", "--version")) return std::cout << "teselas-cli " TESELAS_VERSION "\n", kBien;
    if (std::strcmp(nombre, "help") == 0) return ayuda(argc, argv);
    // Before any command, a word starting with "-" can only be an option.
    if (nombre[0] == '-' && nombre[1] != '\0')
        return opcionDesconocida(textos::kOpcionDesconocida + nombreVisible(nombre), nullptr);
    const Orden* orden = buscaOrden(nombre);
    if (!orden) return uso(textos::kOrdenDesconocida + nombreVisible(nombre), textos::kAyudaGeneral);
    Argumentos argumentos;
    if (const auto fallo = analiza(argc - 1, argv + 1, orden->opciones, argumentos))
        return fallo->desconocida ? opcionDesconocida(fallo->texto, orden->nombre) : uso(fallo->texto, orden->ayuda);
    if (argumentos.tiene('h')) return muestraAyuda(*orden);
    return orden->ejecuta(argumentos);
}

}  // namespace

int main(int argc, char** argv) {
    ocupaDescriptoresEstandar();
    std::ios::sync_with_stdio(true);
    teselas::ignoraLimiteDeTamano();
    teselas::borraTemporalesAlTerminar();
    int codigo = kError;
    try {
        codigo = ejecutaOrden(argc, argv);
    } catch (const std::bad_alloc&) {
        // The one exception the engine lets through: one line, never an abort.
        codigo = error(textos::kSinMemoria);
    }
    // What could not be written out (a full disk, a closed pipe) is a failure, even
    // when the command itself went well: a script must not take a cut message or
    // a missing path for a result.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        error(textos::kSalidaEstandarFalla);
        return codigo == kBien ? kError : codigo;
    }
    return codigo;
}
