#include "bitmap/cabecera.h"

#include "bitmap/bytes.h"
#include "bitmap/entrada.h"
#include "bitmap/limites.h"

namespace teselas {

namespace {

// BMP fields are signed 32-bit little-endian numbers.
int32_t s32(const uint8_t* p) { return static_cast<int32_t>(le32(p)); }

}  // namespace

CabeceraBMP analizaCabecera(const uint8_t* d, size_t n) {
    CabeceraBMP c;
    // The offset is the pixel rows' place in any file that holds it, even one that is
    // refused: the matrix reader's contract is the rows from there.
    if (n >= 14) c.desplazamiento = s32(d + 10);
    if (n >= 18) c.tamanoInfo = s32(d + 14);
    if (n < kBytesCabecera || d[0] != 0x42 || d[1] != 0x4D) {
        c.estado = ErrorBitmap::NoEsBMP;
        return c;
    }
    uint8_t bits = 0;
    if (c.esOS2()) {
        // Unsigned 16-bit sizes: its rows are always stored bottom row first.
        c.anchoCampo = le16(d + 18);
        c.altoCampo = le16(d + 20);
        bits = d[24];
    } else {
        c.anchoCampo = s32(d + 18);
        const int64_t campoAlto = s32(d + 22);
        c.altoCampo = campoAlto < 0 ? -campoAlto : campoAlto;
        c.deArribaAbajo = campoAlto < 0;
        bits = d[28];
    }
    if (bits != 1) c.estado = ErrorBitmap::NoMonocromo;
    else if (c.anchoCampo <= 0) c.estado = ErrorBitmap::AnchoNoValido;
    else if (c.altoCampo == 0) c.estado = ErrorBitmap::AltoCero;
    else if (!cabeEnMemoria(c.anchoCampo, c.altoCampo)) c.estado = ErrorBitmap::DemasiadoGrande;
    else {
        c.estado = ErrorBitmap::Ninguno;
        c.ancho = static_cast<int32_t>(c.anchoCampo);
        c.alto = static_cast<int32_t>(c.altoCampo);
    }
    return c;
}

CabeceraBMP leeCabecera(ArchivoEntrada& entrada) {
    uint8_t bytes[kBytesCabecera] = {};
    const int64_t n = entrada.lee(0, bytes, sizeof bytes);
    if (n < 0) return {};
    return analizaCabecera(bytes, static_cast<size_t>(n));
}

int64_t longitudMaxima(int64_t ancho, int64_t alto) { return (alto / 8) * (ancho / 8) - 1; }

}  // namespace teselas
