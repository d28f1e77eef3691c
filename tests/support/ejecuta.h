#pragma once
// Runs a command line and captures what it printed and how it ended.
#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

namespace teselas::prueba {

struct Salida {
    int codigo = -1;
    std::string out, err;
};

// Arguments are passed as they are (no shell); standard input is empty.
Salida ejecuta(const std::string& programa, const std::vector<std::string>& argumentos);

struct Entorno {
    std::string entrada;             // file for standard input; empty: /dev/null
    std::string salida;              // file for standard output, opened without truncation
                                     // (the program then writes it); empty: captured in `out`
    std::function<void()> antes;     // runs in the child just before exec (limits, umask, user)
};
Salida ejecuta(const std::string& programa, const std::vector<std::string>& argumentos,
               const Entorno& entorno);

// rusage of the last ejecuta's child (its peak memory in ru_maxrss, KiB).
const rusage& usoDelUltimo();

}  // namespace teselas::prueba
