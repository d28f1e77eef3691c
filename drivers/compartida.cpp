#include "drivers/compartida.h"

#include <new>
#include <vector>

#include "clave/sellado.h"
#include "clave/valores.h"
#include "codec/alfabeto.h"

namespace teselas {

ResultadoCompartida decodificaCompartida(const VistaGris& gris, const Clave* clave) {
    ResultadoCompartida r;
    r.lectura = leeCompartida(gris);
    const LecturaCompartida& l = r.lectura;
    if (!l.hallada || !l.terminador) {
        r.error = ErrorOrden::SinMensaje;
        return r;
    }
    r.dudosos = static_cast<int64_t>(l.dudosos.size());
    if (clave == nullptr) {
        r.mensaje = textoDeLugares(l.lugares);
        return r;
    }
    std::vector<uint8_t> valores;
    valores.reserve(l.lugares.size());
    for (const char lugar : l.lugares) {
        const int v = valorDeLugar(static_cast<uint8_t>(lugar));
        valores.push_back(static_cast<uint8_t>(v < 0 ? kNumValores : v));
    }
    std::optional<std::vector<uint8_t>> plano;
    try {
        plano = abre(valores, *clave);
    } catch (const std::bad_alloc&) {
        r.error = ErrorOrden::DemasiadoGrande;
        return r;
    }
    if (!plano) {
        r.error = ErrorOrden::ClaveIncorrecta;
        return r;
    }
    for (const uint8_t v : *plano) r.mensaje += caracterDeValor(v);
    return r;
}

}  // namespace teselas
