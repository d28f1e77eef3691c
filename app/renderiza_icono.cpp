// Renders the program's SVG icon to square PNGs for the hicolor icon theme, at
// build time, so the installed bitmaps always match the SVG.
//   renderiza_icono ICONO.svg CARPETA NOMBRE TAMAÑO...
// writes CARPETA/<tamaño>x<tamaño>/apps/NOMBRE.png for each size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "Uso: renderiza_icono ICONO.svg CARPETA NOMBRE TAMAÑO...\n");
        return 2;
    }
    // No display at build time: rendering into an image needs none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "renderiza_icono: no se puede leer %s\n", argv[1]);
        return 1;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[2]);
    const QString nombre = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int lado = std::atoi(argv[i]);
        if (lado <= 0) {
            std::fprintf(stderr, "renderiza_icono: tamaño no válido: %s\n", argv[i]);
            return 2;
        }
        QImage imagen(lado, lado, QImage::Format_ARGB32_Premultiplied);
        imagen.fill(Qt::transparent);
        {
            QPainter p(&imagen);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p, QRectF(0, 0, lado, lado));
        }
        const QString sub = QStringLiteral("%1/%2x%2/apps").arg(carpeta).arg(lado);
        const QString ruta = QStringLiteral("%1/%2.png").arg(sub, nombre);
        if (!QDir().mkpath(sub) || !imagen.save(ruta, "PNG")) {
            std::fprintf(stderr, "renderiza_icono: no se puede escribir %s\n", qPrintable(ruta));
            return 1;
        }
    }
    return 0;
}
