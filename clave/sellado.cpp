/*
 * Seals and opens messages of values 0..62 with a passphrase. derivaLlaves turns the passphrase
 * and salt into 64 key bytes. Flujo turns the first 32 into stream values added mod 63, and
 * etiqueta turns the last 32 into an 8-digit tag over the salt digits and the cipher text. sella
 * and abre copy their input and call the in-place forms, and abreConDudas retries with doubtful
 * values swapped in. Every opening checks the tag before anything is deciphered.
 */
#include "clave/sellado.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "clave/valores.h"

namespace teselas {

namespace {

using u128 = unsigned __int128;

constexpr size_t kBytesLlave = 32;                        // stream key and tag key, each
constexpr uint64_t kModuloEtiqueta = 248155780267521ull;  // 63^8

// Both keys from one derivation: bytes 0-31 stream, 32-63 tag.
MemoriaSegura derivaLlaves(const Clave& clave, std::span<const uint8_t, kBytesSal> sal) {
    MemoriaSegura llaves(2 * kBytesLlave);
    // Argon2id with libsodium's interactive limits fills both keys in one call; any failure is
    // thrown as std::bad_alloc.
    if (crypto_pwhash(llaves.datos(), llaves.tamano(), clave.texto().data(), clave.longitud(), sal.data(),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::bad_alloc();
    return llaves;
}

// The key stream's bytes in order, those of 252 or more skipped, reduced mod 63.
class Flujo {
public:
    explicit Flujo(const uint8_t* llave) : llave_(llave), bloque_(kTamano) {}
    uint8_t siguiente() {
        for (;;) {
            if (posicion_ == kTamano) recarga();
            const uint8_t b = bloque_.datos()[posicion_++];
            // 252 is 4 × 63, so each value 0..62 comes from exactly four accepted byte values and
            // none is favoured; bytes 252..255 are dropped and the next byte is read.
            if (b < 252) return static_cast<uint8_t>(b % kNumValores);
        }
    }

private:
    static constexpr size_t kTamano = 4096;  // a multiple of XChaCha20's 64-byte block
    void recarga() {
        static const std::array<uint8_t, crypto_stream_xchacha20_NONCEBYTES> nonce{};
        std::memset(bloque_.datos(), 0, kTamano);
        // Zeroing and then XORing leaves the raw key stream. The counter advances by 4096 / 64 =
        // 64 blocks per reload, so reloads read consecutive parts of the stream that never
        // overlap. Because posicion_ starts at kTamano, the first siguiente loads block 0.
        crypto_stream_xchacha20_xor_ic(bloque_.datos(), bloque_.datos(), kTamano, nonce.data(), contador_, llave_);
        contador_ += kTamano / 64;
        posicion_ = 0;
    }
    const uint8_t* llave_;
    MemoriaSegura bloque_;
    size_t posicion_ = kTamano;
    uint64_t contador_ = 0;
};

std::array<uint8_t, kDigitosEtiqueta> etiqueta(const uint8_t* llave, std::span<const uint8_t> digitosSal,
                                               std::span<const uint8_t> cifrado) {
    crypto_generichash_state estado;
    crypto_generichash_init(&estado, llave, kBytesLlave, 32);
    crypto_generichash_update(&estado, digitosSal.data(), digitosSal.size());
    crypto_generichash_update(&estado, cifrado.data(), cifrado.size());
    std::array<uint8_t, 32> resumen;
    crypto_generichash_final(&estado, resumen.data(), resumen.size());
    sodium_memzero(&estado, sizeof estado);
    uint64_t x = 0;
    // The first 8 digest bytes are read big-endian, reduced mod 63^8 and written as 8 base-63
    // digits, most significant first.
    for (size_t i = 0; i < 8; ++i) x = x << 8 | resumen[i];
    x %= kModuloEtiqueta;
    std::array<uint8_t, kDigitosEtiqueta> digitos;
    for (size_t i = kDigitosEtiqueta; i-- > 0;) {
        digitos[i] = static_cast<uint8_t>(x % kNumValores);
        x /= kNumValores;
    }
    return digitos;
}

}  // namespace

void salDelSistema(std::span<uint8_t, kBytesSal> sal) {
    iniciaSodio();
    randombytes_buf(sal.data(), sal.size());
}

std::vector<uint8_t> digitosDeSal(std::span<const uint8_t, kBytesSal> sal) {
    u128 x = 0;
    // The 16 bytes fill the 128-bit integer big-endian. 22 base-63 digits are needed because 63^21
    // < 2^128 ≤ 63^22.
    for (uint8_t b : sal) x = x << 8 | b;
    std::vector<uint8_t> digitos(kDigitosSal);
    for (size_t i = kDigitosSal; i-- > 0;) {
        digitos[i] = static_cast<uint8_t>(x % kNumValores);
        x /= kNumValores;
    }
    return digitos;
}

std::optional<std::array<uint8_t, kBytesSal>> salDeDigitos(std::span<const uint8_t> digitos) {
    if (digitos.size() != kDigitosSal) return std::nullopt;
    const u128 maximo = ~u128{0};
    u128 x = 0;
    for (uint8_t d : digitos) {
        // The check keeps x * 63 + d within 128 bits, so digit strings worth 2^128 or more are
        // refused rather than wrapped.
        if (d >= kNumValores || x > (maximo - d) / kNumValores) return std::nullopt;
        x = x * kNumValores + d;
    }
    std::array<uint8_t, kBytesSal> sal;
    for (size_t i = kBytesSal; i-- > 0;) {
        sal[i] = static_cast<uint8_t>(x);
        x >>= 8;
    }
    return sal;
}

void sellaEnSitio(std::span<uint8_t> valores, const Clave& clave, const FuenteSal& fuente) {
    std::array<uint8_t, kBytesSal> sal;
    fuente(sal);
    const MemoriaSegura llaves = derivaLlaves(clave, sal);
    const std::vector<uint8_t> digitos = digitosDeSal(sal);
    std::copy(digitos.begin(), digitos.end(), valores.begin());
    const auto cifrado = valores.subspan(kDigitosSal, valores.size() - kSimbolosClave);
    Flujo flujo(llaves.datos());
    // Each plain value is reduced mod 63 and then the next stream value is added: 60 with stream
    // value 10 gives (60 + 10) mod 63 = 7.
    for (uint8_t& m : cifrado) m = static_cast<uint8_t>((m % kNumValores + flujo.siguiente()) % kNumValores);
    // The tag is taken after enciphering, over the salt digits and the finished cipher text.
    const auto t = etiqueta(llaves.datos() + kBytesLlave, valores.first(kDigitosSal), cifrado);
    std::copy(t.begin(), t.end(), valores.last(kDigitosEtiqueta).begin());
}

namespace {

constexpr size_t kMaxDudasSal = 2;     // 4 key derivations at most
constexpr size_t kMaxDudasResto = 10;  // 1024 tags for each

// The message's plain values once the tag matched.
std::vector<uint8_t> descifra(std::span<const uint8_t> cifrado, const MemoriaSegura& llaves) {
    std::vector<uint8_t> plano;
    plano.reserve(cifrado.size());
    Flujo flujo(llaves.datos());
    for (uint8_t c : cifrado)
        plano.push_back(static_cast<uint8_t>((c + kNumValores - flujo.siguiente()) % kNumValores));
    return plano;
}

}  // namespace

std::optional<std::vector<uint8_t>> abreConDudas(std::span<const uint8_t> leidos, std::span<const Duda> dudas,
                                                 const Clave& clave) {
    if (leidos.size() < kSimbolosClave) return std::nullopt;
    std::vector<uint8_t> valores(leidos.begin(), leidos.end());
    std::vector<Duda> enSal, resto;
    for (const Duda& d : dudas) {
        // Doubts that point past the values or offer a non-value are dropped. The rest are kept in
        // the order given until their list is full, so the last doubts are the ones lost.
        if (d.posicion >= valores.size() || d.otro >= kNumValores) continue;
        auto& lista = d.posicion < kDigitosSal ? enSal : resto;
        if (lista.size() < (d.posicion < kDigitosSal ? kMaxDudasSal : kMaxDudasResto)) lista.push_back(d);
    }
    const std::vector<uint8_t> original = valores;
    auto aplica = [&](const std::vector<Duda>& lista, uint32_t eleccion) {
        for (size_t i = 0; i < lista.size(); ++i)
            valores[lista[i].posicion] = (eleccion >> i) & 1 ? lista[i].otro : original[lista[i].posicion];
    };
    const std::span<const uint8_t> todo(valores);
    // Choice 0 in both loops leaves the values as read, so the plain open is tried first. Salt
    // choices form the outer loop because each one costs a key derivation.
    for (uint32_t s = 0; s < (1u << enSal.size()); ++s) {
        aplica(enSal, s);
        const auto sal = salDeDigitos(todo.first(kDigitosSal));
        if (!sal) continue;
        const MemoriaSegura llaves = derivaLlaves(clave, *sal);
        for (uint32_t r = 0; r < (1u << resto.size()); ++r) {
            aplica(resto, r);
            // A value still at 63 or more cannot be sealed output, so that combination is skipped.
            if (std::any_of(valores.begin(), valores.end(), [](uint8_t v) { return v >= kNumValores; })) continue;
            const auto cifrado = todo.subspan(kDigitosSal, todo.size() - kSimbolosClave);
            const auto t = etiqueta(llaves.datos() + kBytesLlave, todo.first(kDigitosSal), cifrado);
            if (sodium_memcmp(t.data(), todo.last(kDigitosEtiqueta).data(), kDigitosEtiqueta) == 0)
                return descifra(cifrado, llaves);
        }
    }
    return std::nullopt;
}

std::optional<std::span<uint8_t>> abreEnSitio(std::span<uint8_t> leidos, const Clave& clave) {
    if (leidos.size() < kSimbolosClave) return std::nullopt;
    // Any value of 63 or more rejects the whole message before the costly key derivation.
    if (std::any_of(leidos.begin(), leidos.end(), [](uint8_t v) { return v >= kNumValores; })) return std::nullopt;
    const auto digitosSal = leidos.first(kDigitosSal);
    const auto cifrado = leidos.subspan(kDigitosSal, leidos.size() - kSimbolosClave);
    const auto etiquetaLeida = leidos.last(kDigitosEtiqueta);
    const auto sal = salDeDigitos(digitosSal);
    if (!sal) return std::nullopt;

    const MemoriaSegura llaves = derivaLlaves(clave, *sal);
    const auto t = etiqueta(llaves.datos() + kBytesLlave, digitosSal, cifrado);
    if (sodium_memcmp(t.data(), etiquetaLeida.data(), kDigitosEtiqueta) != 0) return std::nullopt;

    Flujo flujo(llaves.datos());
    // The stream restarts at counter 0 exactly as when sealing, so each value is recovered in
    // place; the returned span points into `leidos`.
    for (uint8_t& c : cifrado) c = static_cast<uint8_t>((c + kNumValores - flujo.siguiente()) % kNumValores);
    return cifrado;
}

std::vector<uint8_t> sella(std::span<const uint8_t> plano, const Clave& clave, const FuenteSal& fuente) {
    std::vector<uint8_t> salida(kSimbolosClave + plano.size());
    std::copy(plano.begin(), plano.end(), salida.begin() + kDigitosSal);
    sellaEnSitio(salida, clave, fuente);
    return salida;
}

std::optional<std::vector<uint8_t>> abre(std::span<const uint8_t> leidos, const Clave& clave) {
    std::vector<uint8_t> copia(leidos.begin(), leidos.end());
    const auto plano = abreEnSitio(copia, clave);
    if (!plano) return std::nullopt;
    return std::vector<uint8_t>(plano->begin(), plano->end());
}

}  // namespace teselas
