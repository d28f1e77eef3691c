#pragma once
// A picture converted and written as a new 1-bit BMP.
#include <QImage>

#include <functional>
#include <string>

#include "bitmap/error.h"
#include "bitmap/matriz.h"
#include "bitmap/salida.h"
#include "importa/gris.h"
#include "importa/tramado.h"

namespace teselas {

struct ResultadoConversion {
    ErrorImporta error = ErrorImporta::Ninguno;
    std::string ruta;                                // the BMP written
    CausaEscritura causa = CausaEscritura::Ninguna;  // why, for NoSeEscribe
};

// Runs once the BMP is written, before it takes the name `ruta`; false abandons it
// (see escribeMatrizBMP's confirmation).
using ConfirmaRuta = std::function<bool(const std::string& ruta)>;

// Writes `matriz` (from aUnBit, `ancho` pixels a row) as the conversion of
// `imagen`. With `destino` empty it goes beside the picture under the first name of
// nombreConvertido that is free, never replacing a file; otherwise to `destino`,
// which the user chose, written as escribeMatrizBMP writes (never onto the picture
// itself).
ResultadoConversion escribeConversion(const MatrizPixeles& matriz, int32_t ancho, const std::string& imagen,
                                      const std::string& destino, const ConfirmaRuta& confirma = {});

// leeImagen + aUnBit + escribeConversion.
ResultadoConversion convierteImagen(const std::string& imagen, const OpcionesConversion& opciones,
                                    const std::string& destino = {}, const ConfirmaRuta& confirma = {});

// The same for the picture read from `fd` to its end (leeImagenDeDescriptor), which
// has no folder to go beside: `destino` must be given; it is never the regular file
// that `fd` reads (SobreLaImagen).
ResultadoConversion convierteDescriptor(int fd, const OpcionesConversion& opciones, const std::string& destino,
                                        const ConfirmaRuta& confirma = {});

// The matrix as a 1-bit picture, top row first, for showing it.
QImage imagenDeMatriz(const MatrizPixeles& matriz, int32_t ancho);

}  // namespace teselas
