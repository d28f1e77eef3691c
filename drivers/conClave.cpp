#include "drivers/conClave.h"

#include <cstring>
#include <new>
#include <span>

#include "bitmap/imagen.h"
#include "clave/valores.h"
#include "codec/alfabeto.h"
#include "drivers/comprobaciones.h"

namespace teselas {

int64_t simbolosDeClave(const Clave* clave) { return clave != nullptr ? static_cast<int64_t>(kSimbolosClave) : 0; }

Mensaje sellaMensaje(Mensaje mensaje, const Clave& clave, const FuenteSal& sal) {
    // Sealed where it is: room for the salt in front (no new buffer when the message
    // was read with room for it) and for the tag behind.
    Mensaje::Lugares lugares = std::move(mensaje).tomaLugares();
    const size_t n = lugares.size();
    lugares.reserve(n + kSimbolosClave);
    lugares.insert(lugares.begin(), kDigitosSal, 0);
    lugares.resize(n + kSimbolosClave);
    const std::span<uint8_t> valores(lugares.data(), lugares.size());
    // The values of the places as they would be hidden without a passphrase.
    for (uint8_t& v : valores.subspan(kDigitosSal, n)) v = static_cast<uint8_t>(valorDeLugar(v));
    sellaEnSitio(valores, clave, sal);
    for (uint8_t& v : valores) v = lugarDeValor(v);
    return Mensaje(std::move(lugares));
}

void abreLectura(LecturaMosaicos& leidos, const Clave& clave) {
    if (leidos.error != ErrorOrden::Ninguno) return;
    auto rechaza = [&](ErrorOrden e) {
        leidos.error = e;
        leidos.cuantos = 0;
    };
    if (!leidos.terminador) return rechaza(ErrorOrden::ClaveIncorrecta);
    // The places read are table places other than the terminator's: each a value.
    auto* lugares = reinterpret_cast<uint8_t*>(leidos.datos.datos());
    const std::span<uint8_t> valores(lugares, leidos.cuantos);
    for (uint8_t& v : valores) v = static_cast<uint8_t>(valorDeLugar(v));
    std::optional<std::span<uint8_t>> plano;
    try {
        plano = abreEnSitio(valores, clave);
    } catch (const std::bad_alloc&) {
        // The key derivation's memory (64 MiB) could not be had.
        return rechaza(ErrorOrden::DemasiadoGrande);
    }
    if (!plano) return rechaza(ErrorOrden::ClaveIncorrecta);
    std::memmove(lugares, plano->data(), plano->size());
    leidos.cuantos = plano->size();
    for (uint8_t& v : std::span<uint8_t>(lugares, leidos.cuantos)) v = lugarDeValor(v);
}

ResultadoCodificacion codificaMensajeConClave(PeticionCodificacion p, ImagenAbierta imagen, const Clave* clave,
                                              const Progreso& progreso, FuenteAleatoria& fuente, const FuenteSal& sal) {
    if (clave == nullptr) return codificaMensaje(p, std::move(imagen), progreso, fuente);
    ResultadoCodificacion resultado;
    resultado.error = compruebaCodificacion(imagen.archivo.abierta() || !p.rutaEntrada.empty(), p.ancho, p.alto,
                                            p.mensaje, simbolosDeClave(clave));
    if (resultado.error != ErrorOrden::Ninguno) return resultado;
    try {
        p.mensaje = sellaMensaje(std::move(p.mensaje), *clave, sal);
        p.sellado = true;
    } catch (const std::bad_alloc&) {
        // The key derivation's memory (64 MiB) could not be had.
        resultado.error = ErrorOrden::DemasiadoGrande;
        return resultado;
    }
    return codificaTexto(p, std::move(imagen), p.mensaje, progreso, fuente);
}

LecturaMosaicos leeMensajeConClave(ImagenAbierta imagen, int32_t ancho, int32_t alto, const Clave* clave,
                                   const Progreso& progreso) {
    // The pixels are released before the key derivation takes its memory.
    LecturaMosaicos leidos = leeMensajeOculto(std::move(imagen), ancho, alto, progreso);
    if (clave != nullptr) abreLectura(leidos, *clave);
    return leidos;
}

ResultadoDecodificacion decodificaMensajeConClave(ImagenAbierta imagen, int32_t ancho, int32_t alto, const Clave* clave,
                                                  const Progreso& progreso) {
    return textoDeLectura(leeMensajeConClave(std::move(imagen), ancho, alto, clave, progreso));
}

}  // namespace teselas
