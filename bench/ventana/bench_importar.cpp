// "Importar imagen" with photos of 12 and 48 megapixels, offscreen. "Importar/mostrado"
// is the time from the file chosen to the dialog painted, and "x_cli" its ratio to a
// whole `teselas-cli convert` of the same photo run in the same iterations.
// "Importar/cambio" is one change of the preview (Tramado/Umbral, or the threshold
// moved one step) and its repaint, on a gray picture made in memory.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QSlider>

#include <cmath>
#include <string>

#include "bench/comun.h"
#include "bench/ventana/extremos.h"
#include "tests/ui/dialogos_falsos.h"
#include "ui/DialogoImportar.h"
#include "ui/Form1.h"

using namespace teselas;

namespace {

using medida::ahora;

// Something like a photo: soft gradients, a few round shapes, and grain, so that the
// JPEG decoder and the dithering have real work.
uint8_t tono(int x, int y, int ancho, int alto, int canal) {
    // `u` and `v` run from 0 up to 1. The channel shifts the sine, so each colour gets its own
    // gradient. Inside a disc of radius 0.2 around (0.6, 0.4), `t` is inverted and damped.
    const double u = double(x) / ancho, v = double(y) / alto;
    double t = 0.5 + 0.3 * std::sin(6 * u + canal) * std::cos(4 * v) + 0.2 * (u - v);
    const double dx = u - 0.6, dy = v - 0.4;
    if (dx * dx + dy * dy < 0.04) t = 0.9 - t / 3;
    const uint32_t ruido = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ uint32_t(canal);
    // The grain is (0..31 - 16) / 512, about ±0.03, taken from the integer hash above. The same
    // pixel always gets the same value, with no random generator.
    t += (double((ruido >> 8) & 31) - 16) / 512;
    return static_cast<uint8_t>(std::clamp(t, 0.0, 1.0) * 255);
}

// Rebuilds and overwrites the JPEG, at quality 90, on each call. A failed save aborts the whole
// run.
std::string foto(int ancho, int alto) {
    const std::string ruta =
        (medida::carpeta() / ("foto" + std::to_string(ancho) + "x" + std::to_string(alto) + ".jpg")).string();
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    for (int y = 0; y < alto; ++y) {
        auto* fila = reinterpret_cast<QRgb*>(imagen.scanLine(y));
        for (int x = 0; x < ancho; ++x)
            fila[x] = qRgb(tono(x, y, ancho, alto, 0), tono(x, y, ancho, alto, 1), tono(x, y, ancho, alto, 2));
    }
    if (!imagen.save(QString::fromStdString(ruta), "JPEG", 90)) std::abort();
    return ruta;
}

// The photo's green channel, widened to 16 bits: times 257 maps 255 to 65535 and 128 to 32896.
ImagenGris grisDeFoto(int ancho, int alto) {
    ImagenGris g;
    g.ancho = ancho;
    g.alto = alto;
    g.gris.resize(size_t(ancho) * alto);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x) g.gris[size_t(y) * ancho + x] = uint16_t(tono(x, y, ancho, alto, 1) * 257);
    return g;
}

// The real dialog, shown and painted; then cancelled.
class DialogosImportar : public prueba::DialogosFalsos {
public:
    double mostrado = 0;
    // Shows the real dialog, lets Qt paint it, and stamps the time. It then answers nullopt, as a
    // cancel would.
    std::optional<OpcionesConversion> pideConversion(QWidget* padre, const ImagenGris& imagen) override {
        DialogoImportar dialogo(imagen, padre);
        dialogo.show();
        QApplication::processEvents();
        mostrado = ahora();
        return std::nullopt;
    }
};

void Mostrado(benchmark::State& st, int ancho, int alto) {
    const std::string ruta = foto(ancho, alto);
    const QString salida = QString::fromStdString((medida::carpeta() / "convertida.bmp").string());
    DialogosImportar dialogos;
    Form1 form(dialogos);
    form.show();
    QApplication::processEvents();
    auto* importar = form.findChild<QAction*>(QStringLiteral("menuImportar"));
    double ventana = 0, cli = 0;
    for (auto _ : st) {
        // One answer for the open dialog is queued per trigger.
        dialogos.respuestasAbrir.push_back(QString::fromStdString(ruta));
        // Reset so that a dialog that never showed leaves zero here, instead of the previous
        // iteration's stamp.
        dialogos.mostrado = 0;
        double t0 = ahora();
        importar->trigger();
        const double t = dialogos.mostrado - t0;
        // Also fails when the window reported any message, for example an error opening the photo.
        if (dialogos.mostrado == 0 || !dialogos.mensajes.empty()) st.SkipWithError("el diálogo no se mostró");
        ventana += t;
        // Only the window's time becomes the iteration time; the CLI's is summed separately for
        // the counters.
        st.SetIterationTime(t);

        // The CLI conversion runs in the same iteration, with no timeout on the wait, so both
        // measurements see the same machine state.
        QProcess proceso;
        t0 = ahora();
        proceso.start(QStringLiteral(TESELAS_CLI_RUTA),
                      {QStringLiteral("convert"), QString::fromStdString(ruta), QStringLiteral("-o"), salida});
        proceso.waitForFinished(-1);
        cli += ahora() - t0;
        if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0)
            st.SkipWithError("teselas-cli convert falló");
    }
    // Per-iteration mean. `x_cli` is the ratio of the two sums: for example, 300 ms in the window
    // against 200 ms for the CLI gives 1.5.
    st.counters["cli_ms"] = cli / static_cast<double>(st.iterations()) * 1e3;
    st.counters["x_cli"] = ventana / cli;
}

enum class Cambio { Modo, Nivel };

void CambiaVista(benchmark::State& st, int ancho, int alto, Cambio cambio) {
    const ImagenGris gris = grisDeFoto(ancho, alto);
    DialogoImportar dialogo(gris);
    dialogo.show();
    QApplication::processEvents();
    auto* tramado = dialogo.findChild<QRadioButton*>(QStringLiteral("tramado"));
    auto* umbral = dialogo.findChild<QRadioButton*>(QStringLiteral("umbral"));
    auto* nivel = dialogo.findChild<QSlider*>(QStringLiteral("nivelUmbral"));
    // For threshold changes, Umbral is selected first and untimed, so the slider steps act on a
    // thresholded preview.
    if (cambio == Cambio::Nivel) umbral->click();
    QApplication::processEvents();
    // Alternating makes each change undo the previous one. The mode flips back and forth instead
    // of clicking an already checked button, and the slider stays within a step of where it
    // started.
    bool ida = true;
    for (auto _ : st) {
        const double t0 = ahora();
        if (cambio == Cambio::Modo) (ida ? umbral : tramado)->click();
        else nivel->triggerAction(ida ? QSlider::SliderSingleStepAdd : QSlider::SliderSingleStepSub);
        // Event processing is inside the timing, so the repaint that follows the change is
        // counted.
        QApplication::processEvents();
        st.SetIterationTime(ahora() - t0);
        ida = !ida;
    }
}

// 12 MP is 4000x3000 and 48 MP is 8000x6000. Every case reports manual time in milliseconds.
BENCHMARK_CAPTURE(Mostrado, 12MP, 4000, 3000)
    ->Name("Importar/mostrado_12MP")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(medida::conExtremos);
BENCHMARK_CAPTURE(CambiaVista, modo_12MP, 4000, 3000, Cambio::Modo)
    ->Name("Importar/cambio_modo_12MP")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(medida::conExtremos);
BENCHMARK_CAPTURE(CambiaVista, nivel_12MP, 4000, 3000, Cambio::Nivel)
    ->Name("Importar/cambio_umbral_12MP")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(medida::conExtremos);
BENCHMARK_CAPTURE(CambiaVista, modo_48MP, 8000, 6000, Cambio::Modo)
    ->Name("Importar/cambio_modo_48MP")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(medida::conExtremos);
BENCHMARK_CAPTURE(CambiaVista, nivel_48MP, 8000, 6000, Cambio::Nivel)
    ->Name("Importar/cambio_umbral_48MP")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Apply(medida::conExtremos);

}  // namespace
