/*
 * Builds and changes gray pictures held as a Gris, with 16-bit values and the top row first.
 * mosaicoCodificado lays out text tile by tile. reescala, conRuido, recorta, enmarca and emborrona
 * each return a changed copy and leave their input as it was, so a test can chain them. degradado
 * and ruido make pictures with no code in them. Random choices come from mt19937 with the caller's
 * seed, so each picture can be made again exactly.
 */
#include "tests/support/mosaico_gris.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "codec/alfabeto.h"

namespace teselas::prueba {

Gris mosaicoCodificado(int32_t ancho, int32_t alto, const std::u32string& texto, uint32_t semilla, bool regiones) {
    std::mt19937 azar(semilla);
    Gris g{ancho, alto, std::vector<uint16_t>(static_cast<size_t>(ancho) * alto)};
    // The terminator is appended, so it takes the tile after the text's last character.
    std::u32string todo = texto + kTerminador;
    size_t siguiente = 0;
    // Tile counts round up, so a partial band is at the top and a partial column at the right
    // edge.
    const int32_t bandas = (alto + 7) / 8, columnas = (ancho + 7) / 8;
    for (int32_t b = 0; b < bandas; ++b)
        for (int32_t c = 0; c < columnas; ++c) {
            const int32_t h = std::min(8, alto - 8 * b), w = std::min(8, ancho - 8 * c);
            int32_t fila, columna;  // stored row within the tile, column
            // Only full 8 × 8 tiles carry characters, in order. lugar splits into stored row lugar
            // / 8 and column lugar % 8, so 19 gives row 2, column 3. Partial tiles, and full ones
            // after the terminator, get a random place in their real area. This also makes the
            // random sequence depend on the text's length.
            if (h == 8 && w == 8 && siguiente < todo.size()) {
                const uint8_t lugar = lugarDe(todo[siguiente++]);
                fila = lugar / 8, columna = lugar % 8;
            } else {
                fila = static_cast<int32_t>(azar() % static_cast<uint32_t>(h));
                columna = static_cast<int32_t>(azar() % static_cast<uint32_t>(w));
            }
            // The tile centre runs from -0.5 to 0.5 on each axis, with cy growing upward since
            // band 0 is at the bottom. Tiles within 0.3 of (0.1, 0) are black, except a bite where
            // cx > 0.2 and cy < -0.1.
            const double cx = (c + 0.5) / columnas - 0.5, cy = (b + 0.5) / bandas - 0.5;
            const bool blanco = !regiones || std::hypot(cx - 0.1, cy) > 0.3 || (cx > 0.2 && cy < -0.1);
            for (int32_t k = 0; k < h; ++k)
                for (int32_t x = 0; x < w; ++x) {
                    // The odd pixel takes the other colour: a white tile gets a black pixel, and a
                    // black tile a white one.
                    const bool impar = k == fila && x == columna;
                    // k = 0 is the band's lowest row, matching bottom-up storage.
                    const int32_t y = alto - 1 - (8 * b + k);
                    g.en(8 * c + x, y) = (blanco != impar) ? 65535 : 0;
                }
        }
    return g;
}

namespace {

// The weights of source pixels for each output pixel of an area-average resample.
std::vector<std::vector<std::pair<int32_t, double>>> pesos(int32_t origen, int32_t destino, double escala) {
    std::vector<std::vector<std::pair<int32_t, double>>> r(static_cast<size_t>(destino));
    for (int32_t i = 0; i < destino; ++i) {
        // Output pixel i covers the source span [i / escala, (i + 1) / escala). Each source pixel
        // it overlaps weighs its overlap times escala, so a fully covered span sums to 1. Example:
        // escala 0.5 and i = 3 cover [6, 8), so pixels 6 and 7 weigh 0.5 each.
        const double a = i / escala, b = (i + 1) / escala;
        for (auto j = static_cast<int32_t>(std::floor(a)); j < b && j < origen; ++j) {
            const double s = std::min<double>(b, j + 1) - std::max<double>(a, j);
            if (s > 0 && j >= 0) r[static_cast<size_t>(i)].push_back({j, s * escala});
        }
    }
    return r;
}

}  // namespace

Gris reescala(const Gris& g, double escala) {
    // The output size is rounded: 101 pixels at escala 0.5 give 51, since lround of 50.5 is 51.
    const auto ancho = static_cast<int32_t>(std::lround(g.ancho * escala));
    const auto alto = static_cast<int32_t>(std::lround(g.alto * escala));
    const auto px = pesos(g.ancho, ancho, escala), py = pesos(g.alto, alto, escala);
    Gris r{ancho, alto, std::vector<uint16_t>(static_cast<size_t>(ancho) * alto)};
    std::vector<double> fila(static_cast<size_t>(ancho));
    for (int32_t y = 0; y < alto; ++y) {
        std::fill(fila.begin(), fila.end(), 0.0);
        // Builds one output row at a time from every source row it overlaps, multiplying the
        // weights of both axes.
        for (const auto& [j, wy] : py[static_cast<size_t>(y)])
            for (int32_t x = 0; x < ancho; ++x)
                for (const auto& [i, wx] : px[static_cast<size_t>(x)])
                    fila[static_cast<size_t>(x)] += wx * wy * g.v[static_cast<size_t>(j) * g.ancho + i];
        for (int32_t x = 0; x < ancho; ++x)
            r.en(x, y) = static_cast<uint16_t>(std::clamp(std::lround(fila[static_cast<size_t>(x)]), 0L, 65535L));
    }
    return r;
}

Gris conRuido(const Gris& g, double sigma, uint32_t semilla) {
    std::mt19937 azar(semilla);
    std::normal_distribution<double> n(0, sigma);
    Gris r = g;
    // Each value gets its own normal draw, then is rounded and clamped to 0..65535.
    for (uint16_t& v : r.v) v = static_cast<uint16_t>(std::clamp(std::lround(v + n(azar)), 0L, 65535L));
    return r;
}

Gris recorta(const Gris& g, int32_t izquierda, int32_t arriba, int32_t derecha, int32_t abajo) {
    // The margins must fit inside g. Pixel (x, y) of the result is pixel (x + izquierda, y +
    // arriba) of g.
    Gris r{g.ancho - izquierda - derecha, g.alto - arriba - abajo, {}};
    r.v.resize(static_cast<size_t>(r.ancho) * r.alto);
    for (int32_t y = 0; y < r.alto; ++y)
        for (int32_t x = 0; x < r.ancho; ++x) r.en(x, y) = g.v[static_cast<size_t>(y + arriba) * g.ancho + x + izquierda];
    return r;
}

Gris enmarca(const Gris& g, int32_t izquierda, int32_t arriba, int32_t derecha, int32_t abajo, uint16_t fondo) {
    Gris r{g.ancho + izquierda + derecha, g.alto + arriba + abajo, {}};
    // The background is filled first, then the picture is copied with its top-left corner at
    // (izquierda, arriba).
    r.v.assign(static_cast<size_t>(r.ancho) * r.alto, fondo);
    for (int32_t y = 0; y < g.alto; ++y)
        for (int32_t x = 0; x < g.ancho; ++x) r.en(x + izquierda, y + arriba) = g.v[static_cast<size_t>(y) * g.ancho + x];
    return r;
}

Gris emborrona(const Gris& g, int32_t desde, uint16_t nivel) {
    Gris r = g;
    // Only 8 × 8 cells wholly inside the picture get a blot: from row desde downward, every 8 rows
    // and every 24 columns. Each blot covers pixels 2 to 4 of the cell both ways.
    for (int32_t y = desde; y + 8 <= r.alto; y += 8)
        for (int32_t x = 0; x + 8 <= r.ancho; x += 24)
            for (int32_t k = 0; k < 9; ++k) r.en(x + 2 + k % 3, y + 2 + k / 3) = nivel;
    return r;
}

Gris degradado(int32_t ancho, int32_t alto) {
    Gris r{ancho, alto, std::vector<uint16_t>(static_cast<size_t>(ancho) * alto)};
    for (int32_t y = 0; y < alto; ++y)
        for (int32_t x = 0; x < ancho; ++x)
            r.en(x, y) = static_cast<uint16_t>(65535.0 * (x + y) / (ancho + alto));
    return r;
}

Gris ruido(int32_t ancho, int32_t alto, uint32_t semilla) {
    std::mt19937 azar(semilla);
    Gris r{ancho, alto, std::vector<uint16_t>(static_cast<size_t>(ancho) * alto)};
    // The low 16 bits of each draw.
    for (uint16_t& v : r.v) v = static_cast<uint16_t>(azar() & 0xFFFF);
    return r;
}

}  // namespace teselas::prueba
