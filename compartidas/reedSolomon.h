#pragma once
// Reed-Solomon over GF(64): one tile's place is one symbol, so a codeword is at most
// 63 tiles. Generator roots alpha^0 .. alpha^(r-1), field polynomial x^6 + x + 1.
#include <array>
#include <cstdint>
#include <vector>

namespace teselas {

namespace gf64 {
uint8_t mul(uint8_t a, uint8_t b);
uint8_t inv(uint8_t a);
uint8_t pot(int32_t e);  // alpha^e, any e
}  // namespace gf64

inline constexpr int32_t kLargoMaximo = 63;

// g(x) = x^r + g[r-1] x^(r-1) + ... + g[0]; the coefficients below x^r, g[0] first.
std::vector<uint8_t> generador(int32_t r);

// Remainder of data(x) x^r modulo g(x), fed one data symbol at a time (the first
// data symbol is the highest power). The state is the parity: estado[0] is the
// coefficient of x^(r-1), the first parity symbol of the codeword.
class CodificadorRS {
public:
    explicit CodificadorRS(int32_t r);
    int32_t r() const { return r_; }
    // One step on one codeword's state (64 bytes, only the first r used).
    void paso(uint8_t* estado, uint8_t dato) const;
    // The same a whole vector at a time: `estado` has 128 bytes, the last 64 unused
    // (they are read, never changed).
    void pasoAncho(uint8_t* estado, uint8_t dato) const;
    // The parity of a whole data vector.
    std::vector<uint8_t> paridad(const std::vector<uint8_t>& datos) const;

private:
    int32_t r_;
    // Row f: f times the generator's coefficients in state order (g[r-1] first).
    std::vector<std::array<uint8_t, 64>> filas_;
    std::array<uint8_t, 64> mascara_{};  // 0xFF for the state bytes that shift in
};

// Corrects `v` (data then parity, n <= 63 symbols, r of them parity) in place.
// `borrados` holds the indexes of symbols known to be unreliable. Returns the number
// of symbols changed, or -1 when the errors are beyond what r parity symbols repair.
int32_t corrigeRS(std::vector<uint8_t>& v, int32_t r, const std::vector<int32_t>& borrados);

}  // namespace teselas
