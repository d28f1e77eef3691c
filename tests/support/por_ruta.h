#pragma once
// The engine's entry points on a picture named by its path, opened once the way the
// window opens it, and on a matrix held whole: for tests that name a file or write a
// matrix in one expression.
#include <string>

#include "bitmap/imagen.h"
#include "bitmap/matriz.h"
#include "bitmap/salida.h"
#include "drivers/conClave.h"
#include "drivers/codificacion.h"

namespace teselas::prueba {

inline CabeceraBMP cabeceraDe(const std::string& ruta) { return ImagenAbierta::abre(ruta).cabecera; }

inline ErrorBitmap leeMatrizBMP(MatrizPixeles& m, int32_t ultimaFila, int32_t ultimaColumna,
                                 const std::string& ruta) {
    ImagenAbierta imagen = ImagenAbierta::abre(ruta);
    return teselas::leeMatrizBMP(m, ultimaFila, ultimaColumna, imagen);
}

// A whole matrix written as one stretch.
inline ResultadoEscritura escribeMatrizBMP(const MatrizPixeles& matriz, ImagenAbierta& imagen,
                                           const std::string& rutaSalida, const Confirmacion& confirma = {}) {
    return teselas::escribeMatrizBMP(
        imagen, matriz.filas(), matriz.columnas(), matriz.filas(),
        [&](int64_t, int32_t) { return Tramo{&matriz}; }, rutaSalida, confirma);
}

inline ResultadoEscritura escribeMatrizBMP(const MatrizPixeles& matriz, const std::string& ruta,
                                           const std::string& rutaSalida, const Confirmacion& confirma = {}) {
    ImagenAbierta imagen = ImagenAbierta::abre(ruta);
    if (!imagen.archivo.abierta()) return ErrorBitmap::NoSePuedeLeer;
    return escribeMatrizBMP(matriz, imagen, rutaSalida, confirma);
}

inline ResultadoCodificacion codificaRuta(const PeticionCodificacion& p, const Progreso& progreso = {},
                                          FuenteAleatoria& fuente = fuentePorDefecto()) {
    return codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), progreso, fuente);
}

inline ResultadoCodificacion codificaRutaConClave(const PeticionCodificacion& p, const Clave* clave,
                                                  const Progreso& progreso = {},
                                                  FuenteAleatoria& fuente = fuentePorDefecto()) {
    return codificaMensajeConClave(p, ImagenAbierta::abre(p.rutaEntrada), clave, progreso, fuente);
}

inline ResultadoCodificacion codificaTextoRuta(const PeticionCodificacion& p, const Mensaje& texto,
                                               const Progreso& progreso, FuenteAleatoria& fuente) {
    return codificaTexto(p, ImagenAbierta::abre(p.rutaEntrada), texto, progreso, fuente);
}

}  // namespace teselas::prueba
