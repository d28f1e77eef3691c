#include <cstdio>

#include "cli/clave.h"
#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/textos.h"
#include "drivers/clave.h"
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
    const auto origen = origenClave(a, textos::kAyudaDecode, codigo);
    if (!origen) return codigo;
    const std::string ruta = rutaDeEntrada(*imagen);
    const auto c = cabeceraValida(ruta, codigo);
    if (!c) return codigo;
    if (const char* rechazo = textoRechazo(compruebaDecodificacion(true, c->ancho, c->alto)))
        return error(rechazo);
    std::optional<Clave> clave;
    if (origen->activa()) {
        std::string motivo;
        if (!(clave = obtenClave(*origen, /*confirma=*/false, motivo))) return error(motivo);
    }
    auto matriz = leeMatriz(ruta, *c, codigo);
    if (!matriz) return codigo;
    ResultadoDecodificacion r = decodificaMatriz(*matriz, c->ancho, c->alto);
    if (clave) {
        // The key derivation's memory is never taken on top of the pixels.
        matriz.reset();
        r = abreDecodificacion(std::move(r), &*clave);
    }
    if (r.error != ErrorDecodificacion::Ninguno) return error(textoError(r.error));

    const std::string utf8 = aUtf8(a.tiene('l') ? saltosALf(r.mensaje) : r.mensaje);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
    if (!r.terminador) return error(textos::kSinFinal);
    // A tile with a second odd pixel can still read as some character: the text is
    // shown, but not as a sound result. With a passphrase the tag has already
    // vouched for every symbol (and the matrix is gone).
    if (matriz && examinaMatriz(*matriz, c->ancho, c->alto).danadosAntes > 0) {
        error(textos::kMosaicosDanados);
        return kDanado;
    }
    return kBien;
}

}  // namespace

Orden ordenDecode() {
    std::vector<Opcion> opciones{{"lf", 'l', false}};
    for (const Opcion& o : opcionesClave()) opciones.push_back(o);
    return {"decode", textos::kAyudaDecode, opciones, &decode};
}

}  // namespace teselas::cli
