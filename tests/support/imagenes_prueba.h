#pragma once
// Pictures in the importer's formats, made at test time: by Qt's writers, and by
// hand for GIF (Qt writes none) and for headers that claim sizes no writer makes.
// Plain C++ on the outside, so that the command-line tests need no Qt.
#include <cstdint>
#include <string>

namespace teselas::prueba {

// A photo-like picture (smooth tones with fine detail, different for each
// `semilla`) of `ancho` x `alto` pixels in `formato`: "png", "png16" (16 bits a
// channel), "jpeg", "gif", "bmp" (24-bit), "tiff", "webp", "pbm", "pgm", "ppm".
// `giro`, a QImageIOHandler::Transformations value (0 none .. 7), is written into a
// JPEG as its EXIF orientation. False if it cannot be written.
bool escribeFoto(const std::string& ruta, const std::string& formato, int ancho, int alto, unsigned semilla = 1,
                 int giro = 0);

// A small file in `formato` ("png", "jpeg", "gif", "bmp", "tiff", "webp", "ppm")
// whose header claims `ancho` x `alto` pixels, with almost no data after it.
bool escribeCabeceraEnorme(const std::string& ruta, const std::string& formato, int64_t ancho, int64_t alto);

// The file's first `bytes` bytes only.
void recorta(const std::string& ruta, int64_t bytes);

}  // namespace teselas::prueba
