#pragma once
// Encoded images as gray pictures, made without any image library, and the ways a
// shared picture changes: a resample, noise, a crop, a frame.
#include <cstdint>
#include <string>
#include <vector>

namespace teselas::prueba {

struct Gris {
    int32_t ancho = 0;
    int32_t alto = 0;
    std::vector<uint16_t> v;  // top row first
    uint16_t& en(int32_t x, int32_t y) { return v[static_cast<size_t>(y) * ancho + x]; }
};

// An image encoded as the encoder lays it out (bands from the bottom, bottom-up rows
// within each tile, the terminator after the text, every other tile a random odd
// place in its real area), 0 black and 65535 white. With `regiones` the tiles'
// colours follow a few large shapes, as a converted photo's do; otherwise all white.
Gris mosaicoCodificado(int32_t ancho, int32_t alto, const std::u32string& texto, uint32_t semilla,
                       bool regiones = true);

// Area-average resample by `escala` on both axes.
Gris reescala(const Gris& g, double escala);
// Gaussian noise of deviation `sigma` gray steps (of 65535).
Gris conRuido(const Gris& g, double sigma, uint32_t semilla);
// Cuts `izquierda`, `arriba`, `derecha` and `abajo` pixels off.
Gris recorta(const Gris& g, int32_t izquierda, int32_t arriba, int32_t derecha, int32_t abajo);
// A plain margin around the picture: a screenshot of it on a window's background.
Gris enmarca(const Gris& g, int32_t izquierda, int32_t arriba, int32_t derecha, int32_t abajo, uint16_t fondo);
// Blots of 3 x 3 pixels at `nivel` in every third 8 x 8 cell from row `desde` down: a
// margin that is not plain, yet has no tile with one odd pixel.
Gris emborrona(const Gris& g, int32_t desde, uint16_t nivel);

// Pictures that were never encoded.
Gris degradado(int32_t ancho, int32_t alto);
Gris ruido(int32_t ancho, int32_t alto, uint32_t semilla);

}  // namespace teselas::prueba
