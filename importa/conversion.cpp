/*
 * Turns a picture into a 1-bit BMP. The picture is read as gray, reduced by aUnBit and written by
 * escribeBMPNuevo, either to a chosen destination or to the first free name beside the picture;
 * imagenDeMatriz turns the same matrix into a QImage for showing.
 */
#include "importa/conversion.h"

#include <sys/stat.h>

#include <cstring>

#include "bitmap/nuevo.h"

namespace teselas {

ResultadoConversion escribeConversion(const MatrizPixeles& matriz, int32_t ancho, const std::string& imagen,
                                      const std::string& destino, const ConfirmaRuta& confirma) {
    ResultadoConversion r;
    // Each attempt records the write's cause, and keeps the path only when the write succeeded; a
    // confirmation is passed on only when the caller gave one.
    const auto escribe = [&](const std::string& ruta, bool reemplaza) {
        Confirmacion antes;
        if (confirma) antes = [&] { return confirma(ruta); };
        const ResultadoEscritura escrita = escribeBMPNuevo(matriz, ancho, imagen, ruta, reemplaza, antes);
        r.causa = escrita.causa;
        if (escrita.error == ErrorBitmap::Ninguno) r.ruta = ruta;
        else r.error = ErrorImporta::NoSeEscribe;
    };
    if (!destino.empty()) {
        // Standard output is never the picture, so only a real path is compared with it.
        if (!esSalidaEstandar(destino) && mismoArchivo(destino, imagen)) r.error = ErrorImporta::SobreLaImagen;
        else escribe(destino, true);
        return r;
    }
    // A name taken before or during the write is skipped: the write itself refuses
    // to replace anything.
    for (int n = 0;; ++n) {
        // Cleared each turn so an earlier Existe cause does not survive into the next name.
        r = {};
        escribe(nombreConvertido(imagen, n), false);
        // Names n = 0, 1, 2… are tried until one is written or fails for any reason but being
        // taken.
        if (r.causa != CausaEscritura::Existe) return r;
    }
}

ResultadoConversion convierteImagen(const std::string& imagen, const OpcionesConversion& opciones,
                                    const std::string& destino, const ConfirmaRuta& confirma) {
    LecturaImagen lectura = leeImagen(imagen);
    if (lectura.error != ErrorImporta::Ninguno) return {lectura.error, {}};
    const int32_t ancho = lectura.imagen.ancho;
    const MatrizPixeles matriz = aUnBit(lectura.imagen, opciones);
    lectura = {};  // the gray is no longer needed while the BMP is written
    return escribeConversion(matriz, ancho, imagen, destino, confirma);
}

ResultadoConversion convierteDescriptor(int fd, const OpcionesConversion& opciones, const std::string& destino,
                                        const ConfirmaRuta& confirma) {
    // A stream has no folder to go beside, so an empty destination cannot be resolved.
    if (destino.empty()) return {ErrorImporta::NoSeEscribe, {}};
    struct stat salida {
    }, entrada{};
    // Checked before reading, by device and inode, and only for a regular file; a pipe never
    // matches.
    if (!esSalidaEstandar(destino) && stat(destino.c_str(), &salida) == 0 && fstat(fd, &entrada) == 0 &&
        S_ISREG(entrada.st_mode) && salida.st_dev == entrada.st_dev && salida.st_ino == entrada.st_ino)
        return {ErrorImporta::SobreLaImagen, {}};
    LecturaImagen lectura = leeImagenDeDescriptor(fd);
    if (lectura.error != ErrorImporta::Ninguno) return {lectura.error, {}};
    const int32_t ancho = lectura.imagen.ancho;
    const MatrizPixeles matriz = aUnBit(lectura.imagen, opciones);
    lectura = {};  // the gray is no longer needed while the BMP is written
    return escribeConversion(matriz, ancho, std::string(), destino, confirma);
}

QImage imagenDeMatriz(const MatrizPixeles& matriz, int32_t ancho) {
    QImage r(ancho, matriz.filas(), QImage::Format_Mono);
    r.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Matrix row filas-1-y becomes scan line y, so the matrix keeps its bottom row first.
    for (int32_t y = 0; y < matriz.filas(); ++y)
        std::memcpy(r.scanLine(y), matriz.fila(matriz.filas() - 1 - y), static_cast<size_t>(matriz.columnas()));
    return r;
}

}  // namespace teselas
