// The window's own encode and decode of a large image (offscreen, progress bar on,
// the encoded picture shown in its pane) against the engine alone on the same file,
// measured in the same iterations, with a short message and with one that fills every
// tile. The counter "x_motor" is the ratio: window time / engine time; "repintados" is
// how often the progress box was painted in one run; "pegar_ms" is what putting the
// message into Text1 took, as a paste would (once, before the runs); "texto3_ms" is
// Text3 alone taking the decoded text and showing it, and "x_motor_sin_texto3" the
// ratio without that share. "Escribe" is one key typed into Text1 holding that full
// message, and the repaint after it, at the start and at the end of the text;
// "parrafo_ms" is one layout of that paragraph alone by Qt, at Text1's width and in
// its font, and "x_parrafo" the key's ratio to it.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextLayout>

#include <string>

#include "bench/comun.h"
#include "bench/ventana/extremos.h"
#include "drivers/codificacion.h"
#include "drivers/comprobaciones.h"
#include "drivers/decodificacion.h"
#include "drivers/texto.h"
#include "tests/ui/dialogos_falsos.h"
#include "ui/CajaTexto.h"
#include "ui/CuadroProgreso.h"
#include "ui/Form1.h"

using namespace teselas;

namespace {

constexpr int32_t kAncho = 2048;
constexpr int32_t kAlto = 32767;
const char* const kCorto = "un mensaje corto de prueba, como los de verdad.";

std::string imagen(const std::string& nombre) { return medida::imagen(nombre, kAncho, kAlto); }

using medida::ahora;

// A message that fills every tile but the terminator's, in UTF-8: the table's
// characters in a scrambled order, with an "ñ", "¿" or "á" now and then and no line
// break, so that Text3 shows it as one paragraph.
const std::string& mensajeLleno() {
    static const std::string texto = [] {
        const std::string tabla = "abcdefghijklmnopqrstuvwxyz0123456789,.;:?!+-*/=()&%$ @<>[]";
        const char* const raros[] = {"\u00F1", "\u00BF", "\u00E1"};
        const auto n = static_cast<size_t>(mosaicosCompletos(kAncho, kAlto) - 1);
        std::string t;
        t.reserve(n + n / 16);
        uint32_t x = 1;
        for (size_t i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            if (i % 29 == 28) t += raros[(x >> 16) % 3];
            else t += tabla[(x >> 16) % tabla.size()];
        }
        return t;
    }();
    return texto;
}

class CuentaPinturas : public QObject {
public:
    int pinturas = 0;
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::Paint) ++pinturas;
        return false;
    }
};

// The window as the user has it: shown, an image opened, the message pasted.
struct Ventana {
    prueba::DialogosFalsos dialogos;
    Form1 form{dialogos};
    CuentaPinturas cuenta;
    double pegar = 0;

    Ventana(const std::string& ruta, const std::string& mensaje) {
        form.show();
        QApplication::processEvents();
        dialogos.respuestasAbrir.push_back(QString::fromStdString(ruta));
        form.findChild<QAction*>(QStringLiteral("menuAbrirArch"))->trigger();
        QApplication::processEvents();
        const double t0 = ahora();
        texto("Text1")->setPlainText(QString::fromStdString(mensaje));
        QApplication::processEvents();
        pegar = ahora() - t0;
        // The rest of the pasted text is laid out in idle slices of 15 ms, about 300 ms
        // in all: done before anything is timed, as it is long before a user's next click.
        texto("Text1")->lineCount();
        form.findChild<CuadroProgreso*>(QStringLiteral("Picture3"))->installEventFilter(&cuenta);
    }
    CajaTexto* texto(const char* nombre) { return form.findChild<CajaTexto*>(QString::fromLatin1(nombre)); }
    // One click and the repaint that follows it, as on screen.
    void pulsa(const char* boton) {
        form.findChild<QPushButton*>(QString::fromLatin1(boton))->click();
        QApplication::processEvents();
    }
    bool sinMensajes() const { return dialogos.mensajes.empty(); }
};

void Codifica(benchmark::State& st, const std::string& mensaje) {
    static const std::string base = imagen("ventana.bmp");
    static const std::string baseMotor = imagen("motor.bmp");
    Ventana ventana(base, mensaje);
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = baseMotor;
    p.ancho = kAncho;
    p.alto = kAlto;
    const Progreso nada = [](int) {};

    double motor = 0, total = 0;
    int pinturas = 0;
    for (auto _ : st) {
        double t0 = ahora();
        p.mensaje = mensajeDesdeUtf8(mensaje);
        const auto r = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), nada);
        motor += ahora() - t0;
        if (r.error != ErrorOrden::Ninguno) st.SkipWithError("codificaMensaje falló");

        ventana.cuenta.pinturas = 0;
        t0 = ahora();
        ventana.pulsa("Command1");
        const double t = ahora() - t0;
        total += t;
        st.SetIterationTime(t);
        pinturas = ventana.cuenta.pinturas;
        if (!ventana.sinMensajes() || ventana.form.rutaSalida().isEmpty()) st.SkipWithError("la ventana no codificó");
    }
    st.counters["motor_ms"] = motor / static_cast<double>(st.iterations()) * 1e3;
    st.counters["x_motor"] = total / motor;
    st.counters["repintados"] = pinturas;
    st.counters["pegar_ms"] = ventana.pegar * 1e3;
}

// Each click fills an empty Text3, as the first decode of an image does.
void Decodifica(benchmark::State& st, const std::string& mensaje) {
    static const std::string base = imagen("decodificar.bmp");
    Ventana ventana(base, mensaje);
    ventana.pulsa("Command1");
    ventana.pulsa("Command7");  // the encoded file becomes the base image
    const std::string codificada = ventana.form.rutaEntrada().toStdString();
    CajaTexto* text3 = ventana.texto("Text3");
    const Progreso nada = [](int) {};

    double motor = 0, total = 0, relleno = 0;
    int pinturas = 0;
    size_t leidos = 0;
    for (auto _ : st) {
        double t0 = ahora();
        const auto r = decodificaMensaje(ImagenAbierta::abre(codificada), kAncho, kAlto, nada);
        motor += ahora() - t0;
        if (r.error != ErrorOrden::Ninguno) st.SkipWithError("decodificaMensaje falló");
        leidos = r.mensaje.size();

        text3->clear();
        QApplication::processEvents();
        ventana.cuenta.pinturas = 0;
        t0 = ahora();
        ventana.pulsa("Command2");
        const double t = ahora() - t0;
        total += t;
        st.SetIterationTime(t);
        pinturas = ventana.cuenta.pinturas;
        if (!ventana.sinMensajes()) st.SkipWithError("la ventana no decodificó");

        // Text3 alone taking that text and showing it: Qt's share of the click.
        const QString leido = text3->toPlainText();
        text3->clear();
        QApplication::processEvents();
        t0 = ahora();
        text3->setPlainText(leido);
        QApplication::processEvents();
        relleno += ahora() - t0;
    }
    // The message has no line break: Text3 holds exactly the characters read.
    if (static_cast<size_t>(text3->toPlainText().toStdU32String().size()) != leidos)
        st.SkipWithError("Text3 no muestra el mensaje entero");
    st.counters["motor_ms"] = motor / static_cast<double>(st.iterations()) * 1e3;
    st.counters["x_motor"] = total / motor;
    st.counters["repintados"] = pinturas;
    st.counters["texto3_ms"] = relleno / static_cast<double>(st.iterations()) * 1e3;
    st.counters["x_motor_sin_texto3"] = (total - relleno) / motor;
}

// What a QPlainTextEdit does to a paragraph on each change to it: lay it out whole, at
// the box's width less its margins, in its font.
double disponParrafo(const CajaTexto* caja) {
    QTextLayout capa(caja->toPlainText(), caja->font());
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(opcion);
    const qreal ancho = caja->viewport()->width() - 2 * 4;
    const double t0 = ahora();
    capa.beginLayout();
    for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine()) linea.setLineWidth(ancho);
    capa.endLayout();
    return ahora() - t0;
}

// Every other key undoes the one before it (a letter, then Backspace), so that the
// text keeps its length.
void Escribe(benchmark::State& st, QTextCursor::MoveOperation donde) {
    static const std::string base = imagen("escribir.bmp");
    Ventana ventana(base, mensajeLleno());
    CajaTexto* text1 = ventana.texto("Text1");
    text1->setFocus();
    text1->moveCursor(donde);
    QApplication::processEvents();
    const QString longitud = ventana.form.findChild<QLineEdit*>(QStringLiteral("Text2"))->text();
    bool borra = false;
    double total = 0, parrafo = 0;
    for (auto _ : st) {
        const Qt::Key tecla = borra ? Qt::Key_Backspace : Qt::Key_A;
        const QString texto = borra ? QString() : QStringLiteral("a");
        QKeyEvent pulsa(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
        QKeyEvent suelta(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
        const double t0 = ahora();
        QApplication::sendEvent(text1, &pulsa);
        QApplication::sendEvent(text1, &suelta);
        QApplication::processEvents();
        const double t = ahora() - t0;
        total += t;
        st.SetIterationTime(t);
        borra = !borra;
        parrafo += disponParrafo(text1);
    }
    if (borra) {
        QKeyEvent pulsa(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(text1, &pulsa);
    }
    if (ventana.form.findChild<QLineEdit*>(QStringLiteral("Text2"))->text() != longitud)
        st.SkipWithError("Text2 no sigue a lo escrito");
    st.counters["pegar_ms"] = ventana.pegar * 1e3;
    st.counters["parrafo_ms"] = parrafo / static_cast<double>(st.iterations()) * 1e3;
    st.counters["x_parrafo"] = total / parrafo;
}

BENCHMARK_CAPTURE(Codifica, corto, std::string(kCorto))
    ->Name("Ventana/codifica_2048x32767/corto")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(medida::conExtremos);
BENCHMARK_CAPTURE(Codifica, lleno, mensajeLleno())
    ->Name("Ventana/codifica_2048x32767/lleno")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(medida::conExtremos);
BENCHMARK_CAPTURE(Decodifica, corto, std::string(kCorto))
    ->Name("Ventana/decodifica_2048x32767/corto")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(medida::conExtremos);
BENCHMARK_CAPTURE(Decodifica, lleno, mensajeLleno())
    ->Name("Ventana/decodifica_2048x32767/lleno")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(medida::conExtremos);
BENCHMARK_CAPTURE(Escribe, inicio, QTextCursor::Start)
    ->Name("Ventana/escribe_lleno/inicio")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(medida::conExtremos);
BENCHMARK_CAPTURE(Escribe, final, QTextCursor::End)
    ->Name("Ventana/escribe_lleno/final")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(medida::conExtremos);

}  // namespace
