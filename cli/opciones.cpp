/*
 * Parses a command's arguments with getopt_long and reads plain-digit numbers. analiza builds
 * getopt's short-option string and long-option table from the command's own list plus -h/--help.
 * It stores each value under the option's short key and then gathers what remains as positionals.
 * The first unknown, valueless or repeated option stops parsing and comes back as a FalloOpciones.
 */
#include "cli/opciones.h"

#include <getopt.h>

#include <cstdint>

#include "cli/comun.h"
#include "cli/textos.h"

namespace teselas::cli {

// A flag that was given yields "" here, not nullopt, so only an absent option gives nullopt.
std::optional<std::string> Argumentos::valor(int corta) const {
    const auto it = valores.find(corta);
    if (it == valores.end()) return std::nullopt;
    return it->second;
}

std::optional<FalloOpciones> analiza(int argc, char** argv, const std::vector<Opcion>& opciones,
                                     Argumentos& resultado) {
    std::vector<Opcion> todas = opciones;
    todas.push_back({"help", 'h', false});
    // ':' first: a missing value is reported as ':' instead of a message in English.
    std::string cortas = ":";
    std::vector<option> largas;
    for (const Opcion& o : todas) {
        // Keys from kSoloLarga up have no letter and enter only the long table; its val is still
        // the key, so getopt_long returns it for the long form.
        if (o.corta < kSoloLarga) {
            cortas += static_cast<char>(o.corta);
            if (o.conValor) cortas += ':';
        }
        largas.push_back({o.larga, o.conValor ? required_argument : no_argument, nullptr, o.corta});
    }
    // getopt_long finds the table's end by this all-zero row.
    largas.push_back({nullptr, 0, nullptr, 0});

    // getopt prints nothing itself; every error reaches the loop as '?' or ':'.
    opterr = 0;
    optind = 0;  // 0 also resets getopt's internal state
    int indiceLarga = -1;
    // indiceLarga is reset each round, so it is >= 0 only when the option was written in its long
    // form.
    for (int c; (c = getopt_long(argc, argv, cortas.c_str(), largas.data(), &indiceLarga)) != -1; indiceLarga = -1) {
        // The option as the user wrote it, for the message.
        const std::string escrita =
            c == '?' && optopt && optopt < kSoloLarga ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
        if (c == '?') return FalloOpciones{textos::kOpcionDesconocida + nombreVisible(escrita), true};
        if (c == ':') return FalloOpciones{textos::kOpcionSinValor + nombreVisible(escrita)};
        // A repeated option is named as it was written, e.g. "-o a --salida b" reports "--salida".
        if (resultado.valores.count(c))
            return FalloOpciones{textos::kOpcionRepetida + (indiceLarga >= 0
                                                                ? std::string("--") + largas[indiceLarga].name
                                                                : std::string("-") + static_cast<char>(c))};
        resultado.valores[c] = optarg ? optarg : "";
    }
    for (int i = optind; i < argc; ++i) resultado.posicionales.push_back(argv[i]);
    return std::nullopt;
}

// n is 64-bit and checked after every digit, so it never passes maximo * 10 + 9. With maximo 255,
// "256" goes 2, 25, 256 and is refused, and "007" gives 7.
std::optional<int> leeNumero(const std::string& texto, int maximo) {
    // Digits only: strtol would take spaces, a sign or a hexadecimal prefix.
    if (texto.empty()) return std::nullopt;
    int64_t n = 0;
    for (const char c : texto) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
        if (n > maximo) return std::nullopt;
    }
    return static_cast<int>(n);
}

}  // namespace teselas::cli
