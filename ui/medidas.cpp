/*
 * Converts twips to pixels by rounding: 1500 twips give 100 pixels, 7 give 0. Builds the design
 * font and registers the compiled resources.
 */
#include "ui/medidas.h"

#include <QFontDatabase>
#include <QString>

#include <cmath>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registraRecursosCompilados() { Q_INIT_RESOURCE(recursos); }

namespace teselas {

int aPixeles(double twips) { return static_cast<int>(std::lround(twips / kTwipsPorPixel)); }

QRect enPixeles(int izquierda, int arriba, int ancho, int alto) {
    return QRect(aPixeles(izquierda), aPixeles(arriba), aPixeles(ancho), aPixeles(alto));
}

QFont fuenteDiseno(qreal puntos, bool negrita) {
    // The family is chosen once, on the first call.
    static const QString familia = [] {
        const QString diseno = QStringLiteral("MS Sans Serif");
        return QFontDatabase::hasFamily(diseno) ? diseno : QStringLiteral("sans-serif");
    }();
    QFont fuente(familia);
    fuente.setStyleHint(QFont::SansSerif);
    fuente.setPointSizeF(puntos);
    fuente.setBold(negrita);
    return fuente;
}

void registraRecursos() { registraRecursosCompilados(); }

}  // namespace teselas
