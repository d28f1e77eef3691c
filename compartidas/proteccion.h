#pragma once
// The check and repair data an encoded picture carries in the tiles after the
// terminator: a header repeated in a few copies (salt, length, sealing, the picture's
// size, a check over salt and message) and Reed-Solomon parity, interleaved over the
// whole picture. Every tile of it is one place like any filler tile; the message and
// the terminator are where they always were.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace teselas {

inline constexpr int32_t kLargoFicha = 28;  // tiles of one header copy
inline constexpr int32_t kCopiasMaximas = 8;
inline constexpr int32_t kVersionProteccion = 1;

// What a header copy says.
struct Ficha {
    uint32_t sal = 0;  // 24 random bits
    bool sellado = false;
    int64_t largo = 0;  // symbols before the terminator
    int32_t ancho = 0;  // the encoded picture, in pixels
    int32_t alto = 0;
    int32_t copia = 0;
    uint32_t comprobacion = 0;  // CRC-32 over the salt's four symbols and the message
    bool operator==(const Ficha&) const = default;
};

// The symbols of copy `ficha.copia`, each copy under a mask of its own, so that a
// misread that a resample makes of one value at one place does not hit every copy alike.
std::array<uint8_t, kLargoFicha> simbolosDeFicha(const Ficha& ficha);
// Takes copy `copia`'s mask off (or puts it on: it is its own inverse). The functions
// below read symbols with the mask already off.
void quitaMascara(uint8_t* simbolos, int32_t copia);
// Whether the first five symbols can start a copy (the version symbol, unwhitened
// with the salt they carry): what turns away almost every stretch of tiles at once.
bool puedeSerFicha(const uint8_t* simbolos);
// Whether copy `copia` can start with these five symbols and have `numero` as its
// copy's number symbol (symbol 16), all with the mask off: the version and the number
// turn away all but one stretch in two thousand.
bool puedeSerCopia(const uint8_t* cabeza, uint8_t numero, int32_t copia);
// The copy's own check and its fields' ranges must hold.
std::optional<Ficha> fichaDeSimbolos(const uint8_t* simbolos);
// The same for copy `copia` only: its number is looked at before the costly check.
std::optional<Ficha> fichaDeCopia(const uint8_t* simbolos, int32_t copia);
// The fields as they read, in range, the copy's own check not looked at: a copy with
// a misread tile still tells where the other copies lie.
std::optional<Ficha> fichaSinComprobar(const uint8_t* simbolos);

// CRC-32 over the salt's four symbols and the message's places.
uint32_t comprobacionDe(uint32_t sal, std::string_view lugares);
// The continuation of a check over more places (a message read in stretches).
uint32_t sigueComprobacion(uint32_t crc, std::string_view lugares);
uint32_t empiezaComprobacion(uint32_t sal);

// The whitening of free tile `t` (its walk index): a value 0..63 from the salt.
uint8_t blanqueo(uint32_t sal, int64_t t);

// Where everything lies, from the picture's size and the message's length alone.
struct Plan {
    int32_t ancho = 0, alto = 0;
    int64_t bandas = 0, porBanda = 0;  // full tiles: bands and tiles per band
    int64_t total = 0;                 // full tiles
    int64_t largo = 0;                 // message symbols; the terminator is tile `largo`
    int64_t codigos = 0;               // codewords: codeword c holds tiles c, c + C, c + 2C, ...
    int64_t conDatos = 0;              // codewords 0 .. conDatos-1 hold message symbols
    // Parity symbols of each of those: every tile of the codeword that is neither
    // data nor set apart (the terminator, a header copy).
    std::vector<uint8_t> paridades;
    int32_t paridad = 0;        // the fewest of any of them
    int32_t paridadMaxima = 0;  // and the most
    int64_t paridadTotal = 0;
    std::vector<int64_t> copias;  // first tile of each header copy

    // The terminator's tile or a header copy's.
    bool apartada(int64_t t) const;
    // Data symbols of codeword c.
    int64_t datosDe(int64_t c) const { return c < largo ? (largo - c + codigos - 1) / codigos : 0; }
    int32_t paridadDe(int64_t c) const { return c < conDatos ? paridades[static_cast<size_t>(c)] : 0; }
};

// Nothing when no header copy fits after the terminator (or the message has none).
// Without `conParidad` only the geometry and the copies (cheap: a header is checked
// against them for every stretch of tiles that might be one).
std::optional<Plan> planProteccion(int32_t ancho, int32_t alto, int64_t largo, bool conParidad = true);

// The encoder's side: the place of every full tile after the terminator, in walk order.
class BloqueProteccion {
public:
    // `lugares` must outlive the block and stay as it is: for a long message the check
    // and the parity are worked out on another thread until the first tile after the
    // terminator is asked for. The ficha's check is filled in here.
    BloqueProteccion(Plan plan, const Ficha& ficha, std::string_view lugares);
    ~BloqueProteccion();
    BloqueProteccion(BloqueProteccion&&) = delete;
    BloqueProteccion& operator=(BloqueProteccion&&) = delete;
    const Plan& plan() const { return plan_; }
    // Inline for every tile but a header copy's: the encode walk calls it once per
    // tile, and for a large picture that is tens of millions of calls.
    uint8_t siguiente() {
        if (t_ >= proximaCopia_) return siguienteDeCopia();
        ++t_;
        const int64_t c = c_;
        if (++c_ == plan_.codigos) c_ = 0;
        uint8_t p = 0;
        if (c < plan_.conDatos) {
            uint8_t& j = cuenta_[static_cast<size_t>(c)];
            if (j < plan_.paridades[static_cast<size_t>(c)])
                p = paridad_[static_cast<size_t>(j++ * plan_.conDatos + c)];
        }
        return static_cast<uint8_t>(p ^ blanqueoSiguiente());
    }

private:
    Plan plan_;
    Ficha ficha_;
    std::thread hilo_;
    std::vector<uint8_t> paridad_;                     // paridad_[j * conDatos + c]: parity symbol j of codeword c
    std::vector<uint8_t> cuenta_;                      // parity tiles of each codeword met so far
    int64_t t_ = 0;                                    // the tile siguiente() gives
    int64_t c_ = 0;                                    // t_ mod codigos
    std::vector<std::pair<int64_t, int32_t>> copias_;  // (first tile, number), in walk order
    size_t copia_ = 0;                                 // the next copy at or after t_
    std::array<uint8_t, kLargoFicha> simbolosCopia_{};
    int64_t proximaCopia_ = 0;  // first tile of copias_[copia_], or past the end
    uint64_t bloque_ = 0;       // the whitening word in use, of tiles 10 bloque_ ...
    uint64_t palabra_ = 0;
    int32_t resto_ = 10;  // the next tile's six bits in palabra_; 10: a new word
    uint8_t blanqueoSiguiente() {
        if (resto_ == 10) {
            palabra_ = palabraBlanqueo(ficha_.sal, bloque_++);
            resto_ = 0;
        }
        return static_cast<uint8_t>((palabra_ >> (6 * resto_++)) & 63);
    }
    static uint64_t palabraBlanqueo(uint32_t sal, uint64_t bloque);
    uint8_t siguienteDeCopia();
};

}  // namespace teselas
