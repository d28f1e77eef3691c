#include "bitmap/filasBMP.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "bitmap/matriz.h"

namespace teselas {

namespace {

uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads up to n bytes at `pos`; returns how many arrived (a short file gives fewer).
int64_t leeEn(int fd, uint8_t* destino, int64_t n, int64_t pos) {
    int64_t leidos = 0;
    while (leidos < n) {
        const ssize_t r = pread(fd, destino + leidos, static_cast<size_t>(n - leidos), pos + leidos);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        leidos += r;
    }
    return leidos;
}

}  // namespace

std::unique_ptr<LectorFilasBMP> LectorFilasBMP::abre(const std::string& ruta) {
    const int fd = open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<LectorFilasBMP> lector(new LectorFilasBMP());
    lector->fd_ = fd;
    uint8_t cab[54] = {};
    if (leeEn(fd, cab, sizeof cab, 0) < 30) return nullptr;
    if (cab[0] != 'B' || cab[1] != 'M' || (cab[28] | cab[29] << 8) != 1) return nullptr;
    const auto ancho = static_cast<int32_t>(le32(cab + 18));
    const auto altoCampo = static_cast<int32_t>(le32(cab + 22));
    if (ancho <= 0 || altoCampo == 0 || altoCampo == INT32_MIN) return nullptr;
    lector->ancho_ = ancho;
    lector->deAbajoArriba_ = altoCampo > 0;
    lector->alto_ = altoCampo > 0 ? altoCampo : -static_cast<int64_t>(altoCampo);
    lector->desplazamiento_ = static_cast<int32_t>(le32(cab + 10));
    lector->paso_ = bytesPorFilaAlmacenada(columnasDeBytes(ancho));
    // The palette follows the information header.
    uint8_t paleta[8];
    if (leeEn(fd, paleta, 8, 14 + static_cast<int64_t>(le32(cab + 14))) == 8)
        for (int i = 0; i < 2; ++i)
            lector->colores_[i] =
                0xFF000000u | paleta[4 * i + 2] << 16 | paleta[4 * i + 1] << 8 | paleta[4 * i];
    return lector;
}

LectorFilasBMP::~LectorFilasBMP() {
    if (fd_ >= 0) close(fd_);
}

void LectorFilasBMP::leeFila(int64_t y, int64_t primerByte, int64_t bytes, uint8_t* destino) const {
    if (bytes <= 0) return;
    std::memset(destino, 0, static_cast<size_t>(bytes));
    if (y < 0 || y >= alto_ || primerByte < 0 || primerByte >= paso_) return;
    const int64_t guardada = deAbajoArriba_ ? alto_ - 1 - y : y;
    const int64_t pos = desplazamiento_ + guardada * paso_ + primerByte;
    if (pos < 0) return;
    leeEn(fd_, destino, std::min(bytes, paso_ - primerByte), pos);
}

}  // namespace teselas
