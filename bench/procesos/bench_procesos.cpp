// teselas-cli as whole processes against cp (encode) and cat (decode) of the same
// file, interleaved in one run, for four picture sizes up to the program's cap.
// Google Benchmark's time is teselas-cli's; the counters give both medians and
// their ratio (x_base), the spread of the per-pair ratios (x_min, x_max) and the
// children's peak memory (pico_MiB) against what encode promises (limite_MiB); for
// encode also a copy flushed to disk as encode flushes its output (x_fsync). With
// TESELAS_CLI_ANTES set, that other teselas-cli runs in every round too, and its
// ratios come out beside (x_base_antes, x_fsync_antes): before and after a change,
// measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/comun.h"
#include "bench/procesos/datos.h"
#include "bench/procesos/proceso.h"

namespace fs = std::filesystem;
using namespace teselas::medida;

namespace {

// The program measured: the one built beside this benchmark, or TESELAS_CLI.
std::string cli() {
    const char* otro = std::getenv("TESELAS_CLI");
    return otro && *otro ? otro : TESELAS_CLI_RUTA;
}

// An earlier teselas-cli to compare with, or nothing.
std::string cliAntes() {
    const char* otro = std::getenv("TESELAS_CLI_ANTES");
    return otro && *otro ? otro : "";
}

struct Tamano {
    int32_t ancho, alto;
    int veces;
};

enum class Operacion { EncodeLleno, EncodeMitad, EncodeCorto, Decode, DecodeProtegida };

std::string nombre(Operacion op, const Tamano& t) {
    const char* o = op == Operacion::EncodeLleno   ? "encode_lleno"
                    : op == Operacion::EncodeMitad ? "encode_mitad"
                    : op == Operacion::EncodeCorto ? "encode_corto"
                    : op == Operacion::Decode      ? "decode"
                                                   : "decode_protegida";
    return std::string(o) + "/" + std::to_string(t.ancho) + "x" + std::to_string(t.alto);
}

// Both commands of a pair, and the files they create, removed before each run.
struct Par {
    std::vector<std::string> base, teselas;
    std::vector<std::string> destinos;
    // For encode, a copy that is also flushed to disk as encode does (dd conv=fsync):
    // what cp leaves out of the comparison.
    std::vector<std::string> duradera;
    std::vector<std::string> antes = {};  // teselas with the earlier program, when there is one
};

std::vector<std::string> copiaDuradera(const std::string& de, const std::string& a) {
    return {"dd", "if=" + de, "of=" + a, "bs=1M", "conv=fsync", "status=none"};
}

Par par(Operacion op, const Datos& d) {
    const std::string copia = rutaDe(d, "copia.bmp"), salida = rutaDe(d, "salida.bmp");
    switch (op) {
        case Operacion::EncodeLleno:
            return {{"cp", d.imagen, copia},
                    {cli(), "encode", d.imagen, "-f", d.mensaje, "-o", salida},
                    {copia, salida},
                    copiaDuradera(d.imagen, copia)};
        case Operacion::EncodeMitad:
            return {{"cp", d.imagen, copia},
                    {cli(), "encode", d.imagen, "-f", d.mitad, "-o", salida},
                    {copia, salida},
                    copiaDuradera(d.imagen, copia)};
        case Operacion::EncodeCorto:
            // Ten characters: the check and repair data fill the rest.
            return {{"cp", d.imagen, copia},
                    {cli(), "encode", d.imagen, "-m", "hola mundo", "-o", salida},
                    {copia, salida},
                    copiaDuradera(d.imagen, copia)};
        case Operacion::Decode: return {{"cat", d.codificada}, {cli(), "decode", d.codificada}, {}, {}};
        case Operacion::DecodeProtegida:
            return {{"cat", d.codificadaMitad}, {cli(), "decode", d.codificadaMitad}, {}, {}};
    }
    return {};
}

Ejecucion corre(const std::vector<std::string>& orden, const Par& p) {
    std::error_code ec;
    for (const auto& destino : p.destinos) fs::remove(destino, ec);
    return ejecuta(orden);
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Mide(benchmark::State& st, Operacion op, Tamano t) {
    const Datos& d = datos(t.ancho, t.alto, cli());
    if (!d.error.empty()) {
        st.SkipWithError(d.error.c_str());
        return;
    }
    Par p = par(op, d);
    if (const std::string otro = cliAntes(); !otro.empty()) {
        p.antes = p.teselas;
        p.antes[0] = otro;
    }

    // One pair untimed, so both read from the page cache.
    for (const auto* orden : {&p.base, &p.teselas}) {
        if (const auto e = corre(*orden, p); !e.error.empty()) {
            st.SkipWithError(e.error.c_str());
            return;
        }
    }

    std::vector<double> base, teselas, proporciones, duradera, antes;
    long picoKiB = 0;
    int vuelta = 0;
    for (auto _ : st) {
        // Rotate which goes first, so none always runs on a warmer machine.
        Ejecucion eb, et, ea;
        const int orden = vuelta++ % (p.antes.empty() ? 2 : 3);
        for (int i = 0; i < 3; ++i) {
            switch ((orden + i) % 3) {
                case 0: eb = corre(p.base, p); break;
                case 1: et = corre(p.teselas, p); break;
                default:
                    if (!p.antes.empty()) ea = corre(p.antes, p);
            }
        }
        if (const auto& error = !et.error.empty()   ? et.error
                                : !eb.error.empty() ? eb.error
                                                    : ea.error;
            !error.empty()) {
            st.SkipWithError(error.c_str());
            break;
        }
        if (!p.antes.empty()) antes.push_back(ea.segundos);
        if (!p.duradera.empty()) {
            const Ejecucion ed = corre(p.duradera, p);
            if (!ed.error.empty()) {
                st.SkipWithError(ed.error.c_str());
                break;
            }
            duradera.push_back(ed.segundos);
        }
        st.SetIterationTime(et.segundos);
        base.push_back(eb.segundos);
        teselas.push_back(et.segundos);
        proporciones.push_back(et.segundos / eb.segundos);
        picoKiB = std::max(picoKiB, et.picoKiB);
    }
    if (st.error_occurred() || base.empty()) return;

    const double mb = mediana(base), mt = mediana(teselas);
    st.counters["base_ms"] = mb * 1e3;
    st.counters["teselas_ms"] = mt * 1e3;
    st.counters["x_base"] = mt / mb;
    st.counters["x_min"] = *std::min_element(proporciones.begin(), proporciones.end());
    st.counters["x_max"] = *std::max_element(proporciones.begin(), proporciones.end());
    if (!duradera.empty()) {
        st.counters["fsync_ms"] = mediana(duradera) * 1e3;
        st.counters["x_fsync"] = mt / mediana(duradera);
    }
    if (!antes.empty()) {
        st.counters["antes_ms"] = mediana(antes) * 1e3;
        st.counters["x_base_antes"] = mediana(antes) / mb;
        if (!duradera.empty()) st.counters["x_fsync_antes"] = mediana(antes) / mediana(duradera);
    }
    if (picoKiB > propioKiB()) st.counters["pico_MiB"] = picoKiB / 1024.0;
    else
        std::fprintf(stderr, "%s: sin pico_MiB, el de este proceso (%ld KiB) lo tapa\n", nombre(op, t).c_str(),
                     propioKiB());
    if (op != Operacion::Decode && op != Operacion::DecodeProtegida) {
        // The promise: one pixel matrix, twice the message's UTF-8, and a few MiB.
        const double mib = 1024.0 * 1024.0;
        const double matriz = static_cast<double>(d.alto) * ((d.ancho + 7) / 8);
        const double bytesMensaje = op == Operacion::EncodeLleno   ? d.bytesMensaje
                                    : op == Operacion::EncodeMitad ? d.bytesMensaje / 2.0
                                                                   : 10;
        st.counters["limite_MiB"] = (matriz + 2 * bytesMensaje) / mib + 8;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Sizes from 8 MB to the program's cap of 512 MiB; fewer runs for the larger ones.
    const Tamano tamanos[] = {{2048, 32767, 15}, {8192, 65536, 11}, {32768, 65536, 7}, {65536, 65536, 5}};
    const char* veces = std::getenv("TESELAS_BENCH_VECES");
    const int fijas = veces ? std::atoi(veces) : 0;

    // All operations of one size together: only one size's files are on disk at a time.
    for (const Tamano& t : tamanos) {
        for (const auto op : {Operacion::EncodeLleno, Operacion::EncodeMitad, Operacion::EncodeCorto, Operacion::Decode,
                              Operacion::DecodeProtegida}) {
            benchmark::RegisterBenchmark(nombre(op, t).c_str(), Mide, op, t)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(fijas > 0 ? fijas : t.veces);
        }
    }
    benchmark::AddCustomContext("teselas-cli", cli());
    if (!cliAntes().empty()) benchmark::AddCustomContext("teselas-cli antes", cliAntes());
    benchmark::AddCustomContext("carpeta", carpeta().string());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
