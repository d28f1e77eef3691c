#pragma once
// The symbols a passphrase works on: the table's characters other than the
// terminator, numbered 0..62 in table order.
#include <cstdint>

namespace teselas {

inline constexpr int kNumValores = 63;

// Value of a table character other than "#" (exactly as in the table, not folded), or -1.
int valorDeCaracter(char32_t caracter);
// Character of a value 0..62.
char32_t caracterDeValor(uint8_t valor);

// The same numbering from a table place (0..63, not the terminator's) and back:
// the places after the terminator's move down by one.
int valorDeLugar(uint8_t lugar);  // -1 for the terminator's place or one outside the table
uint8_t lugarDeValor(uint8_t valor);

}  // namespace teselas
