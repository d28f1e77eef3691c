#include "importa/conversion.h"

#include <sys/stat.h>

#include <cstring>

#include "bitmap/nuevo.h"
#include "bitmap/salida.h"

namespace teselas {
namespace {

bool hayAlgo(const std::string& ruta) {
    struct stat info {};
    return lstat(ruta.c_str(), &info) == 0;
}

}  // namespace

ResultadoConversion escribeConversion(const MatrizPixeles& matriz, int32_t ancho,
                                      const std::string& imagen, const std::string& destino) {
    ResultadoConversion r;
    if (!destino.empty()) {
        if (mismoArchivo(destino, imagen)) {
            r.error = ErrorImporta::SobreLaImagen;
            return r;
        }
        if (escribeBMPNuevo(matriz, ancho, destino, true) != ErrorEscritura::Ninguno)
            r.error = ErrorImporta::NoSeEscribe;
        else
            r.ruta = destino;
        return r;
    }
    // A name taken between the look and the write is skipped too: the write
    // itself refuses to replace.
    for (int n = 0;; ++n) {
        const std::string candidato = nombreConvertido(imagen, n);
        if (hayAlgo(candidato)) continue;
        bool ocupado = false;
        if (escribeBMPNuevo(matriz, ancho, candidato, false, &ocupado) == ErrorEscritura::Ninguno) {
            r.ruta = candidato;
            return r;
        }
        if (!ocupado) break;
    }
    r.error = ErrorImporta::NoSeEscribe;
    return r;
}

ResultadoConversion convierteImagen(const std::string& imagen, const OpcionesConversion& opciones,
                                    const std::string& destino) {
    const LecturaImagen lectura = leeImagen(imagen);
    if (lectura.error != ErrorImporta::Ninguno) return {lectura.error, {}};
    const MatrizPixeles matriz = aUnBit(lectura.imagen, opciones);
    return escribeConversion(matriz, lectura.imagen.ancho, imagen, destino);
}

QImage imagenDeMatriz(const MatrizPixeles& matriz, int32_t ancho) {
    QImage r(ancho, matriz.filas(), QImage::Format_Mono);
    r.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int32_t y = 0; y < matriz.filas(); ++y)
        std::memcpy(r.scanLine(y), matriz.fila(matriz.filas() - 1 - y), static_cast<size_t>(matriz.columnas()));
    return r;
}

}  // namespace teselas
