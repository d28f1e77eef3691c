#pragma once
// The encoded output file: its name and its bytes.
#include <string>
#include <vector>

#include "bitmap/matriz.h"

namespace teselas {

// The output name for an input path: a name ending in a four-character extension
// such as ".bmp" gets ".tmp" in its place; any other name gets ".tmp" appended.
std::string nombreTemporal(const std::string& ruta);

// nombreTemporal, but never naming one of the files in `evitar` (the image being
// read, the image opened): then the first free "name-1.tmp", "name-2.tmp", ...
std::string nombreSalida(const std::string& ruta, const std::vector<std::string>& evitar);

// True when both paths name the same file (or would, once created).
bool mismoArchivo(const std::string& a, const std::string& b);

enum class ErrorEscritura {
    Ninguno,
    OrigenIlegible,        // the file to copy cannot be opened or read
    DesplazamientoInvalido,// the pixel data offset is inside the header fields read (< 29) or beyond the file
    NoSePuedeEscribir,     // creating or writing the output failed (folder, disk full)
};

// Writes a copy of `ruta` to `rutaSalida` with its pixel rows replaced by `matriz`
// (padding 0, everything before the pixel data and after the last row unchanged).
// The file is written beside the output under a hidden temporary name and renamed
// into place only when complete, so a failure leaves no half file behind.
ErrorEscritura escribeMatrizBMP(const MatrizPixeles& matriz, const std::string& ruta,
                                const std::string& rutaSalida);

// Copies a whole file the same safe way (used by Save). Copying a file onto itself
// leaves it untouched. On failure errno holds the system's reason.
ErrorEscritura copiaArchivoSeguro(const std::string& origen, const std::string& destino);

}  // namespace teselas
