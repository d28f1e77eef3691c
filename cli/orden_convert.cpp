#include <optional>

#include "bitmap/salida.h"
#include "cli/comun.h"
#include "cli/modulo_convert.h"
#include "cli/ordenes.h"
#include "cli/textos.h"

namespace teselas::cli {

namespace {

std::string formatos() {
    std::string motivo;
    const ModuloConvert* modulo = cargaModuloConvert(motivo);
    if (!modulo) return motivo + "\n";
    std::string r = textos::kFormatosLegibles;
    for (const std::string& f : modulo->formatos()) r += " " + f;
    return r + "\n";
}

int convert(const Argumentos& a) {
    int codigo = kBien;
    const auto imagen = unaImagen(a, textos::kAyudaConvert, codigo);
    if (!imagen) return codigo;
    const std::optional<std::string> salida = a.valor('o');
    if (salida && salida->empty()) return uso(textos::kSalidaVacia, textos::kAyudaConvert);
    // As encode: standard input has no folder to write beside.
    if (*imagen == "-" && !salida) return uso(textos::kEntradaSinSalida, textos::kAyudaConvert);
    if (a.tiene('u') && a.tiene('t')) return uso(textos::kUmbralOTramado, textos::kAyudaConvert);
    OpcionesConversion opciones;
    if (const auto umbral = a.valor('u')) {
        const auto n = leeNumero(*umbral, 255);
        if (!n) return uso(textos::kUmbralInvalido + nombreVisible(*umbral), textos::kAyudaConvert);
        opciones.modo = ModoConversion::Umbral;
        opciones.umbral = *n;
    }
    // As encode: the path is told before the file takes its name, and nothing
    // else goes to standard output when it holds the image.
    std::string motivo;
    const ModuloConvert* modulo = cargaModuloConvert(motivo);
    if (!modulo) return error(motivo);
    bool dicho = true;
    std::function<bool(const std::string&)> confirma;
    if (!(salida && esSalidaEstandar(*salida)))
        confirma = [&](const std::string& ruta) { return dicho = diceRuta(ruta); };
    const FalloConvert fallo = modulo->convierte(*imagen, opciones, salida.value_or(""), confirma);
    if (!dicho) return kError;  // main tells that standard output failed
    // A picture that cannot be read is named, as every command names its file.
    if (!fallo.texto.empty()) return error(fallo.deLaImagen ? sobre(nombreImagen(*imagen), fallo.texto) : fallo.texto);
    return kBien;
}

}  // namespace

Orden ordenConvert() {
    return {"convert",
            textos::kAyudaConvert,
            {{"salida", 'o', true}, {"umbral", 'u', true}, {"tramado", 't', false}},
            &convert,
            &formatos};
}

}  // namespace teselas::cli
