#include <QApplication>
#include <QIcon>
#include <QLocale>

#include "ui/DialogosQt.h"
#include "ui/Form1.h"
#include "ui/recursos.h"
#include "ui/traducciones.h"

int main(int argc, char** argv) {
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("teselas"));
    QGuiApplication::setDesktopFileName(QStringLiteral("teselas"));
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
