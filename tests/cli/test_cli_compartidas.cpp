// decode and check of pictures that are not 1-bit BMPs, and encode to PNG, through
// the built program; the shared pictures are made with Qt.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>

#include "tests/cli/cli_prueba.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/por_ruta.h"
#include "codec/relleno.h"

namespace teselas {
namespace {

using prueba::cli;

const std::string kMensaje = "quedamos a las ocho en la estacion";
const std::string kSinComprobacion =
    "teselas-cli: La imagen no lleva datos de comprobación: no se puede confirmar que lo mostrado sea el "
    "mensaje.\n";

// A 1-bit base with large shapes, encoded by the program itself as a PNG.
std::string pngCodificado(const prueba::CarpetaTemporal& dir, const std::vector<std::string>& opciones = {}) {
    prueba::OpcionesBMP o;
    o.ancho = 240;
    o.alto = 160;
    const std::string base = dir.archivo("base.bmp");
    prueba::escribeArchivo(base, prueba::construyeBMP(o, [](int32_t x, int32_t y) {
                               return std::hypot(x - 100.0, y - 70.0) < 60 ? 1 : 0;
                           }));
    const std::string png = dir.archivo("codificada.png");
    std::vector<std::string> args{"encode", base, "-m", kMensaje, "-o", png};
    args.insert(args.end(), opciones.begin(), opciones.end());
    const prueba::Salida s = cli(args);
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, png + "\n");
    return png;
}

std::string guarda(const QImage& imagen, const prueba::CarpetaTemporal& dir, const std::string& nombre,
                   int calidad = -1) {
    const std::string ruta = dir.archivo(nombre);
    EXPECT_TRUE(imagen.save(QString::fromStdString(ruta), nullptr, calidad));
    return ruta;
}

TEST(CliCompartidas, ElPngDeEncodeEsDeUnBitYSeLeeExacto) {
    prueba::CarpetaTemporal dir;
    const std::string png = pngCodificado(dir);
    QFile archivo(QString::fromStdString(png));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray cabecera = archivo.read(26);
    EXPECT_TRUE(cabecera.startsWith("\x89PNG"));
    EXPECT_EQ(cabecera.at(24), 1);  // bit depth
    EXPECT_EQ(cabecera.at(25), 3);  // palette
    const prueba::Salida s = cli({"decode", png});
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, kMensaje);
    EXPECT_EQ(s.err, "");
    // Nothing but the PNG is left beside it.
    int archivos = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.ruta())) ++archivos;
    EXPECT_EQ(archivos, 2);
}

// Protected, the text read is confirmed by its check; unprotected, the same text
// comes with a warning and exit 3, as nothing tells it from a misread one.
TEST(CliCompartidas, UnaFotoReenviadaSeLeeYCheckDiceSuRejilla) {
    for (const bool proteger : {true, false}) {
        SCOPED_TRACE(proteger ? "protegida" : "sin proteccion");
        prueba::CarpetaTemporal dir;
        const std::vector<std::string> opciones =
            proteger ? std::vector<std::string>{} : std::vector<std::string>{"--sin-proteccion"};
        const QImage original(QString::fromStdString(pngCodificado(dir, opciones)));
        const QImage gris = original.convertToFormat(QImage::Format_Grayscale8);
        const std::string jpeg = guarda(gris, dir, "chat.jpg", 50);
        const std::string doble =
            guarda(gris.scaled(480, 320, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), dir, "doble.jpg", 85);
        const int codigo = proteger ? 0 : 3;
        for (const std::string& ruta : {jpeg, doble}) {
            const prueba::Salida s = cli({"decode", ruta});
            EXPECT_EQ(s.codigo, codigo) << ruta << s.err;
            EXPECT_EQ(s.out, kMensaje) << ruta;
            EXPECT_EQ(s.err, proteger ? "" : kSinComprobacion) << ruta;
        }
        const prueba::Salida palabras = cli({"check", doble});
        EXPECT_EQ(palabras.codigo, codigo);
        EXPECT_NE(palabras.out.find("Rejilla de mosaicos: 16.00 x 16.00 pixels"), std::string::npos)
            << palabras.out;
        EXPECT_NE(palabras.out.find("Mosaicos dudosos antes del terminador: 0\n"
                                    "Datos de comprobación: " +
                                    std::string(proteger ? "sí" : "no\n")),
                  std::string::npos)
            << palabras.out;
        EXPECT_TRUE(palabras.out.ends_with(proteger ? "Comprobación: se cumple\nResultado: mensaje completo\n"
                                                    : "Resultado: mensaje dañado\n"))
            << palabras.out;
        const prueba::Salida json = cli({"check", "--json", jpeg});
        EXPECT_EQ(json.codigo, codigo);
        EXPECT_NE(json.out.find("\"tesela_x\": 8.00"), std::string::npos) << json.out;
        EXPECT_NE(json.out.find("\"mosaicos_por_banda\": 30, \"bandas\": 20"), std::string::npos);
        EXPECT_NE(json.out.find("\"mosaico_terminador\": " + std::to_string(kMensaje.size() + 1)), std::string::npos);
        const std::string proteccion =
            proteger ? "{\"presente\": true, \"confirmada\": true, " : "{\"presente\": false}, ";
        EXPECT_NE(json.out.find("\"dudosos\": [], \"proteccion\": " + proteccion), std::string::npos)
            << json.out;
        EXPECT_TRUE(json.out.ends_with(proteger ? "\"resultado\": \"completo\"}\n" : "\"resultado\": \"danado\"}\n"))
            << json.out;
    }
}

// A shared picture on standard input, a pipe or a process substitution reads as
// the file does: the bytes the BMP check took from a pipe are not lost. Larger
// than a pipe's buffer, so that the rest comes from the stream.
TEST(CliCompartidas, UnaFotoPorLaEntradaEstandarOUnaTuberiaSeLeeComoElArchivo) {
    prueba::CarpetaTemporal dir;
    const QImage original(QString::fromStdString(pngCodificado(dir)));
    const std::string jpeg = guarda(original.convertToFormat(QImage::Format_Grayscale8)
                                        .scaled(960, 640, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                    dir, "grande.jpg", 95);
    ASSERT_GT(std::filesystem::file_size(jpeg), 64u * 1024);
    const std::string programa = std::string("'") + TESELAS_CLI + "' ";
    auto bash = [](const std::string& orden) { return prueba::ejecuta("/bin/bash", {"-c", orden}); };
    for (const std::string orden : {"decode", "check --json"}) {
        const prueba::Salida esperada = bash(programa + orden + " '" + jpeg + "'");
        for (const std::string& forma : {"cat '" + jpeg + "' | " + programa + orden + " -",
                                         programa + orden + " - < '" + jpeg + "'",
                                         programa + orden + " <(cat '" + jpeg + "')"}) {
            const prueba::Salida r = bash(forma);
            EXPECT_EQ(r.codigo, esperada.codigo) << forma << ": " << r.err;
            EXPECT_EQ(r.out, esperada.out) << forma;
        }
    }
    EXPECT_EQ(bash("cat '" + jpeg + "' | " + programa + "decode -").out, kMensaje);
}

// The landscape's message lies in its dark bottom: shrunk, the odd pixels of those
// plain dark tiles fade, and must not be taken for a frame that moves the first band.
TEST(CliCompartidas, UnPaisajeEncogidoNoDaUnMensajeEquivocadoComoBueno) {
    prueba::CarpetaTemporal dir;
    const std::string base = std::string(TESELAS_DATOS_PRUEBA) + "/../../docs/paisaje.bmp";  // 384 x 416
    const std::string texto = "hola, esto es un mensaje que viaja por el chat";
    const std::string bmp = dir.archivo("paisaje.bmp");
    // A fill after the message whose shrink to 90 % reads as many clear tiles on the
    // grid one line up as on the true one: the bands must still be found where they are.
    FuenteSemilla fuente(33);
    PeticionCodificacion peticion{base, base, bmp, 384, 416, Mensaje(std::u32string(texto.begin(), texto.end())), {}};
    ASSERT_EQ(prueba::codificaRuta(peticion, {}, fuente).error, ErrorOrden::Ninguno);
    const QImage original = QImage(QString::fromStdString(bmp)).convertToFormat(QImage::Format_Grayscale8);
    struct Caso {
        int porcentaje, calidad;  // -1: a PNG
    };
    for (const Caso& c : {Caso{95, 75}, Caso{90, -1}, Caso{90, 90}, Caso{85, -1}, Caso{80, 90}}) {
        const std::string nombre = std::to_string(c.porcentaje) + (c.calidad < 0 ? ".png" : ".jpg");
        const QImage encogida = original.scaled(original.width() * c.porcentaje / 100,
                                                original.height() * c.porcentaje / 100, Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation);
        const std::string ruta = guarda(encogida, dir, nombre, c.calidad);
        // The right message, or one whose doubtful tiles are told: never a wrong one as whole.
        const prueba::Salida s = cli({"decode", ruta});
        EXPECT_TRUE(s.codigo == 3 || (s.codigo == 0 && s.out == texto)) << nombre << ": " << s.codigo << " " << s.out;
        // The tiles keep their places: at least half the characters read where they were
        // hidden (a shifted walk reads almost none). The terminator itself may be doubtful
        // (the filler after it is random), so the text may run on.
        int iguales = 0;
        for (std::size_t i = 0; i < texto.size() && i < s.out.size(); ++i) iguales += s.out[i] == texto[i];
        EXPECT_GE(iguales * 2, static_cast<int>(texto.size())) << nombre << ": " << s.out;
        const prueba::Salida json = cli({"check", "--json", ruta});
        EXPECT_NE(json.out.find("\"mosaicos_por_banda\": 48, \"bandas\": 52"), std::string::npos)
            << nombre << ": " << json.out;
    }
}

// The encoded PNG with a bottom margin of dark blots, neither plain nor mosaic.
std::string conManchasDebajo(const prueba::CarpetaTemporal& dir, const std::vector<std::string>& opciones) {
    const QImage original(QString::fromStdString(pngCodificado(dir, opciones)));
    QImage captura(240, 208, QImage::Format_Grayscale8);
    captura.fill(Qt::white);
    QPainter pintor(&captura);
    pintor.drawImage(0, 0, original);
    for (int y = 160; y < 208; y += 8)
        for (int x = 0; x < 240; x += 24) pintor.fillRect(x + 2, y + 2, 3, 3, Qt::black);
    pintor.end();
    return guarda(captura, dir, "captura.png");
}

TEST(CliCompartidas, SiNoSeSabeDondeAcabaElMosaicoNoHayMensajeEntero) {
    prueba::CarpetaTemporal dir;
    const std::string ruta = conManchasDebajo(dir, {"--sin-proteccion"});
    EXPECT_EQ(cli({"decode", ruta}).codigo, 1);
    const prueba::Salida json = cli({"check", "--json", ruta});
    EXPECT_EQ(json.codigo, 3) << json.out;
    EXPECT_NE(json.out.find("\"proteccion\": {\"presente\": false}, \"resultado\": \"danado\""), std::string::npos)
        << json.out;
}

// The same margin over a protected picture: the check data say where the message
// lies, and it reads whole.
TEST(CliCompartidas, ConDatosDeComprobacionElMargenNoImpideElMensajeEntero) {
    prueba::CarpetaTemporal dir;
    const std::string ruta = conManchasDebajo(dir, {});
    const prueba::Salida s = cli({"decode", ruta});
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, kMensaje);
    const prueba::Salida json = cli({"check", "--json", ruta});
    EXPECT_EQ(json.codigo, 0) << json.out;
    EXPECT_NE(json.out.find("\"proteccion\": {\"presente\": true, \"confirmada\": true, "), std::string::npos)
        << json.out;
    EXPECT_TRUE(json.out.ends_with("\"resultado\": \"completo\"}\n")) << json.out;
}

TEST(CliCompartidas, UnBMPDeOtraProfundidadEnBlancoYNegroSeLeeExacto) {
    prueba::CarpetaTemporal dir;
    const QImage original(QString::fromStdString(pngCodificado(dir)));
    const std::string bmp = guarda(original.convertToFormat(QImage::Format_RGB32), dir, "color.bmp");
    const prueba::Salida s = cli({"decode", bmp});
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, kMensaje);
    // info still refuses it: only a 1-bit BMP is a base to encode.
    EXPECT_EQ(cli({"info", bmp}).codigo, 1);
}

// Three pixels off the left and the bottom of the encoded PNG: the message's first
// tiles are cut.
std::string recortada(const prueba::CarpetaTemporal& dir, const std::vector<std::string>& opciones) {
    const QImage original(QString::fromStdString(pngCodificado(dir, opciones)));
    return guarda(original.copy(3, 0, 237, 157), dir, "recorte.png");
}

TEST(CliCompartidas, UnRecorteDaMosaicosDudososYSale3) {
    prueba::CarpetaTemporal dir;
    const std::string ruta = recortada(dir, {"--sin-proteccion"});
    const prueba::Salida s = cli({"decode", ruta});
    EXPECT_EQ(s.codigo, 3);
    EXPECT_EQ(s.out.size(), kMensaje.size());
    // The doubtful tiles on one line, then that nothing could confirm the text.
    EXPECT_TRUE(s.err.starts_with("teselas-cli: Hay ")) << s.err;
    EXPECT_LT(s.err.find("dudoso"), s.err.find('\n')) << s.err;
    EXPECT_TRUE(s.err.ends_with(kSinComprobacion)) << s.err;
    EXPECT_EQ(s.err.find('\n'), s.err.size() - kSinComprobacion.size() - 1) << "two lines: " << s.err;
    const prueba::Salida json = cli({"check", "-j", ruta});
    EXPECT_EQ(json.codigo, 3);
    EXPECT_NE(json.out.find("\"dudosos\": [1, "), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"resultado\": \"danado\""), std::string::npos);
}

// The same crop of a protected picture: the cut tiles are repaired, the text is
// exact and confirmed, and the repair is told on one line.
TEST(CliCompartidas, UnRecorteConDatosDeComprobacionSeReparaYSeLeeExacto) {
    prueba::CarpetaTemporal dir;
    const std::string ruta = recortada(dir, {});
    const prueba::Salida s = cli({"decode", ruta});
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, kMensaje);
    EXPECT_TRUE(s.err.starts_with("teselas-cli: Mensaje comprobado: se han reparado ")) << s.err;
    EXPECT_EQ(s.err.find('\n'), s.err.size() - 1) << "one line: " << s.err;
    const prueba::Salida json = cli({"check", "-j", ruta});
    EXPECT_EQ(json.codigo, 0);
    // The grid still shows the cut tiles as doubtful; the check data repaired them.
    EXPECT_NE(json.out.find("\"dudosos\": [1, "), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"proteccion\": {\"presente\": true, \"confirmada\": true, "), std::string::npos)
        << json.out;
    EXPECT_EQ(json.out.find("\"reparados\": 0,"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"palabras_sin_reparar\": 0,"), std::string::npos) << json.out;
    EXPECT_TRUE(json.out.ends_with("\"resultado\": \"completo\"}\n")) << json.out;
}

// Every place but the terminator's once, in table order: the first eight sit in the
// tile's bottom row, the next eight in the row above, and so on.
const std::string kTodosLosLugares =
    "abcdefghijklmn\u00F1opqrstuvwxyz0123456789,.;:\u00BF?\u00A1!+-*/=()&%$ @<>[]\r\n";

class RecorteDeAbajo : public ::testing::TestWithParam<int> {};

// Unprotected, the doubtful characters are read as best they can be; protected,
// those same tiles, and only they, are repaired.
TEST_P(RecorteDeAbajo, SoloDudanLasTeselasQuePierdenSuLugar) {
    const int filas = GetParam();
    prueba::CarpetaTemporal dir;
    prueba::OpcionesBMP o;
    o.ancho = 512;  // the whole message and its terminator in the bottom band
    o.alto = 96;
    const std::string base = dir.archivo("base.bmp");
    prueba::escribeArchivo(base, prueba::construyeBMP(o, [](int32_t x, int32_t y) {
                               return std::hypot(x - 300.0, y - 40.0) < 50 ? 1 : 0;
                           }));
    // The characters whose odd place lay in the lost rows, and only they, are in doubt.
    const int perdidos = 8 * filas;
    std::string esperados;
    for (int i = 1; i <= perdidos; ++i) esperados += (i > 1 ? ", " : "") + std::to_string(i);
    for (const bool proteger : {false, true}) {
        SCOPED_TRACE(proteger ? "protegida" : "sin proteccion");
        const std::string png = dir.archivo(proteger ? "protegida.png" : "codificada.png");
        std::vector<std::string> args{"encode", base, "-m", kTodosLosLugares, "-o", png};
        if (!proteger) args.push_back("--sin-proteccion");
        ASSERT_EQ(cli(args).codigo, 0);
        const QImage original(QString::fromStdString(png));
        const std::string ruta =
            guarda(original.copy(0, 0, original.width(), original.height() - filas), dir, "recorte.png");
        const prueba::Salida json = cli({"check", "-j", ruta});
        EXPECT_EQ(json.codigo, proteger ? 0 : 3);
        EXPECT_NE(json.out.find("\"dudosos\": [" + esperados + "]"), std::string::npos) << json.out;
        const prueba::Salida s = cli({"decode", ruta});
        const QString leido = QString::fromStdString(s.out), mensaje = QString::fromStdString(kTodosLosLugares);
        ASSERT_EQ(leido.size(), mensaje.size()) << s.out;
        if (proteger) {
            EXPECT_NE(json.out.find("\"reparados\": " + std::to_string(perdidos) + ","), std::string::npos)
                << json.out;
            EXPECT_EQ(s.codigo, 0) << s.err;
            EXPECT_EQ(leido, mensaje);
            EXPECT_EQ(s.err,
                      "teselas-cli: Mensaje comprobado: se han reparado " + std::to_string(perdidos) + " mosaicos.\n");
        } else {
            // Every other character reads exactly.
            EXPECT_EQ(s.codigo, 3) << s.err;
            EXPECT_EQ(leido.mid(perdidos), mensaje.mid(perdidos));
            EXPECT_EQ(s.err, "teselas-cli: Hay " + std::to_string(perdidos) +
                                 " mosaicos dudosos antes del final del mensaje: algunos caracteres pueden estar "
                                 "cambiados.\n" +
                                 kSinComprobacion);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CliCompartidas, RecorteDeAbajo, ::testing::Values(1, 3, 5));

TEST(CliCompartidas, UnaFotoSinMensajeNoDaNada) {
    prueba::CarpetaTemporal dir;
    QImage foto(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < foto.height(); ++y)
        for (int x = 0; x < foto.width(); ++x) foto.setPixel(x, y, qRgb(x * 255 / 320, y * 255 / 240, 128));
    const std::string ruta = guarda(foto, dir, "foto.jpg", 80);
    const prueba::Salida s = cli({"decode", ruta});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "");
    EXPECT_NE(s.err.find("ningún mensaje oculto"), std::string::npos) << s.err;
    const prueba::Salida c = cli({"check", "--json", ruta});
    EXPECT_EQ(c.codigo, 4);
    EXPECT_NE(c.out.find("\"rejilla\": null"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("\"resultado\": \"ninguno\""), std::string::npos);
    // Not a picture at all: the importer's refusal, as convert gives it.
    const std::string texto = dir.archivo("nota.jpg");
    prueba::escribeArchivo(texto, {'h', 'o', 'l', 'a'});
    EXPECT_EQ(cli({"decode", texto}).codigo, 1);
}

TEST(CliCompartidas, ConClaveLaEtiquetaDecide) {
    prueba::CarpetaTemporal dir;
    const std::string clave = dir.archivo("clave.txt");
    prueba::escribeArchivo(clave, {'s', 'e', 'c', 'r', 'e', 't', 'o', '\n'});
    const QImage original(QString::fromStdString(pngCodificado(dir, {"--clave-archivo", clave})));
    const std::string jpeg = guarda(original.convertToFormat(QImage::Format_Grayscale8), dir, "chat.jpg", 60);
    const prueba::Salida s = cli({"decode", "--clave-archivo", clave, jpeg});
    EXPECT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, kMensaje);
    const std::string otra = dir.archivo("otra.txt");
    prueba::escribeArchivo(otra, {'o', 't', 'r', 'a', '\n'});
    const prueba::Salida mal = cli({"decode", "--clave-archivo", otra, jpeg});
    EXPECT_EQ(mal.codigo, 1);
    EXPECT_NE(mal.err.find("La clave no es correcta o el mensaje está dañado."), std::string::npos);
}

}  // namespace
}  // namespace teselas
