// The check and repair data read back from a damaged, turned, cut picture: whatever
// the input does to the tiles, a reading is never confirmed with another message,
// and nothing crashes. The input chooses the size, the message, the orientation and
// which tiles change.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bitmap/matriz.h"
#include "codec/alfabeto.h"
#include "compartidas/malla.h"
#include "compartidas/verificacion.h"
#include "drivers/codificacion.h"

using namespace teselas;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
    if (n < 6) return 0;
    const int32_t ancho = 8 * (2 + d[0] % 40), alto = 8 * (2 + d[1] % 30);
    const int64_t total = int64_t{ancho / 8} * (alto / 8);
    const auto largo = static_cast<size_t>(d[2] % std::max<int64_t>(1, total / 2)) + 1;
    const int32_t orientacion = d[3] % kOrientaciones;
    size_t i = 4;
    Mensaje::Lugares lugares;
    for (size_t k = 0; k < largo; ++k) {
        uint8_t l = i < n ? d[i++] % 64 : 0;
        if (l == kLugarTerminador) l = 0;
        lugares.push_back(l);
    }
    const Mensaje mensaje(std::move(lugares));
    MatrizPixeles base(alto, ancho / 8), salida(alto, ancho / 8);
    FuenteSemilla fuente(d[1] * 257u + d[0]);
    auto bloque = bloqueParaMensaje(ancho, alto, mensaje, false, fuente);
    codificaMatriz(base, salida, ancho, alto, mensaje, {}, fuente, bloque ? &*bloque : nullptr);
    MallaLeida m = mallaDeMatriz(salida, ancho, alto);
    // The rest: pairs of (tile, change): a new place, a doubtful or a missing tile.
    for (; i + 2 < n; i += 3) {
        const size_t t = (d[i] * 256u + d[i + 1]) % m.lugar.size();
        const uint8_t c = d[i + 2];
        if (c < 64) m.lugar[t] = c;
        else if (c < 128) m.estado[t] = MallaLeida::kDudosa;
        else if (c < 192) m.estado[t] = MallaLeida::kAusente;
        else m.segundo[t] = c % 64;
    }
    const auto v = verificaMalla(m, orientacion);
    if (v && v->confirmada && v->lugares != std::string(mensaje.lugares().begin(), mensaje.lugares().end()))
        __builtin_trap();
    return 0;
}
