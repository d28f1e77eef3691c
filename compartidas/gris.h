#pragma once
// A shared picture as gray levels, and the two levels an encoded mosaic is made of.
#include <cstddef>
#include <cstdint>

namespace teselas {

// Top row first, 0 black .. 65535 white; the pixels belong to the caller.
struct VistaGris {
    const uint16_t* datos = nullptr;
    int32_t ancho = 0;
    int32_t alto = 0;
    float en(int32_t x, int32_t y) const { return datos[static_cast<size_t>(y) * static_cast<size_t>(ancho) + x]; }
};

// A stretch of the picture, [x0, x1) x [y0, y1).
struct Ventana {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The dark and the light level of a picture and the gray between them.
struct Niveles {
    float oscuro = 0;
    float claro = 0;
    float umbral = 0;
    float contraste() const { return claro - oscuro; }
};

// Two classes split where they are best apart (Otsu), from at most about a million
// pixels spread over the picture.
Niveles nivelesDe(const VistaGris& gris);
// The same within a stretch of it.
Niveles nivelesDe(const VistaGris& gris, const Ventana& ventana);

}  // namespace teselas
