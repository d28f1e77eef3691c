#include "bitmap/cabecera.h"

#include <fstream>

namespace teselas {

bool ensamblaDimension(uint8_t b0, uint8_t b1, uint8_t b2, int32_t& valor) {
    // The low two bytes go through a signed 16-bit step: b1 >= 128 cannot be held.
    if (b1 >= 128) return false;
    valor = static_cast<int32_t>(b1) * 256 + b0 + static_cast<int32_t>(b2) * 65536;
    return true;
}

CabeceraBMP analizaCabecera(const uint8_t* d, size_t n) {
    CabeceraBMP c;
    // Too short to hold byte 28: not a BMP this program can use.
    if (n < 29 || d[0] != 0x42 || d[1] != 0x4D) {
        c.estado = EstadoCabecera::NoEsBMP;
        return c;
    }
    if (d[28] != 1) {
        c.estado = EstadoCabecera::NoMonocromo;
        return c;
    }
    if (!ensamblaDimension(d[18], d[19], d[20], c.ancho)) {
        c.ancho = 0;
        c.estado = EstadoCabecera::DesbordeAncho;
        return c;
    }
    if (!ensamblaDimension(d[22], d[23], d[24], c.alto)) {
        c.alto = 0;
        c.estado = EstadoCabecera::DesbordeAlto;
        return c;
    }
    c.estado = EstadoCabecera::Correcta;
    return c;
}

CabeceraBMP leeCabecera(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    if (!f) return {};
    uint8_t bytes[29] = {};
    f.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    if (f.bad()) return {};
    return analizaCabecera(bytes, static_cast<size_t>(f.gcount()));
}

int64_t longitudMaxima(int64_t ancho, int64_t alto) {
    return (alto / 8) * (ancho / 8) - 1;
}

}  // namespace teselas
