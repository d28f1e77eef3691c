#pragma once
#include <QString>

namespace teselas {

class CuadroProgreso;

// Draws a bar over the left porcentaje hundredths of the box with the percentage
// written in the middle, and puts it on screen at once. A call with the percentage
// the box already shows does nothing.
void muestraProgreso(CuadroProgreso& cuadro, int porcentaje);

// The caption: the number without leading zeros, nothing for 0, then "%".
QString rotuloProgreso(int porcentaje);

}  // namespace teselas
