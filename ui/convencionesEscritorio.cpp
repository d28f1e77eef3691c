// What a desktop user expects of the main window beyond its own commands: standard
// shortcuts, Enter on a focused button, no maximise button on a fixed-size window,
// closing from the title bar cleaning up like "Salir", and a file given at start.
#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QPushButton>

#include <utility>

#include "bitmap/imagen.h"
#include "ui/Form1.h"
#include "ui/bordeTexto.h"

namespace teselas {

void Form1::instalaConvenciones() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Shown in the menu beside each item, with the access keys kept.
    const std::pair<const char*, QKeySequence> atajos[] = {
        {"menuAbrirArch", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"menuArchGuardar", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"menuArchSal", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& [nombre, atajo] : atajos)
        if (auto* accion = findChild<QAction*>(QString::fromLatin1(nombre))) accion->setShortcut(atajo);
    // Outside a dialog a button takes only Space unless it is auto-default.
    for (QPushButton* boton : findChildren<QPushButton*>()) boton->setAutoDefault(true);
}

void Form1::closeEvent(QCloseEvent* evento) {
    // As "Salir": the output file goes; a moved one is the base image's and stays.
    borraSalida();
    QMainWindow::closeEvent(evento);
}

void Form1::abreArchivo(const QString& ruta) {
    // Only a 1-bit BMP opens directly; any other picture is imported first.
    if (ImagenAbierta::abre(enDisco(ruta)).cabecera.estado == ErrorBitmap::NoMonocromo ||
        !ruta.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive))
        return importaImagen(ruta);
    preparaApertura();
    cargaBase(ruta);
}

QString archivoInicial(const QStringList& argumentos) {
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString& argumento = argumentos[i];
        if (argumento == QLatin1String("--")) return i + 1 < argumentos.size() ? argumentos[i + 1] : QString();
        if (!argumento.startsWith(u'-')) return argumento;
    }
    return {};
}

}  // namespace teselas
