#pragma once
// The few header bytes of a BMP that the program relies on, and their checks.
#include <cstdint>
#include <string>

namespace teselas {

// Outcome of checking a freshly opened file, in the order the checks run.
enum class EstadoCabecera {
    Correcta,        // "BM", 1 bit per pixel, width and height assembled
    NoEsBMP,         // bytes 0-1 are not "BM", or the file is too short to hold byte 28
    NoMonocromo,     // byte 28 is not 1
    DesbordeAncho,   // byte 19 >= 128: the width does not assemble (silent refusal)
    DesbordeAlto,    // byte 23 >= 128: the height does not assemble (silent refusal)
    Ilegible,        // the file cannot be opened or read (silent refusal)
};

struct CabeceraBMP {
    EstadoCabecera estado = EstadoCabecera::Ilegible;
    int32_t ancho = 0;  // valid for Correcta and DesbordeAlto
    int32_t alto = 0;   // valid for Correcta
};

// Reads bytes 0, 1, 28, then 18-20 and 22-24 of the file and applies the checks.
CabeceraBMP leeCabecera(const std::string& ruta);

// Same checks over bytes already in memory (the fuzzers and tests use it).
CabeceraBMP analizaCabecera(const uint8_t* datos, size_t tamano);

// Assembles b0 + 256*b1 + 65536*b2; false when b1 >= 128 (the 16-bit step overflows).
bool ensamblaDimension(uint8_t b0, uint8_t b1, uint8_t b2, int32_t& valor);

// Largest message length an image can hold: full tiles down x full tiles across - 1.
int64_t longitudMaxima(int64_t ancho, int64_t alto);

// Message texts of the header check, as the user sees them.
inline constexpr const char* kTituloErrorFichero = "Error en el fichero abierto";
inline constexpr const char* kMensajeNoEsBMP = "Error. El archivo no es correcto.";
inline constexpr const char* kMensajeNoMonocromo =
    "Error. Sólo las imagenes en blanco y negro del formato BMP son válidas.";

}  // namespace teselas
