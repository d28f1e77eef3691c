// One scroll step of the zoom window over a 20,000 x 20,000 picture (offscreen, the
// step and the paint of what comes into view) against reading the bytes of the
// visible rows straight from the file, measured in the same iterations. "x_base" is
// the ratio step time / read time; "pixeles_pintados" how many pixels one step paints
// afresh; "memoria_KiB" is how much the process grew from
// before the window opened to the end of the run; "pinturas" the paints per step.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPaintEvent>
#include <QScrollBar>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/comun.h"
#include "ui/Form3.h"

using namespace teselas;

namespace {

constexpr int32_t kLado = 20000;

using medida::ahora;

long residenteKiB() {
    std::ifstream statm("/proc/self/statm");
    long total = 0, residente = 0;
    statm >> total >> residente;
    return residente * (sysconf(_SC_PAGESIZE) / 1024);
}

class CuentaPinturas : public QObject {
public:
    int pinturas = 0;
    double pixeles = 0;
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() != QEvent::Paint) return false;
        ++pinturas;
        for (const QRect& r : static_cast<QPaintEvent*>(evento)->region()) pixeles += double(r.width()) * r.height();
        return false;
    }
};

// The visible rows' bytes at a scroll position, read as the baseline.
struct LecturaBase {
    int fd;
    int64_t desplazamiento = 62;
    int64_t paso = ((kLado + 31) / 32) * 4;
    std::vector<uint8_t> fila;
    explicit LecturaBase(const std::string& ruta) : fd(open(ruta.c_str(), O_RDONLY)) {}
    ~LecturaBase() { close(fd); }
    void lee(int x, int y, QSize visor) {
        const int primerByte = x / 8, bytes = (x + visor.width() + 7) / 8 - primerByte;
        fila.resize(bytes);
        for (int i = 0; i < visor.height(); ++i)
            if (pread(fd, fila.data(), bytes, desplazamiento + paso * (kLado - 1 - (y + i)) + primerByte) != bytes)
                std::abort();
        benchmark::DoNotOptimize(fila.data());
    }
};

void Paso(benchmark::State& st, Qt::Orientation orientacion) {
    static const std::string ruta = medida::imagen("zoom.bmp", kLado, kLado);
    const long antes = residenteKiB();
    Form3 zoom(QString::fromStdString(ruta), nullptr);
    if (!zoom.imagenCargada()) st.SkipWithError("el zoom no cargó la imagen");
    zoom.show();
    QApplication::processEvents();
    auto* barra = zoom.findChild<QScrollBar*>(QLatin1String(orientacion == Qt::Horizontal ? "HScroll1" : "VScroll1"));
    auto* otra = zoom.findChild<QScrollBar*>(QLatin1String(orientacion == Qt::Horizontal ? "VScroll1" : "HScroll1"));
    auto* visor = zoom.findChild<QWidget*>(QStringLiteral("Picture1"));
    otra->setValue(otra->maximum() / 2);
    QApplication::processEvents();
    CuentaPinturas cuenta;
    zoom.findChild<QWidget*>(QStringLiteral("Image1"))->installEventFilter(&cuenta);
    LecturaBase base(ruta);

    double tiempoBase = 0, total = 0;
    for (auto _ : st) {
        const int siguiente =
            barra->value() + barra->singleStep() > barra->maximum() ? 0 : barra->value() + barra->singleStep();
        double t0 = ahora();
        barra->setValue(siguiente);
        QApplication::processEvents();
        const double t = ahora() - t0;
        total += t;
        st.SetIterationTime(t);

        t0 = ahora();
        const int x = orientacion == Qt::Horizontal ? siguiente : otra->value();
        const int y = orientacion == Qt::Horizontal ? otra->value() : siguiente;
        base.lee(x, y, visor->size());
        tiempoBase += ahora() - t0;
    }
    st.counters["x_base"] = total / tiempoBase;
    st.counters["base_us"] = tiempoBase / static_cast<double>(st.iterations()) * 1e6;
    st.counters["pinturas"] = static_cast<double>(cuenta.pinturas) / static_cast<double>(st.iterations());
    st.counters["pixeles_pintados"] = cuenta.pixeles / static_cast<double>(st.iterations());
    st.counters["memoria_KiB"] = static_cast<double>(residenteKiB() - antes);
}

BENCHMARK_CAPTURE(Paso, horizontal, Qt::Horizontal)
    ->Name("Zoom/paso_horizontal_20000x20000")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Paso, vertical, Qt::Vertical)
    ->Name("Zoom/paso_vertical_20000x20000")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
