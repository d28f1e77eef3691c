#pragma once
// Texts of the save errors, the About credits and the system reasons shown with
// them. To join the window's other texts.
#include <QString>

namespace teselas::textos {

// A failed Save: where, and why in the system's words.
inline const QString kGuardarFallido = QStringLiteral("No se ha podido guardar la imagen en «%1»: %2.");
inline const QString kGuardarSinOrigen =
    QStringLiteral("No se ha podido guardar la imagen: no se puede leer la imagen codificada «%1»: %2.");

// Reasons, from the system's error numbers.
inline const QString kCausaPermiso = QStringLiteral("no tiene permiso para escribir en esa carpeta");
inline const QString kCausaDiscoLleno = QStringLiteral("no queda espacio en el disco");
inline const QString kCausaSoloLectura = QStringLiteral("el disco es de solo lectura");
inline const QString kCausaNoExiste = QStringLiteral("la carpeta o el archivo no existe");
inline const QString kCausaNoEsCarpeta = QStringLiteral("una parte de la ruta no es una carpeta");
inline const QString kCausaEsCarpeta = QStringLiteral("ese nombre es el de una carpeta");
inline const QString kCausaDemasiadoGrande = QStringLiteral("el archivo pasa del tamaño máximo permitido");
inline const QString kCausaNombreLargo = QStringLiteral("el nombre es demasiado largo");
inline const QString kCausaDisco = QStringLiteral("error de lectura o escritura en el disco");
inline const QString kCausaOtra = QStringLiteral("error del sistema %1 (%2)");
inline const QString kCausaDesconocida = QStringLiteral("causa desconocida");

// The About window's credits: each role and who did it.
inline const QString kCreditoDiseno = QStringLiteral("Diseño y dibujos");
inline const QString kCreditoProgramacion = QStringLiteral("Programación");
inline const QString kCreditoPruebas = QStringLiteral("Pruebas y revisión");
inline const QString kCreditoAutor = QStringLiteral("Equipo Teselas");

}  // namespace teselas::textos
