#pragma once
// Mosaico: up to eight row bytes of one byte column, item 1 = lowest matrix row.
#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "bitmap/matriz.h"

namespace teselas {

struct Mosaico {
    std::array<uint8_t, 8> filas{};
    int32_t n = 0;

    void agrega(uint8_t valor) { filas[n++] = valor; }  // n < 8 is the caller's duty
    int32_t tamano() const { return n; }
    uint8_t item(int32_t k) const { return filas[k - 1]; }  // k counted from 1
    bool operator==(const Mosaico& o) const;
};

// Number of one-bits of all items (portable: no popcount instruction assumed).
inline int unosDe(const Mosaico& m) {
    // The eight rows as one little-endian word, the unused ones masked off.
    uint64_t v;
    std::memcpy(&v, m.filas.data(), 8);
    if (m.n < 8) v &= (1ull << (8 * m.n)) - 1;
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

// 1 when the tile has at least as many one-bits as zero-bits (all 8 bits of every item).
inline int16_t colorDominante(const Mosaico& mosaico) {
    const int unos = unosDe(mosaico);
    return unos >= 8 * mosaico.n - unos ? 1 : 0;
}

std::string byteABinario(uint8_t valor);
uint8_t binarioAByte(const std::string& texto);

inline void vaciaMosaico(Mosaico& mosaico) { mosaico.n = 0; }

// Appends rows primeraFila .. primeraFila + 7 (fewer at the matrix end) of a column.
inline void cortaMosaico(const MatrizPixeles& matriz, int32_t primeraFila, int32_t columna,
                         Mosaico& mosaico) {
    // Locals, not members, in the loop: byte stores may alias anything, so the
    // compiler would otherwise reload the matrix fields on every row.
    const int32_t cuantas = std::max(0, std::min(8, matriz.filas() - primeraFila));
    const int32_t base = mosaico.n;
    const size_t paso = static_cast<size_t>(matriz.columnas());
    const uint8_t* origen = cuantas ? matriz.fila(primeraFila) + columna : nullptr;
    uint8_t* destino = mosaico.filas.data() + base;
    if (cuantas == 8 && base == 0) {
        // Gathered in a register and stored at once, so that the word read that
        // follows (colorDominante) is forwarded from one store, not eight.
        uint64_t palabra = 0;
        for (int32_t k = 0; k < 8; ++k) palabra |= static_cast<uint64_t>(origen[k * paso]) << (8 * k);
        std::memcpy(destino, &palabra, 8);
    } else {
        for (int32_t k = 0; k < cuantas; ++k) destino[k] = origen[k * paso];
    }
    mosaico.n = base + cuantas;
}

// Writes item k to row primeraFila + k - 1 of the column; an access outside the
// matrix throws std::out_of_range and writes nothing.
inline void guardaMosaico(int32_t primeraFila, int32_t columna, MatrizPixeles& matriz,
                          const Mosaico& mosaico) {
    if (primeraFila < 0 || columna < 0 || columna >= matriz.columnas() ||
        primeraFila + mosaico.n > matriz.filas())
        throw std::out_of_range("guardaMosaico: fuera de la matriz");
    const int32_t n = mosaico.n;
    const size_t paso = static_cast<size_t>(matriz.columnas());
    if (n == 0) return;
    uint8_t* destino = matriz.fila(primeraFila) + columna;
    const uint8_t* filas = mosaico.filas.data();
    if (n == 8) {
        for (int32_t k = 0; k < 8; ++k) destino[k * paso] = filas[k];  // unrolled
    } else {
        for (int32_t k = 0; k < n; ++k) destino[k * paso] = filas[k];
    }
}

}  // namespace teselas
