// Encode and decode of a large and a small image, each against a baseline measured
// in the same run: copying the file (encode) and reading it (decode).
// The counter "x_base" is the ratio: walk time / baseline time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/comun.h"
#include "bitmap/entrada.h"
#include "bitmap/matriz.h"
#include "drivers/codificacion.h"
#include "drivers/decodificacion.h"
#include "drivers/examen.h"

namespace fs = std::filesystem;
using namespace teselas;

namespace {

struct Imagen {
    std::string ruta;
    int32_t ancho, alto;
};

Imagen imagen(int32_t ancho, int32_t alto) {
    return {medida::imagen("img-" + std::to_string(ancho) + "x" + std::to_string(alto) + ".bmp", ancho, alto), ancho,
            alto};
}

using medida::ahora;
using medida::carpeta;

template <class F>
double mediana(F&& f, int veces = 11) {
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
        const double t0 = ahora();
        f();
        t.push_back(ahora() - t0);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void copia(const Imagen& im, const std::string& destino) {
    fs::copy_file(im.ruta, destino, fs::copy_options::overwrite_existing);
}

void lee(const Imagen& im) {
    FILE* f = std::fopen(im.ruta.c_str(), "rb");
    std::vector<char> b(fs::file_size(im.ruta));
    benchmark::DoNotOptimize(std::fread(b.data(), 1, b.size(), f));
    std::fclose(f);
}

void Codifica(benchmark::State& st, int32_t ancho, int32_t alto) {
    const Imagen im = imagen(ancho, alto);
    const std::string destino = (carpeta() / "copia.bmp").string();
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = im.ruta;
    p.ancho = ancho;
    p.alto = alto;
    p.mensaje = U"un mensaje corto de prueba, como los de verdad.";
    const double base = mediana([&] { copia(im, destino); });
    double total = 0;
    for (auto _ : st) {
        const double t0 = ahora();
        const auto r = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada));
        total += ahora() - t0;
        if (r.error != ErrorOrden::Ninguno) st.SkipWithError("codificaMensaje falló");
    }
    st.counters["base_ms"] = base * 1e3;
    st.counters["x_base"] = total / static_cast<double>(st.iterations()) / base;
}

// Decoding the picture against reading its file, measured in the same run. Only an
// encoded picture must decode; noise reads as whatever it reads.
void mideDecodificacion(benchmark::State& st, const Imagen& im, bool codificada) {
    const double base = mediana([&] { lee(im); });
    double total = 0;
    for (auto _ : st) {
        const double t0 = ahora();
        const auto r = decodificaMensaje(ImagenAbierta::abre(im.ruta), im.ancho, im.alto);
        total += ahora() - t0;
        if (codificada && r.error != ErrorOrden::Ninguno) st.SkipWithError("decodificaMensaje falló");
    }
    st.counters["base_ms"] = base * 1e3;
    st.counters["x_base"] = total / static_cast<double>(st.iterations()) / base;
}

void Decodifica(benchmark::State& st, int32_t ancho, int32_t alto) {
    const Imagen im = imagen(ancho, alto);
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = im.ruta;
    p.ancho = ancho;
    p.alto = alto;
    p.mensaje = U"un mensaje corto de prueba, como los de verdad.";
    const auto codificada = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada));
    mideDecodificacion(st, Imagen{codificada.rutaSalida, ancho, alto}, true);
}

// A picture that was never encoded: nearly every tile is damaged, so decode reads
// them one by one.
void DecodificaRuido(benchmark::State& st, int32_t ancho, int32_t alto) {
    mideDecodificacion(st, imagen(ancho, alto), false);
}

// The check of a picture already in memory (as teselas-cli check holds it), encoded
// or not, against reading its file.
void Examina(benchmark::State& st, int32_t ancho, int32_t alto, bool codificada) {
    Imagen im = imagen(ancho, alto);
    if (codificada) {
        PeticionCodificacion p;
        p.rutaEntrada = p.rutaCompleta = im.ruta;
        p.rutaSalida = (carpeta() / "examen.bmp").string();
        p.ancho = ancho;
        p.alto = alto;
        p.mensaje = U"un mensaje corto de prueba, como los de verdad.";
        im.ruta = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada)).rutaSalida;
    }
    ImagenAbierta entrada = ImagenAbierta::abre(im.ruta);
    const MatrizLeida leida = leeMatrizImagen(entrada);
    if (leida.error != ErrorBitmap::Ninguno) st.SkipWithError("no se lee la imagen");
    const double base = mediana([&] { lee(im); });
    double total = 0;
    for (auto _ : st) {
        const double t0 = ahora();
        benchmark::DoNotOptimize(examinaMatriz(leida.matriz, ancho, alto));
        total += ahora() - t0;
    }
    st.counters["base_ms"] = base * 1e3;
    st.counters["x_base"] = total / static_cast<double>(st.iterations()) / base;
}

BENCHMARK_CAPTURE(Codifica, grande_2048x32767, 2048, 32767)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decodifica, grande_2048x32767, 2048, 32767)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Codifica, pequena_256x256, 256, 256)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Decodifica, pequena_256x256, 256, 256)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodificaRuido, grande_2048x32767, 2048, 32767)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Examina, codificada_2048x32767, 2048, 32767, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Examina, ruido_2048x32767, 2048, 32767, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
