// Renders the main window offscreen to a PNG, for the documentation.
//   captura salida.png [imagen.bmp [mensaje]]
#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <cstdio>

#include "ui/Dialogos.h"
#include "ui/Form1.h"
#include "ui/traducciones.h"

namespace {

// Answers the Open dialog with the picture given on the command line; any message
// the window shows goes to stderr.
class DialogosGuion : public teselas::Dialogos {
public:
    explicit DialogosGuion(QString imagen) : imagen_(std::move(imagen)) {}

    void mensaje(QWidget*, const QString& texto, const QString& titulo, Icono) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(texto));
    }
    std::optional<QString> pideArchivoAbrir(QWidget*, const QString&) override { return imagen_; }
    std::optional<QString> pideArchivoGuardar(QWidget*, const QString&, const QString&,
                                              const QString&) override {
        return std::nullopt;
    }

private:
    QString imagen_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    const QStringList argumentos = QApplication::arguments();
    if (argumentos.size() < 2 || argumentos.size() > 4) {
        std::fprintf(stderr, "uso: captura salida.png [imagen.bmp [mensaje]]\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    teselas::instalaTraducciones(aplicacion);

    DialogosGuion dialogos(argumentos.value(2));
    teselas::Form1 ventana(dialogos);
    ventana.show();
    if (argumentos.size() >= 3)
        ventana.findChild<QAction*>(QStringLiteral("menuAbrirArch"))->trigger();
    if (argumentos.size() >= 4)
        ventana.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->setPlainText(argumentos[3]);
    QApplication::processEvents();

    if (!ventana.grab().save(argumentos[1], "PNG")) {
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(argumentos[1]));
        return 1;
    }
    return 0;
}
