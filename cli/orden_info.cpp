/*
 * Implements the info command, which validates a picture's header and prints its size and the
 * longest message it can hold. With -j it prints only the header fields from camposJson, as one
 * JSON line.
 */
#include <iostream>

#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/textos.h"

namespace teselas::cli {

namespace {

int info(const Argumentos& a) {
    int codigo = kBien;
    const auto imagen = unaImagen(a, textos::kAyudaInfo, codigo);
    if (!imagen) return codigo;
    ImagenAbierta entrada = abreEntrada(*imagen);
    const auto c = cabeceraValida(entrada, *imagen, codigo);
    if (!c) return codigo;
    if (a.tiene('j')) {
        std::cout << "{" << camposJson(*c) << "}\n";
        return kBien;
    }
    std::cout << textos::kAncho << c->ancho << textos::kPixels << "\n"
              << textos::kAlto << c->alto << textos::kPixels << "\n"
              << textos::kLongitudMaxima << capacidad(*c) << "\n";
    return kBien;
}

}  // namespace

Orden ordenInfo() { return {"info", textos::kAyudaInfo, {{"json", 'j', false}}, &info}; }

}  // namespace teselas::cli
