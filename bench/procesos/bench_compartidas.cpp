// A tolerant decode of a shared picture, a 4000 x 3000 JPEG, as a whole teselas-cli
// process against ImageMagick turning the same file into gray
// (convert foto.jpg -colorspace Gray pgm:-), interleaved in one run. The counters
// give both medians and their ratio (x_base), and the spread of the per-pair ratios.
// Skipped when ImageMagick is not installed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/comun.h"
#include "bench/procesos/proceso.h"

using namespace teselas::medida;

namespace {

constexpr const char* kConvert = "/usr/bin/convert";
constexpr const char* kMensaje = "la foto ha pasado por un chat y el mensaje sigue ahi";

std::string cli() {
    const char* otro = std::getenv("TESELAS_CLI");
    return otro && *otro ? otro : TESELAS_CLI_RUTA;
}

std::string leeTodo(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The encoded picture re-saved as a JPEG of quality 85; the reason when it cannot be made.
std::string preparaFoto(const std::string& foto) {
    const std::string base = imagen("base.bmp", 4000, 3000);
    const std::string codificada = (carpeta() / "codificada.bmp").string();
    if (const auto e = ejecuta({cli(), "encode", base, "-m", kMensaje, "-o", codificada}); !e.error.empty())
        return e.error;
    if (const auto e = ejecuta({kConvert, codificada, "-quality", "85", foto}); !e.error.empty()) return e.error;
    // What is timed must be a decode that succeeds.
    const std::string leido = (carpeta() / "leido.txt").string();
    if (const auto e = ejecuta({cli(), "decode", foto}, leido); !e.error.empty()) return e.error;
    if (leeTodo(leido) != kMensaje) return "decode no devuelve el mensaje";
    return {};
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void DecodeJpeg(benchmark::State& st) {
    if (access(kConvert, X_OK) != 0) {
        st.SkipWithError("ImageMagick (/usr/bin/convert) no está instalado");
        return;
    }
    const std::string foto = (carpeta() / "foto.jpg").string();
    if (const std::string error = preparaFoto(foto); !error.empty()) {
        st.SkipWithError(error.c_str());
        return;
    }
    const std::vector<std::string> base{kConvert, foto, "-colorspace", "Gray", "pgm:-"};
    const std::vector<std::string> teselas{cli(), "decode", foto};
    std::vector<double> tb, tt, proporciones;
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
        if (const auto& error = !et.error.empty() ? et.error : eb.error; !error.empty()) {
            st.SkipWithError(error.c_str());
            return;
        }
        st.SetIterationTime(et.segundos);
        tb.push_back(eb.segundos);
        tt.push_back(et.segundos);
        proporciones.push_back(et.segundos / eb.segundos);
    }
    st.counters["base_ms"] = mediana(tb) * 1e3;
    st.counters["teselas_ms"] = mediana(tt) * 1e3;
    st.counters["x_base"] = mediana(tt) / mediana(tb);
    st.counters["x_min"] = *std::min_element(proporciones.begin(), proporciones.end());
    st.counters["x_max"] = *std::max_element(proporciones.begin(), proporciones.end());
}

}  // namespace

BENCHMARK(DecodeJpeg)->Name("decode_jpeg/4000x3000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv) {
    benchmark::AddCustomContext("teselas-cli", cli());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
