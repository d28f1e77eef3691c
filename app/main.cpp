#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <cstdio>
#include <cstring>
#include <optional>

#include "app/textos.h"
#include "bitmap/salida.h"
#include "teselas_version.h"
#include "ui/DialogosQt.h"
#include "ui/Form1.h"
#include "ui/finPorSenales.h"
#include "ui/recursos.h"
#include "ui/traducciones.h"

namespace {

constexpr int kBien = 0;
constexpr int kError = 1;
constexpr int kUsoIncorrecto = 2;

// Options QGuiApplication and QApplication take themselves (also with "--"), so that
// they are not refused as unknown; the value of those that take one follows. Qt's
// option for the state a desktop restores at login is written in two pieces.
struct OpcionQt {
    const char* nombre;
    bool conValor;
};
constexpr OpcionQt kOpcionesQt[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"sess"
     "ion",
     true},
    {"display", true},
    {"geometry", true},
    {"style", true},
    {"stylesheet", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
};

const OpcionQt* opcionQt(const char* argumento) {
    const char* nombre = argumento + (std::strncmp(argumento, "--", 2) == 0 ? 2 : 1);
    for (const OpcionQt& o : kOpcionesQt) {
        if (std::strcmp(nombre, o.nombre) == 0) return &o;
        // QApplication also reads "-style=fusion" and "-stylesheet=file".
        const std::size_t largo = std::strlen(o.nombre);
        const bool admiteIgual = std::strcmp(o.nombre, "style") == 0 || std::strcmp(o.nombre, "stylesheet") == 0;
        if (admiteIgual && std::strncmp(nombre, o.nombre, largo) == 0 && nombre[largo] == '=') return &o;
    }
    return nullptr;
}

int escribe(const char* texto) {
    const bool escrito = std::fputs(texto, stdout) >= 0;
    return escrito && std::fflush(stdout) == 0 ? kBien : kError;
}

int usoIncorrecto(const char* causa, const char* opcion) {
    std::fprintf(stderr, "%s%s%s", causa, opcion, teselas::app::textos::kPruebeAyuda);
    return kUsoIncorrecto;
}

// The options answered on the terminal, read before the window system is touched so
// that they work without a display. Returns the exit code, or nothing to open the window.
std::optional<int> respondeEnTerminal(int argc, char** argv) {
    namespace textos = teselas::app::textos;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--") == 0) break;
        if (a[0] != '-') continue;
        if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0) return escribe(textos::kAyuda);
        if (std::strcmp(a, "-V") == 0 || std::strcmp(a, "--version") == 0)
            return escribe("teselas " TESELAS_VERSION "\n");
        const OpcionQt* qt = opcionQt(a);
        if (!qt) return usoIncorrecto(textos::kOpcionDesconocida, a);
        if (qt->conValor && !std::strchr(a, '=')) {
            if (i + 1 >= argc) return usoIncorrecto(textos::kOpcionSinValor, a);
            ++i;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> codigo = respondeEnTerminal(argc, argv)) return *codigo;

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
    const auto termina = [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    };
    QObject::connect(&ventana, &teselas::Form1::finDelPrograma, &aplicacion, termina);
    // A logout, Ctrl+C or a closed terminal ends the program as Salir does: closing the
    // window removes the output file (a moved one stays).
    teselas::FinPorSenales finPorSenales(termina);
    ventana.show();
    // `teselas FOTO.bmp`, as a file manager starts it: opened once the window is up.
    if (const QString ruta = teselas::archivoInicial(QApplication::arguments()); !ruta.isEmpty())
        QMetaObject::invokeMethod(
            &ventana, [&ventana, ruta] { ventana.abreArchivo(ruta); }, Qt::QueuedConnection);
    return QApplication::exec();
}
