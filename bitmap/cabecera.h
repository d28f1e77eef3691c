#pragma once
// The few header bytes of a BMP that the program relies on, and their checks.
#include <cstdint>
#include <string>

#include "bitmap/textos.h"

namespace teselas {

class ArchivoEntrada;

// Outcome of checking a freshly opened file, in the order the checks run.
enum class EstadoCabecera {
    Correcta,         // "BM", 1 bit per pixel, a usable size
    NoEsBMP,          // bytes 0-1 are not "BM", or the file is too short to hold byte 28
    NoMonocromo,      // byte 28 is not 1
    AnchoNoValido,    // the width is zero or negative
    AltoCero,         // the height is zero
    DemasiadoGrande,  // the pixel matrix would pass the memory cap
    Ilegible,         // the file cannot be opened or read
};

struct CabeceraBMP {
    EstadoCabecera estado = EstadoCabecera::Ilegible;
    int32_t ancho = 0;            // pixels, valid for Correcta
    int32_t alto = 0;             // rows, always positive; valid for Correcta
    bool deArribaAbajo = false;   // the height field is negative: rows stored top row first
};

// Width and height are the signed 32-bit fields at offsets 18 and 22. A negative
// height is a top-down bitmap of |height| rows; its rows are walked in the order
// the file stores them, which the tile format does not depend on.
CabeceraBMP leeCabecera(const std::string& ruta);
CabeceraBMP leeCabecera(ArchivoEntrada& entrada);

// Same checks over bytes already in memory (the fuzzers and tests use it).
CabeceraBMP analizaCabecera(const uint8_t* datos, size_t tamano);

// The size fields as the checks above read them, before any limit: the views draw
// a picture too large for the engine straight from its file all the same.
struct MedidasBMP {
    int64_t ancho = 0;
    int64_t alto = 0;  // |height field|
    bool deArribaAbajo = false;
};
// Needs kBytesCabecera bytes.
inline constexpr size_t kBytesCabecera = 29;  // up to byte 28, the bits per pixel
MedidasBMP medidasCabecera(const uint8_t* datos);

// The text that explains a refusal, nullptr for Correcta and Ilegible.
const char* textoCabecera(EstadoCabecera estado);

// Largest message length an image can hold: full tiles down x full tiles across - 1.
int64_t longitudMaxima(int64_t ancho, int64_t alto);

}  // namespace teselas
