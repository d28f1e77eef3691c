#pragma once
// The options of a command, parsed with getopt_long.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace teselas::cli {

struct Opcion {
    const char* larga;  // without "--"
    char corta;
    bool conValor;
};

struct Argumentos {
    std::map<char, std::string> valores;  // by short name; a flag holds ""
    std::vector<std::string> posicionales;

    bool tiene(char corta) const { return valores.count(corta) != 0; }
    std::optional<std::string> valor(char corta) const;
};

// Parses argv[1..] (argv[0] is the command's name). -h/--help is always known.
// Returns the usage error to show, or nothing.
std::optional<std::string> analiza(int argc, char** argv, const std::vector<Opcion>& opciones,
                                   Argumentos& resultado);

}  // namespace teselas::cli
