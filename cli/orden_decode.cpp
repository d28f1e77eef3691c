#include <cstdio>

#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/textos.h"
#include "drivers/comprobaciones.h"
#include "drivers/decodificacion.h"
#include "drivers/examen.h"
#include "drivers/texto.h"

namespace teselas::cli {

namespace {

int decode(const Argumentos& a) {
    int codigo = kBien;
    const auto imagen = unaImagen(a, textos::kAyudaDecode, codigo);
    if (!imagen) return codigo;
    const std::string ruta = rutaDeEntrada(*imagen);
    const auto c = cabeceraValida(ruta, codigo);
    if (!c) return codigo;
    if (const char* rechazo = textoRechazo(compruebaDecodificacion(true, c->ancho, c->alto)))
        return error(rechazo);
    const auto matriz = leeMatriz(ruta, *c, codigo);
    if (!matriz) return codigo;
    const ResultadoDecodificacion r = decodificaMatriz(*matriz, c->ancho, c->alto);
    if (r.error != ErrorDecodificacion::Ninguno) return error(textoError(r.error));

    const std::string utf8 = aUtf8(a.tiene('l') ? saltosALf(r.mensaje) : r.mensaje);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
    if (!r.terminador) return error(textos::kSinFinal);
    // A tile with a second odd pixel can still read as some character: the text is
    // shown, but not as a sound result.
    if (examinaMatriz(*matriz, c->ancho, c->alto).danadosAntes > 0) {
        error(textos::kMosaicosDanados);
        return kDanado;
    }
    return kBien;
}

}  // namespace

Orden ordenDecode() { return {"decode", textos::kAyudaDecode, {{"lf", 'l', false}}, &decode}; }

}  // namespace teselas::cli
