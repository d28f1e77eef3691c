#include "bitmap/filasBMP.h"

#include <algorithm>
#include <cstring>

#include "bitmap/cabecera.h"
#include "bitmap/matriz.h"

namespace teselas {

namespace {

uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::unique_ptr<LectorFilasBMP> LectorFilasBMP::abre(const std::string& ruta) {
    ArchivoEntrada entrada = ArchivoEntrada::abre(ruta);
    if (!entrada.abierta()) return nullptr;
    uint8_t cab[kBytesCabecera] = {};
    const int64_t n = entrada.lee(0, cab, sizeof cab);
    if (n < 0) return nullptr;
    // The engine's checks; a size over its memory cap is still drawn, a row at a time.
    const EstadoCabecera estado = analizaCabecera(cab, static_cast<size_t>(n)).estado;
    if (estado != EstadoCabecera::Correcta && estado != EstadoCabecera::DemasiadoGrande) return nullptr;
    const MedidasBMP m = medidasCabecera(cab);
    std::unique_ptr<LectorFilasBMP> lector(new LectorFilasBMP(std::move(entrada)));
    lector->ancho_ = static_cast<int32_t>(m.ancho);
    lector->alto_ = m.alto;
    lector->deAbajoArriba_ = !m.deArribaAbajo;
    lector->desplazamiento_ = static_cast<int32_t>(le32(cab + 10));
    lector->paso_ = bytesPorFilaAlmacenada(columnasDeBytes(lector->ancho_));
    // The palette follows the information header.
    uint8_t paleta[8];
    if (lector->entrada_.lee(14 + static_cast<int64_t>(le32(cab + 14)), paleta, 8) == 8)
        for (int i = 0; i < 2; ++i)
            lector->colores_[i] =
                0xFF000000u | paleta[4 * i + 2] << 16 | paleta[4 * i + 1] << 8 | paleta[4 * i];
    return lector;
}

void LectorFilasBMP::leeFila(int64_t y, int64_t primerByte, int64_t bytes, uint8_t* destino) const {
    if (bytes <= 0) return;
    std::memset(destino, 0, static_cast<size_t>(bytes));
    if (y < 0 || y >= alto_ || primerByte < 0 || primerByte >= paso_) return;
    const int64_t guardada = deAbajoArriba_ ? alto_ - 1 - y : y;
    const int64_t pos = desplazamiento_ + guardada * paso_ + primerByte;
    if (pos < 0) return;
    const auto n = static_cast<size_t>(std::min(bytes, paso_ - primerByte));
    if (entrada_.lee(pos, destino, n) < 0) std::memset(destino, 0, n);
}

}  // namespace teselas
