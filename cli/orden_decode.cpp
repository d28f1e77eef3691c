#include <cstdio>
#include <optional>
#include <string>

#include "bitmap/matriz.h"
#include "cli/clave.h"
#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/textos.h"
#include "drivers/clave.h"
#include "drivers/comprobaciones.h"
#include "drivers/decodificacion.h"
#include "drivers/examen.h"
#include "drivers/texto.h"

namespace teselas::cli {

namespace {

// Writes the text as it comes; with -l every CR LF becomes LF, also when the two
// arrive in different pieces.
class EscritorTexto {
public:
    explicit EscritorTexto(bool lf) : lf_(lf) {}
    void operator()(const std::u32string& trozo) {
        std::u32string t;
        if (crPendiente_) t += U'\r';
        t += trozo;
        crPendiente_ = lf_ && !t.empty() && t.back() == U'\r';
        if (crPendiente_) t.pop_back();
        escribe(lf_ ? saltosALf(t) : t);
    }
    void termina() {
        if (crPendiente_) escribe(U"\r");
        crPendiente_ = false;
        std::fflush(stdout);
    }

private:
    static void escribe(const std::u32string& t) {
        const std::string utf8 = aUtf8(t);
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    }
    bool lf_;
    bool crPendiente_ = false;
};

int decode(const Argumentos& a) {
    int codigo = kBien;
    const auto imagen = unaImagen(a, textos::kAyudaDecode, codigo);
    if (!imagen) return codigo;
    const auto origen = origenClave(a, textos::kAyudaDecode, codigo);
    if (!origen) return codigo;
    ArchivoEntrada entrada = abreEntrada(*imagen);
    const auto c = cabeceraValida(entrada, *imagen, codigo);
    if (!c) return codigo;
    if (const char* rechazo = textoRechazo(compruebaDecodificacion(true, c->ancho, c->alto)))
        return error(rechazo);
    std::optional<Clave> clave;
    if (origen->activa()) {
        std::string motivo;
        if (!(clave = obtenClave(*origen, /*confirma=*/false, motivo))) return error(motivo);
    }
    EscritorTexto escritor(a.tiene('l'));
    if (clave) {
        // The pixels are released before the key derivation takes its memory; the tag
        // vouches for every symbol, so there is no tile check to make afterwards.
        const ResultadoDecodificacion r = decodificaMensajeConClave(entrada, c->ancho, c->alto, &*clave);
        if (r.error != ErrorDecodificacion::Ninguno) return error(textoError(r.error));
        escritor(r.mensaje);
        escritor.termina();
        return r.terminador ? kBien : error(textos::kSinFinal);
    }

    const MatrizLeida leida = leeMatrizImagen(entrada, c->ancho, c->alto);
    if (leida.error != ErrorLectura::Ninguno) return errorDeLectura(leida.error);
    // The text goes out as it is read, not held whole.
    const ResultadoDecodificacion r =
        decodificaMatriz(leida.matriz, c->ancho, c->alto, {}, [&](const std::u32string& t) { escritor(t); });
    if (r.error != ErrorDecodificacion::Ninguno) return error(textoError(r.error));
    escritor.termina();
    if (!r.terminador) return error(textos::kSinFinal);
    // A tile with a second odd pixel can still read as some character: the text is
    // shown, but not as a sound result.
    if (examinaMatriz(leida.matriz, c->ancho, c->alto).danadosAntes > 0) {
        error(textos::kMosaicosDanados);
        return kDanado;
    }
    return kBien;
}

}  // namespace

Orden ordenDecode() {
    std::vector<Opcion> opciones{{"lf", 'l', false}};
    for (const Opcion& o : opcionesClave()) opciones.push_back(o);
    return {"decode", textos::kAyudaDecode, opciones, &decode};
}

}  // namespace teselas::cli
