#include "importa/png.h"

#include <QIODevice>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <memory>

#include "bitmap/filasBMP.h"
#include "bitmap/matriz.h"

namespace teselas {

namespace {

// Qt's writer straight into the output stream, so that the PNG goes out as every
// other output does (and is never held whole in memory).
class FlujoSalida : public QIODevice {
public:
    explicit FlujoSalida(FILE* f) : f_(f) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* datos, qint64 n) override {
        return std::fwrite(datos, 1, static_cast<size_t>(n), f_) == static_cast<size_t>(n) ? n : -1;
    }

private:
    FILE* f_;
};

}  // namespace

ResultadoEscritura escribePngDeBMP(ImagenAbierta bmp, const std::string& png, mode_t modo,
                                   const Confirmacion& confirma) {
    const CausaLectura causa = bmp.archivo.causa();
    const bool valida = bmp.archivo.abierta() && bmp.cabecera.estado == ErrorBitmap::Ninguno;
    const std::unique_ptr<LectorFilasBMP> lector = valida ? LectorFilasBMP::abre(std::move(bmp)) : nullptr;
    if (!lector) {
        ResultadoEscritura r{ErrorBitmap::NoSePuedeLeer};
        r.lectura = causa;
        return r;
    }
    QImage imagen(lector->ancho(), static_cast<int>(lector->alto()), QImage::Format_Mono);
    if (imagen.isNull()) return {ErrorBitmap::DemasiadoGrande};
    // Its own palette kept: Qt writes a Mono picture as a PNG of one bit a pixel.
    imagen.setColorTable({lector->color(0), lector->color(1)});
    const int64_t bytes = columnasDeBytes(lector->ancho());
    for (int y = 0; y < imagen.height(); ++y)
        if (!lector->leeFila(y, 0, bytes, imagen.scanLine(y))) return {ErrorBitmap::NoSePuedeLeer};
    return escribeArchivo(
        png, modo,
        [&](FILE* f) {
            FlujoSalida flujo(f);
            QImageWriter escritor(&flujo, "png");
            // zlib's fastest level: on a picture of tiles seven times faster than Qt's
            // default, for a file about a third larger.
            escritor.setQuality(80);
            return escritor.write(imagen) ? ErrorBitmap::Ninguno : ErrorBitmap::NoSePuedeEscribir;
        },
        confirma);
}

ResultadoEscritura escribePngDeBMP(const std::string& bmp, const std::string& png, const Confirmacion& confirma) {
    ImagenAbierta abierta = ImagenAbierta::abre(bmp);
    const mode_t modo = abierta.archivo.modo();
    return escribePngDeBMP(std::move(abierta), png, modo, confirma);
}

}  // namespace teselas
