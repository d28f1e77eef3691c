#include "importa/gris.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cmath>

namespace teselas {
namespace {

struct TablasSrgb {
    std::array<float, 256> lineal{};
    static constexpr int kPasos = 65535;
    std::array<uint16_t, kPasos + 1> codifica{};
    TablasSrgb() {
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            lineal[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        for (int i = 0; i <= kPasos; ++i) {
            const double y = static_cast<double>(i) / kPasos;
            const double c = y <= 0.0031308 ? 12.92 * y : 1.055 * std::pow(y, 1 / 2.4) - 0.055;
            codifica[i] = static_cast<uint16_t>(std::clamp(std::lround(c * 65535), 0L, 65535L));
        }
    }
};

const TablasSrgb& tablas() {
    static const TablasSrgb t;
    return t;
}

void grisDeFila(const QRgb* fila, int32_t ancho, uint16_t* gris) {
    const TablasSrgb& t = tablas();
    for (int32_t x = 0; x < ancho; ++x) {
        const QRgb p = fila[x];
        const float y = 0.2126f * t.lineal[qRed(p)] + 0.7152f * t.lineal[qGreen(p)] + 0.0722f * t.lineal[qBlue(p)];
        // Over white, in linear light.
        const float a = qAlpha(p) / 255.0f;
        const float sobreBlanco = a * y + (1 - a);
        gris[x] = t.codifica[static_cast<int>(sobreBlanco * TablasSrgb::kPasos + 0.5f)];
    }
}

ErrorImporta errorDeLector(const QImageReader& lector) {
    switch (lector.error()) {
        case QImageReader::FileNotFoundError:
        case QImageReader::DeviceError: return ErrorImporta::NoSeLee;
        case QImageReader::UnsupportedFormatError: return ErrorImporta::FormatoDesconocido;
        default: return ErrorImporta::Danada;
    }
}

}  // namespace

LecturaImagen leeImagen(const std::string& ruta) {
    LecturaImagen r;
    const QString nombre = QFile::decodeName(ruta.c_str());
    const QFileInfo info(nombre);
    if (!info.exists() || !info.isFile() || !info.isReadable()) {
        r.error = ErrorImporta::NoSeLee;
        return r;
    }
    QImageReader lector(nombre);
    lector.setAutoTransform(true);
    // The size the header claims, checked before anything is allocated for it.
    const QSize dicho = lector.size();
    if (dicho.isValid() && static_cast<int64_t>(dicho.width()) * dicho.height() > kMaxPixelsImagen) {
        r.error = ErrorImporta::DemasiadoGrande;
        return r;
    }
    QImage imagen;
    if (!lector.read(&imagen) || imagen.isNull()) {
        r.error = errorDeLector(lector);
        return r;
    }
    if (static_cast<int64_t>(imagen.width()) * imagen.height() > kMaxPixelsImagen) {
        r.error = ErrorImporta::DemasiadoGrande;
        return r;
    }
    r.imagen.ancho = imagen.width();
    r.imagen.alto = imagen.height();
    r.imagen.gris.resize(static_cast<size_t>(r.imagen.ancho) * r.imagen.alto);
    const bool directa = imagen.format() == QImage::Format_ARGB32 || imagen.format() == QImage::Format_RGB32;
    // Other formats are converted a band at a time, not as a second whole picture.
    constexpr int kBanda = 64;
    for (int32_t y0 = 0; y0 < r.imagen.alto; y0 += kBanda) {
        const int32_t filas = std::min(kBanda, r.imagen.alto - y0);
        const QImage banda =
            directa ? QImage() : imagen.copy(0, y0, r.imagen.ancho, filas).convertToFormat(QImage::Format_ARGB32);
        for (int32_t k = 0; k < filas; ++k) {
            const auto* fila =
                reinterpret_cast<const QRgb*>(directa ? imagen.constScanLine(y0 + k) : banda.constScanLine(k));
            grisDeFila(fila, r.imagen.ancho, &r.imagen.gris[static_cast<size_t>(y0 + k) * r.imagen.ancho]);
        }
    }
    return r;
}

std::vector<std::string> formatosLegibles() {
    std::vector<std::string> r;
    for (const QByteArray& f : QImageReader::supportedImageFormats()) r.push_back(f.toLower().toStdString());
    return r;
}

}  // namespace teselas
