#pragma once
// The options of a command, parsed with getopt_long.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace teselas::cli {

// Keys of the options that have no short form: above any letter.
inline constexpr int kSoloLarga = 0x100;

struct Opcion {
    const char* larga;  // without "--"
    int corta;          // its letter, or kSoloLarga + n for a long option alone
    bool conValor;
};

struct Argumentos {
    std::map<int, std::string> valores;  // by short name; a flag holds ""
    std::vector<std::string> posicionales;

    bool tiene(int corta) const { return valores.count(corta) != 0; }
    std::optional<std::string> valor(int corta) const;
};

struct FalloOpciones {
    std::string texto;
    bool desconocida = false;  // an unknown option: a pointer to --help, not the whole help, follows
};

// Parses argv[1..] (argv[0] is the command's name). -h/--help is always known.
// Returns the usage error to show, or nothing.
std::optional<FalloOpciones> analiza(int argc, char** argv, const std::vector<Opcion>& opciones, Argumentos& resultado);

// A number written as plain digits (no sign, no spaces) from 0 to `maximo`.
std::optional<int> leeNumero(const std::string& texto, int maximo);

}  // namespace teselas::cli
