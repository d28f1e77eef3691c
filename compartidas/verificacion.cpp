#include "compartidas/verificacion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_set>

#include "codec/alfabeto.h"
#include "compartidas/reedSolomon.h"

namespace teselas {

namespace {

// Distinct mosaics tried in one orientation: two side by side, a few false header
// hits on noise; beyond this the picture is not worth more time.
constexpr size_t kCandidatosMaximos = 16;
// Codewords with two different repairs whose every choice is checked, within a
// bound on the symbols hashed (a few hundred checks of a long message).
constexpr size_t kAmbiguasMaximas = 12;
constexpr int64_t kSimbolosComprobables = int64_t{1} << 26;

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
constexpr int32_t kCambiosCabeza = 2;

// The tiles from index `desde` of the frame in reading order (rows one after
// another), as read and with the second places of a few doubtful tiles.
std::optional<Ficha> fichaEn(const MallaLeida& m, size_t desde, int32_t copia) {
    // Most stretches are turned away by their first five symbols alone.
    if (m.estado[desde] == MallaLeida::kClara && m.estado[desde + 1] == MallaLeida::kClara &&
        m.estado[desde + 2] == MallaLeida::kClara && m.estado[desde + 3] == MallaLeida::kClara &&
        m.estado[desde + 4] == MallaLeida::kClara) {
        std::array<uint8_t, kLargoFicha> cabeza{};
        std::copy(&m.lugar[desde], &m.lugar[desde] + 5, cabeza.begin());
        quitaMascara(cabeza.data(), copia);
        if (!puedeSerFicha(cabeza.data())) return std::nullopt;
    }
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
    std::array<uint8_t, kLargoFicha> mascara{};
    quitaMascara(mascara.data(), copia);
    quitaMascara(s.data(), copia);
    auto segundo = [&](int32_t d) {
        return static_cast<uint8_t>(m.segundo[desde + static_cast<size_t>(dudas[d])] ^
                                    mascara[static_cast<size_t>(dudas[d])]);
    };
    auto valida = [&](const std::array<uint8_t, kLargoFicha>& t) { return fichaDeCopia(t.data(), copia); };
    // The first five symbols decide at once whether a copy can start here: each
    // choice for their doubtful tiles is tried before the rest.
    // At most kCambiosCabeza of them at once: more than two misread in five symbols is
    // rare where the copy can still be read, and each choice costs on every tile of a
    // picture with no mosaic (a photo's tiles are all doubtful).
    for (int32_t cabeza = 0; cabeza < (1 << enCabeza); ++cabeza) {
        if (__builtin_popcount(static_cast<unsigned>(cabeza)) > kCambiosCabeza) continue;
        auto t = s;
        for (int32_t d = 0; d < enCabeza; ++d)
            if (cabeza & (1 << d)) t[dudas[d]] = segundo(d);
        if (!puedeSerFicha(t.data())) continue;
        if (auto f = valida(t)) return f;
        const int32_t resto = n - enCabeza;
        for (int32_t a = 0; a < std::min(resto, kDudasSueltas); ++a) {
            auto u = t;
            u[dudas[enCabeza + a]] = segundo(enCabeza + a);
            if (auto f = valida(u)) return f;
            for (int32_t b = a + 1; resto <= kDudasEnPareja && b < resto; ++b) {
                auto w = u;
                w[dudas[enCabeza + b]] = segundo(enCabeza + b);
                if (auto f = valida(w)) return f;
            }
        }
    }
    return std::nullopt;
}

struct Candidato {
    Ficha ficha;
    int64_t dx, dy;
};

// A copy that reads in range but fails its own check (a misread tile) still says
// where the others lie: every copy is read there and each symbol taken by vote
// (a clear read counts twice a doubtful one). Tried for this many such copies.
constexpr int32_t kVotacionesMaximas = 64;
constexpr int32_t kVotoFirme = 3;  // two clear reads, or a clear and a doubtful one
constexpr int32_t kSimboloCopia = 16, kSimboloPropia = 23;

std::optional<Candidato> porVotacion(const MallaLeida& m, size_t desde, int32_t copia, bool corrida) {
    std::array<uint8_t, kLargoFicha> propia{};
    std::copy(&m.lugar[desde], &m.lugar[desde] + kLargoFicha, propia.begin());
    quitaMascara(propia.data(), copia);
    const auto leida = fichaSinComprobar(propia.data());
    if (!leida) return std::nullopt;
    const auto plan = planProteccion(leida->ancho, leida->alto, leida->largo, false);
    // The mask says which copy this is: one the plan has.
    if (copia >= static_cast<int32_t>(plan->copias.size())) return std::nullopt;
    const auto x = static_cast<int64_t>(desde % static_cast<size_t>(m.ancho));
    const auto y = static_cast<int64_t>(desde / static_cast<size_t>(m.ancho));
    {
        const int64_t inicio = plan->copias[static_cast<size_t>(copia)];
        const int64_t dx = inicio % plan->porBanda - x, dy = inicio / plan->porBanda - y;
        std::array<std::array<int32_t, 64>, kLargoFicha> votos{};
        for (size_t k = 0; k < plan->copias.size(); ++k) {
            std::array<uint8_t, kLargoFicha> mascara{};
            quitaMascara(mascara.data(), static_cast<int32_t>(k));
            for (int32_t i = 0; i < kLargoFicha; ++i) {
                const int64_t t = plan->copias[k] + i;
                int64_t cx = t % plan->porBanda - dx, cy = t / plan->porBanda - dy;
                if (corrida) {
                    // Read as one run: only a whole band per row places it.
                    if (plan->porBanda != m.ancho) continue;
                }
                if (cx < 0 || cy < 0 || cx >= m.ancho || cy >= m.alto) continue;
                const size_t j = m.indice(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
                if (m.estado[j] == MallaLeida::kAusente) continue;
                votos[static_cast<size_t>(i)][(m.lugar[j] ^ mascara[static_cast<size_t>(i)]) & 63] +=
                    m.estado[j] == MallaLeida::kClara ? 2 : 1;
            }
        }
        // The copy's number (symbol 16) and its own check (23 on) differ from copy to
        // copy: only the rest is voted, and every voted symbol needs two copies behind it.
        std::array<uint8_t, kLargoFicha> s{};
        bool firme = true;
        for (int32_t i = 0; i < kLargoFicha; ++i) {
            const auto& v = votos[static_cast<size_t>(i)];
            const auto mejor = std::max_element(v.begin(), v.end());
            s[static_cast<size_t>(i)] = static_cast<uint8_t>(mejor - v.begin());
            if (i != kSimboloCopia && i < kSimboloPropia && *mejor < kVotoFirme) firme = false;
        }
        if (!firme) return std::nullopt;
        s[kSimboloCopia] = propia[kSimboloCopia];
        auto votada = fichaSinComprobar(s.data());
        if (!votada || votada->ancho != leida->ancho || votada->alto != leida->alto || votada->largo != leida->largo)
            return std::nullopt;
        votada->copia = 0;
        return Candidato{*votada, dx, dy};
    }
    return std::nullopt;
}

// The copies that can start at `desde`, as a bit each: their first five symbols and
// their number symbol, each doubtful tile as read or as its second place (at most
// kCambiosCabeza of the five changed). Costly only where a copy may be: the rest of
// the search runs for one stretch in a few hundred of a picture with no mosaic.
uint32_t copiasPosibles(const MallaLeida& m, size_t desde) {
    constexpr int32_t kCabeza = 5;
    std::array<int32_t, kCabeza> dudosas{};
    int32_t n = 0;
    for (int32_t i = 0; i < kCabeza; ++i)
        if (m.estado[desde + static_cast<size_t>(i)] != MallaLeida::kClara) dudosas[n++] = i;
    const size_t numero = desde + kSimboloCopia;
    const bool numeroDudoso = m.estado[numero] != MallaLeida::kClara;
    uint32_t r = 0;
    for (int32_t q = 0; q < kCopiasMaximas; ++q) {
        std::array<uint8_t, kLargoFicha> mascara{};
        quitaMascara(mascara.data(), q);
        std::array<uint8_t, kCabeza> base{};
        for (int32_t i = 0; i < kCabeza; ++i) base[i] = m.lugar[desde + static_cast<size_t>(i)] ^ mascara[i];
        bool posible = false;
        for (int32_t cambio = 0; cambio < (1 << n) && !posible; ++cambio) {
            if (__builtin_popcount(static_cast<unsigned>(cambio)) > kCambiosCabeza) continue;
            auto t = base;
            for (int32_t d = 0; d < n; ++d)
                if (cambio & (1 << d))
                    t[dudosas[d]] = m.segundo[desde + static_cast<size_t>(dudosas[d])] ^ mascara[dudosas[d]];
            posible = puedeSerCopia(t.data(), m.lugar[numero] ^ mascara[kSimboloCopia], q) ||
                      (numeroDudoso && puedeSerCopia(t.data(), m.segundo[numero] ^ mascara[kSimboloCopia], q));
        }
        if (posible) r |= 1u << q;
    }
    return r;
}

// Whether the symbols as read can start copy `copia`'s stretch at all (its version).
bool versionPosible(const MallaLeida& m, size_t desde, int32_t copia) {
    std::array<uint8_t, kLargoFicha> t{};
    std::copy(&m.lugar[desde], &m.lugar[desde] + 5, t.begin());
    quitaMascara(t.data(), copia);
    return puedeSerFicha(t.data());
}

// Distinct stretches remembered; past this many the rest are tried as they come.
constexpr size_t kTramosRecordados = size_t{1} << 16;

std::vector<Candidato> buscaFichas(const MallaLeida& m) {
    std::map<std::tuple<uint32_t, int64_t, int32_t, int32_t, uint32_t, int64_t, int64_t>, Candidato> hallados;
    // A frame narrower than a copy is read as one run: whole, it is the walk itself.
    const bool corrida = m.ancho < kLargoFicha;
    const size_t total = m.lugar.size();
    std::vector<std::pair<size_t, int32_t>> casi;  // in range, own check failed: where, which copy
    auto anota = [&](const Candidato& c) {
        Candidato k = c;
        k.ficha.copia = 0;
        hallados.emplace(
            std::make_tuple(k.ficha.sal, k.ficha.largo, k.ficha.ancho, k.ficha.alto, k.ficha.comprobacion, k.dx, k.dy),
            k);
    };
    // A periodic picture (stripes, a checkerboard) repeats one stretch of tiles millions
    // of times, and a stretch whose head can pass is costly to turn away: each distinct
    // one is tried once. A rolling hash of the stretch's tiles names it.
    constexpr uint64_t kBase = 0x100000001b3ULL;
    uint64_t potencia = 1;
    for (int32_t i = 1; i < kLargoFicha; ++i) potencia *= kBase;
    auto valor = [&](size_t i) {
        return uint64_t{1} + m.lugar[i] + (uint64_t{m.segundo[i]} << 6) + (uint64_t{m.estado[i]} << 12);
    };
    uint64_t tramo = 0;
    for (size_t i = 0; i < std::min<size_t>(kLargoFicha, total); ++i) tramo = tramo * kBase + valor(i);
    std::unordered_set<uint64_t> probados;
    for (size_t desde = 0; desde + kLargoFicha <= total && hallados.size() < kCandidatosMaximos;
         tramo = desde + kLargoFicha < total ? (tramo - valor(desde) * potencia) * kBase + valor(desde + kLargoFicha)
                                             : tramo,
                ++desde) {
        const auto x = static_cast<int32_t>(desde % static_cast<size_t>(m.ancho));
        const auto y = static_cast<int32_t>(desde / static_cast<size_t>(m.ancho));
        if (!corrida && x + kLargoFicha > m.ancho) continue;
        if (probados.size() < kTramosRecordados && !probados.insert(tramo).second) continue;
        const uint32_t posibles = copiasPosibles(m, desde);
        uint32_t votables = 0;
        if (casi.size() < static_cast<size_t>(kVotacionesMaximas))
            for (int32_t q = 0; q < kCopiasMaximas; ++q)
                if (versionPosible(m, desde, q)) votables |= 1u << q;
        if ((posibles | votables) == 0) continue;
        std::optional<Ficha> f;
        for (int32_t q = 0; q < kCopiasMaximas && !f; ++q) {
            if (posibles & (1u << q)) f = fichaEn(m, desde, q);
            if (!f && (votables & (1u << q)) && casi.size() < static_cast<size_t>(kVotacionesMaximas)) {
                std::array<uint8_t, kLargoFicha> t{};
                std::copy(&m.lugar[desde], &m.lugar[desde] + kLargoFicha, t.begin());
                quitaMascara(t.data(), q);
                if (puedeSerFicha(t.data()) && fichaSinComprobar(t.data())) casi.emplace_back(desde, q);
            }
        }
        if (!f) continue;
        const auto plan = planProteccion(f->ancho, f->alto, f->largo, false);
        const int64_t inicio = plan->copias[static_cast<size_t>(f->copia)];
        const int64_t b = inicio / plan->porBanda, k = inicio % plan->porBanda;
        // A copy read in one row cannot be one that runs over a band's end.
        if (!corrida && k + kLargoFicha > plan->porBanda) continue;
        if (corrida && plan->porBanda != m.ancho) continue;
        anota(Candidato{*f, k - x, b - y});
    }
    if (hallados.empty())
        for (const auto& [desde, q] : casi)
            if (const auto c = porVotacion(m, desde, q, corrida)) anota(*c);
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
    if (p.paridadMaxima == 0) {
        for (int64_t t = 0; t < p.largo; ++t)
            if (uint8_t valor = 0; lee(t, valor) != MallaLeida::kAusente)
                v.lugares[static_cast<size_t>(t)] = static_cast<char>(valor);
    }
    std::vector<uint8_t> palabra;
    std::vector<int64_t> teselas;
    std::vector<int32_t> dudosos, ausentes;
    // Codewords whose two repairs differ: the other repair's data symbols.
    struct Ambigua {
        std::vector<std::pair<int64_t, uint8_t>> otros;
        int32_t cambio = 0;  // symbols the other repair changes, less the first's
    };
    std::vector<Ambigua> ambiguas;
    for (int64_t c = 0; c < p.conDatos; ++c) {
        const int32_t r = p.paridadDe(c);
        palabra.clear();
        teselas.clear();
        dudosos.clear();
        ausentes.clear();
        const int64_t datos = p.datosDe(c);
        int32_t paridad = 0;
        for (int64_t t = c; t < p.total && (t < p.largo || paridad < r); t += p.codigos) {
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
        // Unclear tiles as erasures, and only the missing ones (the unclear kept as
        // possible errors): with many of them the first may land on another codeword.
        auto a = palabra, b = palabra;
        const int32_t ca = corrigeRS(a, r, dudosos);
        const int32_t cb = dudosos.size() != ausentes.size() ? corrigeRS(b, r, ausentes) : -1;
        auto pon = [&](const std::vector<uint8_t>& w) {
            for (int64_t i = 0; i < datos; ++i)
                v.lugares[static_cast<size_t>(teselas[static_cast<size_t>(i)])] =
                    static_cast<char>(w[static_cast<size_t>(i)]);
        };
        if (ca < 0 && cb < 0) {
            ++v.fallidos;
            pon(palabra);
            continue;
        }
        pon(ca >= 0 ? a : b);
        v.reparados += ca >= 0 ? ca : cb;
        if (ca >= 0 && cb >= 0 && !std::equal(a.begin(), a.begin() + datos, b.begin())) {
            Ambigua d;
            d.cambio = cb - ca;
            for (int64_t i = 0; i < datos; ++i)
                if (a[static_cast<size_t>(i)] != b[static_cast<size_t>(i)])
                    d.otros.emplace_back(teselas[static_cast<size_t>(i)], b[static_cast<size_t>(i)]);
            ambiguas.push_back(std::move(d));
        }
    }
    // The check decides between the two repairs of the codewords where they differ: every
    // choice is tried while there are few enough of them.
    if (v.fallidos == 0 && comprobacionDe(ficha.sal, v.lugares) != ficha.comprobacion && !ambiguas.empty() &&
        ambiguas.size() <= kAmbiguasMaximas && (int64_t{1} << ambiguas.size()) * p.largo <= kSimbolosComprobables) {
        std::vector<std::vector<std::pair<int64_t, uint8_t>>> primeros(ambiguas.size());
        for (size_t k = 0; k < ambiguas.size(); ++k)
            for (const auto& [t, otro] : ambiguas[k].otros)
                primeros[k].emplace_back(t, static_cast<uint8_t>(v.lugares[static_cast<size_t>(t)]));
        auto aplica = [&](size_t k, bool segundo) {
            const auto& lista = segundo ? ambiguas[k].otros : primeros[k];
            for (const auto& [t, valor] : lista) v.lugares[static_cast<size_t>(t)] = static_cast<char>(valor);
        };
        // Gray code: one codeword switched per step.
        uint64_t estado = 0;
        for (uint64_t n = 1; n < (uint64_t{1} << ambiguas.size()); ++n) {
            const auto k = static_cast<size_t>(__builtin_ctzll(n));
            estado ^= uint64_t{1} << k;
            aplica(k, (estado >> k) & 1);
            if (comprobacionDe(ficha.sal, v.lugares) == ficha.comprobacion) {
                for (size_t i = 0; i < ambiguas.size(); ++i)
                    if ((estado >> i) & 1) v.reparados += ambiguas[i].cambio;
                break;
            }
        }
        // None holds: the reading shown is the first repair's.
        if (comprobacionDe(ficha.sal, v.lugares) != ficha.comprobacion)
            for (size_t k = 0; k < ambiguas.size(); ++k) aplica(k, false);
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
