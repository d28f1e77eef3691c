#include "drivers/texto.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "codec/alfabeto.h"

namespace teselas {

namespace {

// The code point that starts at s[i], and how many bytes it takes; U+FFFD for one
// bad byte.
char32_t siguiente(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int n = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) n = 1, c = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) n = 2, c = b & 0x0F;
    else if ((b & 0xF8) == 0xF0) n = 3, c = b & 0x07;
    bool bien = n > 0 && i + n < s.size();
    for (int k = 1; bien && k <= n; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        if ((cb & 0xC0) != 0x80) bien = false;
        else c = (c << 6) | (cb & 0x3F);
    }
    static const char32_t minimo[] = {0, 0x80, 0x800, 0x10000};
    if (bien && (c < minimo[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) bien = false;
    if (!bien) {
        ++i;  // one replacement per bad byte
        return U'\uFFFD';
    }
    i += n + 1;
    return c;
}

// Places of the ASCII characters, the bulk of any text, by table.
struct Ascii {
    uint8_t lugar[128];
    Ascii() {
        for (char32_t c = 0; c < 128; ++c) lugar[c] = lugarDe(c);
    }
};
const Ascii& ascii() {
    static const Ascii tabla;
    return tabla;
}

#if defined(__x86_64__)
// The places of plain ASCII thirty-two bytes at a time, for processors with AVX2 (the
// caller makes sure): whole groups while every byte is ASCII other than LF with a
// place in the table other than the terminator's. Returns the bytes done, a multiple
// of 32 up to n; the group that stopped it is the caller's.
__attribute__((target("avx2"))) size_t lugaresAscii(const char* s, size_t n, const uint8_t (&lugar)[128],
                                                    uint8_t* destino) {
    __m256i t[8];
    for (int k = 0; k < 8; ++k)
        t[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lugar + 16 * k)));
    const __m256i lf = _mm256_set1_epi8('\n'), terminador = _mm256_set1_epi8(static_cast<char>(kLugarTerminador));
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        // The low four bits pick within a sixteenth of the table; bits 4, 5 and 6, each
        // moved to the top of the byte, pick the sixteenth.
        const __m256i b4 = _mm256_slli_epi16(x, 3), b5 = _mm256_slli_epi16(x, 2), b6 = _mm256_slli_epi16(x, 1);
        __m256i r[4];
        for (int k = 0; k < 4; ++k)
            r[k] = _mm256_blendv_epi8(_mm256_shuffle_epi8(t[2 * k], x), _mm256_shuffle_epi8(t[2 * k + 1], x), b4);
        const __m256i r01 = _mm256_blendv_epi8(r[0], r[1], b5), r23 = _mm256_blendv_epi8(r[2], r[3], b5);
        const __m256i l = _mm256_blendv_epi8(r01, r23, b6);
        // A byte outside ASCII, an LF, a place outside the table (0xFF) or the terminator's.
        const __m256i raro = _mm256_or_si256(
            _mm256_or_si256(x, l), _mm256_or_si256(_mm256_cmpeq_epi8(x, lf), _mm256_cmpeq_epi8(l, terminador)));
        if (_mm256_movemask_epi8(raro) != 0) break;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destino + i), l);
    }
    return i;
}
#endif

// Bytes at the end of `s` that begin a sequence still waiting for its last bytes.
size_t incompleto(std::string_view s) {
    for (size_t atras = 1; atras <= 3 && atras <= s.size(); ++atras) {
        const auto b = static_cast<unsigned char>(s[s.size() - atras]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const size_t largo = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        return largo > atras ? atras : 0;
    }
    return 0;
}

}  // namespace

LectorMensaje::LectorMensaje(int64_t limite, bool saltaMarca, size_t sitioExtra)
    : limite_(limite), marcaPendiente_(saltaMarca) {
    // Room for the longest accepted message at once: the big allocator maps pages only
    // as they are written, so a short message costs no more than its own places.
    mensaje_.reserva(static_cast<size_t>(std::max<int64_t>(limite, 0)) + sitioExtra);
}

bool LectorMensaje::pon(uint8_t lugar, char32_t caracter) {
    if (lugar == kFueraDeTabla || lugar == kLugarTerminador) {
        rechazo_ = ErrorOrden::CaracterInvalido;
        invalido_ = caracter;
        posicion_ = mensaje_.size();
        return false;
    }
    if (static_cast<int64_t>(mensaje_.size()) >= limite_) {
        rechazo_ = ErrorOrden::NoCabe;
        return false;
    }
    mensaje_.anade(lugar);
    return true;
}

bool LectorMensaje::procesa(std::string_view s, bool final) {
    const size_t fin = final ? s.size() : s.size() - incompleto(s);
    const Ascii& tabla = ascii();
    for (size_t i = 0; i < fin;) {
        // A run of ASCII other than LF, as far as it fits, a block of places at a time;
        // the character that ends it goes the slow way.
        uint8_t bloque[4096];
        const int64_t sitio = limite_ - static_cast<int64_t>(mensaje_.size());
        const size_t tope = std::min(fin - i, static_cast<size_t>(std::clamp<int64_t>(sitio, 0, sizeof bloque)));
        size_t n = 0;
#if defined(__x86_64__)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2) n = lugaresAscii(s.data() + i, tope, tabla.lugar, bloque);
#endif
        // Eight bytes at a time while they are ASCII without LF and each has a place in
        // the table other than the terminator's; the rest of the run byte by byte.
        constexpr uint64_t kUnos = 0x0101010101010101ull, kAltos = 0x8080808080808080ull;
        for (; n + 8 <= tope; n += 8) {
            uint64_t v;
            std::memcpy(&v, s.data() + i + n, 8);
            const uint64_t lf = v ^ ('\n' * kUnos);
            if (((v | ((lf - kUnos) & ~lf)) & kAltos) != 0) break;
            uint64_t lugares = 0;
            for (size_t k = 0; k < 8; ++k)
                lugares |= uint64_t{tabla.lugar[static_cast<uint8_t>(v >> (8 * k))]} << (8 * k);
            const uint64_t t = lugares ^ (kLugarTerminador * kUnos);
            if (((lugares | ((t - kUnos) & ~t)) & kAltos) != 0) break;  // outside the table (0xFF) or "#"
            std::memcpy(bloque + n, &lugares, 8);
        }
        for (; n < tope; ++n) {
            const auto b = static_cast<unsigned char>(s[i + n]);
            if (b >= 0x80 || b == '\n') break;
            const uint8_t lugar = tabla.lugar[b];
            if (lugar == kFueraDeTabla || lugar == kLugarTerminador) break;
            bloque[n] = lugar;
        }
        if (n > 0) {
            mensaje_.anade(bloque, n);
            anterior_ = static_cast<unsigned char>(s[i + n - 1]);
            i += n;
            continue;
        }
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80 && b != '\n') {
            if (!pon(tabla.lugar[b], b)) return false;
            anterior_ = b;
            ++i;
            continue;
        }
        const char32_t c = siguiente(s, i);
        if (c == U'\n' && anterior_ != U'\r' && !pon(kLugarCR, U'\r')) return false;
        if (!pon(lugarDe(c), c)) return false;
        anterior_ = c;
    }
    pendiente_.assign(s.substr(fin));
    return true;
}

bool LectorMensaje::anade(std::string_view trozo) {
    if (rechazo_ != ErrorOrden::Ninguno) return false;
    if (marcaPendiente_) {
        // The first three bytes decide whether there is a mark.
        const size_t faltan = std::min(trozo.size(), 3 - pendiente_.size());
        pendiente_.append(trozo.substr(0, faltan));
        trozo.remove_prefix(faltan);
        if (pendiente_.size() < 3) return true;
        marcaPendiente_ = false;
        if (pendiente_ == "\xEF\xBB\xBF") pendiente_.clear();
    }
    if (!pendiente_.empty()) {
        // An unfinished sequence takes what it lacks from the new piece.
        std::string junto = pendiente_;
        const size_t tomados = std::min<size_t>(trozo.size(), 3);
        junto.append(trozo.substr(0, tomados));
        if (!procesa(junto, false)) return false;
        // What stays pending came from the pieces' joint: no more than the new bytes
        // it took, since the old ones were all finished or refused by now.
        const size_t quedan = pendiente_.size();
        if (quedan > tomados) return true;  // still unfinished: the piece was too short
        pendiente_.clear();
        trozo.remove_prefix(tomados - quedan);
    }
    return procesa(trozo, false);
}

void LectorMensaje::termina() {
    if (rechazo_ != ErrorOrden::Ninguno) return;
    marcaPendiente_ = false;
    const std::string resto = std::move(pendiente_);
    pendiente_.clear();
    if (!procesa(resto, true)) return;
    // A CR cannot end the text: it would read back as the start of a line break.
    if (!mensaje_.empty() && mensaje_[mensaje_.size() - 1] == kLugarCR) {
        rechazo_ = ErrorOrden::CaracterInvalido;
        invalido_ = U'\r';
        posicion_ = mensaje_.size() - 1;
    }
}

std::u32string desdeUtf8(const std::string& s) {
    std::u32string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size();) r.push_back(siguiente(s, i));
    return r;
}

Mensaje mensajeDesdeUtf8(std::string_view s) {
    // Plain ASCII, the bulk of any text, by table.
    struct Ascii {
        uint8_t lugar[128];
        Ascii() {
            for (char32_t c = 0; c < 128; ++c) lugar[c] = lugarDe(c);
        }
    };
    static const Ascii ascii;
    // Every line break may take a CR before it; nothing else grows.
    Mensaje::Lugares lugares(s.size() + static_cast<size_t>(std::count(s.begin(), s.end(), '\n')));
    uint8_t* p = lugares.data();
    char32_t anterior = 0;
    constexpr uint64_t kUnos = 0x0101010101010101ull, kAltos = 0x8080808080808080ull;
    for (size_t i = 0; i < s.size();) {
        if (i + 8 <= s.size()) {
            // ASCII bytes without a line feed go by table, up to eight at once: the
            // run before the first other byte (the first one flagged is exact).
            uint64_t v;
            std::memcpy(&v, s.data() + i, 8);
            const uint64_t lf = v ^ ('\n' * kUnos);
            const uint64_t otros = (v | ((lf - kUnos) & ~lf)) & kAltos;
            const size_t buenos = otros == 0 ? 8 : static_cast<size_t>(std::countr_zero(otros)) / 8;
            for (size_t k = 0; k < buenos; ++k) p[k] = ascii.lugar[static_cast<uint8_t>(v >> (8 * k))];
            if (buenos > 0) {
                p += buenos;
                anterior = static_cast<uint8_t>(v >> (8 * (buenos - 1)));
                i += buenos;
                if (buenos == 8) continue;
            }
        }
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80 && b != '\n') {
            *p++ = ascii.lugar[b];
            anterior = b;
            ++i;
            continue;
        }
        const char32_t c = siguiente(s, i);
        if (c == U'\n' && anterior != U'\r') *p++ = kLugarCR;
        *p++ = lugarDe(c);
        anterior = c;
    }
    lugares.resize(static_cast<size_t>(p - lugares.data()));
    return Mensaje(std::move(lugares));
}

std::string aUtf8(const std::u32string& t) {
    std::string r;
    r.reserve(t.size());
    for (char32_t c : t) {
        if (c < 0x80) {
            r.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            r.push_back(static_cast<char>(0xC0 | (c >> 6)));
            r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            r.push_back(static_cast<char>(0xE0 | (c >> 12)));
            r.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            r.push_back(static_cast<char>(0xF0 | (c >> 18)));
            r.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            r.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            r.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return r;
}

namespace {

#if defined(__x86_64__)
// A table of 64 bytes, one a place, held in registers for lookups of 32 places at once.
struct TablaDeLugares {
    __m256i cuarto[4];
};

__attribute__((target("avx2"))) inline TablaDeLugares cargaTabla(const char* bytes) {
    TablaDeLugares t;
    for (int k = 0; k < 4; ++k)
        t.cuarto[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k)));
    return t;
}

// The bytes of the 32 places from `lugares` (each taken below 64).
__attribute__((target("avx2"))) inline __m256i buscaEnTabla(const TablaDeLugares& t, const char* lugares) {
    const __m256i x =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lugares)), _mm256_set1_epi8(0x3F));
    // The low four bits pick within a quarter of the table; bits 4 and 5, moved to the
    // top of each byte, pick the quarter.
    const __m256i b4 = _mm256_slli_epi16(x, 3), b5 = _mm256_slli_epi16(x, 2);
    const __m256i bajos =
        _mm256_blendv_epi8(_mm256_shuffle_epi8(t.cuarto[0], x), _mm256_shuffle_epi8(t.cuarto[1], x), b4);
    const __m256i altos =
        _mm256_blendv_epi8(_mm256_shuffle_epi8(t.cuarto[2], x), _mm256_shuffle_epi8(t.cuarto[3], x), b4);
    return _mm256_blendv_epi8(bajos, altos, b5);
}
#endif

#if defined(__x86_64__)
// Places to UTF-8, thirty-two at a time while there are thirty-two left, for
// processors with AVX2 (the caller makes sure). Each place's Latin-1 byte comes from
// `latin1` (0 for a place that needs more care); those from 0x80 on take two bytes,
// spread eight places at a time by the shuffle `expande` gives for which of the eight
// they are. A group with a place that needs more care goes place by place through
// `uno(i)`. Returns the places done, `p` past their bytes; writes up to 16 bytes past
// it, within the two a place has.
template <class Uno>
__attribute__((target("avx2"))) size_t gruposUtf8(const char* lugares, size_t n, const char* latin1,
                                                  const uint8_t (*expande)[16], char*& salida, Uno&& uno) {
    // A local copy: the bytes written through a char pointer could be the pointer
    // itself, so the compiler would keep `salida` in memory, a store and a load a step.
    char* p = salida;
    const TablaDeLugares tabla = cargaTabla(latin1);
    const __m256i m3f = _mm256_set1_epi8(0x3F);
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i r = buscaEnTabla(tabla, lugares + i);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, _mm256_setzero_si256())) != 0) {
            salida = p;
            for (size_t k = i; k < i + 32; ++k) uno(k);
            p = salida;
            continue;
        }
        const auto dobles = static_cast<uint32_t>(_mm256_movemask_epi8(r));
        if (dobles == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), r);
            p += 32;
            continue;
        }
        // Byte b from 0x80 on is 0xC0 | b >> 6, then 0x80 | b & 0x3F; the pairs of
        // each eight side by side, the shuffle keeping the second only where it counts.
        const __m256i primero =
            _mm256_blendv_epi8(r,
                               _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(r, 6), _mm256_set1_epi8(3)),
                                               _mm256_set1_epi8(static_cast<char>(0xC0))),
                               r);
        const __m256i segundo = _mm256_or_si256(_mm256_and_si256(r, m3f), _mm256_set1_epi8(static_cast<char>(0x80)));
        const __m256i pares[2] = {_mm256_unpacklo_epi8(primero, segundo), _mm256_unpackhi_epi8(primero, segundo)};
        // Eights 0 and 2 are the low pairs of each half, 1 and 3 the high ones.
        const __m128i ochos[4] = {_mm256_castsi256_si128(pares[0]), _mm256_castsi256_si128(pares[1]),
                                  _mm256_extracti128_si256(pares[0], 1), _mm256_extracti128_si256(pares[1], 1)};
        // Where each eight starts: independent counts, so that the only step carried
        // from one group to the next is the final advance.
        const int desde[4] = {0, 8 + std::popcount(dobles & 0xFFu), 16 + std::popcount(dobles & 0xFFFFu),
                              24 + std::popcount(dobles & 0xFFFFFFu)};
        for (int k = 0; k < 4; ++k) {
            const uint32_t m = (dobles >> (8 * k)) & 0xFF;
            const __m128i orden = _mm_load_si128(reinterpret_cast<const __m128i*>(expande[m]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + desde[k]), _mm_shuffle_epi8(ochos[k], orden));
        }
        p += 32 + std::popcount(dobles);
    }
    salida = p;
    return i;
}
#endif

#if defined(__x86_64__)
// Places to UTF-16 units by `solo` (each character's one byte, its unit below 256; 0
// for a place that needs more care), thirty-two at a time, for processors with AVX2
// (the caller makes sure). Returns how many places from the first are done: all the
// groups, or up to the first place that needs more care. Writes whole groups of 32
// units, so up to 31 past what it returns.
__attribute__((target("avx2"))) size_t deUnaUnidad(const char* lugares, size_t n, const char* solo, char16_t* destino) {
    const TablaDeLugares tabla = cargaTabla(solo);
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i r = buscaEnTabla(tabla, lugares + i);
        auto* d = reinterpret_cast<__m256i*>(destino + i);
        _mm256_storeu_si256(d, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(r)));
        _mm256_storeu_si256(d + 1, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(r, 1)));
        const auto otros = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, _mm256_setzero_si256())));
        if (otros != 0) return i + static_cast<size_t>(std::countr_zero(otros));
    }
    return i;
}
#endif

}  // namespace

size_t utf16DeLugares(std::string_view lugares, bool saltosLf, char16_t* destino) {
    // The table's characters as single bytes where their unit is below 256 (all of
    // them today), CR left out with `saltosLf`: 0 marks a place for the careful way.
    struct Tabla {
        char16_t unidad[64];
        char solo[2][64];
        Tabla() {
            for (int i = 0; i < 64; ++i) {
                unidad[i] = static_cast<char16_t>(Alfabeto[i]);
                solo[0][i] = Alfabeto[i] < 0x100 ? static_cast<char>(Alfabeto[i]) : '\0';
                solo[1][i] = i == kLugarCR ? '\0' : solo[0][i];
            }
        }
    };
    static const Tabla tabla;
    const size_t n = lugares.size();
    char16_t* p = destino;
    auto uno = [&](size_t i) {
        const uint8_t l = static_cast<uint8_t>(lugares[i]) & 63;
        if (saltosLf && l == kLugarCR && i + 1 < n && static_cast<uint8_t>(lugares[i + 1]) == kLugarLF) return;
        *p++ = tabla.unidad[l];
    };
    size_t i = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        // Whole groups write at most as far as the places read: within `destino`.
        while (i + 32 <= n) {
            const size_t bien = deUnaUnidad(lugares.data() + i, n - i, tabla.solo[saltosLf ? 1 : 0], p);
            p += bien;
            i += bien;
            if (i + 32 <= n) uno(i++);
        }
    }
#endif
    for (; i < n; ++i) uno(i);
    return static_cast<size_t>(p - destino);
}

size_t utf8DeLugares(std::string_view lugares, size_t desde, size_t hasta, bool saltosLf, char* destino) {
    // Each place's UTF-8 bytes (one or two), built once from the table.
    struct Tabla {
        char bytes[64][2];
        uint8_t largo[64];
        // The one byte of each place that is written alone; 0 for the two-byte ones,
        // and in [1] for CR, which may have to be left out.
        char solo[2][64];
        // Each place's Latin-1 byte, the same 0 for CR in [1].
        char latin1[2][64];
        // For eight places, which of them take two bytes: the bytes to keep of their
        // pairs side by side.
        alignas(16) uint8_t expande[256][16];
        Tabla() {
            for (int i = 0; i < 64; ++i) {
                const std::string u = aUtf8(std::u32string(1, Alfabeto[i]));
                largo[i] = static_cast<uint8_t>(u.size());
                for (size_t k = 0; k < u.size(); ++k) bytes[i][k] = u[k];
                solo[0][i] = largo[i] == 1 ? bytes[i][0] : '\0';
                solo[1][i] = i == kLugarCR ? '\0' : solo[0][i];
                latin1[0][i] = Alfabeto[i] < 0x100 ? static_cast<char>(Alfabeto[i]) : '\0';
                latin1[1][i] = i == kLugarCR ? '\0' : latin1[0][i];
            }
            for (int m = 0; m < 256; ++m) {
                int k = 0;
                for (int j = 0; j < 8; ++j) {
                    expande[m][k++] = static_cast<uint8_t>(2 * j);
                    if (m >> j & 1) expande[m][k++] = static_cast<uint8_t>(2 * j + 1);
                }
                while (k < 16) expande[m][k++] = 0x80;
            }
        }
    };
    static const Tabla tabla;
    const char* solo = tabla.solo[saltosLf ? 1 : 0];
    hasta = std::min(hasta, lugares.size());
    char* p = destino;
    // One place the careful way: a CR before an LF may be left out, and a place may
    // take two bytes (both always go in; the length says how many count).
    auto uno = [&](size_t i) {
        const uint8_t l = static_cast<uint8_t>(lugares[i]) & 63;
        if (saltosLf && l == kLugarCR && i + 1 < lugares.size() && static_cast<uint8_t>(lugares[i + 1]) == kLugarLF)
            return;
        p[0] = tabla.bytes[l][0];
        p[1] = tabla.bytes[l][1];
        p += tabla.largo[l];
    };
    size_t i = desde;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        i += gruposUtf8(lugares.data() + i, hasta - i, tabla.latin1[saltosLf ? 1 : 0], tabla.expande, p,
                        [&](size_t k) { uno(desde + k); });
#endif
    while (i < hasta) {
        // Eight at a time while they are all one-byte characters.
        if (i + 8 <= hasta) {
            uint64_t ocho = 0;
            for (size_t k = 0; k < 8; ++k)
                ocho |= uint64_t{static_cast<uint8_t>(solo[static_cast<uint8_t>(lugares[i + k]) & 63])} << (8 * k);
            if (((ocho - 0x0101010101010101ull) & ~ocho & 0x8080808080808080ull) == 0) {
                std::memcpy(p, &ocho, 8);
                p += 8;
                i += 8;
                continue;
            }
        }
        for (const size_t fin = std::min(hasta, i + 8); i < fin; ++i) uno(i);
    }
    return static_cast<size_t>(p - destino);
}

std::u32string saltosACrLf(const std::u32string& t) {
    std::u32string r;
    r.reserve(t.size() + t.size() / 8);
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == U'\n' && (i == 0 || t[i - 1] != U'\r')) r.push_back(U'\r');
        r.push_back(t[i]);
    }
    return r;
}

std::u32string saltosALf(const std::u32string& t) {
    std::u32string r;
    r.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == U'\r' && i + 1 < t.size() && t[i + 1] == U'\n') continue;
        r.push_back(t[i]);
    }
    return r;
}

}  // namespace teselas
