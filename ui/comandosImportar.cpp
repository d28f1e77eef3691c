// Archivo → Importar imagen...: any picture becomes a 1-bit BMP beside it, which is
// then opened as the base image.
#include <QFileInfo>
#include <QStringList>

#include "importa/conversion.h"
#include "textos/importa.h"
#include "ui/CursorOcupado.h"
#include "ui/Dialogos.h"
#include "ui/Form1.h"
#include "ui/bordeTexto.h"
#include "ui/textos.h"

namespace teselas {

using namespace textosVentana;

QString filtroImagenes() {
    QStringList patrones;
    for (const std::string& f : formatosLegibles()) patrones << QStringLiteral("*.") + QString::fromStdString(f);
    return aTexto(kFiltroImagenes).arg(patrones.join(u' '));
}

void Form1::menuImportar_Click() {
    const std::optional<QString> ruta = dialogos_.pideArchivoAbrir(this, aTexto(kTituloImportar), filtroImagenes());
    if (!ruta || ruta->isEmpty()) return;
    importaImagen(*ruta);
}

void Form1::importaImagen(const QString& ruta) {
    const QString titulo = aTexto(kTituloImportar);
    const auto error = [&](const std::string& texto) {
        dialogos_.mensaje(this, QString::fromStdString(texto), titulo, Dialogos::Icono::Exclamacion);
    };
    LecturaImagen lectura;
    {
        CursorOcupado ocupado;
        lectura = leeImagen(enDisco(ruta));
    }
    if (lectura.error != ErrorImporta::Ninguno) return error(textos::textoError(lectura.error));
    // Dithering would destroy a message the picture holds: offered to be read first.
    if (ofreceLeer(lectura.imagen)) return;
    const std::optional<OpcionesConversion> opciones = dialogos_.pideConversion(this, lectura.imagen);
    if (!opciones) return;
    ResultadoConversion escrita;
    {
        CursorOcupado ocupado;
        escrita =
            escribeConversion(aUnBit(lectura.imagen, *opciones), lectura.imagen.ancho, enDisco(ruta), std::string());
    }
    if (escrita.error != ErrorImporta::Ninguno) return error(textos::textoError(escrita));
    // From here on, as Open does once its dialog has given the file.
    preparaApertura();
    cargaBase(desdeDisco(escrita.ruta));
}

}  // namespace teselas
