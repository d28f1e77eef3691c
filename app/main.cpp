#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <cstdio>
#include <cstring>

#include "bitmap/salida.h"
#include "ui/DialogosQt.h"
#include "ui/Form1.h"
#include "ui/recursos.h"
#include "ui/traducciones.h"
#include "teselas_version.h"

int main(int argc, char** argv) {
    // Answered before the window system is touched, so that it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            const bool escrito = std::fputs("teselas " TESELAS_VERSION "\n", stdout) >= 0;
            return escrito && std::fflush(stdout) == 0 ? 0 : 1;
        }
    }

    teselas::ignoraLimiteDeTamano();

    QApplication aplicacion(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(TESELAS_VERSION));
    QApplication::setApplicationName(QStringLiteral("teselas"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.teselas.Teselas"));
    QApplication::setWindowIcon(QIcon(QString::fromLatin1(teselas::recursos::kLlave)));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    teselas::instalaTraducciones(aplicacion);

    teselas::DialogosQt dialogos;
    teselas::Form1 ventana(dialogos);
    QObject::connect(&ventana, &teselas::Form1::finDelPrograma, &aplicacion, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    ventana.show();
    // `teselas FOTO.bmp`, as a file manager starts it: opened once the window is up.
    if (const QString ruta = teselas::archivoInicial(QApplication::arguments()); !ruta.isEmpty())
        QMetaObject::invokeMethod(&ventana, [&ventana, ruta] { ventana.abreArchivo(ruta); }, Qt::QueuedConnection);
    return QApplication::exec();
}
