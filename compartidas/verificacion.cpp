#include "compartidas/verificacion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "codec/alfabeto.h"
#include "compartidas/reedSolomon.h"

namespace teselas {

namespace {

// Distinct mosaics tried in one orientation: two side by side, a few false header
// hits on noise; beyond this the picture is not worth more time.
constexpr size_t kCandidatosMaximos = 16;

struct Punto {
    int32_t x, y;
};

// Where (x, y) of a w x h frame goes once oriented (transpose, then mirrors).
Punto orienta(int32_t o, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (o & 4) {
        std::swap(x, y);
        std::swap(w, h);
    }
    if (o & 1) x = w - 1 - x;
    if (o & 2) y = h - 1 - y;
    return {x, y};
}

uint8_t orientaLugar(int32_t o, uint8_t lugar) {
    const Punto p = orienta(o, lugar % 8, lugar / 8, 8, 8);
    return static_cast<uint8_t>(p.y * 8 + p.x);
}

MallaLeida orientada(const MallaLeida& m, int32_t o) {
    const bool traspuesta = o & 4;
    MallaLeida r(traspuesta ? m.alto : m.ancho, traspuesta ? m.ancho : m.alto);
    std::array<uint8_t, 64> tabla{};
    for (int32_t l = 0; l < 64; ++l) tabla[l] = orientaLugar(o, static_cast<uint8_t>(l));
    // Where source tile (x, y) goes: a + x * pasoX + y * pasoY in the oriented frame.
    const auto w = static_cast<int64_t>(r.ancho), h = static_cast<int64_t>(r.alto);
    int64_t a = 0, pasoX = traspuesta ? w : 1, pasoY = traspuesta ? 1 : w;
    if (o & 1) {  // the oriented x runs backwards
        if (traspuesta) a += w - 1, pasoY = -1;
        else a += w - 1, pasoX = -1;
    }
    if (o & 2) {  // the oriented y runs backwards
        if (traspuesta) a += (h - 1) * w, pasoX = -w;
        else a += (h - 1) * w, pasoY = -w;
    }
    for (int32_t y = 0; y < m.alto; ++y) {
        const size_t i0 = m.indice(0, y);
        int64_t j = a + y * pasoY;
        for (int32_t x = 0; x < m.ancho; ++x, j += pasoX) {
            const size_t i = i0 + static_cast<size_t>(x);
            r.lugar[static_cast<size_t>(j)] = tabla[m.lugar[i] & 63];
            r.segundo[static_cast<size_t>(j)] = tabla[m.segundo[i] & 63];
            r.estado[static_cast<size_t>(j)] = m.estado[i];
        }
    }
    return r;
}

// Doubtful tiles of a copy whose second places are tried, alone or two at a time:
// a shared picture's doubtful tiles are mostly read right, and a wrong one's second
// place is mostly the right one (measured on chat-like JPEGs at quality 70-80).
constexpr int32_t kDudasSueltas = 8;
constexpr int32_t kDudasEnPareja = 5;

// The tiles from index `desde` of the frame in reading order (rows one after
// another), as read and with the second places of a few doubtful tiles.
std::optional<Ficha> fichaEn(const MallaLeida& m, size_t desde) {
    // Most stretches are turned away by their first five symbols alone.
    if (m.estado[desde] == MallaLeida::kClara && m.estado[desde + 1] == MallaLeida::kClara &&
        m.estado[desde + 2] == MallaLeida::kClara && m.estado[desde + 3] == MallaLeida::kClara &&
        m.estado[desde + 4] == MallaLeida::kClara && !puedeSerFicha(&m.lugar[desde]))
        return std::nullopt;
    std::array<uint8_t, kLargoFicha> s{};
    std::array<int32_t, kLargoFicha> dudas{};
    int32_t n = 0, enCabeza = 0;
    for (int32_t i = 0; i < kLargoFicha; ++i) {
        const size_t k = desde + static_cast<size_t>(i);
        if (m.estado[k] == MallaLeida::kAusente) return std::nullopt;
        s[i] = m.lugar[k];
        if (m.estado[k] == MallaLeida::kDudosa) {
            dudas[n++] = i;
            if (i < 5) ++enCabeza;
        }
    }
    auto segundo = [&](int32_t d) { return m.segundo[desde + static_cast<size_t>(dudas[d])]; };
    // The first five symbols decide at once whether a copy can start here: each
    // choice for their doubtful tiles is tried before the rest.
    for (int32_t cabeza = 0; cabeza < (1 << enCabeza); ++cabeza) {
        auto t = s;
        for (int32_t d = 0; d < enCabeza; ++d)
            if (cabeza & (1 << d)) t[dudas[d]] = segundo(d);
        if (!puedeSerFicha(t.data())) continue;
        if (auto f = fichaDeSimbolos(t.data())) return f;
        const int32_t resto = n - enCabeza;
        for (int32_t a = 0; a < std::min(resto, kDudasSueltas); ++a) {
            auto u = t;
            u[dudas[enCabeza + a]] = segundo(enCabeza + a);
            if (auto f = fichaDeSimbolos(u.data())) return f;
            for (int32_t b = a + 1; resto <= kDudasEnPareja && b < resto; ++b) {
                auto w = u;
                w[dudas[enCabeza + b]] = segundo(enCabeza + b);
                if (auto f = fichaDeSimbolos(w.data())) return f;
            }
        }
    }
    return std::nullopt;
}

struct Candidato {
    Ficha ficha;
    int64_t dx, dy;
};

std::vector<Candidato> buscaFichas(const MallaLeida& m) {
    std::map<std::tuple<uint32_t, int64_t, int32_t, int32_t, uint32_t, int64_t, int64_t>, Candidato> hallados;
    // A frame narrower than a copy is read as one run: whole, it is the walk itself.
    const bool corrida = m.ancho < kLargoFicha;
    const size_t total = m.lugar.size();
    for (size_t desde = 0; desde + kLargoFicha <= total && hallados.size() < kCandidatosMaximos; ++desde) {
        const auto x = static_cast<int32_t>(desde % static_cast<size_t>(m.ancho));
        const auto y = static_cast<int32_t>(desde / static_cast<size_t>(m.ancho));
        if (!corrida && x + kLargoFicha > m.ancho) continue;
        {
            const auto f = fichaEn(m, desde);
            if (!f) continue;
            const auto plan = planProteccion(f->ancho, f->alto, f->largo);
            const int64_t inicio = plan->copias[static_cast<size_t>(f->copia)];
            const int64_t b = inicio / plan->porBanda, k = inicio % plan->porBanda;
            // A copy read in one row cannot be one that runs over a band's end.
            if (!corrida && k + kLargoFicha > plan->porBanda) continue;
            if (corrida && plan->porBanda != m.ancho) continue;
            Candidato c{*f, k - x, b - y};
            c.ficha.copia = 0;
            hallados.emplace(std::make_tuple(f->sal, f->largo, f->ancho, f->alto, f->comprobacion, c.dx, c.dy), c);
        }
    }
    std::vector<Candidato> r;
    for (auto& [clave, c] : hallados) r.push_back(c);
    return r;
}

}  // namespace

const char* nombreOrientacion(int32_t o, bool marcoDeArchivo) {
    // A stored frame is the seen one flipped top to bottom: its orientations follow
    // that flip (transposing a flipped frame flips it left to right).
    if (marcoDeArchivo) o = (o & 4) ? o ^ 1 : o ^ 2;
    // The picture's change P = o^-1 then the flip of the bottom-up rows: tried on two
    // points, (1, 0) and (0, 1) about the centre.
    auto aplica = [](int32_t orient, Punto p) {
        // orienta on a 3 x 3 frame about its centre (1, 1).
        const Punto q = orienta(orient, p.x + 1, p.y + 1, 3, 3);
        return Punto{q.x - 1, q.y - 1};
    };
    auto inversa = [&](Punto p) {
        for (int32_t x = -1; x <= 1; ++x)
            for (int32_t y = -1; y <= 1; ++y) {
                const Punto q = aplica(o, {x, y});
                if (q.x == p.x && q.y == p.y) return Punto{x, y};
            }
        return p;
    };
    auto cambio = [&](Punto p) { return inversa(aplica(kVolteada, p)); };
    const Punto ex = cambio({1, 0}), ey = cambio({0, 1});
    // Columns of the change's matrix, y growing down.
    if (ex.x == 1 && ey.y == 1) return "ninguno";
    if (ex.x == -1 && ey.y == -1) return "giro de 180°";
    if (ex.y == 1 && ey.x == -1) return "giro de 90° a la derecha";
    if (ex.y == -1 && ey.x == 1) return "giro de 90° a la izquierda";
    if (ex.x == -1 && ey.y == 1) return "espejo izquierda-derecha";
    if (ex.x == 1 && ey.y == -1) return "espejo arriba-abajo";
    if (ex.y == 1 && ey.x == 1) return "espejo diagonal";
    return "espejo antidiagonal";
}

Verificada reparaEnOrden(const MallaLeida& m, const Ficha& ficha, int64_t dx, int64_t dy) {
    Verificada v;
    v.ficha = ficha;
    v.plan = *planProteccion(ficha.ancho, ficha.alto, ficha.largo);
    v.dx = dx;
    v.dy = dy;
    const Plan& p = v.plan;
    auto lee = [&](int64_t t, uint8_t& valor) {
        const int64_t x = t % p.porBanda - dx, y = t / p.porBanda - dy;
        if (x < 0 || y < 0 || x >= m.ancho || y >= m.alto) return MallaLeida::kAusente;
        const size_t i = m.indice(static_cast<int32_t>(x), static_cast<int32_t>(y));
        valor = m.lugar[i] & 63;
        return static_cast<MallaLeida::Estado>(m.estado[i]);
    };
    v.lugares.assign(static_cast<size_t>(p.largo), 0);
    if (p.paridad == 0) {
        for (int64_t t = 0; t < p.largo; ++t)
            if (uint8_t valor = 0; lee(t, valor) != MallaLeida::kAusente)
                v.lugares[static_cast<size_t>(t)] = static_cast<char>(valor);
    }
    std::vector<uint8_t> palabra;
    std::vector<int64_t> teselas;
    std::vector<int32_t> dudosos, ausentes;
    for (int64_t c = 0; p.paridad > 0 && c < p.conDatos; ++c) {
        palabra.clear();
        teselas.clear();
        dudosos.clear();
        ausentes.clear();
        const int64_t datos = p.datosDe(c);
        int32_t paridad = 0;
        for (int64_t t = c; t < p.total && paridad < p.paridad; t += p.codigos) {
            const bool esDato = t < p.largo;
            if (!esDato && p.apartada(t)) continue;
            uint8_t valor = 0;
            const auto estado = lee(t, valor);
            if (!esDato) {
                valor ^= blanqueo(ficha.sal, t);
                ++paridad;
            }
            const auto i = static_cast<int32_t>(palabra.size());
            if (estado != MallaLeida::kClara) dudosos.push_back(i);
            if (estado == MallaLeida::kAusente) ausentes.push_back(i);
            palabra.push_back(valor);
            teselas.push_back(t);
        }
        // Unclear tiles as erasures first; if they are too many, only the missing ones.
        auto intento = palabra;
        int32_t cambiados = corrigeRS(intento, p.paridad, dudosos);
        if (cambiados < 0 && dudosos.size() != ausentes.size()) {
            intento = palabra;
            cambiados = corrigeRS(intento, p.paridad, ausentes);
        }
        if (cambiados < 0) {
            ++v.fallidos;
            intento = palabra;
        } else {
            v.reparados += cambiados;
        }
        for (int64_t i = 0; i < datos; ++i)
            v.lugares[static_cast<size_t>(teselas[static_cast<size_t>(i)])] =
                static_cast<char>(intento[static_cast<size_t>(i)]);
    }
    v.confirmada = v.fallidos == 0 && comprobacionDe(ficha.sal, v.lugares) == ficha.comprobacion;
    return v;
}

std::optional<std::string> lecturaOrientada(const MallaLeida& malla, int32_t o) {
    // Read through the orientation, tile by tile, up to the terminator: a reading
    // mostly stops long before the end.
    const bool traspuesta = o & 4;
    const int32_t w = traspuesta ? malla.alto : malla.ancho, h = traspuesta ? malla.ancho : malla.alto;
    std::string r;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t x1 = (o & 1) ? w - 1 - x : x, y1 = (o & 2) ? h - 1 - y : y;
            const size_t i = traspuesta ? malla.indice(y1, x1) : malla.indice(x1, y1);
            if (malla.estado[i] == MallaLeida::kAusente) return std::nullopt;
            const uint8_t lugar = orientaLugar(o, malla.lugar[i] & 63);
            if (lugar == kLugarTerminador) return r;
            r.push_back(static_cast<char>(lugar));
        }
    return std::nullopt;
}

bool pareceTexto(std::string_view lugares) {
    // Letters (a to z and ñ, places 0-26), space, comma, period, CR and LF: about 97 %
    // of a Spanish text as people write it; half of an even spread over the 63 places
    // (32 of 63). The line between is drawn well clear of both, and a text too short
    // to tell is not judged.
    constexpr size_t kMinimo = 12;
    constexpr double kParteComun = 0.8;
    if (lugares.size() < kMinimo) return false;
    size_t comunes = 0;
    for (const char c : lugares) {
        const auto l = static_cast<uint8_t>(c);
        comunes += l <= 26 || l == 56 || l == 37 || l == 38 || l == kLugarCR || l == kLugarLF;
    }
    return static_cast<double>(comunes) >= kParteComun * static_cast<double>(lugares.size());
}

double verosimilitudTexto(std::string_view lugares) {
    // Per thousand characters of Spanish prose: the letters in the table's order
    // (a b c d e f g h / i j k l m n ñ o / p q r s t u v w / x y z), the space, and an
    // even share for the rest.
    static const std::array<double, 64> kLog = [] {
        constexpr double kLetras[27] = {104, 12, 39, 49, 114, 6,  8,  6,  52, 3,   0.1, 41, 26, 56,
                                        3,   72, 21, 7,  57,  66, 38, 32, 8,  0.1, 2,   8,  4};
        std::array<double, 64> t{};
        t.fill(std::log(0.5 / 1000));
        for (int32_t i = 0; i < 27; ++i) t[static_cast<size_t>(i)] = std::log(kLetras[i] / 1000);
        t[56] = std::log(170.0 / 1000);                                                       // space
        t[37] = t[38] = std::log(8.0 / 1000);                                                 // comma, period
        t[kLugarCR] = t[kLugarLF] = std::log(3.0 / 1000);                                     // line breaks
        for (int32_t d = 27; d <= 36; ++d) t[static_cast<size_t>(d)] = std::log(2.0 / 1000);  // digits
        return t;
    }();
    if (lugares.empty()) return -1e9;
    double s = 0;
    for (const char c : lugares) s += kLog[static_cast<uint8_t>(c) & 63];
    return s / static_cast<double>(lugares.size());
}

std::optional<Verificada> verificaMalla(const MallaLeida& malla, int32_t preferida) {
    std::optional<Verificada> mejor;
    for (int32_t i = 0; i < kOrientaciones; ++i) {
        const int32_t o = i == 0 ? preferida : (i == preferida ? 0 : i);
        const MallaLeida m = orientada(malla, o);
        const auto candidatos = buscaFichas(m);
        std::optional<Verificada> aqui;
        for (const Candidato& c : candidatos) {
            Verificada v = reparaEnOrden(m, c.ficha, c.dx, c.dy);
            v.orientacion = o;
            // A confirmed reading wins; among those the largest mosaic, else the one
            // with fewest codewords beyond repair.
            const bool gana = !aqui || (v.confirmada && !aqui->confirmada) ||
                              (v.confirmada == aqui->confirmada &&
                               (v.confirmada ? v.plan.total > aqui->plan.total : v.fallidos < aqui->fallidos));
            if (gana) aqui = std::move(v);
        }
        if (!aqui) continue;
        aqui->mosaicos = static_cast<int64_t>(candidatos.size());
        if (aqui->confirmada) return aqui;
        if (!mejor || aqui->fallidos < mejor->fallidos) mejor = std::move(aqui);
    }
    return mejor;
}

}  // namespace teselas
