// The window's own encode and decode of a large image (offscreen, progress bar on,
// the encoded picture shown in its pane) against the engine alone on the same file,
// measured in the same iterations. The counter "x_motor" is the ratio: window time /
// engine time; "repintados" is how often the progress box was painted in one run.
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <string>

#include "bench/comun.h"
#include "drivers/codificacion.h"
#include "drivers/decodificacion.h"
#include "tests/ui/dialogos_falsos.h"
#include "ui/CuadroProgreso.h"
#include "ui/Form1.h"

using namespace teselas;

namespace {

constexpr int32_t kAncho = 2048;
constexpr int32_t kAlto = 32767;
const char32_t* const kMensaje = U"un mensaje corto de prueba, como los de verdad.";

std::string imagen(const std::string& nombre) { return medida::imagen(nombre, kAncho, kAlto); }

using medida::ahora;

class CuentaPinturas : public QObject {
public:
    int pinturas = 0;
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::Paint) ++pinturas;
        return false;
    }
};

// The window as the user has it: shown, an image opened, the message typed.
struct Ventana {
    prueba::DialogosFalsos dialogos;
    Form1 form{dialogos};
    CuentaPinturas cuenta;

    explicit Ventana(const std::string& ruta) {
        form.show();
        QApplication::processEvents();
        dialogos.respuestasAbrir.push_back(QString::fromStdString(ruta));
        form.findChild<QAction*>(QStringLiteral("menuAbrirArch"))->trigger();
        form.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))
            ->setPlainText(QString::fromStdU32String(kMensaje));
        form.findChild<CuadroProgreso*>(QStringLiteral("Picture3"))->installEventFilter(&cuenta);
        QApplication::processEvents();
    }
    // One click and the repaint that follows it, as on screen.
    void pulsa(const char* boton) {
        form.findChild<QPushButton*>(QString::fromLatin1(boton))->click();
        QApplication::processEvents();
    }
    bool sinMensajes() const { return dialogos.mensajes.empty(); }
};

void Codifica(benchmark::State& st) {
    static const std::string base = imagen("ventana.bmp");
    static const std::string baseMotor = imagen("motor.bmp");
    Ventana ventana(base);
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = baseMotor;
    p.ancho = kAncho;
    p.alto = kAlto;
    p.mensaje = kMensaje;
    const Progreso nada = [](int) {};

    double motor = 0, total = 0;
    int pinturas = 0;
    for (auto _ : st) {
        double t0 = ahora();
        const auto r = codificaMensaje(p, nada);
        motor += ahora() - t0;
        if (r.error != ErrorCodificacion::Ninguno) st.SkipWithError("codificaMensaje falló");

        ventana.cuenta.pinturas = 0;
        t0 = ahora();
        ventana.pulsa("Command1");
        const double t = ahora() - t0;
        total += t;
        st.SetIterationTime(t);
        pinturas = ventana.cuenta.pinturas;
        if (!ventana.sinMensajes() || ventana.form.rutaSalida().isEmpty())
            st.SkipWithError("la ventana no codificó");
    }
    st.counters["motor_ms"] = motor / static_cast<double>(st.iterations()) * 1e3;
    st.counters["x_motor"] = total / motor;
    st.counters["repintados"] = pinturas;
}

void Decodifica(benchmark::State& st) {
    static const std::string base = imagen("decodificar.bmp");
    Ventana ventana(base);
    ventana.pulsa("Command1");
    ventana.pulsa("Command7");  // the encoded file becomes the base image
    const std::string codificada = ventana.form.rutaEntrada().toStdString();
    const Progreso nada = [](int) {};

    double motor = 0, total = 0;
    int pinturas = 0;
    for (auto _ : st) {
        double t0 = ahora();
        const auto r = decodificaMensaje(codificada, kAncho, kAlto, nada);
        motor += ahora() - t0;
        if (r.error != ErrorDecodificacion::Ninguno) st.SkipWithError("decodificaMensaje falló");

        ventana.cuenta.pinturas = 0;
        t0 = ahora();
        ventana.pulsa("Command2");
        const double t = ahora() - t0;
        total += t;
        st.SetIterationTime(t);
        pinturas = ventana.cuenta.pinturas;
        if (!ventana.sinMensajes() ||
            ventana.form.findChild<QPlainTextEdit*>(QStringLiteral("Text3"))->toPlainText().isEmpty())
            st.SkipWithError("la ventana no decodificó");
    }
    st.counters["motor_ms"] = motor / static_cast<double>(st.iterations()) * 1e3;
    st.counters["x_motor"] = total / motor;
    st.counters["repintados"] = pinturas;
}

BENCHMARK(Codifica)->Name("Ventana/codifica_2048x32767")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Decodifica)->Name("Ventana/decodifica_2048x32767")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
