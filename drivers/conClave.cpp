#include "drivers/conClave.h"

#include <new>

#include "bitmap/imagen.h"
#include "clave/valores.h"
#include "codec/alfabeto.h"
#include "drivers/comprobaciones.h"

namespace teselas {

int64_t simbolosDeClave(const Clave* clave) { return clave != nullptr ? static_cast<int64_t>(kSimbolosClave) : 0; }

Mensaje sellaMensaje(const Mensaje& mensaje, const Clave& clave, const FuenteSal& sal) {
    std::vector<uint8_t> plano;
    plano.reserve(mensaje.size());
    // The values of the places as they would be hidden without a passphrase.
    for (uint8_t lugar : mensaje.lugares()) plano.push_back(static_cast<uint8_t>(valorDeLugar(lugar)));
    Mensaje sellado;
    sellado.reserva(mensaje.size() + kSimbolosClave);
    for (uint8_t v : sella(plano, clave, sal)) sellado.anade(lugarDeValor(v));
    return sellado;
}

namespace {

// The characters read before the terminator, opened; nothing when refused.
std::optional<std::u32string> abreMensaje(const std::u32string& leidos, const Clave& clave) {
    std::vector<uint8_t> valores;
    valores.reserve(leidos.size());
    for (char32_t c : leidos) {
        const int v = valorDeCaracter(c);
        if (v < 0) return std::nullopt;
        valores.push_back(static_cast<uint8_t>(v));
    }
    const auto plano = abre(valores, clave);
    if (!plano) return std::nullopt;
    std::u32string mensaje;
    mensaje.reserve(plano->size());
    for (uint8_t v : *plano) mensaje += caracterDeValor(v);
    return mensaje;
}

}  // namespace

ResultadoCodificacion codificaMensajeConClave(const PeticionCodificacion& p, ImagenAbierta imagen, const Clave* clave,
                                              const Progreso& progreso, FuenteAleatoria& fuente, const FuenteSal& sal) {
    if (clave == nullptr) return codificaMensaje(p, std::move(imagen), progreso, fuente);
    ResultadoCodificacion resultado;
    resultado.error = compruebaCodificacion(imagen.archivo.abierta() || !p.rutaEntrada.empty(), p.ancho, p.alto,
                                            p.mensaje, simbolosDeClave(clave));
    if (resultado.error != ErrorOrden::Ninguno) return resultado;
    Mensaje sellado;
    try {
        sellado = sellaMensaje(p.mensaje, *clave, sal);
    } catch (const std::bad_alloc&) {
        // The key derivation's memory (64 MiB) could not be had.
        resultado.error = ErrorOrden::DemasiadoGrande;
        return resultado;
    }
    return codificaTexto(p, std::move(imagen), sellado, progreso, fuente);
}

namespace {

// The opening step of a decode with a passphrase, once the plain read is done (and
// its pixels released: the key derivation needs 64 MiB).
ResultadoDecodificacion abreDecodificacion(ResultadoDecodificacion r, const Clave* clave) {
    if (clave == nullptr || r.error != ErrorOrden::Ninguno) return r;
    std::optional<std::u32string> abierto;
    try {
        if (r.terminador) abierto = abreMensaje(r.mensaje, *clave);
    } catch (const std::bad_alloc&) {
        r.mensaje.clear();
        r.error = ErrorOrden::DemasiadoGrande;
        return r;
    }
    if (!abierto) {
        r.mensaje.clear();
        r.error = ErrorOrden::ClaveIncorrecta;
        return r;
    }
    r.mensaje = std::move(*abierto);
    return r;
}

}  // namespace

ResultadoDecodificacion decodificaMensajeConClave(ImagenAbierta imagen, int32_t ancho, int32_t alto, const Clave* clave,
                                                  const Progreso& progreso) {
    return abreDecodificacion(decodificaMensaje(std::move(imagen), ancho, alto, progreso), clave);
}

}  // namespace teselas
