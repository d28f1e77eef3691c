// The conversion module itself: the only part of teselas-cli that uses Qt.
#include "cli/modulo_convert.h"

#include <QtGlobal>
#include <unistd.h>

#include "bitmap/temporal.h"
#include "importa/conversion.h"
#include "importa/png.h"
#include "textos/importa.h"

namespace teselas::cli {

namespace {

// Qt's notes ("QBuffer::seek: ...") are not for the user: the one line that explains
// a refusal is ours. A fatal one still reaches standard error, which the module
// never redirects: neither that nor teselas-cli's own line (an out-of-memory one
// included) can be lost. The decoders' own messages are kept by the importer
// while it reads (leeImagen).
void callaQt(QtMsgType tipo, const QMessageLogContext&, const QString& mensaje) {
    if (tipo != QtFatalMsg) return;
    const QByteArray linea = "teselas-cli: Qt: " + mensaje.toUtf8() + "\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, linea.constData(), static_cast<size_t>(linea.size()));
}

// Only raster formats are read, which need no GUI application (nor fonts, nor a
// platform plugin). "-" is standard input, with `salida` given (teselas-cli checks).
FalloConvert convierte(const std::string& imagen, const OpcionesConversion& opciones, const std::string& salida,
                       const std::function<bool(const std::string&)>& confirma) {
    // The module carries its own copy of the writer, and with it its own record of
    // the temporary being written: its handlers take over from the program's.
    borraTemporalesAlTerminar();
    struct Manejador {
        QtMessageHandler anterior = qInstallMessageHandler(&callaQt);
        ~Manejador() { qInstallMessageHandler(anterior); }
    } manejador;
    const ResultadoConversion r = imagen == "-" ? convierteDescriptor(STDIN_FILENO, opciones, salida, confirma)
                                                : convierteImagen(imagen, opciones, salida, confirma);
    if (r.error == ErrorImporta::Ninguno) return {};
    const bool escritura = r.error == ErrorImporta::NoSeEscribe || r.error == ErrorImporta::SobreLaImagen;
    return {textos::textoError(r), !escritura};
}

// Any picture as gray, for reading a message from it.
ErrorImporta leeGris(const std::string& imagen, int fd, std::string_view leidos, ImagenGris& gris,
                     std::string& motivo) {
    struct Manejador {
        QtMessageHandler anterior = qInstallMessageHandler(&callaQt);
        ~Manejador() { qInstallMessageHandler(anterior); }
    } manejador;
    LecturaImagen r = fd >= 0 ? leeImagenDeDescriptor(fd, leidos) : leeImagen(imagen);
    if (r.error != ErrorImporta::Ninguno) {
        motivo = textos::textoError(r.error);
        return r.error;
    }
    gris = std::move(r.imagen);
    return ErrorImporta::Ninguno;
}

ResultadoEscritura escribePng(ImagenAbierta bmp, const std::string& png, mode_t modo,
                              const std::function<bool()>& confirma) {
    borraTemporalesAlTerminar();  // the PNG's own temporary, as in convierte
    struct Manejador {
        QtMessageHandler anterior = qInstallMessageHandler(&callaQt);
        ~Manejador() { qInstallMessageHandler(anterior); }
    } manejador;
    return escribePngDeBMP(std::move(bmp), png, modo, confirma);
}

const ModuloConvert kModulo{&convierte, &formatosLegibles, &leeGris, &escribePng};

}  // namespace

}  // namespace teselas::cli

extern "C" __attribute__((visibility("default"))) const teselas::cli::ModuloConvert* teselas_modulo_convert() {
    return &teselas::cli::kModulo;
}
