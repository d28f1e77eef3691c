#include "bitmap/nuevo.h"

#include "bitmap/matriz.h"

namespace teselas {
namespace {

void pon32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::array<uint8_t, kDesplazamientoBMPNuevo> cabeceraBMPNuevo(int32_t ancho, int32_t alto) {
    std::array<uint8_t, kDesplazamientoBMPNuevo> c{};
    const uint64_t pixeles =
        static_cast<uint64_t>(bytesPorFilaAlmacenada(columnasDeBytes(ancho))) * static_cast<uint64_t>(alto);
    c[0] = 'B';
    c[1] = 'M';
    pon32(&c[2], static_cast<uint32_t>(kDesplazamientoBMPNuevo + pixeles));
    pon32(&c[10], kDesplazamientoBMPNuevo);
    pon32(&c[14], 40);
    pon32(&c[18], static_cast<uint32_t>(ancho));
    pon32(&c[22], static_cast<uint32_t>(alto));
    c[26] = 1;  // planes
    c[28] = 1;  // bits per pixel
    pon32(&c[34], static_cast<uint32_t>(pixeles));
    pon32(&c[38], 2835);  // 72 dpi in pixels per metre
    pon32(&c[42], 2835);
    pon32(&c[46], 2);  // palette entries
    // Entry 0 black (bytes 54-57 stay 0), entry 1 white.
    c[58] = c[59] = c[60] = 0xFF;
    return c;
}

std::string nombreConvertido(const std::string& imagen, int n) {
    const size_t barra = imagen.find_last_of('/');
    const size_t inicio = barra == std::string::npos ? 0 : barra + 1;
    size_t punto = imagen.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    if (punto == std::string::npos || punto <= inicio) punto = imagen.size();
    const std::string tronco = imagen.substr(0, punto);
    return n == 0 ? tronco + ".bmp" : tronco + "-" + std::to_string(n) + ".bmp";
}

}  // namespace teselas
