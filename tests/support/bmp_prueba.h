#pragma once
// Builds 1-bit BMP files for the tests, in the shapes other programs write them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace teselas::prueba {

struct OpcionesBMP {
    int32_t ancho = 16;
    int32_t alto = 16;             // positive = bottom-up
    uint32_t tamanoInfo = 40;      // 40 (BITMAPINFOHEADER), 108 or 124; 12 (OS/2: 16-bit sizes,
                                   // 3-byte palette entries)
    uint16_t bitsPorPixel = 1;
    bool paletaInvertida = false;  // entry 0 white instead of black
    uint32_t coloresPaleta = 2;
    uint32_t hueco = 0;            // extra bytes between the palette and the pixel data
    uint32_t cola = 0;             // extra bytes after the last row
    uint8_t valorRelleno = 0;      // value of the row padding bytes and the tail bytes
};

// bit(x, y) gives the bit of stored row y (0 = first row in the file), pixel x.
using FuncionPixel = std::function<int(int32_t x, int32_t y)>;
// byte(c, y) gives byte c of stored row y whole, bits past the width included.
using FuncionByte = std::function<uint8_t(int32_t columna, int32_t y)>;

std::vector<uint8_t> construyeBMP(const OpcionesBMP& opciones, const FuncionPixel& bit);
// 1 bit per pixel only: the data bytes of each row as given, for matrices whose
// last byte may carry bits beyond the width.
std::vector<uint8_t> construyeBMPDeBytes(const OpcionesBMP& opciones, const FuncionByte& byte);
// Random pixels from a seed.
std::vector<uint8_t> construyeBMPAleatorio(const OpcionesBMP& opciones, uint32_t semilla);

void escribeArchivo(const std::string& ruta, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> leeArchivo(const std::string& ruta);

// Offset of the pixel data in a built file.
uint32_t desplazamientoDe(const std::vector<uint8_t>& bmp);

}  // namespace teselas::prueba
