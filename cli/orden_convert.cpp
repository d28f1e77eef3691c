#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "cli/comun.h"
#include "cli/ordenes.h"
#include "cli/textos.h"
#include "importa/conversion.h"

namespace teselas::cli {

namespace {

std::optional<int> leeUmbral(const std::string& texto) {
    char* fin = nullptr;
    const long n = std::strtol(texto.c_str(), &fin, 10);
    if (texto.empty() || *fin != '\0' || n < 0 || n > 255) return std::nullopt;
    return static_cast<int>(n);
}

// Qt and the decoders print their own notes ("libpng error: ...") on stderr; the
// one line that explains a refusal is ours. Some readers draw (SVG text needs
// fonts), which takes a GUI application; the offscreen platform needs no display.
ResultadoConversion convierteCallada(const std::string& imagen, const OpcionesConversion& opciones,
                                     const std::string& salida, const ConfirmaRuta& confirma) {
    std::fflush(stderr);
    const int errores = dup(STDERR_FILENO);
    const int nulo = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nulo >= 0) dup2(nulo, STDERR_FILENO);
    ResultadoConversion r;
    {
        int argcQt = 3;
        char* argvQt[] = {const_cast<char*>("teselas-cli"), const_cast<char*>("-platform"),
                          const_cast<char*>("offscreen"), nullptr};
        const QGuiApplication aplicacion(argcQt, argvQt);
        r = convierteImagen(imagen, opciones, salida, confirma);
    }
    if (errores >= 0) dup2(errores, STDERR_FILENO);
    for (const int fd : {errores, nulo})
        if (fd >= 0) close(fd);
    return r;
}

std::string formatos() {
    std::string r = textos::kFormatosLegibles;
    for (const std::string& f : formatosLegibles()) r += " " + f;
    return r + "\n";
}

int convert(const Argumentos& a) {
    int codigo = kBien;
    const auto imagen = unaImagen(a, textos::kAyudaConvert, codigo);
    if (!imagen) return codigo;
    const std::optional<std::string> salida = a.valor('o');
    if (salida && salida->empty()) return uso(textos::kSalidaVacia, textos::kAyudaConvert);
    if (a.tiene('u') && a.tiene('t')) return uso(textos::kUmbralOTramado, textos::kAyudaConvert);
    OpcionesConversion opciones;
    if (const auto umbral = a.valor('u')) {
        const auto n = leeUmbral(*umbral);
        if (!n) return uso(textos::kUmbralInvalido + *umbral, textos::kAyudaConvert);
        opciones.modo = ModoConversion::Umbral;
        opciones.umbral = *n;
    }
    // As encode: the path is told before the file takes its name, and nothing
    // else goes to standard output when it holds the image.
    bool dicho = true;
    ConfirmaRuta confirma;
    if (!(salida && esSalidaEstandar(*salida)))
        confirma = [&](const std::string& ruta) { return dicho = diceRuta(ruta); };
    const ResultadoConversion r = convierteCallada(*imagen, opciones, salida.value_or(""), confirma);
    if (!dicho) return kError;  // main tells that standard output failed
    if (r.error != ErrorImporta::Ninguno) return error(textoError(r));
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
