// Reading a picture as gray: luminance in linear light, transparency over white,
// and which refusal each unreadable file gets.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "importa/conversion.h"
#include "importa/gris.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/imagenes_prueba.h"
#include "textos/importa.h"

namespace teselas {
namespace {

TEST(Gris, LuminanciaYTransparenciaSobreBlanco) {
    prueba::CarpetaTemporal dir;
    const struct {
        QRgb pixel;  // non-premultiplied ARGB
        int esperado;  // 8-bit sRGB gray
    } casos[] = {
        {qRgba(0, 0, 0, 255), 0},
        {qRgba(255, 255, 255, 255), 255},
        {qRgba(128, 128, 128, 255), 128},   // a gray stays itself
        {qRgba(255, 0, 0, 255), 127},       // Rec. 709 red: 0.2126 linear
        {qRgba(0, 255, 0, 255), 220},       // green: 0.7152
        {qRgba(0, 0, 255, 255), 76},        // blue: 0.0722
        {qRgba(0, 0, 0, 0), 255},           // fully transparent: the white under it
        {qRgba(0, 0, 0, 128), 187},         // half black over white: 0.498 linear
        {qRgba(12, 200, 99, 0), 255},
    };
    for (const auto& c : casos) {
        QImage imagen(3, 2, QImage::Format_ARGB32);
        imagen.fill(c.pixel);
        const std::string ruta = dir.archivo("p.png");
        ASSERT_TRUE(imagen.save(QString::fromStdString(ruta)));
        const LecturaImagen r = leeImagen(ruta);
        ASSERT_EQ(r.error, ErrorImporta::Ninguno);
        ASSERT_EQ(r.imagen.ancho, 3);
        ASSERT_EQ(r.imagen.alto, 2);
        EXPECT_NEAR(r.imagen.en(2, 1) / 257.0, c.esperado, 0.6) << std::hex << c.pixel;
    }
}

TEST(Gris, ArchivosQueNoSonImagenes) {
    prueba::CarpetaTemporal dir;
    prueba::escribeArchivo(dir.archivo("vacio.png"), {});
    prueba::escribeArchivo(dir.archivo("texto.jpg"), {'n', 'o'});
    EXPECT_EQ(leeImagen(dir.archivo("vacio.png")).error, ErrorImporta::FormatoDesconocido);
    EXPECT_EQ(leeImagen(dir.archivo("texto.jpg")).error, ErrorImporta::FormatoDesconocido);
    EXPECT_EQ(leeImagen(dir.archivo("falta.png")).error, ErrorImporta::NoSeLee);
    EXPECT_EQ(leeImagen(dir.ruta()).error, ErrorImporta::NoSeLee);
    for (auto e : {ErrorImporta::NoSeLee, ErrorImporta::FormatoDesconocido, ErrorImporta::Danada,
                   ErrorImporta::Incompleta, ErrorImporta::DemasiadoGrande, ErrorImporta::NoSeEscribe,
                   ErrorImporta::SobreLaImagen})
        EXPECT_NE(textos::textoError(e), "");
    EXPECT_NE(textos::textoError(ErrorImporta::Incompleta).find("incompleta"), std::string::npos);
    EXPECT_NE(textos::textoError(ErrorImporta::DemasiadoGrande).find("demasiado grande"), std::string::npos);
}

const char* const kFormatos[] = {"png", "png16", "jpeg", "gif", "bmp", "tiff", "webp", "pbm", "pgm", "ppm"};

// Every allowed format is read, whatever the file is called: the content decides.
TEST(Gris, FormatosPermitidosPorSuContenido) {
    prueba::CarpetaTemporal dir;
    for (const char* f : kFormatos) {
        SCOPED_TRACE(f);
        const std::string ruta = dir.archivo(std::string("foto.") + f);
        ASSERT_TRUE(prueba::escribeFoto(ruta, f, 61, 37));
        const LecturaImagen r = leeImagen(ruta);
        ASSERT_EQ(r.error, ErrorImporta::Ninguno);
        EXPECT_EQ(r.imagen.ancho, 61);
        EXPECT_EQ(r.imagen.alto, 37);
        const std::string otroNombre = dir.archivo(std::string("dibujo-") + f + ".svg");
        std::filesystem::rename(ruta, otroNombre);
        EXPECT_EQ(leeImagen(otroNombre).error, ErrorImporta::Ninguno);
    }
    const std::vector<std::string> sufijos = formatosLegibles();
    for (const char* s : {"bmp", "gif", "jpeg", "jpg", "pbm", "pgm", "png", "ppm", "tif", "tiff", "webp"})
        EXPECT_NE(std::find(sufijos.begin(), sufijos.end(), s), sufijos.end()) << s;
    for (const char* s : {"svg", "svgz", "ico", "xpm", "xbm", "cur", "icns", "tga", "wbmp"})
        EXPECT_EQ(std::find(sufijos.begin(), sufijos.end(), s), sufijos.end()) << s;
}

// Vector pictures, compressed ones above all, and every raster format outside the
// list are refused before anything is decoded, whatever their name.
TEST(Gris, FormatosFueraDeLaListaSeRechazan) {
    prueba::CarpetaTemporal dir;
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='32'><rect width='64' height='32' "
        "fill='#888'/></svg>";
    prueba::escribeArchivo(dir.archivo("dibujo.svg"), std::vector<uint8_t>(svg.begin(), svg.end()));
    prueba::escribeArchivo(dir.archivo("dibujo.png"), std::vector<uint8_t>(svg.begin(), svg.end()));
    // The same SVG gzip-compressed (stored, one block): a .svgz.
    std::vector<uint8_t> svgz = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
    for (const char* nombre : {"dibujo.svg", "dibujo.png"}) {
        SCOPED_TRACE(nombre);
        EXPECT_EQ(leeImagen(dir.archivo(nombre)).error, ErrorImporta::FormatoDesconocido);
    }
    svgz.insert(svgz.end(), {1, static_cast<uint8_t>(svg.size()), static_cast<uint8_t>(svg.size() >> 8),
                             static_cast<uint8_t>(~svg.size()), static_cast<uint8_t>(~svg.size() >> 8)});
    svgz.insert(svgz.end(), svg.begin(), svg.end());
    svgz.resize(svgz.size() + 8, 0);  // checksum and size: never looked at
    prueba::escribeArchivo(dir.archivo("dibujo.svgz"), svgz);
    EXPECT_EQ(leeImagen(dir.archivo("dibujo.svgz")).error, ErrorImporta::FormatoDesconocido);
    QImage pequena(8, 8, QImage::Format_RGB32);
    pequena.fill(Qt::gray);
    for (const char* f : {"xpm", "xbm", "ico"}) {
        if (!QImageReader::supportedImageFormats().contains(f)) continue;
        SCOPED_TRACE(f);
        const std::string ruta = dir.archivo(std::string("otra.") + f);
        ASSERT_TRUE(pequena.save(QString::fromStdString(ruta), f));
        EXPECT_EQ(leeImagen(ruta).error, ErrorImporta::FormatoDesconocido);
    }
}

// A file cut anywhere in its data is refused as incomplete, never completed with
// gray: each format cut at several points.
TEST(Gris, ImagenesCortadasSonIncompletas) {
    prueba::CarpetaTemporal dir;
    for (const char* f : kFormatos) {
        const std::string entera = dir.archivo(std::string("entera.") + f);
        ASSERT_TRUE(prueba::escribeFoto(entera, f, 160, 120, 3));
        const auto tamano = static_cast<int64_t>(std::filesystem::file_size(entera));
        ASSERT_EQ(leeImagen(entera).error, ErrorImporta::Ninguno) << f;
        for (const int porcentaje : {10, 25, 50, 75, 90, 99}) {
            SCOPED_TRACE(std::string(f) + " " + std::to_string(porcentaje) + " %");
            const std::string cortada = dir.archivo(std::string("cortada.") + f);
            std::filesystem::copy_file(entera, cortada, std::filesystem::copy_options::overwrite_existing);
            prueba::recorta(cortada, tamano * porcentaje / 100);
            EXPECT_EQ(leeImagen(cortada).error, ErrorImporta::Incompleta);
        }
    }
}

// A 24-bit BMP cut after its header, and an 8-bit RLE one cut in its codes.
TEST(Gris, BmpCortados) {
    prueba::CarpetaTemporal dir;
    const std::string bmp = dir.archivo("color.bmp");
    ASSERT_TRUE(prueba::escribeFoto(bmp, "bmp", 40, 30));
    prueba::recorta(bmp, 54 + 40 * 3);
    EXPECT_EQ(leeImagen(bmp).error, ErrorImporta::Incompleta);
    // 4 x 3 pixels, RLE8: each row a run of 4, then end of line; end of picture.
    std::vector<uint8_t> rle;
    const auto pon = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) rle.push_back(static_cast<uint8_t>(i < 4 ? v >> (8 * i) : 0));
    };
    rle = {'B', 'M'};
    pon(0, 4);
    pon(0, 4);
    pon(54 + 1024, 4);
    pon(40, 4);
    pon(4, 4);
    pon(3, 4);
    pon(1, 2);
    pon(8, 2);
    pon(1, 4);  // BI_RLE8
    pon(0, 4 * 5);
    for (int i = 0; i < 256; ++i) pon(static_cast<uint32_t>(i * 0x010101), 4);
    for (int y = 0; y < 3; ++y) rle.insert(rle.end(), {4, static_cast<uint8_t>(80 * y), 0, 0});
    rle.insert(rle.end(), {0, 1});
    prueba::escribeArchivo(dir.archivo("rle.bmp"), rle);
    const LecturaImagen entera = leeImagen(dir.archivo("rle.bmp"));
    ASSERT_EQ(entera.error, ErrorImporta::Ninguno);
    EXPECT_EQ(entera.imagen.ancho, 4);
    rle.resize(rle.size() - 6);
    prueba::escribeArchivo(dir.archivo("rle.bmp"), rle);
    EXPECT_EQ(leeImagen(dir.archivo("rle.bmp")).error, ErrorImporta::Incompleta);
}

// A header claiming more than 67,108,864 pixels is refused at once, before any
// decoding, in every format; one that claims less is not refused for its size.
TEST(Gris, DemasiadoGrandeDesdeLaCabecera) {
    prueba::CarpetaTemporal dir;
    const struct {
        const char* formato;
        int64_t ancho, alto;
    } casos[] = {{"png", 100000, 100000}, {"png", 8193, 8192},    {"bmp", 100000, 100000}, {"bmp", 9000, 9000},
                 {"ppm", 100000, 100000}, {"ppm", 30000, 30000},  {"gif", 65535, 65535},   {"tiff", 100000, 100000},
                 {"jpeg", 65000, 65000},  {"jpeg", 8200, 8200}, {"webp", 16383, 16383}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.formato) + " " + std::to_string(c.ancho) + "x" + std::to_string(c.alto));
        const std::string ruta = dir.archivo(std::string("enorme.") + c.formato);
        ASSERT_TRUE(prueba::escribeCabeceraEnorme(ruta, c.formato, c.ancho, c.alto));
        const auto inicio = std::chrono::steady_clock::now();
        EXPECT_EQ(leeImagen(ruta).error, ErrorImporta::DemasiadoGrande);
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));
    }
    const std::string justa = dir.archivo("justa.png");
    ASSERT_TRUE(prueba::escribeCabeceraEnorme(justa, "png", 8192, 8192));
    EXPECT_NE(leeImagen(justa).error, ErrorImporta::DemasiadoGrande);
}

// Pictures up to 67,108,864 pixels decode whatever their format takes a pixel:
// Qt's own limit of 128 MB refused each of these.
TEST(Gris, FotosGrandesDentroDelLimite) {
    prueba::CarpetaTemporal dir;
    const struct {
        const char* formato;
        int ancho, alto;
    } casos[] = {{"jpeg", 8192, 8192}, {"jpeg", 8000, 6000}, {"png", 6000, 6000}, {"png16", 4500, 4500}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.formato) + " " + std::to_string(c.ancho) + "x" + std::to_string(c.alto));
        const std::string ruta = dir.archivo(std::string("grande.") + c.formato);
        ASSERT_TRUE(prueba::escribeFoto(ruta, c.formato, c.ancho, c.alto));
        const LecturaImagen r = leeImagen(ruta);
        ASSERT_EQ(r.error, ErrorImporta::Ninguno);
        EXPECT_EQ(r.imagen.ancho, c.ancho);
        EXPECT_EQ(r.imagen.alto, c.alto);
        std::filesystem::remove(ruta);
    }
}

// Each EXIF orientation gives the picture Qt's own autoTransform gives.
TEST(Gris, OrientacionComoLaDeQt) {
    prueba::CarpetaTemporal dir;
    for (int giro = 0; giro < 8; ++giro) {
        SCOPED_TRACE(giro);
        const std::string jpeg = dir.archivo("girada.jpg");
        ASSERT_TRUE(prueba::escribeFoto(jpeg, "jpeg", 45, 23, 7, giro));
        QImageReader qt(QString::fromStdString(jpeg));
        qt.setAutoTransform(true);
        const QImage esperada = qt.read();
        ASSERT_FALSE(esperada.isNull());
        const std::string png = dir.archivo("esperada.png");
        ASSERT_TRUE(esperada.save(QString::fromStdString(png)));
        const LecturaImagen r = leeImagen(jpeg), s = leeImagen(png);
        ASSERT_EQ(r.error, ErrorImporta::Ninguno);
        EXPECT_EQ(r.imagen.ancho, (giro & 4) ? 23 : 45);
        EXPECT_EQ(r.imagen.ancho, s.imagen.ancho);
        EXPECT_EQ(r.imagen.alto, s.imagen.alto);
        EXPECT_EQ(r.imagen.gris, s.imagen.gris);
    }
}

// Formats that are converted piece by piece give the gray of each pixel, also in
// rows wider than a piece.
TEST(Gris, FilasAnchasPorTrozos) {
    prueba::CarpetaTemporal dir;
    QImage gris(70001, 3, QImage::Format_Grayscale8);
    for (int y = 0; y < gris.height(); ++y)
        for (int x = 0; x < gris.width(); ++x) gris.scanLine(y)[x] = static_cast<uchar>((x * 7 + y * 50) % 256);
    const std::string a = dir.archivo("gris.png"), b = dir.archivo("color.png");
    ASSERT_TRUE(gris.save(QString::fromStdString(a)));
    ASSERT_TRUE(gris.convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(b)));
    const LecturaImagen ra = leeImagen(a), rb = leeImagen(b);
    ASSERT_EQ(ra.error, ErrorImporta::Ninguno);
    ASSERT_EQ(rb.error, ErrorImporta::Ninguno);
    EXPECT_EQ(ra.imagen.gris, rb.imagen.gris);
    EXPECT_NEAR(ra.imagen.en(70000, 2) / 257.0, (70000 * 7 + 100) % 256, 0.6);
}

// Standard input: read to its end, the same gray as from the file; a refusal by the
// header needs only the first bytes.
TEST(Gris, DesdeUnDescriptor) {
    prueba::CarpetaTemporal dir;
    const std::string ruta = dir.archivo("foto.png");
    ASSERT_TRUE(prueba::escribeFoto(ruta, "png", 300, 200));
    const int fd = open(ruta.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const LecturaImagen r = leeImagenDeDescriptor(fd);
    close(fd);
    ASSERT_EQ(r.error, ErrorImporta::Ninguno);
    EXPECT_EQ(r.imagen.gris, leeImagen(ruta).imagen.gris);

    // A pipe whose writer would send 8 MiB after a header of 100000 x 100000.
    ASSERT_TRUE(prueba::escribeCabeceraEnorme(ruta, "png", 100000, 100000));
    std::vector<uint8_t> datos = prueba::leeArchivo(ruta);
    datos.resize(8 << 20, 0);
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    signal(SIGPIPE, SIG_IGN);
    size_t enviados = 0;
    std::thread escritor([&] {
        while (enviados < datos.size()) {
            const ssize_t n = write(tubo[1], datos.data() + enviados, datos.size() - enviados);
            if (n <= 0) break;
            enviados += static_cast<size_t>(n);
        }
        close(tubo[1]);
    });
    EXPECT_EQ(leeImagenDeDescriptor(tubo[0]).error, ErrorImporta::DemasiadoGrande);
    close(tubo[0]);
    escritor.join();
    EXPECT_LT(enviados, datos.size());

    // Cut on standard input as in a file.
    ASSERT_TRUE(prueba::escribeFoto(ruta, "jpeg", 300, 200));
    prueba::recorta(ruta, static_cast<int64_t>(std::filesystem::file_size(ruta) / 2));
    const int cortada = open(ruta.c_str(), O_RDONLY);
    EXPECT_EQ(leeImagenDeDescriptor(cortada).error, ErrorImporta::Incompleta);
    close(cortada);
}

}  // namespace
}  // namespace teselas
