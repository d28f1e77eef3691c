/*
 * Decodes a shared picture's grey view by one of two routes. When verificaCompartida finds check
 * and repair data, decodificaVerificada reads its places, and with a passphrase the tag decides
 * whether the message is confirmed. Otherwise decodificaLectura takes the tolerant reading and
 * refuses it unless puedeDarMensaje allows it. It then returns the places as text, or with a
 * passphrase turns them into values and lets abreConDudas try the doubtful tiles' second places. A
 * failed allocation becomes DemasiadoGrande on both routes.
 */
#include "drivers/compartida.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "clave/sellado.h"
#include "clave/valores.h"
#include "codec/alfabeto.h"
#include "drivers/conClave.h"
#include "drivers/confirmacion.h"

namespace teselas {

std::optional<Verificada> verificaCompartida(const VistaGris& gris) { return verificaGris(gris); }

bool puedeDarMensaje(const LecturaCompartida& l, bool conClave) {
    return l.hallada && l.terminador && (conClave || !l.extensionDudosa);
}

ResultadoCompartida decodificaCompartida(const VistaGris& gris, const Clave* clave) {
    if (const auto v = verificaCompartida(gris)) return decodificaVerificada(*v, clave);
    return decodificaLectura(leeCompartida(gris), clave);
}

ResultadoCompartida decodificaVerificada(const Verificada& v, const Clave* clave) {
    ResultadoCompartida r;
    r.protegida = true;
    r.confirmada = v.confirmada;
    r.reparados = v.reparados;
    // Without the key the sealed symbols are noise: say what is missing instead.
    if (v.ficha.sellado && clave == nullptr) {
        r.error = ErrorOrden::NecesitaClave;
        return r;
    }
    try {
        LecturaMosaicos l = lecturaDeLugares(v.lugares);
        if (clave != nullptr) abreLectura(l, *clave);
        // A failed open from abreLectura leaves its error here, so no text is built below.
        r.error = l.error;
        // The tag is a check of its own: a message it opens is the one sealed.
        if (clave != nullptr) r.confirmada = r.error == ErrorOrden::Ninguno;
        if (r.error == ErrorOrden::Ninguno) r.mensaje = textoDeLugares(l.lugares());
    } catch (const std::bad_alloc&) {
        r.error = ErrorOrden::DemasiadoGrande;
    }
    return r;
}

ResultadoCompartida decodificaLectura(LecturaCompartida lectura, const Clave* clave) {
    ResultadoCompartida r;
    r.lectura = std::move(lectura);
    const LecturaCompartida& l = r.lectura;
    if (!puedeDarMensaje(l, clave != nullptr)) {
        r.error = ErrorOrden::SinMensaje;
        return r;
    }
    // Counted before the passphrase branch, so a plain reading reports its doubtful tiles too.
    r.dudosos = static_cast<int64_t>(l.dudosos.size());
    if (clave == nullptr) {
        r.mensaje = textoDeLugares(l.lugares);
        return r;
    }
    std::vector<uint8_t> valores;
    valores.reserve(l.lugares.size());
    for (const char lugar : l.lugares) {
        const int v = valorDeLugar(static_cast<uint8_t>(lugar));
        // A place with no value becomes kNumValores, so the vector keeps one entry per place read
        // and each index still matches its tile.
        valores.push_back(static_cast<uint8_t>(v < 0 ? kNumValores : v));
    }
    // The doubtful tiles' second places, the least sure first.
    std::vector<size_t> orden(l.dudosos.size());
    for (size_t i = 0; i < orden.size(); ++i) orden[i] = i;
    // Sorts indices into l.dudosos by their margin, smallest first; margins {5, 1, 3} give the
    // order {1, 2, 0}.
    std::sort(orden.begin(), orden.end(), [&](size_t a, size_t b) { return l.margenes[a] < l.margenes[b]; });
    std::vector<Duda> dudas;
    for (const size_t i : orden) {
        const auto posicion = static_cast<size_t>(l.dudosos[i]);
        if (posicion >= l.segundos.size()) continue;  // the terminator's own tile
        const int v = valorDeLugar(static_cast<uint8_t>(l.segundos[posicion]));
        // A second place that has no value is dropped rather than offered as a choice.
        if (v >= 0) dudas.push_back({posicion, static_cast<uint8_t>(v)});
    }
    std::optional<std::vector<uint8_t>> plano;
    try {
        plano = abreConDudas(valores, dudas, *clave);
    } catch (const std::bad_alloc&) {
        r.error = ErrorOrden::DemasiadoGrande;
        return r;
    }
    // No combination of the offered second places gave a matching tag.
    if (!plano) {
        r.error = ErrorOrden::ClaveIncorrecta;
        return r;
    }
    for (const uint8_t v : *plano) r.mensaje += caracterDeValor(v);
    return r;
}

}  // namespace teselas
