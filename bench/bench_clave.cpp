// The passphrase's cost on the large image: the key derivation alone, and encode and
// decode with a passphrase, each against the same command without one measured in the
// same run ("x_sin_clave"). A short message, and one that fills the image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/comun.h"
#include "codec/alfabeto.h"
#include "drivers/conClave.h"

using namespace teselas;

namespace {

// With the /8 used for kLleno below, this size holds 256 x 4095 = 1,048,320 full tiles; the 7 rows
// left after 4095 x 8 = 32760 make no tile.
constexpr int32_t kAncho = 2048, kAlto = 32767;
// The same passphrase seals and opens, so the decode benchmarks read back what CodificaConClave's
// setup wrote.
const Clave kClave("caballo grapa batería");

PeticionCodificacion peticion(size_t longitud) {
    PeticionCodificacion p;
    // The name carries the size, so every request in a run shares the one file medida::imagen
    // writes on first use.
    p.rutaEntrada = p.rutaCompleta =
        medida::imagen("img-" + std::to_string(kAncho) + "x" + std::to_string(kAlto) + ".bmp", kAncho, kAlto);
    // A fixed output path: each encode replaces the previous one's file.
    p.rutaSalida = (medida::carpeta() / "clave.tmp").string();
    p.ancho = kAncho;
    p.alto = kAlto;
    // 47 characters, which is why the short cases pass 47: the message is this text exactly once.
    const std::u32string base = U"un mensaje corto de prueba, como los de verdad.";
    while (p.mensaje.size() < longitud) p.mensaje.anade(lugarDe(base[p.mensaje.size() % base.size()]));
    return p;
}

// Sorts the times and takes the middle one; with the default 5 runs that is t[2].
template <class F>
double mediana(F&& f, int veces = 5) {
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
        const double t0 = medida::ahora();
        f();
        t.push_back(medida::ahora() - t0);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Encodes without a passphrase, reopening the file each time as the timed loops do, so the ratio
// compares like with like.
double codificaSinClave(const PeticionCodificacion& p) {
    return mediana([&] { benchmark::DoNotOptimize(codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada))); });
}

void DerivacionDeLaClave(benchmark::State& st) {
    const double base = codificaSinClave(peticion(47));
    double total = 0;
    for (auto _ : st) {
        const double t0 = medida::ahora();
        benchmark::DoNotOptimize(sellaMensaje(U"", kClave));  // one Argon2id derivation, nothing else
        total += medida::ahora() - t0;
    }
    st.counters["base_ms"] = base * 1e3;
    // Mean time per iteration over the baseline; 30 ms against a 15 ms encode gives 2.
    st.counters["x_sin_clave"] = total / static_cast<double>(st.iterations()) / base;
}

void CodificaConClave(benchmark::State& st, size_t longitud) {
    const PeticionCodificacion p = peticion(longitud);
    const double base = codificaSinClave(p);
    double total = 0;
    for (auto _ : st) {
        const double t0 = medida::ahora();
        const auto r = codificaMensajeConClave(p, ImagenAbierta::abre(p.rutaEntrada), &kClave);
        total += medida::ahora() - t0;
        if (r.error != ErrorOrden::Ninguno) st.SkipWithError("codificaMensajeConClave falló");
    }
    st.counters["base_ms"] = base * 1e3;
    st.counters["x_sin_clave"] = total / static_cast<double>(st.iterations()) / base;
}

void DecodificaConClave(benchmark::State& st, size_t longitud) {
    const PeticionCodificacion p = peticion(longitud);
    // Encoded once, outside the timing: every iteration decodes this same file.
    const auto salida = codificaMensajeConClave(p, ImagenAbierta::abre(p.rutaEntrada), &kClave).rutaSalida;
    // The baseline decodes the passphrase-sealed picture with no passphrase; only its time is
    // used.
    const double base =
        mediana([&] { benchmark::DoNotOptimize(decodificaMensaje(ImagenAbierta::abre(salida), kAncho, kAlto)); });
    double total = 0;
    for (auto _ : st) {
        const double t0 = medida::ahora();
        const auto r = decodificaMensajeConClave(ImagenAbierta::abre(salida), kAncho, kAlto, &kClave);
        total += medida::ahora() - t0;
        if (r.error != ErrorOrden::Ninguno) st.SkipWithError("decodificaMensajeConClave falló");
    }
    st.counters["base_ms"] = base * 1e3;
    st.counters["x_sin_clave"] = total / static_cast<double>(st.iterations()) / base;
}

// Full tiles of the large image, less the terminator and the passphrase's 30 symbols.
constexpr size_t kLleno = (kAncho / 8) * (kAlto / 8) - 1 - 30;

BENCHMARK(DerivacionDeLaClave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodificaConClave, grande_corto, 47)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CodificaConClave, grande_lleno, kLleno)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodificaConClave, grande_corto, 47)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodificaConClave, grande_lleno, kLleno)->Unit(benchmark::kMillisecond);

}  // namespace
