#pragma once
// Decoding a picture that was shared (re-saved, rescaled, cropped, framed): read
// tolerantly, the doubtful tiles told, and with a passphrase the tag deciding.
#include <cstdint>
#include <string>

#include "clave/secretos.h"
#include "compartidas/lectura.h"
#include "compartidas/verificacion.h"
#include "drivers/error.h"

namespace teselas {

struct ResultadoCompartida {
    // SinMensaje when no tile grid or no terminator is found, or, without a
    // passphrase, when the mosaic's extent is uncertain; ClaveIncorrecta when no
    // choice among the doubtful tiles' places gives a matching tag.
    ErrorOrden error = ErrorOrden::Ninguno;
    std::u32string mensaje;  // empty on any error
    int64_t dudosos = 0;     // tiles up to the terminator not read clearly
    LecturaCompartida lectura;
    // Read through its check and repair data: the message is exact when confirmed.
    bool protegida = false;
    bool confirmada = false;
    int64_t reparados = 0;
};

// Whether a reading can give a message at all: a grid and a terminator, and, without
// a passphrase, an extent that is sure (read from the wrong band, any text looks
// whole; only the tag could tell).
bool puedeDarMensaje(const LecturaCompartida& lectura, bool conClave);

// The check and repair data of a shared picture, in any orientation and crop; none
// when no header copy is found (a picture never encoded, or encoded without them).
std::optional<Verificada> verificaCompartida(const VistaGris& gris);

// Through the check and repair data when the picture has them (NecesitaClave for a
// sealed message without a passphrase); otherwise as read, and with a passphrase the
// doubtful tiles' second places are tried, a few at a time, when the places read
// first do not open the message (see abreConDudas).
ResultadoCompartida decodificaCompartida(const VistaGris& gris, const Clave* clave = nullptr);
// The message of a protected reading (verificaCompartida's).
ResultadoCompartida decodificaVerificada(const Verificada& verificada, const Clave* clave = nullptr);
// The same from a reading already made (leeCompartida).
ResultadoCompartida decodificaLectura(LecturaCompartida lectura, const Clave* clave = nullptr);

}  // namespace teselas
