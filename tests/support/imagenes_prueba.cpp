/*
 * Makes test pictures in many formats. foto draws a seeded RGB picture. escribeFoto converts it to
 * the pixel format each target needs and hands it to a Qt writer, except for GIF, which gif packs
 * byte by byte. escribeCabeceraEnorme builds, with the little-endian and big-endian helpers, a
 * header claiming the given size followed by little or no data; for JPEG it patches a small file
 * made by escribeFoto instead. recorta shortens a file in place.
 */
#include "tests/support/imagenes_prueba.h"

#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageWriter>

#include <filesystem>
#include <fstream>
#include <vector>

namespace teselas::prueba {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian, low byte first. Only the low 16 bits of v are kept.
void pon16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void pon32(Bytes& b, uint32_t v) {
    pon16(b, v & 0xFFFF);
    pon16(b, v >> 16);
}
// Big-endian, most significant byte first, the order in which PNG stores lengths, sizes and
// checksums.
void ponBE32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

// True only if the file opened and every byte was written, judged from the stream's state after
// the write.
bool guardaBytes(const std::string& ruta, const Bytes& b) {
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

// Empty when the file cannot be opened.
Bytes leeBytes(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Smooth tones plus a little noise that changes every pixel, so that every part of
// the compressed data matters.
QImage foto(int ancho, int alto, unsigned semilla) {
    QImage r(ancho, alto, QImage::Format_RGB32);
    // Seed 0 still starts the state at 1. Each pixel then advances one linear congruential step,
    // so the picture depends only on the seed and the size.
    uint32_t azar = semilla * 2654435761u + 1;
    for (int y = 0; y < alto; ++y) {
        auto* fila = reinterpret_cast<QRgb*>(r.scanLine(y));
        for (int x = 0; x < ancho; ++x) {
            azar = azar * 1664525u + 1013904223u;
            // The top four bits give noise from -8 to 7.
            const int ruido = static_cast<int>(azar >> 28) - 8;
            // A horizontal ramp from 0 to 255, wrapped by & 255 when the noise pushes it out of
            // range. max(1, …) keeps a one-pixel-wide picture from dividing by zero. Example:
            // ancho 256, x 255 gives 255 plus the noise.
            const int a = (x * 255 / std::max(1, ancho - 1) + ruido) & 255;
            const int b = (y * 255 / std::max(1, alto - 1) - ruido) & 255;
            // Blue mixes both ramps with a shift that depends on the seed, so different seeds also
            // differ in colour.
            fila[x] = qRgb(a, b, (a + b + static_cast<int>(semilla) * 40) & 255);
        }
    }
    return r;
}

// GIF with a gray palette; every pixel a literal LZW code, with a clear code often
// enough that codes stay 9 bits wide.
Bytes gif(const QImage& imagen) {
    // Gray, so each pixel's value is also its palette index.
    const QImage g = imagen.convertToFormat(QImage::Format_Grayscale8);
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    pon16(b, g.width());
    pon16(b, g.height());
    b.insert(b.end(), {0xF7, 0, 0});
    // 256 palette entries, where entry i is the gray (i, i, i).
    for (int i = 0; i < 256; ++i) b.insert(b.end(), 3, static_cast<uint8_t>(i));
    b.push_back(0x2C);
    pon16(b, 0);
    pon16(b, 0);
    pon16(b, g.width());
    pon16(b, g.height());
    // No local palette, then an LZW minimum code size of 8. This makes 256 the clear code and 257
    // the end code.
    b.push_back(0);
    b.push_back(8);
    Bytes datos;
    uint32_t acumulado = 0;
    int bits = 0;
    // Packs 9-bit codes least significant bit first. At most 7 bits wait in acumulado between
    // calls.
    const auto codigo = [&](uint32_t c) {
        acumulado |= c << bits;
        bits += 9;
        while (bits >= 8) {
            datos.push_back(static_cast<uint8_t>(acumulado));
            acumulado >>= 8;
            bits -= 8;
        }
    };
    int desdeLimpieza = 0;
    codigo(256);
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            // The pixel after each clear counts as 1, so at most 249 literals follow a clear. A
            // decoder adds one table entry per code after the first, so its next free code stays
            // at most 506. That is under the 512 that would widen codes to 10 bits.
            if (++desdeLimpieza == 250) {
                codigo(256);
                desdeLimpieza = 1;
            }
            codigo(g.constScanLine(y)[x]);
        }
    codigo(257);
    // Flushes the last partial byte.
    if (bits > 0) datos.push_back(static_cast<uint8_t>(acumulado));
    // Data goes in sub-blocks of at most 255 bytes, each led by its length. A zero-length block
    // ends the data, and 0x3B ends the file.
    for (size_t i = 0; i < datos.size(); i += 255) {
        const size_t n = std::min<size_t>(255, datos.size() - i);
        b.push_back(static_cast<uint8_t>(n));
        b.insert(b.end(), datos.begin() + static_cast<std::ptrdiff_t>(i),
                 datos.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

}  // namespace

bool escribeFoto(const std::string& ruta, const std::string& formato, int ancho, int alto, unsigned semilla,
                 int giro) {
    const QImage imagen = foto(ancho, alto, semilla);
    // GIF does not go through Qt at all.
    if (formato == "gif") return guardaBytes(ruta, gif(imagen));
    QImage guardada = imagen;
    QByteArray qt = QByteArray::fromStdString(formato);
    // Only png16 is mapped to a different Qt format name. Names not listed here go to Qt
    // unchanged, and one Qt cannot write makes write return false.
    if (formato == "png16") {
        guardada = imagen.convertToFormat(QImage::Format_RGBA64);
        qt = "png";
    } else if (formato == "pbm") {
        guardada = imagen.convertToFormat(QImage::Format_Mono);
    } else if (formato == "pgm") {
        guardada = imagen.convertToFormat(QImage::Format_Grayscale8);
    } else if (formato == "bmp") {
        guardada = imagen.convertToFormat(QImage::Format_RGB888);
    }
    QImageWriter escritor(QFile::decodeName(ruta.c_str()), qt);
    if (qt == "png") escritor.setQuality(90);  // little compression: quick for large pictures
    if (qt == "jpeg") escritor.setQuality(90);
    // giro is cast straight to Qt's transformation flags. With 0 no transformation is set.
    if (giro) escritor.setTransformation(QImageIOHandler::Transformations(giro));
    return escritor.write(guardada);
}

bool escribeCabeceraEnorme(const std::string& ruta, const std::string& formato, int64_t ancho, int64_t alto) {
    Bytes b;
    // The sizes are truncated to 32 bits for the binary formats. PPM writes the full 64-bit values
    // as text.
    const auto w = static_cast<uint32_t>(ancho), h = static_cast<uint32_t>(alto);
    if (formato == "png") {
        // Signature, IHDR with its checksum (8-bit RGB), an empty IDAT, IEND.
        const auto trozo = [&](const char* tipo, const Bytes& datos) {
            ponBE32(b, static_cast<uint32_t>(datos.size()));
            // The checksum covers the type and the data but not the length.
            Bytes cuerpo(tipo, tipo + 4);
            cuerpo.insert(cuerpo.end(), datos.begin(), datos.end());
            b.insert(b.end(), cuerpo.begin(), cuerpo.end());
            // Bitwise CRC-32 as PNG uses it: start with all ones, shift right, XOR the reflected
            // polynomial whenever the bit shifted out was set, and invert at the end.
            uint32_t crc = 0xFFFFFFFFu;
            for (uint8_t c : cuerpo) {
                crc ^= c;
                for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
            }
            ponBE32(b, crc ^ 0xFFFFFFFFu);
        };
        b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        Bytes ihdr;
        ponBE32(ihdr, w);
        ponBE32(ihdr, h);
        // Then bit depth 8, colour type 2, and zero for the compression, filter and interlace
        // methods.
        ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
        trozo("IHDR", ihdr);
        trozo("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
        trozo("IEND", {});
    } else if (formato == "bmp") {
        // A 14-byte file header plus a 40-byte info header make the 54 used as the pixel data
        // offset. After 1 plane and 24 bits, six fields are left zero. 100 zero bytes follow as
        // the only pixel data.
        b = {'B', 'M'};
        pon32(b, 54);
        pon32(b, 0);
        pon32(b, 54);
        pon32(b, 40);
        pon32(b, w);
        pon32(b, h);
        pon16(b, 1);
        pon16(b, 24);
        for (int i = 0; i < 6; ++i) pon32(b, 0);
        b.resize(b.size() + 100, 0);
    } else if (formato == "ppm") {
        // A text header, then 100 zero bytes. A 1000 × 1000 request claims 3,000,000 bytes of
        // samples.
        const std::string cabecera = "P6\n" + std::to_string(ancho) + " " + std::to_string(alto) + "\n255\n";
        b.assign(cabecera.begin(), cabecera.end());
        b.resize(b.size() + 100, 0);
    } else if (formato == "gif") {
        // Both the screen size and the image descriptor claim w × h. Only a few bytes and the
        // trailer follow.
        b = {'G', 'I', 'F', '8', '9', 'a'};
        pon16(b, w);
        pon16(b, h);
        b.insert(b.end(), {0, 0, 0, 0x2C});
        pon16(b, 0);
        pon16(b, 0);
        pon16(b, w);
        pon16(b, h);
        b.insert(b.end(), {0, 2, 2, 0x44, 0x01, 0, 0x3B});
    } else if (formato == "tiff") {
        // Little-endian, one 8-bit gray strip; the directory right after the header.
        b = {'I', 'I', 42, 0};
        // The first directory starts at offset 8, straight after the 8-byte header.
        pon32(b, 8);
        // Each entry holds a tag, a type, a count of 1 and the value. The strip offset 8 + 2 + 9 ×
        // 12 + 4 = 122 covers the header, the entry count, nine 12-byte entries and the
        // next-directory link. So the strip starts where the 100 zero bytes are appended, and the
        // last field's 100 matches them.
        const struct {
            uint16_t etiqueta, tipo;
            uint32_t valor;
        } campos[] = {{256, 4, w}, {257, 4, h}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                      {273, 4, 8 + 2 + 9 * 12 + 4}, {277, 3, 1}, {278, 4, h}, {279, 4, 100}};
        pon16(b, 9);
        for (const auto& c : campos) {
            pon16(b, c.etiqueta);
            pon16(b, c.tipo);
            pon32(b, 1);
            pon32(b, c.valor);
        }
        // A zero next-directory offset makes this the only directory.
        pon32(b, 0);
        b.resize(b.size() + 100, 0);
    } else if (formato == "webp") {
        // RIFF, WEBP, a VP8X chunk with the canvas size (24 bits each, minus one).
        b = {'R', 'I', 'F', 'F'};
        // 22 is the 4-byte WEBP tag, plus the 8-byte VP8X chunk header, plus its 10 bytes of
        // payload.
        pon32(b, 4 + 8 + 10);
        b.insert(b.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'});
        pon32(b, 10);
        // Four bytes of flags and reserved bits, all zero.
        pon32(b, 0);
        // Each size minus one goes in 3 little-endian bytes, so the largest size that can be
        // stated is 16777216.
        for (const uint32_t v : {w - 1, h - 1}) {
            b.push_back(static_cast<uint8_t>(v));
            b.push_back(static_cast<uint8_t>(v >> 8));
            b.push_back(static_cast<uint8_t>(v >> 16));
        }
    } else if (formato == "jpeg") {
        // A small JPEG by Qt, its frame header's size changed (at most 65535).
        if (!escribeFoto(ruta, "jpeg", 16, 16)) return false;
        b = leeBytes(ruta);
        // Walks the marker segments from just after the 2-byte start marker. The test i + 9 < size
        // keeps bytes up to i + 8 in range.
        for (size_t i = 2; i + 9 < b.size();) {
            const int marca = b[i + 1];
            // The segment length counts its own 2 bytes but not the marker, hence the step of 2 +
            // largo.
            const size_t largo = static_cast<size_t>(b[i + 2]) << 8 | b[i + 3];
            // In a frame header the byte after the length is the precision, followed by height and
            // width. Each is 16-bit big-endian, so only the low 16 bits of the sizes are kept.
            if (marca == 0xC0 || marca == 0xC1 || marca == 0xC2) {
                b[i + 5] = static_cast<uint8_t>(h >> 8);
                b[i + 6] = static_cast<uint8_t>(h);
                b[i + 7] = static_cast<uint8_t>(w >> 8);
                b[i + 8] = static_cast<uint8_t>(w);
                break;
            }
            i += 2 + largo;
        }
    } else {
        // For an unknown format no file is written.
        return false;
    }
    return guardaBytes(ruta, b);
}

// std::filesystem throws if the file cannot be resized.
void recorta(const std::string& ruta, int64_t bytes) { std::filesystem::resize_file(ruta, static_cast<uintmax_t>(bytes)); }

}  // namespace teselas::prueba
