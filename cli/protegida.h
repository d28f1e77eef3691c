#pragma once
// decode and check of a picture that carries check and repair data: the text only
// when it is confirmed (exit 0), else the best reading with a warning (exit 3).
#include <string>
#include <string_view>

#include "clave/secretos.h"
#include "drivers/confirmacion.h"

namespace teselas::cli {

// The places as UTF-8 on standard output, line breaks as LF with `lf`.
void escribeLugares(std::string_view lugares, bool lf);

// `leidos` is the walk's reading, used when the walk itself was confirmed.
int decodeProtegida(const Proteccion& p, LecturaMosaicos leidos, const Clave* clave, bool lf, const std::string& ruta);

// The check's verdict: 0 confirmed, 3 not.
int codigoProtegida(const Proteccion& p);
// `"proteccion": {...}` for check --json; with `marcoDeArchivo` the orientation is
// of a BMP's stored rows.
std::string proteccionJson(const Proteccion* p, bool marcoDeArchivo);
// The same as lines of check's report.
std::string proteccionTexto(const Proteccion* p, bool marcoDeArchivo);

}  // namespace teselas::cli
