/*
 * Builds GF(64) arithmetic from log and exp tables, the Reed-Solomon generator polynomial, a
 * table-driven encoder and an errata decoder. The encoder precomputes, for each of the 64 feedback
 * values, the generator's coefficients scaled by it, so one data symbol costs one table row plus a
 * shift-and-xor of the parity state. The decoder runs syndromes, an erasure locator extended by
 * Berlekamp-Massey, a root search over every position and Forney's values, then checks the
 * syndromes again.
 */
#include "compartidas/reedSolomon.h"

#include <algorithm>
#include <cstring>

namespace teselas {

namespace {

struct Tablas {
    // Each power is stored twice, so mul can index log a + log b (at most 124) without a modulo.
    std::array<uint8_t, 126> exp{};
    std::array<int32_t, 64> log{};
    Tablas() {
        uint32_t x = 1;
        for (int32_t i = 0; i < 63; ++i) {
            exp[i] = exp[i + 63] = static_cast<uint8_t>(x);
            log[x] = i;
            x <<= 1;
            // Example: x = 32 (alpha^5) shifts to 64, and the xor gives 3, so alpha^6 = alpha + 1.
            if (x & 64) x ^= 0x43;  // x^6 + x + 1
        }
        // Zero has no logarithm; mul and inv test for zero before using the table.
        log[0] = -1;
    }
};

const Tablas& tablas() {
    // A function-local static is built once, on first use, and its initialisation is thread-safe.
    static const Tablas t;
    return t;
}

// Polynomials with the constant term first.
using Poli = std::vector<uint8_t>;

uint8_t evalua(const Poli& p, uint8_t x) {
    uint8_t y = 0;
    // Horner's rule, from the highest coefficient down.
    for (size_t i = p.size(); i-- > 0;) y = static_cast<uint8_t>(gf64::mul(y, x) ^ p[i]);
    return y;
}

}  // namespace

namespace gf64 {

uint8_t mul(uint8_t a, uint8_t b) {
    if (a == 0 || b == 0) return 0;
    const Tablas& t = tablas();
    return t.exp[t.log[a] + t.log[b]];
}

uint8_t inv(uint8_t a) {
    const Tablas& t = tablas();
    // Example: a = alpha^5 gives exp[58]; a = 1 gives (63 - 0) % 63 = 0, so 1.
    return a == 0 ? 0 : t.exp[(63 - t.log[a]) % 63];
}

uint8_t pot(int32_t e) {
    e %= 63;
    // C++ % keeps the sign, so e = -1 stays -1 and becomes 62 here.
    if (e < 0) e += 63;
    return tablas().exp[e];
}

}  // namespace gf64

std::vector<uint8_t> generador(int32_t r) {
    Poli g{1};
    for (int32_t i = 0; i < r; ++i) {
        // g *= (x + alpha^i)
        Poli h(g.size() + 1, 0);
        const uint8_t a = gf64::pot(i);
        for (size_t j = 0; j < g.size(); ++j) {
            h[j + 1] ^= g[j];
            h[j] ^= gf64::mul(g[j], a);
        }
        g = std::move(h);
    }
    // For r = 0, g is {1} and ends up empty.
    g.pop_back();  // the leading 1
    return g;
}

CodificadorRS::CodificadorRS(int32_t r) : r_(r), filas_(64) {
    // Only the first r-1 state bytes take a shifted value; the last one is replaced outright.
    for (int32_t j = 0; j + 1 < r; ++j) mascara_[static_cast<size_t>(j)] = 0xFF;
    const Poli g = generador(r);
    for (int32_t f = 0; f < 64; ++f)
        for (int32_t j = 0; j < r; ++j)
            filas_[f][j] = gf64::mul(static_cast<uint8_t>(f), g[static_cast<size_t>(r - 1 - j)]);
}

void CodificadorRS::paso(uint8_t* s, uint8_t dato) const {
    if (r_ == 0) return;
    // The feedback is the incoming symbol xor the outgoing top parity symbol.
    const auto& fila = filas_[(dato ^ s[0]) & 63];
    for (int32_t j = 0; j + 1 < r_; ++j) s[j] = static_cast<uint8_t>(s[j + 1] ^ fila[j]);
    s[r_ - 1] = fila[r_ - 1];
}

namespace {

// The shift-and-add of one step on a vector of `kAncho` state bytes.
template <size_t kAncho>
void pasoVector(uint8_t* s, const uint8_t* mascara, const uint8_t* fila) {
    typedef uint8_t V __attribute__((vector_size(kAncho)));
    V siguiente, m, f;
    // For kAncho = 64 this reads s[1] through s[64], past the first 64 state bytes.
    std::memcpy(&siguiente, s + 1, kAncho);
    std::memcpy(&m, mascara, kAncho);
    std::memcpy(&f, fila, kAncho);
    // Bytes from r-1 on are masked to zero and take the row's value, which is zero past r-1, so
    // the unused state stays zero.
    const V nuevo = (siguiente & m) ^ f;
    std::memcpy(s, &nuevo, kAncho);
}

}  // namespace

void CodificadorRS::pasoAncho(uint8_t* s, uint8_t dato) const {
    if (r_ == 0) return;
    const uint8_t* fila = filas_[(dato ^ s[0]) & 63].data();
    // Half a picture's message leaves about 31 parity symbols: half the vector.
    if (r_ <= 32) pasoVector<32>(s, mascara_.data(), fila);
    else pasoVector<64>(s, mascara_.data(), fila);
}

std::vector<uint8_t> CodificadorRS::paridad(const std::vector<uint8_t>& datos) const {
    std::array<uint8_t, 64> s{};
    for (const uint8_t d : datos) paso(s.data(), d);
    return {s.begin(), s.begin() + r_};
}

int32_t corrigeRS(std::vector<uint8_t>& v, int32_t r, const std::vector<int32_t>& borrados) {
    const auto n = static_cast<int32_t>(v.size());
    // With no parity nothing can be checked, so 0 is returned rather than -1.
    if (n > kLargoMaximo || r <= 0) return r <= 0 ? 0 : -1;
    // Symbol i stands for the power n-1-i: its locator is alpha^(n-1-i).
    auto localizador = [&](int32_t i) { return gf64::pot(n - 1 - i); };
    // S_j = v(alpha^j), the highest power first.
    auto sindromes = [&] {
        Poli s(static_cast<size_t>(r), 0);
        for (int32_t j = 0; j < r; ++j)
            for (int32_t i = 0; i < n; ++i)
                s[static_cast<size_t>(j)] = static_cast<uint8_t>(gf64::mul(s[static_cast<size_t>(j)], gf64::pot(j)) ^
                                                                 v[static_cast<size_t>(i)]);
        return s;
    };
    auto nulo = [](const Poli& p) { return std::all_of(p.begin(), p.end(), [](uint8_t c) { return c == 0; }); };
    const Poli s = sindromes();
    if (nulo(s)) return 0;
    const auto rho = static_cast<int32_t>(borrados.size());
    // Each erasure uses up one parity symbol.
    if (rho > r) return -1;
    // Erasure locator, then Berlekamp-Massey from it: the errata locator.
    Poli lambda{1};
    // Lambda is multiplied by (1 + X_i x) for each erased position's locator X_i.
    for (const int32_t i : borrados) {
        const uint8_t x = localizador(i);
        Poli h(lambda.size() + 1, 0);
        for (size_t j = 0; j < lambda.size(); ++j) {
            h[j] ^= lambda[j];
            h[j + 1] ^= gf64::mul(lambda[j], x);
        }
        lambda = std::move(h);
    }
    Poli b = lambda;
    int32_t l = rho;
    // The first rho syndromes are already accounted for by the erasure locator.
    for (int32_t k = rho; k < r; ++k) {
        uint8_t delta = 0;
        for (size_t j = 0; j < lambda.size() && static_cast<int32_t>(j) <= k; ++j)
            delta ^= gf64::mul(lambda[j], s[static_cast<size_t>(k) - j]);
        // B is shifted by x on every step, even when the discrepancy is zero.
        b.insert(b.begin(), 0);  // x * B
        if (delta == 0) continue;
        Poli t(std::max(lambda.size(), b.size()), 0);
        for (size_t j = 0; j < lambda.size(); ++j) t[j] ^= lambda[j];
        for (size_t j = 0; j < b.size(); ++j) t[j] ^= gf64::mul(delta, b[j]);
        // The length-change test with erasures: 2L <= k + rho.
        if (2 * l <= k + rho) {
            const uint8_t inverso = gf64::inv(delta);
            b = lambda;
            for (auto& c : b) c = gf64::mul(c, inverso);
            l = k + 1 + rho - l;
        }
        lambda = std::move(t);
    }
    while (lambda.size() > 1 && lambda.back() == 0) lambda.pop_back();
    const auto grado = static_cast<int32_t>(lambda.size()) - 1;
    // Each unknown error costs two parity symbols and each erasure one; past r the locator cannot
    // be trusted.
    if (2 * (grado - rho) + rho > r) return -1;
    // Its roots are the inverse locators of the symbols in error.
    std::vector<int32_t> posiciones;
    for (int32_t i = 0; i < n; ++i)
        if (evalua(lambda, gf64::inv(localizador(i))) == 0) posiciones.push_back(i);
    // A locator whose roots are fewer than its degree does not come from correctable errata.
    if (static_cast<int32_t>(posiciones.size()) != grado) return -1;
    // Forney: Omega = S Lambda mod x^r; the value at X is X Omega(1/X) / Lambda'(1/X).
    Poli omega(static_cast<size_t>(r), 0);
    for (size_t i = 0; i < lambda.size(); ++i)
        for (size_t j = 0; i + j < static_cast<size_t>(r) && j < s.size(); ++j)
            omega[i + j] ^= gf64::mul(lambda[i], s[j]);
    // In characteristic 2 the even terms of the derivative vanish, so only odd coefficients
    // survive, each moved down one power.
    Poli derivada(lambda.size() > 1 ? lambda.size() - 1 : 1, 0);
    for (size_t i = 1; i < lambda.size(); i += 2) derivada[i - 1] = lambda[i];
    int32_t cambiados = 0;
    for (const int32_t i : posiciones) {
        const uint8_t x = localizador(i);
        const uint8_t xi = gf64::inv(x);
        const uint8_t den = evalua(derivada, xi);
        if (den == 0) return -1;
        const uint8_t valor = gf64::mul(gf64::mul(x, evalua(omega, xi)), gf64::inv(den));
        if (valor & ~63) return -1;
        // An erased symbol that was already right gets a zero value and is not counted.
        if (valor != 0) ++cambiados;
        v[static_cast<size_t>(i)] ^= valor;
    }
    // A miscorrection beyond the code's reach leaves a nonzero syndrome.
    return nulo(sindromes()) ? cambiados : -1;
}

}  // namespace teselas
