#pragma once
// The passphrase of encode and decode: asked on the terminal without echo, or read
// from the first line of a file. Never from the command line, where ps would show it.
#include <optional>
#include <string>
#include <vector>

#include "clave/memoria.h"

namespace teselas::cli {

// What the options asked for: --clave (the terminal) or --clave-archivo FILE.
struct OrigenClave {
    bool terminal = false;
    std::optional<std::string> archivo;
    bool activa() const { return terminal || archivo.has_value(); }
};

// Takes args[i] (and its value) when it is one of the two options; `uso` gets the
// reason when it is one but badly given (repeated, both, no value).
bool tomaOpcionClave(const std::vector<std::string>& args, size_t& i, OrigenClave& origen,
                     std::string& uso);

// The passphrase, or nothing with the one-line reason in `error`. On the terminal,
// `confirma` asks twice and compares.
std::optional<Clave> obtenClave(const OrigenClave& origen, bool confirma, std::string& error);

std::optional<Clave> leeClaveDeArchivo(const std::string& ruta, std::string& error);
std::optional<Clave> pideClaveEnTerminal(bool confirma, std::string& error);

}  // namespace teselas::cli
