// The conversion module itself: the only part of teselas-cli that uses Qt.
#include "cli/modulo_convert.h"

#include <QGuiApplication>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "bitmap/temporal.h"
#include "importa/conversion.h"
#include "importa/png.h"
#include "textos/importa.h"

namespace teselas::cli {

namespace {

// Qt and the decoders print their own notes ("libpng error: ...") on stderr; the
// one line that explains a refusal is ours. Some readers draw (SVG text needs
// fonts), which takes a GUI application; the offscreen platform needs no display.
std::string convierteCallada(const std::string& imagen, const OpcionesConversion& opciones, const std::string& salida,
                             const std::function<bool(const std::string&)>& confirma) {
    // The module carries its own copy of the writer, and with it its own record of
    // the temporary being written: its handlers take over from the program's.
    borraTemporalesAlTerminar();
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
    return r.error == ErrorImporta::Ninguno ? std::string() : textos::textoError(r);
}

// No application object: reading raster pictures needs none, and it would cost
// most of a quick decode's time.
ErrorImporta leeGrisCallada(const std::string& imagen, ImagenGris& gris, std::string& motivo) {
    std::fflush(stderr);
    const int errores = dup(STDERR_FILENO);
    const int nulo = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nulo >= 0) dup2(nulo, STDERR_FILENO);
    LecturaImagen r = leeImagen(imagen);
    if (errores >= 0) dup2(errores, STDERR_FILENO);
    for (const int fd : {errores, nulo})
        if (fd >= 0) close(fd);
    if (r.error != ErrorImporta::Ninguno) {
        motivo = textos::textoError(r.error);
        return r.error;
    }
    gris = std::move(r.imagen);
    return ErrorImporta::Ninguno;
}

ResultadoEscritura escribePng(const std::string& bmp, const std::string& png, const std::function<bool()>& confirma) {
    return escribePngDeBMP(bmp, png, confirma);
}

const ModuloConvert kModulo{&convierteCallada, &formatosLegibles, &leeGrisCallada, &escribePng};

}  // namespace

}  // namespace teselas::cli

extern "C" __attribute__((visibility("default"))) const teselas::cli::ModuloConvert* teselas_modulo_convert() {
    return &teselas::cli::kModulo;
}
