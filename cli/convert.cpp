/*
 * Runs the convert command on its own: parses its options with getopt_long, then converts the
 * picture with Qt while stderr goes to /dev/null, and prints the path created. It has its own
 * error and usage lines and exit codes (1 and 2), and lists at run time the formats this machine
 * can read. The conversion runs inside a QGuiApplication on the offscreen platform that lives only
 * for that call. stderr is restored before any refusal is told.
 */
#include "cli/convert.h"

#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "importa/conversion.h"

namespace teselas {
namespace {

constexpr int kError = 1, kUso = 2;

const char* const kAyudaConvert =
    "Uso: teselas-cli convert IMAGEN [-o SALIDA.bmp] [--umbral N | --tramado]\n"
    "Convierte una imagen cualquiera en una imagen BMP en blanco y negro (1 bit por\n"
    "pixel) en la que se puede ocultar un mensaje. Sin -o se escribe junto a la imagen:\n"
    "foto.jpg -> foto.bmp, o foto-1.bmp, foto-2.bmp... si el nombre ya existe; nunca\n"
    "sustituye un archivo ni modifica la imagen original.\n"
    "  --tramado     reparte el error de cada pixel entre sus vecinos (Floyd-Steinberg)\n"
    "                y conserva los tonos de la foto; es lo que se hace sin opciones\n"
    "  --umbral N    blanco donde el gris llega a N (0 a 255; 128 es el gris medio)\n"
    "  -o SALIDA     dónde escribir el BMP (si existe, se sustituye)\n"
    "Las fotos se giran según su orientación EXIF y lo transparente se toma como blanco.\n"
    "Escribe en la salida estándar la ruta creada.\n";

int error(const std::string& texto) {
    std::cerr << "teselas-cli: " << texto << "\n";
    return kError;
}

int uso(const std::string& texto) {
    std::cerr << "teselas-cli: " << texto << "\n\n" << kAyudaConvert;
    return kUso;
}

// The list of formats comes from formatosLegibles at run time, so it depends on the Qt plugins
// installed.
int ayuda() {
    std::cout << kAyudaConvert << "Formatos que se leen en esta máquina:";
    for (const std::string& f : formatosLegibles()) std::cout << " " << f;
    std::cout << "\n";
    return 0;
}

// strtol in base 10 must consume the whole text: "128" gives 128, while "", "12x" and "256" are
// refused.
std::optional<int> leeUmbral(const char* texto) {
    char* fin = nullptr;
    const long n = std::strtol(texto, &fin, 10);
    if (*texto == '\0' || *fin != '\0' || n < 0 || n > 255) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

int ordenConvert(const std::vector<std::string>& args) {
    // GNU getopt may permute argv, so it works on copies; argv[0] is "convert", and a null pointer
    // ends the list.
    std::vector<std::string> copias = args;
    std::vector<char*> argv{const_cast<char*>("convert")};
    for (std::string& a : copias) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Long-only options get codes above every character, so they never clash with short ones.
    enum { kTramado = 1000, kUmbral };
    static const option kLargas[] = {
        {"salida", required_argument, nullptr, 'o'},
        {"tramado", no_argument, nullptr, kTramado},
        {"umbral", required_argument, nullptr, kUmbral},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    std::optional<std::string> salida;
    std::optional<OpcionesConversion> opciones;
    // In glibc, optind = 0 also resets getopt's internal state; opterr = 0 leaves every message to
    // the code here.
    optind = 0;  // a fresh scan
    opterr = 0;
    const int argc = static_cast<int>(argv.size()) - 1;
    // The leading ':' makes a missing value return ':' instead of '?', so it gets its own message.
    for (int c; (c = getopt_long(argc, argv.data(), ":o:h", kLargas, nullptr)) != -1;) {
        switch (c) {
            case 'h': return ayuda();
            case 'o':
                if (salida) return uso("la opción -o va una sola vez.");
                if (*optarg == '\0') return uso("-o necesita un nombre de archivo.");
                salida = optarg;
                break;
            case kTramado:
            case kUmbral: {
                // --umbral and --tramado share one optional, so a second of either is refused;
                // --tramado leaves the default OpcionesConversion.
                if (opciones) return uso("elija --umbral N o --tramado, una sola vez.");
                opciones = OpcionesConversion{};
                if (c == kUmbral) {
                    const auto n = leeUmbral(optarg);
                    if (!n) return uso(std::string("el umbral es un número de 0 a 255: ") + optarg);
                    opciones->modo = ModoConversion::Umbral;
                    opciones->umbral = *n;
                }
                break;
            }
            // optind has already moved past the option lacking its value, so argv[optind - 1]
            // names it.
            case ':': return uso(std::string("la opción ") + argv[optind - 1] + " necesita un valor.");
            default: return uso(std::string("opción desconocida: ") + argv[optind - 1]);
        }
    }
    // Exactly one IMAGEN must follow the options.
    if (optind >= argc) return uso("convert necesita una IMAGEN.");
    if (optind + 1 < argc) return uso(std::string("sobra el argumento: ") + argv[optind + 1]);

    // Qt and the decoders print their own notes ("libpng error: ...") on stderr;
    // the one line that explains a refusal is ours.
    std::fflush(stderr);
    // The saved copy of stderr is restored afterwards; if /dev/null does not open, stderr stays as
    // it was.
    const int errores = dup(STDERR_FILENO);
    const int nulo = open("/dev/null", O_WRONLY);
    if (nulo >= 0) dup2(nulo, STDERR_FILENO);
    ResultadoConversion r;
    {
        // Some readers draw (SVG text needs fonts), which takes a GUI application;
        // the offscreen platform needs no display.
        int argcQt = 3;
        char* argvQt[] = {const_cast<char*>("teselas-cli"), const_cast<char*>("-platform"),
                          const_cast<char*>("offscreen"), nullptr};
        // The application exists only for the conversion and is destroyed before stderr comes
        // back.
        const QGuiApplication aplicacion(argcQt, argvQt);
        // An empty `salida` means no -o was given, so the output goes beside the image.
        r = convierteImagen(argv[optind], opciones.value_or(OpcionesConversion{}), salida.value_or(""));
    }
    // Restoring stderr first lets the refusal line below reach the user.
    if (errores >= 0) dup2(errores, STDERR_FILENO);
    for (const int fd : {errores, nulo})
        if (fd >= 0) close(fd);
    if (r.error != ErrorImporta::Ninguno) return error(textoError(r.error));
    std::cout << r.ruta << "\n";
    return 0;
}

}  // namespace teselas
