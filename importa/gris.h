#pragma once
// A raster picture of an allowed format, as the gray a person sees.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace teselas {

// The largest picture read: 8192 x 8192 pixels (256 MiB of 32-bit pixels). The
// size the header claims is checked before anything is decoded.
inline constexpr int64_t kMaxPixelsImagen = 256ll * 1024 * 1024 / 4;
// The most bytes a picture read from a descriptor (standard input) may take, as
// teselas-cli's BMP pipes.
inline constexpr int64_t kMaxBytesEntrada = 512ll * 1024 * 1024;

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
    FormatoDesconocido,  // empty, text, or not one of the allowed raster formats
    Danada,              // an allowed format whose data cannot be decoded
    Incompleta,          // the file ends before the picture's data does
    DemasiadoGrande,     // more than kMaxPixelsImagen pixels (or kMaxBytesEntrada bytes)
    SinMemoria,          // the picture fits the limits, but this process cannot hold it now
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
// Only raster formats are read, decided from the content whatever the name says:
// PNG, JPEG, GIF, BMP, TIFF, WebP, PBM, PGM and PPM (never SVG or any other). A
// picture larger than kMaxPixelsImagen is refused from its header, before decoding;
// one whose file ends before its data (a cut download) is refused as Incompleta,
// never completed with gray. What the decoders print (libpng, libjpeg, libtiff, Qt)
// is kept off the terminal and only read to tell those causes apart.
LecturaImagen leeImagen(const std::string& ruta);

// The same for the bytes read from `fd` to its end (standard input), after `leidos`,
// those already taken from it: the format and the size the header claims are judged
// from the first bytes, before the rest is read; more than kMaxBytesEntrada bytes in
// all is DemasiadoGrande.
LecturaImagen leeImagenDeDescriptor(int fd, std::string_view leidos = {});

// Lower-case file suffixes of the allowed formats that this machine's Qt reads
// ("bmp", "gif", "jpeg", "jpg", ...).
std::vector<std::string> formatosLegibles();

}  // namespace teselas
