#include "compartidas/proteccion.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <system_error>

#include "compartidas/reedSolomon.h"

namespace teselas {

namespace {

constexpr uint64_t kGamma = 0x9E3779B97F4A7C15ull;
// The header's whitening is another stream of the same salt; the copies' masks, one
// stream each, from seeds no salt reaches.
constexpr uint64_t kSemillaFicha = uint64_t{1} << 32;
constexpr uint64_t kSemillaMascaras = uint64_t{1} << 40;
// Codewords are spread along a band by this share of its width (the golden
// section's smaller part), so that a cut side takes a few symbols of many.
constexpr int64_t kAureoMillonesimas = 381966;
// Copies after the first: one at the very end, the rest evenly between, at least
// this many header lengths apart, and no more of them than one for every so many
// header lengths of free tiles (a tenth of them).
constexpr int64_t kSeparacionCopias = 4;
constexpr int64_t kPartesPorCopia = 10;

// splitmix64's output number i (from 0) for a state starting at `semilla`.
uint64_t flujo(uint64_t semilla, uint64_t i) {
    uint64_t z = semilla + (i + 1) * kGamma;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint8_t seisBits(uint64_t semilla, int64_t i) {
    return static_cast<uint8_t>((flujo(semilla, static_cast<uint64_t>(i / 10)) >> (6 * (i % 10))) & 63);
}

// A field of n symbols, the most significant first.
void pon(uint8_t* s, int32_t n, uint64_t valor) {
    for (int32_t i = n - 1; i >= 0; --i, valor >>= 6) s[i] = static_cast<uint8_t>(valor & 63);
}
uint64_t toma(const uint8_t* s, int32_t n) {
    uint64_t v = 0;
    for (int32_t i = 0; i < n; ++i) v = (v << 6) | (s[i] & 63);
    return v;
}

uint32_t crc(uint32_t previo, const uint8_t* datos, size_t n) {
    // zlib takes lengths in uInt: long messages go in pieces.
    constexpr size_t kTrozo = size_t{1} << 30;
    uLong c = previo;
    for (size_t i = 0; i < n; i += kTrozo)
        c = crc32(c, reinterpret_cast<const Bytef*>(datos + i), static_cast<uInt>(std::min(kTrozo, n - i)));
    return static_cast<uint32_t>(c);
}

// Header layout: salt 0-3 (plain), the rest whitened: version and sealing 4,
// length 5-9, width 10-12, height 13-15, copy 16, check 17-22, the copy's own check 23-27.
constexpr int32_t kSal = 0, kVersion = 4, kLargo = 5, kAncho = 10, kAlto = 13, kCopia = 16, kCheck = 17, kPropia = 23;

}  // namespace

uint8_t blanqueo(uint32_t sal, int64_t t) { return seisBits(sal, t); }

void quitaMascara(uint8_t* simbolos, int32_t copia) {
    static const auto kMascaras = [] {
        std::array<std::array<uint8_t, kLargoFicha>, kCopiasMaximas> m{};
        for (int32_t q = 0; q < kCopiasMaximas; ++q)
            for (int32_t i = 0; i < kLargoFicha; ++i)
                m[static_cast<size_t>(q)][static_cast<size_t>(i)] =
                    seisBits(kSemillaMascaras + static_cast<uint64_t>(q), i);
        return m;
    }();
    if (copia < 0 || copia >= kCopiasMaximas) return;
    for (int32_t i = 0; i < kLargoFicha; ++i)
        simbolos[i] ^= kMascaras[static_cast<size_t>(copia)][static_cast<size_t>(i)];
}

uint32_t empiezaComprobacion(uint32_t sal) {
    uint8_t s[4];
    pon(s, 4, sal);
    return crc(crc(0, nullptr, 0), s, 4);
}
uint32_t sigueComprobacion(uint32_t c, std::string_view lugares) {
    return crc(c, reinterpret_cast<const uint8_t*>(lugares.data()), lugares.size());
}
uint32_t comprobacionDe(uint32_t sal, std::string_view lugares) {
    return sigueComprobacion(empiezaComprobacion(sal), lugares);
}

std::array<uint8_t, kLargoFicha> simbolosDeFicha(const Ficha& f) {
    std::array<uint8_t, kLargoFicha> s{};
    pon(&s[kSal], 4, f.sal);
    s[kVersion] = static_cast<uint8_t>(8 * kVersionProteccion + (f.sellado ? 1 : 0));
    pon(&s[kLargo], 5, static_cast<uint64_t>(f.largo));
    pon(&s[kAncho], 3, static_cast<uint64_t>(f.ancho));
    pon(&s[kAlto], 3, static_cast<uint64_t>(f.alto));
    s[kCopia] = static_cast<uint8_t>(f.copia);
    pon(&s[kCheck], 6, f.comprobacion);
    pon(&s[kPropia], 5, crc(0, s.data(), kPropia) & ((1u << 30) - 1));
    for (int32_t i = kVersion; i < kLargoFicha; ++i) s[i] ^= seisBits(f.sal + kSemillaFicha, i);
    quitaMascara(s.data(), f.copia);
    return s;
}

bool puedeSerFicha(const uint8_t* s) {
    const auto sal = static_cast<uint32_t>(toma(&s[kSal], 4));
    return ((s[kVersion] & 63) ^ seisBits(sal + kSemillaFicha, kVersion)) >> 1 == 4 * kVersionProteccion;
}

bool puedeSerCopia(const uint8_t* s, uint8_t numero, int32_t copia) {
    const auto sal = static_cast<uint32_t>(toma(&s[kSal], 4));
    if (((s[kVersion] & 63) ^ seisBits(sal + kSemillaFicha, kVersion)) >> 1 != 4 * kVersionProteccion) return false;
    return ((numero & 63) ^ seisBits(sal + kSemillaFicha, kCopia)) == copia;
}

namespace {

std::optional<Ficha> leeFicha(const uint8_t* simbolos, bool comprobada, int32_t copia) {
    std::array<uint8_t, kLargoFicha> s{};
    for (int32_t i = 0; i < kLargoFicha; ++i) s[i] = simbolos[i] & 63;
    const auto sal = static_cast<uint32_t>(toma(&s[kSal], 4));
    // The version symbol first: it turns away almost every stretch of tiles at once.
    s[kVersion] ^= seisBits(sal + kSemillaFicha, kVersion);
    if (s[kVersion] >> 1 != 4 * kVersionProteccion) return std::nullopt;
    // Then the copy's number, which only eight values of 64 pass.
    s[kCopia] ^= seisBits(sal + kSemillaFicha, kCopia);
    if (s[kCopia] >= kCopiasMaximas || (copia >= 0 && s[kCopia] != copia)) return std::nullopt;
    for (int32_t i = kVersion + 1; i < kLargoFicha; ++i)
        if (i != kCopia) s[i] ^= seisBits(sal + kSemillaFicha, i);
    if (comprobada && toma(&s[kPropia], 5) != (crc(0, s.data(), kPropia) & ((1u << 30) - 1))) return std::nullopt;
    const uint64_t check = toma(&s[kCheck], 6);
    if (check >> 32) return std::nullopt;
    Ficha f;
    f.sal = sal;
    f.sellado = s[kVersion] & 1;
    f.largo = static_cast<int64_t>(toma(&s[kLargo], 5));
    f.ancho = static_cast<int32_t>(toma(&s[kAncho], 3));
    f.alto = static_cast<int32_t>(toma(&s[kAlto], 3));
    f.copia = s[kCopia];
    f.comprobacion = static_cast<uint32_t>(check);
    const auto plan = planProteccion(f.ancho, f.alto, f.largo, false);
    if (!plan || f.copia >= static_cast<int32_t>(plan->copias.size())) return std::nullopt;
    return f;
}

}  // namespace

std::optional<Ficha> fichaDeSimbolos(const uint8_t* simbolos) { return leeFicha(simbolos, true, -1); }

std::optional<Ficha> fichaDeCopia(const uint8_t* simbolos, int32_t copia) { return leeFicha(simbolos, true, copia); }

std::optional<Ficha> fichaSinComprobar(const uint8_t* simbolos) { return leeFicha(simbolos, false, -1); }

bool Plan::apartada(int64_t t) const {
    if (t == largo) return true;
    return std::any_of(copias.begin(), copias.end(), [t](int64_t s) { return t >= s && t < s + kLargoFicha; });
}

std::optional<Plan> planProteccion(int32_t ancho, int32_t alto, int64_t largo, bool conParidad) {
    Plan p;
    p.ancho = ancho;
    p.alto = alto;
    p.porBanda = ancho / 8;
    p.bandas = alto / 8;
    p.total = p.porBanda * p.bandas;
    p.largo = largo;
    // The header holds each side in 18 bits and the length in 30.
    constexpr int32_t kLadoMaximo = (1 << 18) - 1;
    if (ancho < 8 || alto < 8 || ancho > kLadoMaximo || alto > kLadoMaximo || largo < 0 ||
        largo >= (int64_t{1} << 30) || largo + 1 + kLargoFicha > p.total)
        return std::nullopt;
    const int64_t w = p.porBanda, n = p.total, h = kLargoFicha;

    // The fewest codewords that keep each within 63 tiles, and then the first count
    // that moves a codeword's next tile along the band by a golden share of it.
    const int64_t minimo = (n + kLargoMaximo - 1) / kLargoMaximo;
    const int64_t aureoMenor = w * kAureoMillonesimas / 1000000, aureoMayor = w - aureoMenor;
    auto hasta = [&](int64_t resto) { return ((resto - minimo % w) % w + w) % w; };
    p.codigos = std::min(n, minimo + std::min(hasta(aureoMenor), hasta(aureoMayor)));
    p.conDatos = std::min(p.codigos, largo);

    p.copias.push_back(largo + 1);
    const int64_t libres = n - largo - 1;
    const int64_t hueco = n - h - (largo + 1 + h);
    if (hueco >= 0) {
        // As many as a tenth of the free tiles allows, kept apart.
        const int64_t mas = std::clamp<int64_t>(
            std::min(libres / (kPartesPorCopia * h), hueco / (kSeparacionCopias * h)), 1, kCopiasMaximas - 1);
        for (int64_t q = 1; q <= mas; ++q) {
            int64_t s = n - h - (q - 1) * hueco / mas;
            // Not across a band's end, where a cut picture would split it.
            if (w >= h && s % w + h > w && s - (s % w + h - w) >= largo + 1 + h) s -= s % w + h - w;
            p.copias.push_back(s);
        }
    }

    if (conParidad && p.conDatos > 0) {
        // Codeword c has n / C tiles, one more for c < n mod C; and likewise of data.
        const int64_t restoTotal = n % p.codigos, restoLargo = largo % p.codigos;
        const int64_t baseTotal = n / p.codigos, baseLargo = largo / p.codigos;
        std::vector<int64_t> paridades(static_cast<size_t>(p.conDatos));
        for (int64_t c = 0; c < p.conDatos; ++c)
            paridades[static_cast<size_t>(c)] = baseTotal + (c < restoTotal) - baseLargo - (c < restoLargo);
        auto aparta = [&](int64_t t) {
            if (t % p.codigos < p.conDatos) --paridades[static_cast<size_t>(t % p.codigos)];
        };
        aparta(largo);
        for (const int64_t s : p.copias)
            for (int64_t t = s; t < s + h; ++t) aparta(t);
        p.paridades.resize(paridades.size());
        p.paridad = kLargoMaximo;
        for (size_t c = 0; c < paridades.size(); ++c) {
            const auto r = static_cast<int32_t>(std::clamp<int64_t>(paridades[c], 0, kLargoMaximo - 1));
            p.paridades[c] = static_cast<uint8_t>(r);
            p.paridad = std::min(p.paridad, r);
            p.paridadMaxima = std::max(p.paridadMaxima, r);
            p.paridadTotal += r;
        }
    }
    return p;
}

namespace {

// The parity of every codeword with data, row j of it at paridad + j * conDatos.
void calculaParidad(const Plan& plan, std::string_view lugares, uint8_t* paridad) {
    const int64_t cd = plan.conDatos;
    // One encoder for each parity count the codewords have (a handful).
    std::array<std::unique_ptr<CodificadorRS>, kLargoMaximo> codificadores;
    for (const uint8_t r : plan.paridades)
        if (!codificadores[r]) codificadores[r] = std::make_unique<CodificadorRS>(r);
    // Codewords a block at a time, their states in cache while every round of data
    // symbols (one per codeword, in walk order) goes through them.
    constexpr int64_t kBloque = 2048;
    std::vector<std::array<uint8_t, 128>> estados(kBloque);
    std::vector<const CodificadorRS*> suyo(kBloque);
    for (int64_t c0 = 0; c0 < cd; c0 += kBloque) {
        const int64_t c1 = std::min(cd, c0 + kBloque);
        for (int64_t c = c0; c < c1; ++c) {
            estados[static_cast<size_t>(c - c0)].fill(0);
            suyo[static_cast<size_t>(c - c0)] = codificadores[plan.paridades[static_cast<size_t>(c)]].get();
        }
        for (int64_t t0 = 0; t0 + c0 < plan.largo; t0 += plan.codigos) {
            const int64_t hasta = std::min(c1, plan.largo - t0);
            for (int64_t c = c0; c < hasta; ++c)
                suyo[static_cast<size_t>(c - c0)]->pasoAncho(estados[static_cast<size_t>(c - c0)].data(),
                                                             static_cast<uint8_t>(lugares[t0 + c]));
        }
        // Row by row, so that the writes go in order.
        for (int32_t j = 0; j < plan.paridadMaxima; ++j) {
            uint8_t* fila = paridad + static_cast<size_t>(j * cd);
            for (int64_t c = c0; c < c1; ++c) fila[c] = estados[static_cast<size_t>(c - c0)][j];
        }
    }
}

// Below this many data symbols the parity takes less than starting a thread.
constexpr int64_t kDatosParaHilo = int64_t{1} << 18;

}  // namespace

BloqueProteccion::BloqueProteccion(Plan plan, const Ficha& ficha, std::string_view lugares)
    : plan_(std::move(plan)), ficha_(ficha) {
    if (plan_.paridadMaxima > 0) {
        paridad_.assign(static_cast<size_t>(plan_.conDatos * plan_.paridadMaxima), 0);
        cuenta_.assign(static_cast<size_t>(plan_.conDatos), 0);
    }
    // Nothing of this block is needed before the walk is past the message: the check
    // and the parity are worked out meanwhile, on the processor the walk leaves free.
    auto trabajo = [plan = plan_, lugares, paridad = paridad_.data(), ficha = &ficha_] {
        ficha->comprobacion = comprobacionDe(ficha->sal, lugares);
        if (plan.paridadMaxima > 0) calculaParidad(plan, lugares, paridad);
    };
    if (plan_.largo >= kDatosParaHilo) {
        try {
            hilo_ = std::thread(std::move(trabajo));
        } catch (const std::system_error&) {
            trabajo();
        }
    } else {
        trabajo();
    }
    t_ = plan_.largo + 1;
    c_ = t_ % plan_.codigos;
    for (size_t q = 0; q < plan_.copias.size(); ++q) copias_.emplace_back(plan_.copias[q], static_cast<int32_t>(q));
    std::sort(copias_.begin(), copias_.end());
    proximaCopia_ = copias_.empty() ? plan_.total : copias_[0].first;
    bloque_ = static_cast<uint64_t>(t_ / 10);
    resto_ = static_cast<int32_t>(t_ % 10);
    palabra_ = flujo(ficha_.sal, bloque_++);
}

BloqueProteccion::~BloqueProteccion() {
    if (hilo_.joinable()) hilo_.join();
}

uint64_t BloqueProteccion::palabraBlanqueo(uint32_t sal, uint64_t bloque) { return flujo(sal, bloque); }

uint8_t BloqueProteccion::siguienteDeCopia() {
    // The first tile after the terminator is always copy 0's: from here on the
    // check and the parity are needed.
    if (hilo_.joinable()) hilo_.join();
    // Every tile from proximaCopia_ on belongs to that copy: a copy is never split.
    const int64_t i = t_++ - copias_[copia_].first;
    if (++c_ == plan_.codigos) c_ = 0;
    if (i == 0) {
        Ficha f = ficha_;
        f.copia = copias_[copia_].second;
        simbolosCopia_ = simbolosDeFicha(f);
    }
    const uint8_t s = simbolosCopia_[static_cast<size_t>(i)];
    if (i + 1 == kLargoFicha) {
        ++copia_;
        proximaCopia_ = copia_ < copias_.size() ? copias_[copia_].first : plan_.total;
    }
    // The whitening stream still moves on under a header tile.
    blanqueoSiguiente();
    return s;
}

}  // namespace teselas
