#pragma once
// A message sealed with a passphrase, on symbol values 0..62:
//   salt (22 base-63 digits) + enciphered message + tag (8 digits).
// Key: Argon2id over the passphrase and the 16 salt bytes; cipher: XChaCha20 key
// stream added mod 63; tag: keyed BLAKE2b over the salt digits and the cipher text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "clave/secretos.h"

namespace teselas {

inline constexpr size_t kBytesSal = 16;
inline constexpr size_t kDigitosSal = 22;
inline constexpr size_t kDigitosEtiqueta = 8;
// Symbols a passphrase adds to a message.
inline constexpr size_t kSimbolosClave = kDigitosSal + kDigitosEtiqueta;

// Fills the salt; the program uses the system's secure source, tests a fixed one.
using FuenteSal = std::function<void(std::span<uint8_t, kBytesSal>)>;
void salDelSistema(std::span<uint8_t, kBytesSal> sal);

// The same two steps where the values are, for a message of millions of symbols:
// `valores` holds the plain values at [kDigitosSal, size - kDigitosEtiqueta) and
// gets the salt digits in front, the tag behind and the values in between
// enciphered. Throws std::bad_alloc as sella does.
void sellaEnSitio(std::span<uint8_t> valores, const Clave& clave, const FuenteSal& sal = salDelSistema);
// `leidos` opened in place: the plain values, a part of it, or nothing as abre says.
std::optional<std::span<uint8_t>> abreEnSitio(std::span<uint8_t> leidos, const Clave& clave);

// Plain values -> the values to hide. Throws std::bad_alloc when the key derivation
// cannot get its memory.
std::vector<uint8_t> sella(std::span<const uint8_t> plano, const Clave& clave, const FuenteSal& sal = salDelSistema);

// The values read -> the plain values, or nothing when the passphrase is wrong or the
// values are damaged (too few, salt out of range, tag not matching). The tag is
// checked before anything is deciphered.
std::optional<std::vector<uint8_t>> abre(std::span<const uint8_t> leidos, const Clave& clave);

// A value read with doubt, and the value it may be instead.
struct Duda {
    size_t posicion;
    uint8_t otro;
};

// abre, and when that fails, the same with some of `dudas` (the likeliest first)
// taking their other value: the salt derived again for at most four choices of its
// doubtful digits, and at most 4096 tags checked in all.
std::optional<std::vector<uint8_t>> abreConDudas(std::span<const uint8_t> leidos, std::span<const Duda> dudas,
                                                 const Clave& clave);

// The salt's 16 bytes (big-endian) as 22 digits, and back; nothing when the digits
// are 2^128 or more (or one is not a value).
std::vector<uint8_t> digitosDeSal(std::span<const uint8_t, kBytesSal> sal);
std::optional<std::array<uint8_t, kBytesSal>> salDeDigitos(std::span<const uint8_t> digitos);

}  // namespace teselas
