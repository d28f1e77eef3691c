#include "codec/alfabeto.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace teselas {

const std::array<char32_t, 64> Alfabeto = {
    U'a', U'b',      U'c', U'd',      U'e', U'f', U'g',      U'h',   //
    U'i', U'j',      U'k', U'l',      U'm', U'n', U'\u00F1', U'o',   //
    U'p', U'q',      U'r', U's',      U't', U'u', U'v',      U'w',   //
    U'x', U'y',      U'z', U'0',      U'1', U'2', U'3',      U'4',   //
    U'5', U'6',      U'7', U'8',      U'9', U',', U'.',      U';',   //
    U':', U'\u00BF', U'?', U'\u00A1', U'!', U'+', U'-',      U'*',   //
    U'/', U'=',      U'(', U')',      U'&', U'%', U'#',      U'$',   //
    U' ', U'@',      U'<', U'>',      U'[', U']', U'\r',     U'\n',  //
};

namespace {

// Place of each code point in the table, for the characters below 256 (all of it).
struct Indice {
    int8_t posicion[256];
    Indice() {
        for (auto& p : posicion) p = -1;
        for (int i = 0; i < 64; ++i) posicion[Alfabeto[i]] = static_cast<int8_t>(i);
    }
};
const Indice indice;

int posicionEnTabla(char32_t c) { return c < 256 ? indice.posicion[c] : -1; }

}  // namespace

char32_t minuscula(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
    if (c == U'\u00D1') return U'\u00F1';
    if (c >= U'\u00C0' && c <= U'\u00FF') {
        // Latin-1 letters from U+00C0, lower case at +0x20; 0 = not folded (Ã, Ç, ×, ÷, ...).
        static constexpr char kVocal[32] = {
            'a', 'a', 'a', 0,   'a', 0,   0,   0,    // À Á Â Ã Ä Å Æ Ç
            'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // È É Ê Ë Ì Í Î Ï
            0,   0,   'o', 'o', 'o', 0,   'o', 0,    // Ð Ñ Ò Ó Ô Õ Ö ×
            0,   'u', 'u', 'u', 'u', 0,   0,   0,    // Ø Ù Ú Û Ü Ý Þ ß
        };
        const char v = kVocal[(c - U'\u00C0') & 0x1F];
        if (v != 0) return static_cast<char32_t>(v);
    }
    return c;
}

uint8_t lugarDe(char32_t caracter) {
    const int p = posicionEnTabla(minuscula(caracter));
    return p < 0 ? kFueraDeTabla : static_cast<uint8_t>(p);
}

void codigo_Estatico(int32_t& fila, int32_t& columna, char32_t caracter) {
    const uint8_t p = lugarDe(caracter);
    if (p == kFueraDeTabla) return;
    fila = p / 8 + 1;
    columna = p % 8 + 1;
}

std::u32string decodigo_Estatico(int32_t fila, int32_t columna) {
    if (fila < 1 || fila > 8 || columna < 1 || columna > 8) return {};
    return std::u32string(1, Alfabeto[(fila - 1) * 8 + (columna - 1)]);
}

std::u32string textoDeLugares(std::string_view lugares) {
    std::u32string r(lugares.size(), U'\0');
    for (size_t i = 0; i < lugares.size(); ++i) r[i] = Alfabeto[static_cast<uint8_t>(lugares[i]) & 63];
    return r;
}

namespace {

#if defined(__x86_64__)
// Places from the first, thirty-two at a time, while none is CR, LF, the terminator
// or outside the table, for processors with AVX2 (the caller makes sure): a multiple
// of 32 up to n.
__attribute__((target("avx2"))) size_t comunes(const uint8_t* lugares, size_t n) {
    const __m256i hastaCR = _mm256_set1_epi8(kLugarCR - 1);
    const __m256i terminador = _mm256_set1_epi8(static_cast<char>(kLugarTerminador));
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lugares + i));
        const __m256i bajo = _mm256_cmpeq_epi8(_mm256_max_epu8(v, hastaCR), hastaCR);
        if (_mm256_movemask_epi8(_mm256_andnot_si256(_mm256_cmpeq_epi8(v, terminador), bajo)) != -1) break;
    }
    return i;
}
#endif

}  // namespace

size_t primerNoCodificable(const Mensaje& cad2) {
    // Eight places at a time while none is CR, LF, the terminator or outside the table
    // (the bulk of any text); a group with any of them goes place by place.
    static_assert(kLugarCR == 62 && kLugarLF == 63 && kLugarTerminador == 54);
    constexpr uint64_t kUnos = 0x0101010101010101ull, kAltos = 0x8080808080808080ull;
    const uint8_t* lugares = cad2.lugares().data();
    const size_t n = cad2.size();
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    for (size_t i = 0; i < n;) {
#if defined(__x86_64__)
        // Whole groups of thirty-two first; the one that stops them goes on below.
        if (avx2 && i + 32 <= n) {
            i += comunes(lugares + i, n - i);
            if (i == n) break;
        }
#endif
        if (i + 8 <= n) {
            uint64_t v;
            std::memcpy(&v, lugares + i, 8);
            // The high bit of a byte from 62 up, and of one that is 54 (some of them).
            const uint64_t desdeCR = (v | ((v & ~kAltos) + (0x80 - kLugarCR) * kUnos)) & kAltos;
            const uint64_t t = v ^ (kLugarTerminador * kUnos);
            if ((desdeCR | ((t - kUnos) & ~t & kAltos)) == 0) {
                i += 8;
                continue;
            }
        }
        for (const size_t fin = std::min(n, i + 8); i < fin; ++i) {
            const uint8_t c = lugares[i];
            if (c == kLugarCR) {
                if (i + 1 == n) return i;  // a CR must not end the text
                if (lugares[i + 1] == kLugarLF) ++i;
                continue;
            }
            if (c == kLugarLF || c == kLugarTerminador || c >= Alfabeto.size()) return i;
        }
    }
    return kTodoCodificable;
}

bool verificaMensaje(const Mensaje& cad2) { return !cad2.empty() && primerNoCodificable(cad2) == kTodoCodificable; }

}  // namespace teselas
