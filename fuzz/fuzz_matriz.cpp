// leeMatrizBMP over arbitrary file bytes, with the dimensions the header claims:
// the chunked reader, the in-memory reader and the byte-by-byte rule must give the
// same matrix, and the decode command must behave the same from the file as from
// that matrix. Sizes beyond the memory cap must be refused without reading.
#include <cstddef>
#include <cstdint>

#include "bitmap/cabecera.h"
#include "bitmap/limites.h"
#include "bitmap/matriz.h"
#include "drivers/decodificacion.h"
#include "fuzz/comun.h"
#include "tests/support/por_ruta.h"

using namespace teselas;

namespace {

// Past this the fuzzer would spend its time zero-filling memory; the cap itself is
// still checked for every size.
constexpr uint64_t kCotaBytes = 1u << 16;

int32_t dimension(const uint8_t* d, size_t n, size_t pos) {
    // The header's own assembly when it holds; otherwise the same bytes with the
    // high bit of the middle one dropped, so that every input gets a shape.
    const uint8_t b0 = pos < n ? d[pos] : 0;
    const uint8_t b1 = pos + 1 < n ? d[pos + 1] & 0x7F : 0;
    const uint8_t b2 = pos + 2 < n ? d[pos + 2] : 0;
    return b0 + 256 * b1 + 65536 * b2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    static fuzz::ArchivoEnMemoria archivo;
    const CabeceraBMP cab = analizaCabecera(d, n);
    const int32_t ancho = cab.estado == ErrorBitmap::Ninguno ? cab.ancho : dimension(d, n, 18);
    const int32_t alto = cab.estado == ErrorBitmap::Ninguno ? cab.alto : dimension(d, n, 22);
    const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
    const uint64_t bytes = static_cast<uint64_t>(alto) * static_cast<uint64_t>(columnas);
    const std::string& ruta = archivo.con(d, n);

    EXIGE(cabeEnMemoria(ancho, alto) == (bytes <= kMaxBytesMatriz));
    if (!cabeEnMemoria(ancho, alto)) {
        const ResultadoDecodificacion r = decodificaMensaje(ImagenAbierta::abre(ruta), ancho, alto);
        EXIGE(r.error == ErrorOrden::DemasiadoGrande && r.mensaje.empty());
        return 0;
    }
    if (bytes > kCotaBytes || alto > 8192) return 0;

    const MatrizPixeles esperada = fuzz::matrizDeReferencia(d, n, alto, columnas);

    // Stale bytes in the matrix must all be overwritten.
    MatrizPixeles leida(alto, columnas);
    for (int32_t r = 0; r < alto; ++r)
        for (int32_t c = 0; c < columnas; ++c) leida(r, c) = static_cast<uint8_t>(0xA5 ^ r ^ c);
    EXIGE(prueba::leeMatrizBMP(leida, alto - 1, columnas - 1, ruta) == ErrorBitmap::Ninguno);
    EXIGE(leida == esperada);

    MatrizPixeles enMemoria(alto, columnas);
    leeMatrizDeMemoria(enMemoria, alto - 1, columnas - 1, d, n);
    EXIGE(enMemoria == esperada);

    // A matrix bigger than the shape asked for: only the asked part is written.
    MatrizPixeles mayor(alto + 1, columnas + 1);
    for (int32_t c = 0; c <= columnas; ++c) mayor(alto, c) = 0x5A;
    for (int32_t r = 0; r <= alto; ++r) mayor(r, columnas) = 0x5A;
    EXIGE(prueba::leeMatrizBMP(mayor, alto - 1, columnas - 1, ruta) == ErrorBitmap::Ninguno);
    for (int32_t r = 0; r <= alto; ++r)
        for (int32_t c = 0; c <= columnas; ++c)
            EXIGE(r < alto && c < columnas ? mayor(r, c) == esperada(r, c) : mayor(r, c) == 0x5A);

    const ResultadoDecodificacion desdeArchivo = decodificaMensaje(ImagenAbierta::abre(ruta), ancho, alto);
    // A size the header does not give is refused as a changed image.
    if (cab.estado != ErrorBitmap::Ninguno) {
        EXIGE(desdeArchivo.error == ErrorOrden::BaseCambiada && desdeArchivo.mensaje.empty());
        return 0;
    }
    const ResultadoDecodificacion desdeMatriz = decodificaMatriz(esperada, ancho, alto);
    EXIGE(desdeArchivo.error == desdeMatriz.error);
    EXIGE(desdeArchivo.mensaje == desdeMatriz.mensaje);
    EXIGE(desdeArchivo.terminador == desdeMatriz.terminador);
    return 0;
}
