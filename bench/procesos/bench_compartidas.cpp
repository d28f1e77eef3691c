// Reading shared pictures as whole teselas-cli processes against decoding the same
// file to gray, interleaved in one run: libjpeg-turbo's `djpeg -grayscale` for a JPEG
// when it is installed, else ImageMagick (convert FILE -colorspace Gray pgm:-); a PNG
// with Pillow (ImageMagick's policy refuses a million pixels a row). The
// counters give both medians and their ratio (x_base), the spread of the per-pair
// ratios, and teselas-cli's peak memory.
// - decode_jpeg: a 4000 x 3000 encoded picture re-saved as JPEG q85; the message.
// - sin_mensaje/foto: a 4000 x 3000 photo never encoded, JPEG q85; exit 1.
// - sin_mensaje/rayas: 1 000 000 x 67 pixels of 1-pixel stripes, PNG; exit 1.
// - captura: a 1920 x 1080 screenshot with an encoded picture pasted off its
//   middle, JPEG q85; the message.
// Skipped when ImageMagick is not installed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/comun.h"
#include "bench/procesos/proceso.h"

using namespace teselas::medida;

namespace {

constexpr const char* kConvert = "/usr/bin/convert";
constexpr const char* kDjpeg = "/usr/bin/djpeg";
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kMensaje = "la foto ha pasado por un chat y el mensaje sigue ahi";

std::string cli() {
    const char* otro = std::getenv("TESELAS_CLI");
    return otro && *otro ? otro : TESELAS_CLI_RUTA;
}

std::string ruta(const std::string& nombre) { return (carpeta() / nombre).string(); }

std::string leeTodo(const std::string& r) {
    std::ifstream f(r, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// What is timed must give what it should: the message, or exit 1 for a picture that
// never carried one. The reason when it does not.
std::string compruebaLectura(const std::string& foto, bool conMensaje) {
    const std::string leido = ruta("leido.txt");
    const Ejecucion e = ejecuta({cli(), "decode", foto}, leido);
    if (!conMensaje) return e.codigo == 1 ? "" : "decode no sale con 1: " + e.error;
    if (!e.error.empty()) return e.error;
    return leeTodo(leido) == kMensaje ? "" : "decode no devuelve el mensaje";
}

std::string codifica(int32_t ancho, int32_t alto, const std::string& salida) {
    const std::string base = imagen("base-" + std::to_string(ancho) + ".bmp", ancho, alto);
    return ejecuta({cli(), "encode", base, "-m", kMensaje, "-o", salida}).error;
}

std::string preparaJpeg(const std::string& foto) {
    const std::string codificada = ruta("codificada.bmp");
    if (auto e = codifica(4000, 3000, codificada); !e.empty()) return e;
    return ejecuta({kConvert, codificada, "-quality", "85", foto}).error;
}

std::string preparaFotoSinMensaje(const std::string& foto) {
    return ejecuta(
               {kConvert, "-seed", "5", "-size", "4000x3000", "plasma:fractal", "-blur", "0x3", "-quality", "85", foto})
        .error;
}

std::string preparaRayas(const std::string& foto) {
    return ejecuta({kPython, "-c",
                    "import sys\n"
                    "from PIL import Image\n"
                    "w, h = 1000000, 67\n"
                    "Image.frombytes('L', (w, h), bytes([0, 255]) * (w // 2) * h).save(sys.argv[1])\n",
                    foto})
        .error;
}

std::string preparaCaptura(const std::string& foto) {
    const std::string codificada = ruta("pegada.bmp");
    if (auto e = codifica(640, 480, codificada); !e.empty()) return e;
    return ejecuta({kConvert, "-size", "1920x1080", "gradient:gray85-gray40", codificada, "-geometry", "+1180+520",
                    "-composite", "-quality", "85", foto})
        .error;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Compara(benchmark::State& st, const std::string& nombre,
             const std::function<std::string(const std::string&)>& prepara, bool conMensaje) {
    if (access(kConvert, X_OK) != 0) {
        st.SkipWithError("ImageMagick (/usr/bin/convert) no está instalado");
        return;
    }
    const std::string foto = ruta(nombre);
    if (std::string error = prepara(foto); error.empty()) {
        if (error = compruebaLectura(foto, conMensaje); !error.empty()) {
            st.SkipWithError(error.c_str());
            return;
        }
    } else {
        st.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::string> base{kConvert, foto, "-colorspace", "Gray", "pgm:-"};
    std::string etiqueta = "base: convert -colorspace Gray";
    if (nombre.ends_with(".jpg") && access(kDjpeg, X_OK) == 0) {
        base = {kDjpeg, "-grayscale", foto};
        etiqueta = "base: djpeg -grayscale";
    } else if (nombre.ends_with(".png")) {
        base = {kPython, "-c", "import sys\nfrom PIL import Image\nImage.open(sys.argv[1]).convert('L').tobytes()\n",
                foto};
        etiqueta = "base: Pillow convert('L')";
    }
    st.SetLabel(etiqueta);
    const std::vector<std::string> teselas{cli(), "decode", foto};
    const int codigo = conMensaje ? 0 : 1;
    std::vector<double> tb, tt, proporciones;
    long pico = 0;
    bool tesPrimero = false;
    for (auto _ : st) {
        // Alternate which goes first, so neither always runs on a warmer machine.
        Ejecucion eb, et;
        if (tesPrimero) {
            et = ejecuta(teselas);
            eb = ejecuta(base);
        } else {
            eb = ejecuta(base);
            et = ejecuta(teselas);
        }
        tesPrimero = !tesPrimero;
        const std::string error = et.codigo != codigo ? (et.error.empty() ? "teselas-cli" : et.error) : eb.error;
        if (!error.empty()) {
            st.SkipWithError(error.c_str());
            return;
        }
        st.SetIterationTime(et.segundos);
        tb.push_back(eb.segundos);
        tt.push_back(et.segundos);
        proporciones.push_back(et.segundos / eb.segundos);
        pico = std::max(pico, et.picoKiB);
    }
    st.counters["base_ms"] = mediana(tb) * 1e3;
    st.counters["teselas_ms"] = mediana(tt) * 1e3;
    st.counters["x_base"] = mediana(tt) / mediana(tb);
    st.counters["x_min"] = *std::min_element(proporciones.begin(), proporciones.end());
    st.counters["x_max"] = *std::max_element(proporciones.begin(), proporciones.end());
    st.counters["pico_MiB"] = static_cast<double>(pico) / 1024;
}

void DecodeJpeg(benchmark::State& st) { Compara(st, "foto.jpg", preparaJpeg, true); }
void FotoSinMensaje(benchmark::State& st) { Compara(st, "sin-mensaje.jpg", preparaFotoSinMensaje, false); }
void Rayas(benchmark::State& st) { Compara(st, "rayas.png", preparaRayas, false); }
void Captura(benchmark::State& st) { Compara(st, "captura.jpg", preparaCaptura, true); }

}  // namespace

BENCHMARK(DecodeJpeg)->Name("decode_jpeg/4000x3000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(FotoSinMensaje)
    ->Name("sin_mensaje/foto_4000x3000")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(Rayas)->Name("sin_mensaje/rayas_1000000x67")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Captura)->Name("captura/1920x1080")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    benchmark::AddCustomContext("teselas-cli", cli());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
