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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    static fuzz::ArchivoEnMemoria archivo;
    const CabeceraBMP c = analizaCabecera(d, n);
    const CabeceraBMP f = prueba::cabeceraDe(archivo.con(d, n));
    EXIGE(c.estado == f.estado && c.ancho == f.ancho && c.alto == f.alto && c.deArribaAbajo == f.deArribaAbajo);

    const bool esBM = n >= 29 && d[0] == 'B' && d[1] == 'M';
    switch (c.estado) {
        case ErrorBitmap::NoEsBMP: EXIGE(!esBM); break;
        case ErrorBitmap::NoMonocromo: EXIGE(esBM && d[28] != 1); break;
        case ErrorBitmap::AnchoNoValido:
            EXIGE(esBM && d[28] == 1 && campo(d, 18) <= 0 && c.ancho == 0 && c.alto == 0);
            break;
        case ErrorBitmap::AltoCero:
            EXIGE(esBM && d[28] == 1 && campo(d, 18) > 0 && campo(d, 22) == 0 && c.ancho == 0 && c.alto == 0);
            break;
        case ErrorBitmap::DemasiadoGrande: {
            EXIGE(esBM && d[28] == 1 && campo(d, 18) > 0 && campo(d, 22) != 0 && c.ancho == 0 && c.alto == 0);
            const int64_t filas = campo(d, 22) < 0 ? -campo(d, 22) : campo(d, 22);
            EXIGE(static_cast<uint64_t>(filas) * static_cast<uint64_t>(columnasDeBytes(campo(d, 18))) >
                  kMaxBytesMatriz);
            break;
        }
        case ErrorBitmap::Ninguno: {
            EXIGE(esBM && d[28] == 1);
            EXIGE(c.ancho == campo(d, 18) && c.ancho > 0);
            EXIGE(c.alto == (campo(d, 22) < 0 ? -campo(d, 22) : campo(d, 22)) && c.alto > 0);
            EXIGE(c.deArribaAbajo == (campo(d, 22) < 0));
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
