#pragma once
// The header of a BMP, read once into one record that every later step takes: the
// checks the program relies on, the sizes, the pixel offset and the palette's place.
#include <cstddef>
#include <cstdint>

#include "bitmap/error.h"

namespace teselas {

class ArchivoEntrada;

// Bytes the record is read from: up to byte 28, the bits per pixel.
inline constexpr size_t kBytesCabecera = 29;

// The information header size of an OS/2 1.x bitmap (BITMAPCOREHEADER): 16-bit width
// and height at 18 and 20, bits per pixel at 24, 3-byte palette entries.
inline constexpr int64_t kTamanoInfoOS2 = 12;

struct CabeceraBMP {
    // Ninguno for a header the engine accepts; otherwise the first check it fails,
    // in the order the checks run, and NoSePuedeLeer when it could not be read.
    ErrorBitmap estado = ErrorBitmap::NoSePuedeLeer;
    int32_t ancho = 0;  // pixels, valid for Ninguno
    int32_t alto = 0;   // rows, always positive; valid for Ninguno

    // The fields as stored, whatever the checks decided (from NoMonocromo on): the
    // views draw a picture too large for the engine straight from its file.
    int64_t anchoCampo = 0;      // signed 32-bit width field (unsigned 16-bit in OS/2)
    int64_t altoCampo = 0;       // |height field|
    bool deArribaAbajo = false;  // the height field is negative: rows stored top row first
    int64_t desplazamiento = 0;  // pixel data offset, signed 32-bit at byte 10
    int64_t tamanoInfo = 0;      // information header size, signed 32-bit at byte 14

    bool esOS2() const { return tamanoInfo == kTamanoInfoOS2; }
    // The palette follows the information header: blue, green, red and a spare byte
    // an entry, without the spare byte in OS/2.
    int64_t posicionPaleta() const { return 14 + tamanoInfo; }
    int64_t bytesPorColor() const { return esOS2() ? 3 : 4; }
    // The size fields name a picture the row reader can draw: accepted, or one
    // refused only for the memory cap.
    bool dibujable() const { return estado == ErrorBitmap::Ninguno || estado == ErrorBitmap::DemasiadoGrande; }
};

// Width and height are the signed 32-bit fields at offsets 18 and 22. A negative
// height is a top-down bitmap of |height| rows; its rows are walked in the order
// the file stores them, which the tile format does not depend on. Under a 12-byte
// OS/2 header the same checks run on its own fields.
CabeceraBMP leeCabecera(ArchivoEntrada& entrada);

// Same checks over bytes already in memory (the fuzzers and tests use it).
CabeceraBMP analizaCabecera(const uint8_t* datos, size_t tamano);

// Largest message length an image can hold: full tiles down x full tiles across - 1.
int64_t longitudMaxima(int64_t ancho, int64_t alto);

}  // namespace teselas
