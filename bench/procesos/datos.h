#pragma once
// The files one picture size needs: the picture, the message that fills it, what
// decoding that message gives back, and the picture encoded with it.
#include <cstdint>
#include <string>

namespace teselas::medida {

struct Datos {
    int32_t ancho = 0, alto = 0;
    std::string imagen;           // random pixels, bottom-up
    std::string mensaje;          // UTF-8, exactly the picture's capacity in characters
    std::string esperado;         // the message as decode writes it (accents folded)
    std::string codificada;       // the picture encoded by the program with `mensaje`
    std::string mitad;            // half the capacity: room left for the check and repair data
    std::string codificadaMitad;  // the picture encoded with `mitad`, protected
    uint64_t bytesMensaje = 0;
    int64_t caracteres = 0;
    std::string error;  // why the files could not be made; empty when all is well
};

// The files for one size, made on first use with the program at `cli`. Only one
// size is kept on disk: asking for another removes the previous one's files.
const Datos& datos(int32_t ancho, int32_t alto, const std::string& cli);

// A file the benchmark writes for this size (copies, outputs), in the same folder.
std::string rutaDe(const Datos& d, const std::string& nombre);

}  // namespace teselas::medida
