/*
 * Reads byte spans of a BMP's pixel rows straight from its file, with y = 0 as the top row. abre
 * accepts a picture the header check passed or refused only for size. It fixes the width, the
 * height, the stored row stride and the two palette colours. leeFila maps y to the stored row and
 * zero-fills every byte it cannot read.
 */
#include "bitmap/filasBMP.h"

#include <algorithm>
#include <cstring>

#include "bitmap/matriz.h"

namespace teselas {

std::unique_ptr<LectorFilasBMP> LectorFilasBMP::abre(const std::string& ruta) {
    return abre(ImagenAbierta::abre(ruta));
}

std::unique_ptr<LectorFilasBMP> LectorFilasBMP::abre(ImagenAbierta imagen) {
    // The engine's checks; a size over its memory cap is still drawn, a row at a time.
    if (!imagen.archivo.abierta() || !imagen.cabecera.dibujable()) return nullptr;
    std::unique_ptr<LectorFilasBMP> lector(new LectorFilasBMP(std::move(imagen)));
    const CabeceraBMP& c = lector->imagen_.cabecera;
    // dibujable means the width check passed, so anchoCampo is positive and came from a 32-bit or
    // 16-bit field.
    lector->ancho_ = static_cast<int32_t>(c.anchoCampo);
    lector->alto_ = c.altoCampo;
    lector->paso_ = bytesPorFilaAlmacenada(columnasDeBytes(lector->ancho_));
    const int64_t paso = c.bytesPorColor();
    uint8_t paleta[8];
    // Entries are blue, green, red, packed as 0xFFRRGGBB: bytes 0x10, 0x20, 0x30 give 0xFF302010.
    // If fewer than two entries can be read, colores_ keep their previous values.
    if (lector->imagen_.archivo.lee(c.posicionPaleta(), paleta, static_cast<size_t>(2 * paso)) == 2 * paso)
        for (int64_t i = 0; i < 2; ++i)
            lector->colores_[i] =
                0xFF000000u | paleta[paso * i + 2] << 16 | paleta[paso * i + 1] << 8 | paleta[paso * i];
    return lector;
}

bool LectorFilasBMP::leeFila(int64_t y, int64_t primerByte, int64_t bytes, uint8_t* destino) const {
    if (bytes <= 0) return true;
    std::memset(destino, 0, static_cast<size_t>(bytes));
    if (y < 0 || y >= alto_ || primerByte < 0 || primerByte >= paso_) return false;
    const CabeceraBMP& c = imagen_.cabecera;
    // A bottom-up file stores the top row last: with alto_ 100, y = 0 is stored row 99.
    const int64_t guardada = c.deArribaAbajo ? y : alto_ - 1 - y;
    const int64_t pos = c.desplazamiento + guardada * paso_ + primerByte;
    if (pos < 0) return false;
    // The read is clipped at the row's end. With paso_ 8, primerByte 6 and bytes 4, only 2 bytes
    // are read and the result is false.
    const auto n = static_cast<size_t>(std::min(bytes, paso_ - primerByte));
    const int64_t leidos = imagen_.archivo.lee(pos, destino, n);
    // A failed read may have written part of the span, so it is zeroed again.
    if (leidos < 0) std::memset(destino, 0, n);
    return leidos == static_cast<int64_t>(n) && n == static_cast<size_t>(bytes);
}

}  // namespace teselas
