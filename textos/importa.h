#pragma once
// The sentences for the failures of converting a picture, for the window and for
// teselas-cli's conversion module: the two front ends that link the importer.
#include <string>

#include "importa/conversion.h"

namespace teselas::textos {

inline constexpr const char* kImpNoSeLee =
    "No se puede abrir la imagen: el archivo no existe o no se tiene permiso para leerlo.";
inline constexpr const char* kImpFormatoDesconocido =
    "El archivo no es una imagen en un formato que Teselas sepa leer "
    "(PNG, JPEG, GIF, BMP, TIFF, WebP, PBM, PGM o PPM).";
inline constexpr const char* kImpDanada = "La imagen está dañada o incompleta y no se puede leer.";
inline constexpr const char* kImpIncompleta =
    "La imagen está incompleta: el archivo termina antes que los datos de la imagen.";
inline constexpr const char* kImpDemasiadoGrande =
    "La imagen es demasiado grande para convertirla: tiene más de 67 108 864 pixels "
    "(8192 × 8192).";
inline constexpr const char* kImpSinMemoria = "No hay memoria suficiente para leer la imagen.";
inline constexpr const char* kImpNoSeEscribe =
    "No se ha podido escribir la imagen BMP (carpeta sin permiso de escritura o disco lleno). "
    "No se ha creado ningún archivo.";
// The same with the system's cause, followed by kNadaCreado.
inline constexpr const char* kImpNoSeEscribePor = "No se ha podido escribir la imagen BMP: ";
inline constexpr const char* kImpSobreLaImagen = "La imagen BMP no puede escribirse sobre la imagen que se convierte.";

// The sentence for a failure; empty for Ninguno.
std::string textoError(ErrorImporta error);
// The same, naming the system's cause of a write failure.
std::string textoError(const ResultadoConversion& resultado);

}  // namespace teselas::textos
