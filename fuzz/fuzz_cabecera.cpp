// The header check over arbitrary bytes: from memory and from a file it must give
// the same verdict, and each verdict must follow from the bytes it looked at.
#include <cstddef>
#include <cstdint>

#include "bitmap/cabecera.h"
#include "bitmap/limites.h"
#include "bitmap/matriz.h"
#include "drivers/comprobaciones.h"
#include "fuzz/comun.h"
#include "tests/support/por_ruta.h"

using namespace teselas;

namespace {

int64_t campo(const uint8_t* d, size_t pos) {
    return static_cast<int32_t>(d[pos] | d[pos + 1] << 8 | d[pos + 2] << 16 | static_cast<uint32_t>(d[pos + 3]) << 24);
}

// The fields the check judges, where the kind of header puts them: an OS/2 1.x header
// (12 bytes) has unsigned 16-bit sizes at 18 and 20 and the bits per pixel at 24.
struct Campos {
    int64_t ancho, alto;  // alto as |field|
    bool descendente;
    uint8_t bits;
};

Campos campos(const uint8_t* d) {
    if (campo(d, 14) == 12) return {d[18] | d[19] << 8, d[20] | d[21] << 8, false, d[24]};
    const int64_t alto = campo(d, 22);
    return {campo(d, 18), alto < 0 ? -alto : alto, alto < 0, d[28]};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    static fuzz::ArchivoEnMemoria archivo;
    const CabeceraBMP c = analizaCabecera(d, n);
    const CabeceraBMP f = prueba::cabeceraDe(archivo.con(d, n));
    EXIGE(c.estado == f.estado && c.ancho == f.ancho && c.alto == f.alto && c.deArribaAbajo == f.deArribaAbajo);

    const bool esBM = n >= 29 && d[0] == 'B' && d[1] == 'M';
    const Campos k = esBM ? campos(d) : Campos{};
    switch (c.estado) {
        case ErrorBitmap::NoEsBMP: EXIGE(!esBM); break;
        case ErrorBitmap::NoMonocromo: EXIGE(esBM && k.bits != 1); break;
        case ErrorBitmap::AnchoNoValido:
            EXIGE(esBM && k.bits == 1 && k.ancho <= 0 && c.ancho == 0 && c.alto == 0);
            break;
        case ErrorBitmap::AltoCero:
            EXIGE(esBM && k.bits == 1 && k.ancho > 0 && k.alto == 0 && c.ancho == 0 && c.alto == 0);
            break;
        case ErrorBitmap::DemasiadoGrande:
            EXIGE(esBM && k.bits == 1 && k.ancho > 0 && k.alto != 0 && c.ancho == 0 && c.alto == 0);
            EXIGE(static_cast<uint64_t>(k.alto) * static_cast<uint64_t>(columnasDeBytes(k.ancho)) > kMaxBytesMatriz);
            break;
        case ErrorBitmap::Ninguno: {
            EXIGE(esBM && k.bits == 1);
            EXIGE(c.ancho == k.ancho && c.ancho > 0);
            EXIGE(c.alto == k.alto && c.alto > 0);
            EXIGE(c.deArribaAbajo == k.descendente);
            EXIGE(longitudMaxima(c.ancho, c.alto) == int64_t{c.alto / 8} * (c.ancho / 8) - 1);
            const uint64_t bytes = static_cast<uint64_t>(c.alto) * static_cast<uint64_t>(columnasDeBytes(c.ancho));
            EXIGE(bytes <= kMaxBytesMatriz && cabeEnMemoria(c.ancho, c.alto));
            EXIGE(mosaicosCompletos(c.ancho, c.alto) ==
                  ((c.ancho < 8 || c.alto < 8) ? 0 : int64_t{c.alto / 8} * (c.ancho / 8)));
            break;
        }
        default: fuzz::falla("un archivo legible dado por ilegible", __FILE__, __LINE__);
    }
    return 0;
}
