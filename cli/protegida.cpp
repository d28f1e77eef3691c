/*
 * Turns a Proteccion, the verdict on a picture's check and repair data, into command output.
 * decode writes the places as UTF-8 and chooses its exit code from that verdict. check renders the
 * same verdict either as JSON fields or as report lines. The fully verified reading, when one
 * exists, takes precedence over the walk's reading. Both renderers recompute the protection plan
 * from the picture's width, height and message length to report the parity counts.
 */
#include "cli/protegida.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <memory>
#include <numbers>
#include <sstream>

#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/textos.h"
#include "drivers/conClave.h"
#include "drivers/texto.h"
#include "textos/compartidas.h"

namespace teselas::cli {

// Converts the places chunk by chunk into one reused buffer and writes each chunk as soon as it is
// converted, so the whole text is never held as UTF-8 at once.
void escribeLugares(std::string_view lugares, bool lf) {
    // Pieces small enough for the cache and one reused buffer (fresh pages are what
    // costs), large enough that the writes are few.
    constexpr size_t kTrozo = 64 * 1024;
    // Sized at two bytes per place of a chunk; the caller's conversion fills it and returns how
    // many bytes it used.
    const std::unique_ptr<char[]> utf8(new char[2 * kTrozo]);
    for (size_t i = 0; i < lugares.size(); i += kTrozo)
        std::fwrite(utf8.get(), 1, utf8DeLugares(lugares, i, i + kTrozo, lf, utf8.get()), stdout);
    // Flushed here so the text is out before decodeProtegida goes on to its warnings.
    std::fflush(stdout);
}

// Steps run in a fixed order: refuse a sealed message without a key, choose the reading, open it
// with the key, write it, then judge it. Any failure before the write leaves standard output
// empty.
int decodeProtegida(const Proteccion& p, LecturaMosaicos leidos, const Clave* clave, bool lf, const std::string& ruta) {
    // Without the key the sealed symbols are noise: say what is missing instead.
    if (p.ficha.sellado && clave == nullptr) return error(textos::kNecesitaClave);
    // The verified reading holds the repaired places, so it replaces the walk's reading whenever
    // verification got that far.
    if (p.completa) leidos = lecturaDeLugares(p.completa->lugares);
    if (clave != nullptr) {
        abreLectura(leidos, *clave);
        // Returning here, before anything is written, is what makes a wrong key or a damaged
        // sealed message print nothing.
        if (leidos.error != ErrorOrden::Ninguno) return errorDeOrden(ruta, leidos.error);
    }
    escribeLugares(leidos.lugares(), lf);
    // An unconfirmed text has already been written as the best reading; only the warning and the
    // exit code mark it as damaged.
    if (!p.confirmada) {
        error(teselas::textos::kNoConfirmado);
        return kDanado;
    }
    // Repairs are reported even on success, so the user knows the picture was damaged and fixed.
    if (p.reparados() > 0) error(teselas::textos::avisoReparados(p.reparados()));
    return kBien;
}

// Gives the same verdict decodeProtegida ends with, but writes nothing.
int codigoProtegida(const Proteccion& p) { return p.confirmada ? kBien : kDanado; }

namespace {

// The turn the picture was set upright by, in degrees, clockwise as seen.
double gradosDe(double radianes) { return radianes * 180 / std::numbers::pi; }

}  // namespace

// A missing or not-found protection yields only "presente": false. A found one always gets the
// full key set, so readers of the JSON need not test for each field.
std::string proteccionJson(const Proteccion* p, bool marcoDeArchivo) {
    std::ostringstream o;
    o << "\"proteccion\": {\"presente\": " << (p && p->hallada ? "true" : "false");
    if (p && p->hallada) {
        // When no plan can be made for these sizes, both parity fields are written as 0.
        const auto plan = planProteccion(p->ficha.ancho, p->ficha.alto, p->ficha.largo);
        o << ", \"confirmada\": " << (p->confirmada ? "true" : "false")
          << ", \"sellada\": " << (p->ficha.sellado ? "true" : "false") << ", \"caracteres\": " << p->ficha.largo
          << ", \"paridad_mosaicos\": " << (plan ? plan->paridadTotal : 0)
          << ", \"paridad_por_palabra\": " << (plan ? plan->paridad : 0) << ", \"reparados\": " << p->reparados();
        if (p->completa) {
            const Verificada& v = *p->completa;
            o << ", \"palabras_sin_reparar\": " << v.fallidos << ", \"orientacion\": \""
              << nombreOrientacion(v.orientacion, marcoDeArchivo) << "\", \"recorte\": {\"bandas\": " << v.dy
              << ", \"mosaicos\": " << v.dx << "}, \"mosaicos_hallados\": " << v.mosaicos
              << ", \"giro_grados\": " << std::fixed << std::setprecision(2) << gradosDe(v.giro);
        } else {
            // Without a complete verification the fields are filled with fixed values: no crop, no
            // turn, a single tile set found, so the keys match the other branch.
            o << ", \"palabras_sin_reparar\": 0, \"orientacion\": \"ninguno\", \"recorte\": {\"bandas\": 0, "
                 "\"mosaicos\": 0}, \"mosaicos_hallados\": 1, \"giro_grados\": 0.00";
        }
    }
    o << "}";
    return o.str();
}

// Reports the same facts as proteccionJson, but as lines, and it leaves out what does not apply.
std::string proteccionTexto(const Proteccion* p, bool marcoDeArchivo) {
    std::ostringstream o;
    if (!p || !p->hallada) {
        o << textos::kProteccionNo << "\n";
        return o.str();
    }
    const auto plan = planProteccion(p->ficha.ancho, p->ficha.alto, p->ficha.largo);
    // Composed as kProteccionSi, the count, kMosaicosDeParidad; a count of 12 reads "Datos de
    // comprobación: sí, 12 mosaicos de reparación".
    o << textos::kProteccionSi << (plan ? plan->paridadTotal : 0) << textos::kMosaicosDeParidad << "\n";
    if (p->completa) {
        const Verificada& v = *p->completa;
        o << textos::kOrientacion << nombreOrientacion(v.orientacion, marcoDeArchivo) << "\n"
          << textos::kRecorte << v.dy << textos::kBandasY << v.dx << textos::kMosaicosPorLado << "\n";
        // Unlike the JSON, the turn line appears only when a turn was actually corrected.
        if (v.giro != 0)
            o << textos::kGiro << std::fixed << std::setprecision(2) << gradosDe(v.giro) << textos::kGrados << "\n";
    }
    o << textos::kReparados << p->reparados() << "\n"
      << (p->confirmada ? textos::kComprobado : textos::kNoComprobado) << "\n";
    return o.str();
}

}  // namespace teselas::cli
