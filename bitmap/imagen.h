#pragma once
// An input picture opened once: its file and its header record, read once from that
// open file. Every step of a run (matrix, rows, output copy, views) takes this pair,
// so no step reads the header again or opens the path a second time.
#include <string>

#include "bitmap/cabecera.h"
#include "bitmap/entrada.h"

namespace teselas {

struct ImagenAbierta {
    ArchivoEntrada archivo;
    CabeceraBMP cabecera;  // NoSePuedeLeer when the file could not be opened or read

    static ImagenAbierta abre(const std::string& ruta) { return de(ArchivoEntrada::abre(ruta)); }
    // A descriptor the caller opened (standard input, say); it is not closed.
    static ImagenAbierta deDescriptor(int fd) { return de(ArchivoEntrada::deDescriptor(fd)); }
    static ImagenAbierta de(ArchivoEntrada archivo) {
        ImagenAbierta imagen{std::move(archivo), {}};
        if (imagen.archivo.abierta()) imagen.cabecera = leeCabecera(imagen.archivo);
        return imagen;
    }
};

}  // namespace teselas
