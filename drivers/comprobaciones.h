#pragma once
// Which refusal the encode and decode commands give, as pure functions.
#include <cstdint>
#include <string>

#include "codec/mensaje.h"

namespace teselas {

enum class RechazoCodificacion {
    Ninguno,
    SinImagen,          // no base image loaded
    TamanoMinimo,       // height or width below 8
    NoCabe,             // message + terminator need more full tiles than the image has
    SinMensaje,         // empty message
    CaracterInvalido,   // verificaMensaje is false
};

struct DatosCodificacion {
    bool hayImagen = false;   // rutaEntrada not empty
    int64_t ancho = 0;
    int64_t alto = 0;
    Mensaje mensaje;          // line breaks as CR LF
    int64_t simbolosExtra = 0; // hidden besides the message (a passphrase's salt and tag)
};

RechazoCodificacion compruebaCodificacion(const DatosCodificacion& datos);
RechazoCodificacion compruebaCodificacion(bool hayImagen, int64_t ancho, int64_t alto,
                                          const Mensaje& mensaje, int64_t simbolosExtra = 0);
const char* textoRechazo(RechazoCodificacion rechazo);  // nullptr for Ninguno

enum class RechazoDecodificacion { Ninguno, SinImagen, TamanoMinimo };

RechazoDecodificacion compruebaDecodificacion(bool hayImagen, int64_t ancho, int64_t alto);
const char* textoRechazo(RechazoDecodificacion rechazo);

// Pixels needed for a message of n characters (CR LF counted as two) and `extra` more
// symbols: 64 (n + extra) + 64, 0 when the message is empty.
int64_t pixelsNecesarios(int64_t longitud, int64_t extra = 0);

// Tiles (characters) a message of n characters needs, terminator included; 0 when empty.
int64_t mosaicosNecesarios(int64_t longitud);

// Full 8 x 8 tiles of an image.
int64_t mosaicosCompletos(int64_t ancho, int64_t alto);

}  // namespace teselas
