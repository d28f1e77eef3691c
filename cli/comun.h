#pragma once
// What the commands share: how an error is told, and how an image is opened.
#include <cstdint>
#include <optional>
#include <string>

#include "bitmap/imagen.h"
#include "bitmap/matriz.h"
#include "cli/opciones.h"

namespace teselas::cli {

// One line on stderr; returns kError.
int error(const std::string& texto);
// The line, then the command's help, on stderr; returns kUso.
int uso(const std::string& texto, const char* ayuda);

// An unknown option, then one line pointing to the help of `orden` (nullptr: the
// general help), on stderr; returns kUso.
int opcionDesconocida(const std::string& texto, const char* orden);

// `texto` with every line longer than `columnas` characters (not bytes) broken at
// spaces, for what a help adds at run time.
std::string ajusta(const std::string& texto, size_t columnas = 80);

// Tells the path of a file about to take its name, on its own line of standard
// output; false when it could not be told (then the file must not appear).
bool diceRuta(const std::string& ruta);

// The one IMAGEN argument of a command, or the usage error's exit code in `codigo`.
std::optional<std::string> unaImagen(const Argumentos& a, const char* ayuda, int& codigo);

// The image a command reads, opened once: "-" is standard input, anything else a
// path (a FIFO or a process substitution such as /dev/fd/63 included).
ImagenAbierta abreEntrada(const std::string& argumento);

// The header of the open image, with a sentence for every refusal (the window keeps
// some silent); `nombre` is the argument, for the message.
std::optional<CabeceraBMP> cabeceraValida(const ImagenAbierta& imagen, const std::string& nombre, int& codigo);

// Whether the file holds the whole pixel area its accepted header declares (the last
// row's padding aside); what is missing reads as 0 bits, so it is damage to report.
bool areaCompleta(const ImagenAbierta& imagen);

// Longest message, never below 0.
int64_t capacidad(const CabeceraBMP& c);

// Tells why leeMatrizImagen failed; returns kError.
int errorDeLectura(ErrorBitmap e);

// The fields of info --json, without braces, for check to extend.
std::string camposJson(const CabeceraBMP& c);

}  // namespace teselas::cli
