#include "bitmap/miniatura.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "bitmap/matriz.h"

namespace teselas {

namespace {
uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

std::optional<Miniatura> miniaturaBMP(const std::string& ruta, int32_t ancho, int32_t alto) {
    if (ancho <= 0 || alto <= 0) return std::nullopt;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(ruta.c_str(), "rb"), &std::fclose);
    if (!f) return std::nullopt;
    uint8_t cab[54] = {};
    if (std::fread(cab, 1, sizeof cab, f.get()) < 30) return std::nullopt;
    if (cab[0] != 'B' || cab[1] != 'M' || (cab[28] | cab[29] << 8) != 1) return std::nullopt;
    const auto anchoImagen = static_cast<int32_t>(le32(cab + 18));
    const auto altoCampo = static_cast<int32_t>(le32(cab + 22));
    if (anchoImagen <= 0 || altoCampo == 0 || altoCampo == INT32_MIN) return std::nullopt;
    const bool deAbajoArriba = altoCampo > 0;
    const int64_t altoImagen = deAbajoArriba ? altoCampo : -static_cast<int64_t>(altoCampo);
    const int64_t desplazamiento = static_cast<int32_t>(le32(cab + 10));
    const int64_t paso = bytesPorFilaAlmacenada(columnasDeBytes(anchoImagen));

    // Palette after the information header; black and white when it is missing.
    uint32_t colores[2] = {0xFF000000u, 0xFFFFFFFFu};
    uint8_t paleta[8];
    if (std::fseek(f.get(), 14 + static_cast<long>(le32(cab + 14)), SEEK_SET) == 0 &&
        std::fread(paleta, 1, 8, f.get()) == 8)
        for (int i = 0; i < 2; ++i)
            colores[i] = 0xFF000000u | paleta[4 * i + 2] << 16 | paleta[4 * i + 1] << 8 | paleta[4 * i];

    Miniatura m;
    m.ancho = ancho;
    m.alto = alto;
    m.pixeles.assign(static_cast<size_t>(ancho) * alto, colores[0]);
    std::vector<int64_t> columnaDe(ancho);
    for (int32_t x = 0; x < ancho; ++x) columnaDe[x] = static_cast<int64_t>(x) * anchoImagen / ancho;
    std::vector<uint8_t> fila(static_cast<size_t>(paso));
    int64_t ultimaLeida = -1;
    for (int32_t y = 0; y < alto; ++y) {
        const int64_t visible = static_cast<int64_t>(y) * altoImagen / alto;  // from the top
        const int64_t guardada = deAbajoArriba ? altoImagen - 1 - visible : visible;
        if (guardada != ultimaLeida) {
            std::fill(fila.begin(), fila.end(), 0);
            const int64_t pos = desplazamiento + guardada * paso;
            if (pos >= 0 && std::fseek(f.get(), static_cast<long>(pos), SEEK_SET) == 0)
                (void)std::fread(fila.data(), 1, fila.size(), f.get());  // short read: zeros
            ultimaLeida = guardada;
        }
        uint32_t* destino = m.pixeles.data() + static_cast<size_t>(y) * ancho;
        for (int32_t x = 0; x < ancho; ++x) {
            const int64_t c = columnaDe[x];
            destino[x] = colores[(fila[c / 8] >> (7 - c % 8)) & 1];
        }
    }
    return m;
}

}  // namespace teselas
