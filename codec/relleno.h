#pragma once
// Filling a tile that carries no character with a random odd pixel.
#include <cstdint>
#include <cstring>
#include <ctime>
#include <type_traits>

#include "codec/mosaico.h"
#include "codec/simbolo.h"

namespace teselas {

// Uniform values in [0, 1). `remueve` is called at the start of every fill.
class FuenteAleatoria {
public:
    virtual ~FuenteAleatoria() = default;
    virtual void remueve() {}
    virtual double siguiente() = 0;
};

// Deterministic source for tests and reproducible output (no clock).
class FuenteSemilla : public FuenteAleatoria {
public:
    explicit FuenteSemilla(uint64_t semilla) : estado_(semilla) {}
    double siguiente() final { return static_cast<double>(siguienteBits() >> 11) * 0x1.0p-53; }
    uint64_t siguienteBits() {
        // splitmix64: small state, good spread, cheap enough to call per tile.
        uint64_t z = (estado_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

protected:
    uint64_t estado_;
};

// The program's default source: every call to remueve() stirs the clock into the
// state without restarting the sequence. Its sequence is never replayed, so it need
// not match FuenteSemilla's: a multiply-add step per draw, with the clock added in,
// keeps the chain from one tile to the next short.
class FuenteReloj final : public FuenteAleatoria {
public:
    FuenteReloj();
    void remueve() override {
        // Added in, not reset to: draws within the same clock tick still differ.
        estado_ += reloj();
    }
    double siguiente() override { return static_cast<double>(siguienteBits() >> 11) * 0x1.0p-53; }
    uint64_t siguienteBits() {
        estado_ = estado_ * 0x5851F42D4C957F2Dull + 0x14057B7EF767814Full;
        // The step's low bits are weak; the high half folded in spreads them.
        const uint64_t z = estado_ ^ (estado_ >> 29);
        return z * 0xBF58476D1CE4E5B9ull;
    }

private:
    static uint64_t reloj() {
        // The coarse clock: measured here the cheapest to read (a few nanoseconds,
        // against about three times that for the processor's cycle counter and six
        // for the fine clock), and it is read once per tile.
        timespec t{};
        clock_gettime(CLOCK_REALTIME_COARSE, &t);
        return static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec);
    }

    uint64_t estado_;
};

// The source the program uses by default (one per process).
FuenteAleatoria& fuentePorDefecto();

// Colour the filler gives a tile of this shape (the bits beyond the image balanced).
int16_t colorRelleno(const Mosaico& mosaico, int32_t alto, int32_t ancho);

// The word of a filled tile: from the first n rows of `filas`, background + one odd
// pixel at a random place of its alto x ancho area (rows past `alto` are not part of it).
template <class Fuente>
inline uint64_t rellenaPalabra(uint64_t filas, int32_t n, int32_t alto, int32_t ancho, Fuente& fuente) {
    fuente.remueve();
    int16_t color;
    if (ancho >= 8) {
        color = colorDePalabra(filas, n);
    } else {
        Mosaico mosaico;
        std::memcpy(mosaico.filas.data(), &filas, 8);
        mosaico.n = n;
        color = colorRelleno(mosaico, alto, ancho);
    }
    // A place 1..8 from a uniform r: int(8 r + 1). For our own generator that is the
    // top three bits of the next word, without going through a double.
    auto sorteo = [&] {
        if constexpr (requires { fuente.siguienteBits(); })
            return static_cast<int32_t>(fuente.siguienteBits() >> 61) + 1;
        else return static_cast<int32_t>(8.0 * fuente.siguiente() + 1.0);
    };
    int32_t fila, columna;
    if constexpr (std::is_same_v<Fuente, FuenteReloj>) {
        // Its sequence is never replayed, so one word gives both places.
        const uint64_t bits = fuente.siguienteBits();
        fila = static_cast<int32_t>(bits >> 61) + 1;
        columna = static_cast<int32_t>((bits >> 58) & 7) + 1;
    } else {
        fila = sorteo();
        columna = sorteo();
    }
    while (fila > alto) fila = sorteo();
    while (columna > ancho) columna = sorteo();
    return palabraSimbolo(static_cast<uint8_t>((fila - 1) * 8 + (columna - 1)), ancho, color);
}

// Rewrites the tile as background + one odd pixel at a random place of its real area.
// The template lets the walks call a concrete source without a virtual call per draw.
template <class Fuente>
void rellenaMosaicoCon(Mosaico& mosaico, int32_t alto, int32_t ancho, Fuente& fuente) {
    const uint64_t palabra = rellenaPalabra(palabraDe(mosaico), mosaico.n, alto, ancho, fuente);
    std::memcpy(mosaico.filas.data(), &palabra, 8);
    mosaico.n = alto;
}

inline void rellenaMosaico(Mosaico& mosaico, int32_t alto, int32_t ancho, FuenteAleatoria& fuente) {
    rellenaMosaicoCon(mosaico, alto, ancho, fuente);
}

}  // namespace teselas
