#pragma once
// Runs a command line and captures what it printed and how it ended.
#include <string>
#include <vector>

namespace teselas::prueba {

struct Salida {
    int codigo = -1;
    std::string out, err;
};

// Arguments are passed as they are (no shell); standard input is empty.
Salida ejecuta(const std::string& programa, const std::vector<std::string>& argumentos);

}  // namespace teselas::prueba
