/*
 * Builds BMP files byte by byte in memory for tests. Each file gets a 14-byte file header, an OS/2
 * (12-byte) or Windows-layout info header, an optional two-entry palette, a gap, rows padded to
 * four bytes, and trailing bytes. Only 1-bit pictures get pixel data: construyeBMP packs a
 * per-pixel function into bytes for construyeBMPDeBytes, and construyeBMPAleatorio feeds it bits
 * from a seeded mt19937, so the same seed gives the same file. The remaining helpers write and
 * read whole files and read back the pixel offset.
 */
#include "tests/support/bmp_prueba.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace teselas::prueba {
namespace {

// Stored little-endian, low byte first, as BMP fields are.
void pon16(std::vector<uint8_t>& b, size_t pos, uint16_t v) {
    b[pos] = v & 0xFF;
    b[pos + 1] = v >> 8;
}
void pon32(std::vector<uint8_t>& b, size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[pos + i] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

std::vector<uint8_t> construyeBMP(const OpcionesBMP& o, const FuncionPixel& bit) {
    return construyeBMPDeBytes(o, [&](int32_t c, int32_t y) {
        uint8_t v = 0;
        // Stops at ancho, so unused bits in a row's last byte stay 0.
        for (int32_t x = 8 * c; x < 8 * c + 8 && x < o.ancho; ++x)
            if (bit(x, y)) v |= static_cast<uint8_t>(0x80 >> (x % 8));
        return v;
    });
}

std::vector<uint8_t> construyeBMPDeBytes(const OpcionesBMP& o, const FuncionByte& byte) {
    // A negative alto marks a top-down file. The row count uses its absolute value, while the
    // Windows header keeps the sign.
    const int32_t filas = o.alto < 0 ? -o.alto : o.alto;
    // Rows round up to whole 32-bit words: 13 pixels at 1 bit give 4 bytes, and 40 pixels at 24
    // bits give 120.
    const uint32_t bytesFila = ((static_cast<uint32_t>(o.ancho) * o.bitsPorPixel + 31) / 32) * 4;
    const bool os2 = o.tamanoInfo == 12;
    // OS/2 palette entries take three bytes, Windows ones four.
    const uint32_t porColor = os2 ? 3 : 4;
    const uint32_t paleta = o.bitsPorPixel <= 8 ? o.coloresPaleta * porColor : 0;
    // 14 bytes of file header, then info header, palette and gap come before the pixels.
    const uint32_t desplazamiento = 14 + o.tamanoInfo + paleta + o.hueco;
    const uint32_t tamanoPixeles = bytesFila * filas;
    std::vector<uint8_t> b(desplazamiento + tamanoPixeles + o.cola, 0);
    b[0] = 'B';
    b[1] = 'M';
    pon32(b, 2, static_cast<uint32_t>(b.size()));
    pon32(b, 10, desplazamiento);
    pon32(b, 14, o.tamanoInfo);
    if (os2) {
        // The OS/2 header has 16-bit fields with no sign, so it stores the row count.
        pon16(b, 18, static_cast<uint16_t>(o.ancho));
        pon16(b, 20, static_cast<uint16_t>(filas));
        pon16(b, 22, 1);
        pon16(b, 24, o.bitsPorPixel);
    } else {
        pon32(b, 18, static_cast<uint32_t>(o.ancho));
        pon32(b, 22, static_cast<uint32_t>(o.alto));
        pon16(b, 26, 1);
        pon16(b, 28, o.bitsPorPixel);
        pon32(b, 34, tamanoPixeles);
        pon32(b, 38, 2835);
        pon32(b, 42, 2835);
        if (o.bitsPorPixel <= 8) pon32(b, 46, o.coloresPaleta);
    }
    // Entry 0 is black and entry 1 white, or the reverse when paletaInvertida is set.
    if (o.bitsPorPixel == 1 && o.coloresPaleta >= 2) {
        const size_t p = 14 + o.tamanoInfo;
        const uint8_t c0 = o.paletaInvertida ? 0xFF : 0x00;
        for (int i = 0; i < 3; ++i) {
            b[p + i] = c0;
            b[p + porColor + i] = static_cast<uint8_t>(~c0);
        }
    }
    // The gap between palette and pixels is filled with a recognisable byte.
    for (size_t i = desplazamiento - o.hueco; i < desplazamiento; ++i) b[i] = 0xA5;
    for (int32_t y = 0; y < filas; ++y) {
        uint8_t* fila = b.data() + desplazamiento + static_cast<size_t>(y) * bytesFila;
        const uint32_t bytesDatos = (static_cast<uint32_t>(o.ancho) * o.bitsPorPixel + 7) / 8;
        for (uint32_t i = bytesDatos; i < bytesFila; ++i) fila[i] = o.valorRelleno;
        // Other depths get only their padding bytes set; their data stays zero.
        if (o.bitsPorPixel != 1) continue;
        for (uint32_t c = 0; c < bytesDatos; ++c) fila[c] = byte(static_cast<int32_t>(c), y);
    }
    for (size_t i = desplazamiento + tamanoPixeles; i < b.size(); ++i) b[i] = o.valorRelleno;
    return b;
}

std::vector<uint8_t> construyeBMPAleatorio(const OpcionesBMP& o, uint32_t semilla) {
    std::mt19937 gen(semilla);
    // One random bit per call, drawn in the order construyeBMP visits pixels.
    return construyeBMP(o, [&](int32_t, int32_t) { return static_cast<int>(gen() & 1); });
}

void escribeArchivo(const std::string& ruta, const std::vector<uint8_t>& bytes) {
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after writing, so a failed open or write throws.
    if (!f) throw std::runtime_error("no se pudo escribir " + ruta);
}

std::vector<uint8_t> leeArchivo(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    if (!f) throw std::runtime_error("no se pudo leer " + ruta);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

uint32_t desplazamientoDe(const std::vector<uint8_t>& b) {
    // Reads back the little-endian offset written at byte 10. The top byte is widened before
    // shifting so it cannot overflow an int.
    return b[10] | (b[11] << 8) | (b[12] << 16) | (static_cast<uint32_t>(b[13]) << 24);
}

}  // namespace teselas::prueba
