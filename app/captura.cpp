// Renders the main window offscreen to a PNG, for the documentation.
//   captura salida.png [imagen.bmp [mensaje [zoom.png [acerca.png]]]]
// With a message it goes the whole road on a copy of the image in a temporary folder:
// open, type, encode, move, decode (the hidden-message box shows the message), open
// the image again and encode once more (the output pane shows a fresh encoded
// picture). zoom.png gets the Zoom window over that output, acerca.png the About window.
//   captura --importar salida.png foto
// renders the "Importar imagen" dialog for a picture of any format instead.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "importa/gris.h"
#include "textos/importa.h"
#include "ui/CajaTexto.h"
#include "ui/DialogoImportar.h"
#include "ui/Dialogos.h"
#include "ui/Form1.h"
#include "ui/Form2.h"
#include "ui/Form3.h"
#include "ui/traducciones.h"

namespace {

// Answers the Open dialog with the picture given on the command line; any message
// the window shows goes to stderr and counts as a failure.
class DialogosGuion : public teselas::Dialogos {
public:
    explicit DialogosGuion(QString imagen) : imagen_(std::move(imagen)) {}

    void mensaje(QWidget*, const QString& texto, const QString& titulo, Icono) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(texto));
        ++mensajes;
    }
    std::optional<QString> pideArchivoAbrir(QWidget*, const QString&, const QString&) override { return imagen_; }
    std::optional<QString> pideArchivoGuardar(QWidget*, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    RespuestaClave pideClave(QWidget*, bool) override { return {}; }
    bool pregunta(QWidget*, const QString&, const QString&) override { return false; }
    std::optional<teselas::OpcionesConversion> pideConversion(QWidget*, const teselas::ImagenGris&) override {
        return teselas::OpcionesConversion{};
    }

    int mensajes = 0;

private:
    QString imagen_;
};

void pulsa(teselas::Form1& ventana, const char* boton) {
    ventana.findChild<QPushButton*>(QString::fromLatin1(boton))->click();
    QApplication::processEvents();
}

void abre(teselas::Form1& ventana) {
    ventana.findChild<QAction*>(QStringLiteral("menuAbrirArch"))->trigger();
    QApplication::processEvents();
}

bool guarda(QWidget& ventana, const QString& ruta) {
    if (ventana.grab().save(ruta, "PNG")) return true;
    std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
    return false;
}

// Clicks Zoom and saves the zoom window as it opens, then closes it.
bool capturaZoom(teselas::Form1& ventana, const QString& ruta) {
    bool hecho = false;
    QTimer::singleShot(0, [&] {
        auto* zoom = qobject_cast<teselas::Form3*>(QApplication::activeModalWidget());
        if (!zoom) return;
        hecho = guarda(*zoom, ruta);
        zoom->accept();
    });
    pulsa(ventana, "Command3");
    return hecho;
}

bool capturaImportar(const QString& salida, const QString& foto) {
    const teselas::LecturaImagen lectura = teselas::leeImagen(QFile::encodeName(foto).toStdString());
    if (lectura.error != teselas::ErrorImporta::Ninguno) {
        std::fprintf(stderr, "%s\n", teselas::textos::textoError(lectura.error).c_str());
        return false;
    }
    teselas::DialogoImportar dialogo(lectura.imagen);
    dialogo.show();
    QApplication::processEvents();
    return guarda(dialogo, salida);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    const QStringList argumentos = QApplication::arguments();
    if (argumentos.size() < 2 || argumentos.size() > 6) {
        std::fprintf(stderr, "uso: captura salida.png [imagen.bmp [mensaje [zoom.png [acerca.png]]]]\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    teselas::instalaTraducciones(aplicacion);
    if (argumentos[1] == QStringLiteral("--importar"))
        return argumentos.size() == 4 && capturaImportar(argumentos[2], argumentos[3]) ? 0 : 2;

    // The output files are written beside the image: work on a copy.
    QTemporaryDir carpeta;
    QString imagen = argumentos.value(2);
    if (argumentos.size() >= 4) {
        const QString copia = QDir(carpeta.path()).filePath(QFileInfo(imagen).fileName());
        if (!carpeta.isValid() || !QFile::copy(imagen, copia)) {
            std::fprintf(stderr, "no se pudo copiar %s\n", qPrintable(imagen));
            return 1;
        }
        imagen = copia;
    }

    DialogosGuion dialogos(imagen);
    teselas::Form1 ventana(dialogos);
    ventana.show();
    QApplication::processEvents();
    if (argumentos.size() >= 3) abre(ventana);
    if (argumentos.size() >= 4) {
        ventana.findChild<teselas::CajaTexto*>(QStringLiteral("Text1"))->setPlainText(argumentos[3]);
        pulsa(ventana, "Command1");
        pulsa(ventana, "Command7");
        pulsa(ventana, "Command2");
        // The output was moved, so opening again keeps the decoded message.
        abre(ventana);
        pulsa(ventana, "Command1");
        if (dialogos.mensajes > 0) return 1;
    }

    if (!guarda(ventana, argumentos[1])) return 1;
    if (argumentos.size() >= 5 && !capturaZoom(ventana, argumentos[4])) return 1;
    if (argumentos.size() >= 6) {
        teselas::Form2 acercaDe(&ventana);
        acercaDe.show();
        QApplication::processEvents();
        if (!guarda(acercaDe, argumentos[5])) return 1;
    }
    return 0;
}
