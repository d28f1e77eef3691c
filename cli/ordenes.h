#pragma once
// The commands of teselas-cli: each one in its own file, all listed in ordenes.cpp.
#include <string>
#include <vector>

#include "cli/opciones.h"

namespace teselas::cli {

constexpr int kBien = 0, kError = 1, kUso = 2, kDanado = 3, kNinguno = 4;

struct Orden {
    const char* nombre;
    const char* ayuda;
    std::vector<Opcion> opciones;
    int (*ejecuta)(const Argumentos& argumentos);  // after the options were parsed
    std::string (*anexo)() = nullptr;              // what the help adds that is known only when shown
};

const std::vector<Orden>& ordenes();
const Orden* buscaOrden(const std::string& nombre);

Orden ordenInfo();
Orden ordenEncode();
Orden ordenDecode();
Orden ordenCheck();
Orden ordenConvert();

}  // namespace teselas::cli
