// The decode walk over arbitrary pixels. Input: width (2 bytes), height (2 bytes),
// then the matrix bytes row after row (missing ones are 0).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitmap/matriz.h"
#include "codec/alfabeto.h"
#include "codec/mosaico.h"
#include "codec/simbolo.h"
#include "drivers/decodificacion.h"
#include "drivers/examen.h"
#include "fuzz/comun.h"

using namespace teselas;

namespace {

// The walk spelled out tile by tile with the primitives: the word-at-a-time walk
// must read exactly the same.
struct Referencia {
    bool sinMensaje = false, terminador = false;
    std::u32string texto;
};

Referencia referencia(const MatrizPixeles& m, int32_t ancho, int32_t alto) {
    Referencia r;
    int32_t fila = 0, columna = 0;
    Mosaico t;
    for (int32_t b = 0; b < alto / 8; ++b) {
        for (int32_t k = 0; k < ancho / 8; ++k) {
            vaciaMosaico(t);
            cortaMosaico(m, 8 * b, k, t);
            if (!detectaSimbolo(t)) {
                r.sinMensaje = true;
                return r;
            }
            traduce_Desde_BMP(t, fila, columna);
            const std::u32string leido = decodigo_Estatico(fila, columna);
            if (leido == U"#") {
                r.terminador = true;
                return r;
            }
            r.texto += leido;
        }
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    if (n < 4) return 0;
    // Up to 520 x 520 pixels: every shape of band and column remainder, and a few
    // dozen bands for the progress.
    const int32_t ancho = (d[0] | d[1] << 8) % 521;
    const int32_t alto = (d[2] | d[3] << 8) % 521;
    const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
    MatrizPixeles m(alto, columnas);
    size_t i = 4;
    for (int32_t r = 0; r < alto; ++r)
        for (int32_t c = 0; c < columnas && i < n; ++c) m(r, c) = d[i++];

    std::vector<int> avances;
    const ResultadoDecodificacion r = decodificaMatriz(m, ancho, alto, [&](int p) { avances.push_back(p); });

    const int64_t completos = (ancho >= 8 && alto >= 8) ? int64_t{alto / 8} * (ancho / 8) : 0;
    if (r.error == ErrorOrden::SinMensaje) {
        EXIGE(r.mensaje.empty() && !r.terminador);
    } else {
        EXIGE(r.error == ErrorOrden::Ninguno);
        // One character per full tile at most, only table characters, never the terminator.
        EXIGE(static_cast<int64_t>(r.mensaje.size()) <= completos);
        for (char32_t ch : r.mensaje) {
            EXIGE(ch != kTerminador);
            EXIGE(std::find(Alfabeto.begin(), Alfabeto.end(), ch) != Alfabeto.end());
        }
        if (alto / 8 > 0) EXIGE(!avances.empty() && avances.back() == 100);
        else EXIGE(avances.empty() && r.mensaje.empty() && !r.terminador);
    }
    // Progress: 0..100, strictly rising (no repeated redraws), starting at 0 when
    // there is more than one band.
    for (size_t k = 0; k < avances.size(); ++k) {
        EXIGE(avances[k] >= 0 && avances[k] <= 100);
        if (k > 0) EXIGE(avances[k] > avances[k - 1]);
    }
    if (alto / 8 > 1 && !avances.empty()) EXIGE(avances.front() == 0);
    if (alto / 8 == 1 && r.error == ErrorOrden::Ninguno) EXIGE(avances == std::vector<int>{100});

    const Referencia ref = referencia(m, ancho, alto);
    EXIGE(ref.sinMensaje == (r.error == ErrorOrden::SinMensaje));
    EXIGE(ref.terminador == r.terminador);
    if (!ref.sinMensaje) EXIGE(ref.texto == r.mensaje);

    // A well-formed message (every tile up to the terminator has one odd pixel)
    // must come back whole.
    const Examen ins = examinaMatriz(m, ancho, alto);
    EXIGE(ins.mosaicosCompletos == completos);
    EXIGE(ins.mosaicosValidos <= completos);
    // The damaged tiles decode counts are those the examination finds before it stops.
    EXIGE(leeMosaicos(m, ancho, alto).danados == ins.danadosAntes);
    if (ins.forma == FormaMensaje::Completo) {
        EXIGE(r.error == ErrorOrden::Ninguno && r.terminador);
        EXIGE(static_cast<int64_t>(r.mensaje.size()) == ins.posicionTerminador);
    }

    // The same pixels from a file.
    static fuzz::ArchivoEnMemoria archivo;
    const std::vector<uint8_t> bmp = fuzz::construyeBMP(m, ancho, alto);
    const ResultadoDecodificacion f =
        decodificaMensaje(ImagenAbierta::abre(archivo.con(bmp.data(), bmp.size())), ancho, alto);
    if (ancho == 0 || alto == 0) EXIGE(f.error == ErrorOrden::BaseCambiada);
    else EXIGE(f.error == r.error && f.mensaje == r.mensaje && f.terminador == r.terminador);
    return 0;
}
