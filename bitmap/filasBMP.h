#pragma once
// Chosen rows of a 1-bit BMP read straight from its file by offset: a view of a
// huge picture, or a thumbnail of it, needs only the bytes it shows.
#include <cstdint>
#include <memory>
#include <string>

#include "bitmap/imagen.h"

namespace teselas {

class LectorFilasBMP {
public:
    // Nothing when the file cannot be opened or its header is one the engine refuses
    // (analizaCabecera) for anything but its memory cap: the views show every picture
    // that can be encoded, and larger ones, from the same reading of the header.
    static std::unique_ptr<LectorFilasBMP> abre(const std::string& ruta);
    // The same over a picture already open.
    static std::unique_ptr<LectorFilasBMP> abre(ImagenAbierta imagen);
    LectorFilasBMP(const LectorFilasBMP&) = delete;
    LectorFilasBMP& operator=(const LectorFilasBMP&) = delete;

    // The header record it was opened with.
    const CabeceraBMP& cabecera() const { return imagen_.cabecera; }
    int32_t ancho() const { return ancho_; }
    int64_t alto() const { return alto_; }
    // Colour of pixel bit 0 or 1 as 0xAARRGGBB, from the file's palette; black and
    // white when the file has none.
    uint32_t color(int bit) const { return colores_[bit & 1]; }

    // Copies `bytes` bytes of the row `y` places from the top of the picture, from byte
    // column `primerByte` on (8 pixels a byte, leftmost pixel in the high bit), into
    // `destino`. Whatever the file does not hold reads as zero bits: false then, and
    // when the read failed.
    bool leeFila(int64_t y, int64_t primerByte, int64_t bytes, uint8_t* destino) const;

private:
    explicit LectorFilasBMP(ImagenAbierta imagen) : imagen_(std::move(imagen)) {}

    mutable ImagenAbierta imagen_;
    int32_t ancho_ = 0;
    int64_t alto_ = 0;
    int64_t paso_ = 0;  // bytes of a stored row, padding included
    uint32_t colores_[2] = {0xFF000000u, 0xFFFFFFFFu};
};

}  // namespace teselas
