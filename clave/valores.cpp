/*
 * Builds, once, the two lookup tables between table characters and values 0..62, skipping the
 * terminator. Table places map to values by closing the gap the terminator leaves.
 */
#include "clave/valores.h"

#include <array>

#include "codec/alfabeto.h"

namespace teselas {

namespace {

struct Tablas {
    std::array<char32_t, kNumValores> caracter{};
    std::array<int8_t, 256> valor{};
    Tablas() {
        valor.fill(-1);
        int v = 0;
        for (char32_t c : Alfabeto) {
            if (c == kTerminador) continue;
            caracter[v] = c;
            valor[c] = static_cast<int8_t>(v);
            ++v;
        }
    }
};

const Tablas& tablas() {
    static const Tablas t;
    return t;
}

}  // namespace

int valorDeCaracter(char32_t caracter) { return caracter < 256 ? tablas().valor[caracter] : -1; }

char32_t caracterDeValor(uint8_t valor) { return tablas().caracter[valor % kNumValores]; }

int valorDeLugar(uint8_t lugar) {
    if (lugar == kLugarTerminador || lugar >= Alfabeto.size()) return -1;
    // Places before the terminator keep their number and later ones drop by one: place
    // kLugarTerminador + 1 has value kLugarTerminador.
    return lugar < kLugarTerminador ? lugar : lugar - 1;
}

uint8_t lugarDeValor(uint8_t valor) {
    valor %= kNumValores;
    return valor < kLugarTerminador ? valor : static_cast<uint8_t>(valor + 1);
}

}  // namespace teselas
