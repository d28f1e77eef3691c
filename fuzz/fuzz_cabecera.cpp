// The header check over arbitrary bytes: from memory and from a file it must give
// the same verdict, and each verdict must follow from the bytes it looked at.
#include <cstddef>
#include <cstdint>

#include "bitmap/cabecera.h"
#include "bitmap/limites.h"
#include "bitmap/matriz.h"
#include "drivers/comprobaciones.h"
#include "fuzz/comun.h"

using namespace teselas;

namespace {

int32_t dimension(uint8_t b0, uint8_t b1, uint8_t b2) { return b0 + 256 * b1 + 65536 * b2; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    static fuzz::ArchivoEnMemoria archivo;
    const CabeceraBMP c = analizaCabecera(d, n);
    const CabeceraBMP f = leeCabecera(archivo.con(d, n));
    EXIGE(c.estado == f.estado && c.ancho == f.ancho && c.alto == f.alto);

    const bool esBM = n >= 29 && d[0] == 'B' && d[1] == 'M';
    switch (c.estado) {
        case EstadoCabecera::NoEsBMP:
            EXIGE(!esBM);
            break;
        case EstadoCabecera::NoMonocromo:
            EXIGE(esBM && d[28] != 1);
            break;
        case EstadoCabecera::DesbordeAncho:
            EXIGE(esBM && d[28] == 1 && d[19] >= 128 && c.ancho == 0 && c.alto == 0);
            break;
        case EstadoCabecera::DesbordeAlto:
            EXIGE(esBM && d[28] == 1 && d[19] < 128 && d[23] >= 128);
            EXIGE(c.ancho == dimension(d[18], d[19], d[20]) && c.alto == 0);
            break;
        case EstadoCabecera::Correcta: {
            EXIGE(esBM && d[28] == 1 && d[19] < 128 && d[23] < 128);
            EXIGE(c.ancho == dimension(d[18], d[19], d[20]));
            EXIGE(c.alto == dimension(d[22], d[23], d[24]));
            EXIGE(c.ancho >= 0 && c.ancho <= 16744447 && c.alto >= 0 && c.alto <= 16744447);
            EXIGE(longitudMaxima(c.ancho, c.alto) == int64_t{c.alto / 8} * (c.ancho / 8) - 1);
            const uint64_t bytes = static_cast<uint64_t>(c.alto) *
                                   static_cast<uint64_t>(columnasDeBytes(c.ancho));
            EXIGE(cabeEnMemoria(c.ancho, c.alto) == (bytes <= kMaxBytesMatriz));
            EXIGE(mosaicosCompletos(c.ancho, c.alto) ==
                  ((c.ancho < 8 || c.alto < 8) ? 0 : int64_t{c.alto / 8} * (c.ancho / 8)));
            break;
        }
        case EstadoCabecera::Ilegible:
            fuzz::falla("un archivo legible dado por ilegible", __FILE__, __LINE__);
    }
    return 0;
}
