#pragma once
// Checks that an encoded file has the shape the encoder promises.
#include <cstdint>
#include <string>
#include <vector>

namespace teselas::prueba {

// Empty when every promise holds: bytes before the pixel data and after the last
// row as in the input, zero padding, zero bits beyond the width, and every tile
// (partial ones included) of one colour with exactly one odd pixel in its real area.
std::string defectosDeForma(const std::vector<uint8_t>& entrada, const std::vector<uint8_t>& salida,
                            int32_t ancho, int32_t alto);

}  // namespace teselas::prueba
