#pragma once
// The passphrase of encode and decode: asked on the terminal without echo, or read
// from the first line of a file. Never from the command line, where ps would show it.
#include <optional>
#include <string>
#include <vector>

#include "clave/secretos.h"
#include "cli/opciones.h"

namespace teselas::cli {

inline constexpr int kOpcionClave = kSoloLarga;
inline constexpr int kOpcionClaveArchivo = kSoloLarga + 1;

// --clave and --clave-archivo ARCHIVO, for the commands that take a passphrase.
std::vector<Opcion> opcionesClave();

// What the options asked for: --clave (the terminal) or --clave-archivo FILE.
struct OrigenClave {
    bool terminal = false;
    std::optional<std::string> archivo;
    bool activa() const { return terminal || archivo.has_value(); }
};

// The origin the parsed options ask for, or nothing with the usage error's exit
// code in `codigo` (both options, or an empty FILE).
std::optional<OrigenClave> origenClave(const Argumentos& a, const char* ayuda, int& codigo);

// The passphrase, or nothing with the one-line reason in `error`. On the terminal,
// `confirma` asks twice and compares.
std::optional<Clave> obtenClave(const OrigenClave& origen, bool confirma, std::string& error);

std::optional<Clave> leeClaveDeArchivo(const std::string& ruta, std::string& error);
std::optional<Clave> pideClaveEnTerminal(bool confirma, std::string& error);

}  // namespace teselas::cli
