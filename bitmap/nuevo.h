#pragma once
// A new 1-bit BMP made from a pixel matrix: its header and its default name.
#include <array>
#include <cstdint>
#include <string>

namespace teselas {

inline constexpr int32_t kDesplazamientoBMPNuevo = 62;

// The 62 bytes before the pixel rows: 14-byte file header, 40-byte info header
// (bottom-up, uncompressed, 72 dpi), palette black (index 0) and white (index 1).
std::array<uint8_t, kDesplazamientoBMPNuevo> cabeceraBMPNuevo(int32_t ancho, int32_t alto);

// The n-th name tried for the conversion of `imagen`, in its folder: n = 0 gives
// "foto.bmp" for "foto.jpg" (or "foto" with no extension), n > 0 "foto-n.bmp".
std::string nombreConvertido(const std::string& imagen, int n);

}  // namespace teselas
