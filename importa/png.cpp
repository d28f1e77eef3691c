#include "importa/png.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace teselas {

ResultadoEscritura escribePngDeBMP(const std::string& bmp, const std::string& png, const Confirmacion& confirma) {
    QImageReader lector(QFile::decodeName(bmp.c_str()), "bmp");
    // A 1-bit picture takes an eighth of what Qt's allocation limit counts for it.
    const int limite = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    QImage imagen = lector.read();
    QImageReader::setAllocationLimit(limite);
    if (imagen.isNull()) return {ErrorBitmap::NoSePuedeLeer};
    // Its own palette kept: Qt writes a Mono picture as a PNG of one bit a pixel.
    if (imagen.format() != QImage::Format_Mono) imagen = imagen.convertToFormat(QImage::Format_Mono);
    QSaveFile archivo(QFile::decodeName(png.c_str()));
    if (!archivo.open(QIODevice::WriteOnly)) {
        const bool permiso = archivo.error() == QFileDevice::PermissionsError;
        return {ErrorBitmap::NoSePuedeEscribir, permiso ? CausaEscritura::SinPermiso : CausaEscritura::Otra};
    }
    QImageWriter escritor(&archivo, "png");
    if (!escritor.write(imagen)) {
        archivo.cancelWriting();
        return {ErrorBitmap::NoSePuedeEscribir, CausaEscritura::Otra};
    }
    if (confirma && !confirma()) {
        archivo.cancelWriting();
        return {ErrorBitmap::NoSePuedeEscribir, CausaEscritura::Rehusada};
    }
    if (!archivo.commit()) return {ErrorBitmap::NoSePuedeEscribir, CausaEscritura::Otra};
    return {};
}

}  // namespace teselas
