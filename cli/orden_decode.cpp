#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "bitmap/matriz.h"
#include "cli/compartida.h"
#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/pideClave.h"
#include "cli/protegida.h"
#include "cli/textos.h"
#include "drivers/comprobaciones.h"
#include "drivers/conClave.h"
#include "drivers/confirmacion.h"
#include "drivers/decodificacion.h"
#include "drivers/texto.h"
#include "textos/compartidas.h"
#include "textos/fallos.h"

namespace teselas::cli {

namespace {

int decode(const Argumentos& a) {
    int codigo = kBien;
    const auto imagen = unaImagen(a, textos::kAyudaDecode, codigo);
    if (!imagen) return codigo;
    const auto origen = origenClave(a, textos::kAyudaDecode, codigo);
    if (!origen) return codigo;
    ImagenAbierta entrada = abreEntrada(*imagen);
    if (esCompartida(entrada)) {
        std::optional<Clave> clave;
        std::string motivo;
        if (origen->activa() && !(clave = obtenClave(*origen, /*confirma=*/false, motivo))) return error(motivo);
        return decodeCompartida(entrada, *imagen, clave ? &*clave : nullptr, a.tiene('l'));
    }
    const auto c = cabeceraValida(entrada, *imagen, codigo);
    if (!c) return codigo;
    if (const ErrorOrden rechazo = compruebaDecodificacion(true, c->ancho, c->alto); rechazo != ErrorOrden::Ninguno)
        return error(teselas::textos::textoError(rechazo));
    std::optional<Clave> clave;
    if (origen->activa()) {
        std::string motivo;
        if (!(clave = obtenClave(*origen, /*confirma=*/false, motivo))) return error(motivo);
    }
    const bool lf = a.tiene('l');
    const bool completa = areaCompleta(entrada);
    if (!cabeEnMemoria(c->ancho, c->alto)) return errorDeLectura(*imagen, ErrorBitmap::DemasiadoGrande);
    LecturaMosaicos leidos = leeMosaicosDe(entrada, c->ancho, c->alto);
    // The check data after the terminator decide, when the picture has them.
    const Proteccion proteccion = confirmaArchivo(entrada, c->ancho, c->alto, leidos);
    if (proteccion.hallada)
        return decodeProtegida(proteccion, std::move(leidos), clave ? &*clave : nullptr, lf, *imagen);
    if (proteccion.girada && !clave) {
        // What the walk reads here is noise; the picture was turned or mirrored.
        escribeLugares(*proteccion.girada, lf);
        error(teselas::textos::kGiradaSinComprobacion);
        return kDanado;
    }
    // Opened where they were read, once the pixels are released: the key derivation
    // takes its memory then. The tag vouches for every symbol, so there is no tile
    // check to make afterwards.
    if (clave) abreLectura(leidos, *clave);
    if (leidos.error != ErrorOrden::Ninguno) return errorDeOrden(*imagen, leidos.error);
    escribeLugares(leidos.lugares(), lf);
    // Rows past the end of the file read as 0 bits: characters may be lost even
    // when every tile read looks sound.
    if (!completa) error(textos::kArchivoCorto);
    if (!leidos.terminador) return error(textos::kSinFinal);
    // A tile with a second odd pixel can still read as some character: the text is
    // shown, but not as a sound result.
    if (!clave && leidos.danados > 0) {
        error(teselas::textos::kMosaicosDanados);
        return kDanado;
    }
    return completa ? kBien : kDanado;
}

}  // namespace

Orden ordenDecode() {
    std::vector<Opcion> opciones{{"lf", 'l', false}};
    for (const Opcion& o : opcionesClave()) opciones.push_back(o);
    return {"decode", textos::kAyudaDecode, opciones, &decode};
}

}  // namespace teselas::cli
