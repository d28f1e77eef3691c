#pragma once
// Any picture Qt can read, as the gray a person sees.
#include <cstdint>
#include <string>
#include <vector>

namespace teselas {

// Qt's default allocation limit, kept and checked before decoding: 256 MiB of
// 32-bit pixels.
inline constexpr int64_t kMaxPixelsImagen = 256ll * 1024 * 1024 / 4;

struct ImagenGris {
    int32_t ancho = 0;
    int32_t alto = 0;
    // Top row first; 0 black .. 65535 white, sRGB-encoded lightness. Sixteen bits
    // keep the tones that fall between two 8-bit levels for the dithering.
    std::vector<uint16_t> gris;
    uint16_t en(int32_t x, int32_t y) const { return gris[static_cast<size_t>(y) * ancho + x]; }
};

enum class ErrorImporta {
    Ninguno,
    NoSeLee,             // missing, unreadable or not a file
    FormatoDesconocido,  // empty, text, or a format without a Qt plugin here
    Danada,              // a known format whose data cannot be decoded
    DemasiadoGrande,     // more than kMaxPixelsImagen pixels
    NoSeEscribe,         // the BMP cannot be written; nothing is left behind
    SobreLaImagen,       // the chosen output is the picture itself
};

struct LecturaImagen {
    ErrorImporta error = ErrorImporta::Ninguno;
    ImagenGris imagen;
};

// Decodes `ruta` (EXIF orientation applied), composites transparency on white and
// turns each pixel into its luminance: sRGB channels linearised, weighted with the
// Rec. 709 coefficients, encoded back to sRGB.
LecturaImagen leeImagen(const std::string& ruta);

// Lower-case file suffixes this machine's Qt reads ("bmp", "gif", "jpeg", ...).
std::vector<std::string> formatosLegibles();

}  // namespace teselas
