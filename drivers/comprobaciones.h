#pragma once
// Which refusal the encode and decode commands give, as pure functions.
#include <cstdint>
#include <string>

#include "codec/mensaje.h"
#include "drivers/error.h"

namespace teselas {

struct DatosCodificacion {
    bool hayImagen = false;  // rutaEntrada not empty
    int64_t ancho = 0;
    int64_t alto = 0;
    Mensaje mensaje;            // line breaks as CR LF
    int64_t simbolosExtra = 0;  // hidden besides the message (a passphrase's salt and tag)
};

ErrorOrden compruebaCodificacion(const DatosCodificacion& datos);
ErrorOrden compruebaCodificacion(bool hayImagen, int64_t ancho, int64_t alto, const Mensaje& mensaje,
                                 int64_t simbolosExtra = 0);

// The checks of compruebaCodificacion that come before the message's: an image, at
// least 8 x 8.
ErrorOrden compruebaImagenParaCodificar(bool hayImagen, int64_t ancho, int64_t alto);

ErrorOrden compruebaDecodificacion(bool hayImagen, int64_t ancho, int64_t alto);

// Pixels needed for a message of n characters (CR LF counted as two) and `extra` more
// symbols: 64 (n + extra) + 64, 0 when the message is empty.
int64_t pixelsNecesarios(int64_t longitud, int64_t extra = 0);

// Tiles (characters) a message of n characters needs, terminator included; 0 when empty.
int64_t mosaicosNecesarios(int64_t longitud);

// Full 8 x 8 tiles of an image.
int64_t mosaicosCompletos(int64_t ancho, int64_t alto);

}  // namespace teselas
