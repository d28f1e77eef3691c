#pragma once
// The 64 hideable characters and the place of each one's odd pixel in a tile.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/mensaje.h"

namespace teselas {

struct CodigoSimbolo {
    int32_t fila = 0;     // 1..8, tile item (row) of the odd pixel; 0 = no code yet
    int32_t columna = 0;  // 1..8, bit column, 1 = most significant bit
};

inline constexpr char32_t kTerminador = U'#';

// Table order: fila ascending, then columna ascending.
extern const std::array<char32_t, 64> Alfabeto;

// Folds a character to the table's form: A-Z and Ñ to lower case, and the
// vowels with an accent, grave, circumflex or diaeresis (either case) to the
// plain vowel; everything else unchanged. The only folding rule of the program.
char32_t minuscula(char32_t c);

// Place (0..63) of a character in the table, lower-cased first; kFueraDeTabla
// when it is not there.
uint8_t lugarDe(char32_t caracter);

// The places of CR, LF and the terminator.
inline constexpr uint8_t kLugarCR = 62, kLugarLF = 63, kLugarTerminador = 54;

// Sets fila/columna to the code of `caracter`; leaves them untouched when the
// character is outside the table.
void codigo_Estatico(int32_t& fila, int32_t& columna, char32_t caracter);

// The character of a pair, or the empty string when the pair is outside 1..8.
std::u32string decodigo_Estatico(int32_t fila, int32_t columna);

// The characters of a run of places (each below 64), as decode gives them.
std::u32string textoDeLugares(std::string_view lugares);

// True when the message may be encoded: non-empty, only table characters other
// than "#", LF only right after CR, no CR at the very end.
bool verificaMensaje(const Mensaje& cad2);

// Index of the first place that makes verificaMensaje refuse a non-empty message
// (one place per character of the text it was built from), or kTodoCodificable.
inline constexpr size_t kTodoCodificable = std::u32string::npos;
size_t primerNoCodificable(const Mensaje& cad2);

}  // namespace teselas
