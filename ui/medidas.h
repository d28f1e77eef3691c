#pragma once
// What the three windows share in laying themselves out: the unit of the design
// (twips, 15 to a pixel at 96 dots per inch), its font, and the compiled resources.
#include <QFont>
#include <QRect>

namespace teselas {

inline constexpr int kTwipsPorPixel = 15;

// A length in twips, in whole pixels.
int aPixeles(double twips);
// A rectangle given in twips (left, top, width, height), in pixels.
QRect enPixeles(int izquierda, int arriba, int ancho, int alto);

// "MS Sans Serif" at the given size where it is installed; the system sans-serif at
// the same point size where it is not.
QFont fuenteDiseno(qreal puntos, bool negrita = false);

// The icons and pictures live in a static library: registers them before the first
// is looked up (registering again is harmless).
void registraRecursos();

}  // namespace teselas
