#pragma once
// Mosaico: up to eight row bytes of one byte column, item 1 = lowest matrix row.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

// A tile's eight rows as one little-endian word: item 1 in the low byte. The walks
// keep a full tile in a register this way instead of going through memory.
inline uint64_t palabraDe(const Mosaico& m) {
    uint64_t v;
    std::memcpy(&v, m.filas.data(), 8);
    return v;
}

// One-bits of the first n rows of a tile word. Written portably; where the target has a
// popcount instruction the compiler turns this into it.
inline int unosDePalabra(uint64_t v, int32_t n) {
    if (n < 8) v &= (1ull << (8 * n)) - 1;  // the unused rows masked off
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

// 1 when the first n rows have at least as many one-bits as zero-bits.
inline int16_t colorDePalabra(uint64_t v, int32_t n) {
    const int unos = unosDePalabra(v, n);
    return unos >= 8 * n - unos ? 1 : 0;
}

// 1 when the tile has at least as many one-bits as zero-bits (all 8 bits of every item).
inline int16_t colorDominante(const Mosaico& mosaico) { return colorDePalabra(palabraDe(mosaico), mosaico.n); }

// The eight rows of a full tile from a column, `paso` bytes apart, gathered in a
// register (one word store later, so the word read after it is forwarded).
inline uint64_t leePalabra(const uint8_t* origen, size_t paso) {
    uint64_t palabra = 0;
    for (int32_t k = 0; k < 8; ++k) palabra |= static_cast<uint64_t>(origen[k * paso]) << (8 * k);
    return palabra;
}

// Writes a tile word back to eight rows of a column, straight from the register.
inline void escribePalabra(uint8_t* destino, size_t paso, uint64_t palabra) {
    for (int32_t k = 0; k < 8; ++k) destino[k * paso] = static_cast<uint8_t>(palabra >> (8 * k));
}

// Transposes eight words as an 8 x 8 byte matrix: from eight rows of eight byte
// columns to the eight tile words of those columns, and back (it is its own inverse).
// Three rounds of block swaps instead of 64 byte moves.
inline void traspone8x8(uint64_t (&w)[8]) {
    auto cambia = [](uint64_t& a, uint64_t& b, int s, uint64_t m) {
        const uint64_t t = ((a >> s) ^ b) & m;
        b ^= t;
        a ^= t << s;
    };
    for (int i = 0; i < 4; ++i) cambia(w[i], w[i + 4], 32, 0x00000000FFFFFFFFull);
    for (int i : {0, 1, 4, 5}) cambia(w[i], w[i + 2], 16, 0x0000FFFF0000FFFFull);
    for (int i : {0, 2, 4, 6}) cambia(w[i], w[i + 1], 8, 0x00FF00FF00FF00FFull);
}

std::string byteABinario(uint8_t valor);
uint8_t binarioAByte(const std::string& texto);

inline void vaciaMosaico(Mosaico& mosaico) { mosaico.n = 0; }

// Appends rows primeraFila .. primeraFila + 7 (fewer at the matrix end) of a column.
inline void cortaMosaico(const MatrizPixeles& matriz, int32_t primeraFila, int32_t columna, Mosaico& mosaico) {
    // Locals, not members, in the loop: byte stores may alias anything, so the
    // compiler would otherwise reload the matrix fields on every row.
    const int32_t cuantas = std::max(0, std::min(8, matriz.filas() - primeraFila));
    const int32_t base = mosaico.n;
    const size_t paso = static_cast<size_t>(matriz.columnas());
    const uint8_t* origen = cuantas && primeraFila < matriz.cerosDesde() ? matriz.fila(primeraFila) + columna : nullptr;
    uint8_t* destino = mosaico.filas.data() + base;
    if (primeraFila >= matriz.cerosDesde()) {
        // Known zeros: their pages are left untouched.
        std::memset(destino, 0, static_cast<size_t>(cuantas));
    } else if (cuantas == 8 && base == 0) {
        const uint64_t palabra = leePalabra(origen, paso);
        std::memcpy(destino, &palabra, 8);
    } else {
        for (int32_t k = 0; k < cuantas; ++k) destino[k] = origen[k * paso];
    }
    mosaico.n = base + cuantas;
}

// Writes item k to row primeraFila + k - 1 of the column; an access outside the
// matrix throws std::out_of_range and writes nothing.
inline void guardaMosaico(int32_t primeraFila, int32_t columna, MatrizPixeles& matriz, const Mosaico& mosaico) {
    if (primeraFila < 0 || columna < 0 || columna >= matriz.columnas() || primeraFila + mosaico.n > matriz.filas())
        throw std::out_of_range("guardaMosaico: fuera de la matriz");
    const int32_t n = mosaico.n;
    const size_t paso = static_cast<size_t>(matriz.columnas());
    if (n == 0) return;
    uint8_t* destino = matriz.fila(primeraFila) + columna;
    const uint8_t* filas = mosaico.filas.data();
    if (n == 8) {
        escribePalabra(destino, paso, palabraDe(mosaico));
    } else {
        for (int32_t k = 0; k < n; ++k) destino[k * paso] = filas[k];
    }
}

}  // namespace teselas
