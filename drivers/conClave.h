#pragma once
// Encode and decode with an optional passphrase: the walks hide and read the sealed
// symbols (salt, enciphered message, tag) exactly as they would a plain message.
#include <cstdint>
#include <optional>
#include <string>

#include "clave/sellado.h"
#include "drivers/codificacion.h"
#include "drivers/decodificacion.h"

namespace teselas {

// Symbols hidden besides the message: 30 with a passphrase, none without.
int64_t simbolosDeClave(const Clave* clave);

// The plain message (already accepted, line breaks as CR LF) sealed into the places
// to hide, the terminator not included, in the message's own buffer.
Mensaje sellaMensaje(Mensaje mensaje, const Clave& clave, const FuenteSal& sal = salDelSistema);

// The places a walk read up to the terminator, opened in place: the plain message's
// places, or ClaveIncorrecta (no terminator, too few symbols, tag not matching) or
// DemasiadoGrande (no memory for the key derivation) and none.
void abreLectura(LecturaMosaicos& leidos, const Clave& clave);

// codificaMensaje when `clave` is null; otherwise the same checks with 30 symbols less
// of capacity (NoCabe) and the sealed message hidden.
ResultadoCodificacion codificaMensajeConClave(PeticionCodificacion peticion, ImagenAbierta imagen, const Clave* clave,
                                              const Progreso& progreso = {},
                                              FuenteAleatoria& fuente = fuentePorDefecto(),
                                              const FuenteSal& sal = salDelSistema);

// leeMensajeOculto, and with a passphrase the places opened (abreLectura): what
// decodificaMensajeConClave turns into text, for a front end that makes its own.
LecturaMosaicos leeMensajeConClave(ImagenAbierta imagen, int32_t ancho, int32_t alto, const Clave* clave,
                                   const Progreso& progreso = {});
// decodificaMensaje when `clave` is null; otherwise the symbols up to the terminator
// opened, or ClaveIncorrecta (no terminator, too few symbols, tag not matching) and no text.
ResultadoDecodificacion decodificaMensajeConClave(ImagenAbierta imagen, int32_t ancho, int32_t alto, const Clave* clave,
                                                  const Progreso& progreso = {});

}  // namespace teselas
