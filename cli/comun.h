#pragma once
// What the commands share: how an error is told, and how an image is opened.
#include <cstdint>
#include <optional>
#include <string>

#include "bitmap/imagen.h"
#include "bitmap/matriz.h"
#include "cli/opciones.h"
#include "drivers/error.h"

namespace teselas::cli {

// One line on stderr; returns kError.
int error(const std::string& texto);

// A file name as one line can show it: control characters, the backslash and bytes
// that are not UTF-8 become escapes (\n, \t, \r, \\, \xHH), so a name never splits
// or forges a line. Every line that shows a name the user gave goes through it.
std::string nombreVisible(const std::string& nombre);
// The name of the image argument: "-" is standard input.
std::string nombreImagen(const std::string& argumento);
// The form of every line about one file: "NOMBRE: texto", the name shown visibly.
std::string sobre(const std::string& nombre, const std::string& texto);
// `frase` ("No se puede leer el archivo: ") with the cause and a full stop.
std::string noSeLee(const char* frase, CausaLectura causa);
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
// some silent) after the image's name; `nombre` is the argument.
std::optional<CabeceraBMP> cabeceraValida(const ImagenAbierta& imagen, const std::string& nombre, int& codigo);

// Whether the file holds the whole pixel area its accepted header declares (the last
// row's padding aside); what is missing reads as 0 bits, so it is damage to report.
bool areaCompleta(const ImagenAbierta& imagen);

// Longest message, never below 0.
int64_t capacidad(const CabeceraBMP& c);

// Tells why leeMatrizImagen failed on the image `nombre`; returns kError.
int errorDeLectura(const std::string& nombre, ErrorBitmap e);

// Tells a failure of a command's run: the image `nombre` is named when the failure
// is its file's (unreadable, changed, damaged or too large); returns kError.
int errorDeOrden(const std::string& nombre, ErrorOrden e, CausaEscritura causa = CausaEscritura::Ninguna);

// The fields of info --json, without braces, for check to extend.
std::string camposJson(const CabeceraBMP& c);

}  // namespace teselas::cli
