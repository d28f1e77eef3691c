/*
 * Runs the built teselas-cli through the cli helper and checks its exit code, standard output and
 * standard error for help, info, encode, decode and check. Inputs are BMPs written by other
 * programs from the test data folder, or BMPs built in a CarpetaTemporal, some with one header
 * field overwritten. The exit codes tested are 0 on success, 2 for bad usage, 1 for a refused
 * input, and from check 3 for a damaged message and 4 for none. Each test has its own folder, so
 * the files left in it can be counted afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/ejecuta.h"
#include "tests/cli/cli_prueba.h"

using namespace teselas::prueba;
namespace fs = std::filesystem;

namespace {


// The files under externos are only read. Tests that encode copy them into a temporary folder
// first, because encode without -o writes its output beside its input.
std::string externo(const std::string& nombre) {
    return std::string(TESELAS_DATOS_PRUEBA) + "/externos/" + nombre;
}

// True only when s ends in its one and only newline: "a\n" passes, while "a\nb\n" and "" fail. It
// is used to require that each error is reported on a single line.
bool unaLinea(const std::string& s) {
    return !s.empty() && s.back() == '\n' && s.find('\n') == s.size() - 1;
}

TEST(Cli, AyudaYUso) {
    // Every help form, whether global or after a command, and with --help or -h, must exit 0 and
    // print the usage text on standard output.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"info", "--help"}, {"encode", "--help"},
          {"decode", "-h"}, {"check", "--help"}}) {
        const auto s = cli(args);
        EXPECT_EQ(s.codigo, 0) << args[0];
        EXPECT_NE(s.out.find("Uso: teselas-cli"), std::string::npos);
    }
    // Each of these exits 2: no command, an unknown command, a missing or extra path, both -m and
    // -f, -m with no value, or an unknown option.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"borra"}, {"info"}, {"info", "a", "b"}, {"encode", "x.bmp"},
          {"encode", "x.bmp", "-m", "a", "-f", "b"}, {"encode", "x.bmp", "-m"}, {"encode", "-z", "x"},
          {"decode"}, {"check"}}) {
        // args[0] is guarded because the first case is the empty argument list.
        EXPECT_EQ(cli(args).codigo, 2) << (args.empty() ? "" : args[0]);
    }
}

TEST(Cli, InfoDeArchivosDeOtrosProgramas) {
    const struct {
        const char* archivo;
        const char* salida;
    } casos[] = {
        {"imagemagick-bmp3-100x50.bmp", "Ancho: 100 pixels\nAlto: 50 pixels\nLongitud máxima del mensaje: 71\n"},
        {"imagemagick-bmp4-37x29.bmp", "Ancho: 37 pixels\nAlto: 29 pixels\nLongitud máxima del mensaje: 11\n"},
        {"netpbm-64x40.bmp", "Ancho: 64 pixels\nAlto: 40 pixels\nLongitud máxima del mensaje: 39\n"},
        {"pillow-9x8.bmp", "Ancho: 9 pixels\nAlto: 8 pixels\nLongitud máxima del mensaje: 0\n"},
        // OS/2 1.x headers (12 bytes), once refused as not black and white:
        //   convert -size 41x23 xc:white -fill black -draw "rectangle 5,5 20,15" -monochrome BMP2:f.bmp
        //   gm convert -size 41x23 xc:white -fill black -draw "circle 20,11 28,11" -monochrome BMP2:f.bmp
        //   pbmtext -builtin fixed "Hola" | ppmtobmp -os2 > f.bmp
        {"imagemagick-bmp2-41x23.bmp", "Ancho: 41 pixels\nAlto: 23 pixels\nLongitud máxima del mensaje: 9\n"},
        {"graphicsmagick-bmp2-41x23.bmp", "Ancho: 41 pixels\nAlto: 23 pixels\nLongitud máxima del mensaje: 9\n"},
        {"netpbm-os2-42x24.bmp", "Ancho: 42 pixels\nAlto: 24 pixels\nLongitud máxima del mensaje: 14\n"},
    };
    // info must print exactly three lines for each file. The 9x8 file fits no character and
    // reports 0.
    for (const auto& c : casos) {
        const auto s = cli({"info", externo(c.archivo)});
        EXPECT_EQ(s.codigo, 0) << c.archivo;
        EXPECT_EQ(s.out, c.salida);
    }
}

TEST(Cli, RechazosDeLaCabecera) {
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.bitsPorPixel = 24;
    escribeArchivo(dir.archivo("color.bmp"), construyeBMP(o, [](int, int) { return 0; }));
    escribeArchivo(dir.archivo("texto.bmp"), {'h', 'o', 'l', 'a'});
    // Builds a default BMP and overwrites the 32-bit little-endian field at posicion, low byte
    // first, so 0x7FFFFFFF becomes FF FF FF 7F. In the standard BMP layout, offset 18 is the width
    // and offset 22 the height.
    auto conCampo = [](size_t posicion, uint32_t valor) {
        std::vector<uint8_t> b = construyeBMP(OpcionesBMP{}, [](int, int) { return 0; });
        for (int i = 0; i < 4; ++i) b[posicion + i] = static_cast<uint8_t>(valor >> (8 * i));
        return b;
    };
    // 0xFFFFFFF0 read as a signed 32-bit width is -16.
    escribeArchivo(dir.archivo("ancho-negativo.bmp"), conCampo(18, 0xFFFFFFF0u));
    escribeArchivo(dir.archivo("alto-cero.bmp"), conCampo(22, 0));
    escribeArchivo(dir.archivo("enorme.bmp"), conCampo(22, 0x7FFFFFFFu));
    const struct {
        std::string archivo, mensaje;
    } casos[] = {
        {dir.archivo("color.bmp"), "Sólo las imágenes en blanco y negro"},
        {dir.archivo("texto.bmp"), "Error. El archivo no es correcto."},
        {dir.archivo("ancho-negativo.bmp"), "ancho de cero o negativo"},
        {dir.archivo("alto-cero.bmp"), "alto de cero"},
        {dir.archivo("enorme.bmp"), "demasiado grande"},
        {dir.archivo("no-existe.bmp"), "No se puede leer el archivo: no existe."},
    };
    // Each bad header goes through all three reading commands. Each must exit 1 with a one-line
    // error and print nothing on standard output.
    for (const auto& c : casos)
        for (const std::string orden : {"info", "decode", "check"}) {
            // decode and check read a BMP of another depth as any other picture.
            if (orden != "info" && c.archivo == dir.archivo("color.bmp")) continue;
            const auto s = cli({orden, c.archivo});
            EXPECT_EQ(s.codigo, 1) << orden << " " << c.archivo;
            EXPECT_TRUE(unaLinea(s.err)) << s.err;
            EXPECT_NE(s.err.find(c.mensaje), std::string::npos) << s.err;
            EXPECT_EQ(s.out, "");
        }
}

TEST(Cli, CodificaYDecodificaArchivosDeOtrosProgramas) {
    for (const std::string nombre :
         {"imagemagick-bmp3-100x50.bmp", "imagemagick-bmp4-37x29.bmp", "netpbm-64x40.bmp",
          "netpbm-win-41x23.bmp", "pillow-120x33.bmp", "pillow-paleta-invertida-120x33.bmp",
          "imagemagick-bmp2-41x23.bmp", "graphicsmagick-bmp2-41x23.bmp", "netpbm-os2-42x24.bmp"}) {
        CarpetaTemporal dir;
        const std::string entrada = dir.archivo("foto.bmp");
        fs::copy_file(externo(nombre), entrada);
        // The message has uppercase, punctuation and ñ. The line below expects "Si" back as "si",
        // so case is not kept.
        const auto e = cli({"encode", entrada, "-m", "Si, ¡ñu!"});
        ASSERT_EQ(e.codigo, 0) << nombre << ": " << e.err;
        // Without -o the output is the input's name with .tmp, and its path is the only thing
        // printed.
        EXPECT_EQ(e.out, dir.archivo("foto.tmp") + "\n");
        const auto d = cli({"decode", dir.archivo("foto.tmp")});
        EXPECT_EQ(d.codigo, 0) << nombre;
        EXPECT_EQ(d.out, "si, ¡ñu!") << nombre;
        EXPECT_EQ(cli({"check", dir.archivo("foto.tmp")}).codigo, 0) << nombre;
        EXPECT_EQ(leeArchivo(entrada), leeArchivo(externo(nombre))) << "input untouched";
        // Header and palette, whatever their shape, as the input had them.
        const std::vector<uint8_t> antes = leeArchivo(entrada), despues = leeArchivo(dir.archivo("foto.tmp"));
        // desplazamientoDe gives the start of the pixel data. Every byte before it, headers and
        // palette alike, must match the input, and the file size must not change.
        const uint32_t pixeles = desplazamientoDe(antes);
        ASSERT_EQ(despues.size(), antes.size()) << nombre;
        EXPECT_TRUE(std::equal(antes.begin(), antes.begin() + pixeles, despues.begin())) << nombre;
    }
}

TEST(Cli, MensajeDesdeArchivoConSaltosDeLinea) {
    CarpetaTemporal dir;
    const std::string entrada = dir.archivo("foto.bmp");
    fs::copy_file(externo("imagemagick-bmp3-100x50.bmp"), entrada);
    // The file holds a bare "\n" and no trailing newline.
    escribeArchivo(dir.archivo("m.txt"), {'U', 'n', 'o', '\n', 'D', 'o', 's'});
    const auto e = cli({"encode", entrada, "-f", dir.archivo("m.txt"), "-o", dir.archivo("sal.bmp")});
    ASSERT_EQ(e.codigo, 0) << e.err;
    // With -o no .tmp is written beside the input.
    EXPECT_FALSE(fs::exists(dir.archivo("foto.tmp")));
    // The "\n" from the file decodes as "\r\n", and the capitals decode lowercase.
    EXPECT_EQ(cli({"decode", dir.archivo("sal.bmp")}).out, "uno\r\ndos");
}

TEST(Cli, RechazosDeCodificacion) {
    CarpetaTemporal dir;
    const std::string entrada = dir.archivo("foto.bmp");
    fs::copy_file(externo("pillow-9x8.bmp"), entrada);  // room for no character at all
    const std::string grande = dir.archivo("grande.bmp");
    fs::copy_file(externo("netpbm-64x40.bmp"), grande);
    const struct {
        std::vector<std::string> args;
        std::string mensaje;
    } casos[] = {
        {{"encode", entrada, "-m", "a"}, "La imagen no tiene el tamaño necesario para codificar el mensaje seleccionado."},
        {{"encode", externo("netpbm-64x40.bmp"), "-m", ""}, "No hay ningún mensaje para codificar."},
        {{"encode", externo("netpbm-64x40.bmp"), "-m", "dólar_"}, "contiene algún carácter que no se puede codificar"},
        {{"encode", externo("netpbm-64x40.bmp"), "-m", "a#b"}, "contiene algún carácter"},
        {{"encode", grande, "-m", "a", "-o", grande}, "no puede escribirse sobre la imagen de entrada"},
        {{"encode", externo("netpbm-64x40.bmp"), "-f", dir.archivo("falta.txt")}, "No se puede leer el archivo del mensaje"},
        {{"encode", externo("netpbm-64x40.bmp"), "-m", "a", "-o", dir.archivo("no/hay/carpeta.bmp")},
         "No se ha podido escribir la imagen codificada"},
    };
    // Every refusal exits 1 with one error line and nothing on standard output.
    for (const auto& c : casos) {
        const auto s = cli(c.args);
        EXPECT_EQ(s.codigo, 1) << c.mensaje;
        EXPECT_TRUE(unaLinea(s.err)) << s.err;
        EXPECT_NE(s.err.find(c.mensaje), std::string::npos) << s.err;
        EXPECT_EQ(s.out, "");
    }
    // Only the two copied files may remain. No refused encode leaves a .tmp or partial output, and
    // grande.bmp is still there after the attempt to write over it.
    std::vector<std::string> quedan;
    for (const auto& f : fs::directory_iterator(dir.ruta())) quedan.push_back(f.path().filename());
    std::sort(quedan.begin(), quedan.end());
    EXPECT_EQ(quedan, (std::vector<std::string>{"foto.bmp", "grande.bmp"}));
}

TEST(Cli, DecodificarSinMensajeYCheck) {
    CarpetaTemporal dir;
    OpcionesBMP o;
    o.ancho = 32;
    o.alto = 16;
    // Every pixel of the 32x16 base is 1, so decode finds no message.
    escribeArchivo(dir.archivo("blanca.bmp"), construyeBMP(o, [](int, int) { return 1; }));
    auto s = cli({"decode", dir.archivo("blanca.bmp")});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, "teselas-cli: La imagen que desea decodificar no tiene aparentemente ningún mensaje oculto\n");
    EXPECT_EQ(s.out, "");
    s = cli({"check", dir.archivo("blanca.bmp")});
    // For check, no message is exit 4, distinct from decode's 1.
    EXPECT_EQ(s.codigo, 4);
    EXPECT_NE(s.out.find("Resultado: ningún mensaje"), std::string::npos);

    // An encoded image with one tile spoilt after the start: damaged.
    ASSERT_EQ(cli({"encode", dir.archivo("blanca.bmp"), "-m", "abcdef"}).codigo, 0);
    auto bytes = leeArchivo(dir.archivo("blanca.tmp"));
    // XOR with 0x18 flips two adjacent bits in the second byte of the first stored pixel row.
    bytes[desplazamientoDe(bytes) + 1] ^= 0x18;  // second tile, first row: two more odd pixels
    escribeArchivo(dir.archivo("danada.bmp"), bytes);
    s = cli({"check", dir.archivo("danada.bmp")});
    // The spoilt tile lies after the start of the message, so check reports damage (3), not
    // absence (4), and names tile 2.
    EXPECT_EQ(s.codigo, 3);
    EXPECT_NE(s.out.find("Primer mosaico sin esa forma: 2 (banda 1, columna 2)"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("Resultado: mensaje dañado"), std::string::npos);
}

}  // namespace
