// teselas-cli convert: pictures made by ImageMagick and Pillow become 1-bit BMPs
// that the other commands take; bad pictures leave nothing behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <set>

#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/ejecuta.h"
#include "tests/cli/cli_prueba.h"
#include "tests/support/imagemagick.h"

using namespace teselas::prueba;
namespace fs = std::filesystem;

namespace {


Salida pillow(const std::string& programa) { return ejecuta("/usr/bin/python3", {"-c", programa}); }

std::set<std::string> archivos(const std::string& carpeta) {
    std::set<std::string> r;
    for (const auto& e : fs::directory_iterator(carpeta)) r.insert(e.path().filename().string());
    return r;
}

bool unaLinea(const std::string& s) { return !s.empty() && s.find('\n') == s.size() - 1; }

TEST(CliConvert, CadaFormatoDaUnBMPQueSeCodificaYDecodifica) {
    const struct {
        std::string nombre;
        std::vector<std::string> imagemagick;  // arguments before the output path
        std::string pillow;                    // or a Pillow program writing to sys.argv... path "{}"
        const char* ancho;
        const char* alto;
    } casos[] = {
        {"foto.png", {"rose:", "-resize", "200%"}, "", "140", "92"},
        {"foto.jpg", {"rose:", "-resize", "200%", "-quality", "85"}, "", "140", "92"},
        // EXIF orientation 6: stored 48 x 24, shown turned a quarter: 24 x 48.
        {"girada.jpg", {},
         "from PIL import Image\n"
         "im = Image.new('RGB', (48, 24), (200, 60, 60))\n"
         "ex = Image.Exif(); ex[0x0112] = 6\n"
         "im.save('{}', exif=ex.tobytes())\n",
         "24", "48"},
        {"foto.gif", {"logo:", "-resize", "25%"}, "", "160", "120"},
        {"gris8.bmp", {"-size", "33x40", "gradient:", "-type", "Palette", "BMP3:"}, "", "33", "40"},
        {"color24.bmp", {"rose:", "-type", "TrueColor", "BMP3:"}, "", "70", "46"},
        {"transparente.png", {"-size", "64x32", "xc:none", "-fill", "black", "-draw", "circle 32,16 40,16"}, "", "64", "32"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal dir;
        const std::string foto = dir.archivo(c.nombre);
        if (c.pillow.empty()) {
            std::vector<std::string> args = c.imagemagick;
            if (!args.empty() && args.back().back() == ':') args.back() += foto;
            else args.push_back(foto);
            ASSERT_EQ(imagemagick(args).codigo, 0);
        } else {
            std::string programa = c.pillow;
            programa.replace(programa.find("{}"), 2, foto);
            const auto p = pillow(programa);
            ASSERT_EQ(p.codigo, 0) << p.err;
        }
        const std::vector<uint8_t> original = leeArchivo(foto);
        const auto s = cli({"convert", foto});
        ASSERT_EQ(s.codigo, 0) << s.err;
        const std::string bmp = fs::path(foto).replace_extension(".bmp").string();
        const std::string esperado = bmp == foto ? dir.archivo(fs::path(foto).stem().string() + "-1.bmp") : bmp;
        EXPECT_EQ(s.out, esperado + "\n");
        EXPECT_EQ(leeArchivo(foto), original) << "the picture is never touched";

        const auto info = cli({"info", esperado});
        EXPECT_EQ(info.codigo, 0) << info.err;
        EXPECT_EQ(info.out.substr(0, info.out.find("Longitud")),
                  std::string("Ancho: ") + c.ancho + " pixels\nAlto: " + c.alto + " pixels\n");
        ASSERT_EQ(cli({"encode", esperado, "-m", "hola"}).codigo, 0);
        EXPECT_EQ(cli({"decode", fs::path(esperado).replace_extension(".tmp").string()}).out, "hola");
    }
}

TEST(CliConvert, SvgConTexto) {
    // Drawing text needs fonts, which need a GUI application even on the command line.
    CarpetaTemporal dir;
    const std::string svg = dir.archivo("dibujo.svg");
    const std::string texto =
        "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='32'><rect width='64' height='32' "
        "fill='#888'/><text x='4' y='20' font-size='14'>Hola</text></svg>";
    escribeArchivo(svg, std::vector<uint8_t>(texto.begin(), texto.end()));
    const auto s = cli({"convert", svg});
    ASSERT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(cli({"info", dir.archivo("dibujo.bmp")}).out.substr(0, 30), "Ancho: 64 pixels\nAlto: 32 pixe");
}

TEST(CliConvert, ImagenesQueNoSePuedenLeerNoDejanNada) {
    CarpetaTemporal dir;
    escribeArchivo(dir.archivo("texto.png"), {'h', 'o', 'l', 'a', '\n'});
    escribeArchivo(dir.archivo("vacia.png"), {});
    ASSERT_EQ(imagemagick({"rose:", dir.archivo("entera.png")}).codigo, 0);
    std::vector<uint8_t> cortada = leeArchivo(dir.archivo("entera.png"));
    cortada.resize(cortada.size() / 2);
    escribeArchivo(dir.archivo("cortada.png"), cortada);
    fs::remove(dir.archivo("entera.png"));
    // A valid PNG header (with its checksum) claiming 100,000 x 100,000 pixels.
    ASSERT_EQ(pillow("import struct, zlib\n"
                     "def trozo(tipo, datos):\n"
                     "    cuerpo = tipo + datos\n"
                     "    return struct.pack('>I', len(datos)) + cuerpo + struct.pack('>I', zlib.crc32(cuerpo))\n"
                     "ihdr = struct.pack('>IIBBBBB', 100000, 100000, 8, 2, 0, 0, 0)\n"
                     "open('" + dir.archivo("enorme.png") + "', 'wb').write(b'\\x89PNG\\r\\n\\x1a\\n' + "
                     "trozo(b'IHDR', ihdr) + trozo(b'IDAT', zlib.compress(b'')) + trozo(b'IEND', b''))\n")
                  .codigo, 0);
    const auto antes = archivos(dir.ruta());
    const struct {
        std::string archivo, mensaje;
    } casos[] = {
        {"texto.png", "no es una imagen en un formato que Teselas sepa leer"},
        {"vacia.png", "no es una imagen en un formato que Teselas sepa leer"},
        {"cortada.png", "La imagen está dañada o incompleta"},
        {"enorme.png", "La imagen es demasiado grande para convertirla"},
        {"no-existe.png", "No se puede abrir la imagen"},
        {".", "No se puede abrir la imagen"},
    };
    for (const auto& c : casos) {
        const auto s = cli({"convert", dir.archivo(c.archivo)});
        EXPECT_EQ(s.codigo, 1) << c.archivo;
        EXPECT_TRUE(unaLinea(s.err)) << s.err;
        EXPECT_NE(s.err.find(c.mensaje), std::string::npos) << s.err;
        EXPECT_EQ(s.out, "");
    }
    EXPECT_EQ(archivos(dir.ruta()), antes);
}

TEST(CliConvert, NombresDeSalida) {
    CarpetaTemporal dir;
    const std::string foto = dir.archivo("foto.png");
    ASSERT_EQ(imagemagick({"-size", "16x16", "xc:gray", foto}).codigo, 0);
    escribeArchivo(dir.archivo("foto.bmp"), {'y', 'a'});
    escribeArchivo(dir.archivo("elegida.bmp"), {'y', 'a'});
    // Taken names are skipped, never replaced.
    EXPECT_EQ(cli({"convert", foto}).out, dir.archivo("foto-1.bmp") + "\n");
    EXPECT_EQ(cli({"convert", foto, "--umbral", "100"}).out, dir.archivo("foto-2.bmp") + "\n");
    EXPECT_EQ(leeArchivo(dir.archivo("foto.bmp")), (std::vector<uint8_t>{'y', 'a'}));
    // A name the user gives is theirs to replace, but never the picture itself.
    const auto elegida = cli({"convert", "--tramado", foto, "-o", dir.archivo("elegida.bmp")});
    EXPECT_EQ(elegida.codigo, 0) << elegida.err;
    EXPECT_EQ(leeArchivo(dir.archivo("elegida.bmp")).size(), 62u + 16 * 4);
    const auto sobre = cli({"convert", foto, "-o", foto});
    EXPECT_EQ(sobre.codigo, 1);
    EXPECT_NE(sobre.err.find("no puede escribirse sobre la imagen"), std::string::npos);
    const auto sinCarpeta = cli({"convert", foto, "--salida", dir.archivo("no/hay.bmp")});
    EXPECT_EQ(sinCarpeta.codigo, 1);
    EXPECT_NE(sinCarpeta.err.find("No se ha podido escribir la imagen BMP"), std::string::npos);
    EXPECT_EQ(archivos(dir.ruta()),
              (std::set<std::string>{"foto.png", "foto.bmp", "foto-1.bmp", "foto-2.bmp", "elegida.bmp"}));
}

TEST(CliConvert, AyudaYUso) {
    auto ayuda = cli({"convert", "--help"});
    EXPECT_EQ(ayuda.codigo, 0);
    std::replace(ayuda.out.begin(), ayuda.out.end(), '\n', ' ');  // the formats are wrapped at 80 columns
    EXPECT_NE(ayuda.out.find("Uso: teselas-cli convert IMAGEN"), std::string::npos);
    for (const char* formato : {" png", " jpeg", " gif", " bmp"})
        EXPECT_NE(ayuda.out.find(formato), std::string::npos) << formato;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert"}, {"convert", "a.png", "b.png"}, {"convert", "a.png", "--umbral"},
          {"convert", "a.png", "--umbral", "256"}, {"convert", "a.png", "--umbral", "-1"},
          {"convert", "a.png", "--umbral", "12x"}, {"convert", "a.png", "--umbral", "9", "--tramado"},
          {"convert", "a.png", "-o", ""}, {"convert", "a.png", "-o", "x", "-o", "y"}}) {
        const auto s = cli(args);
        EXPECT_EQ(s.codigo, 2) << args.back();
        EXPECT_NE(s.err.find("Uso: teselas-cli convert"), std::string::npos);
    }
}

// The threshold is plain digits: what strtol would also take (spaces, a sign, a
// hexadecimal prefix) is a usage error.
TEST(CliConvert, UmbralEstricto) {
    CarpetaTemporal dir;
    const std::string foto = copiaFoto(dir);
    for (const char* umbral : {" 5", "5 ", "+5", "-0", "0x5", "5\n", "", "256", "99999999999999999999"}) {
        const auto s = cli({"convert", foto, "--umbral", umbral});
        EXPECT_EQ(s.codigo, 2) << '"' << umbral << '"';
        // A line break in the value is shown escaped, so the line stays one.
        const std::string mostrado = std::string(umbral) == "5\n" ? "5\\n" : umbral;
        EXPECT_EQ(s.err.rfind("teselas-cli: el umbral es un número de 0 a 255: " + mostrado + "\n", 0), 0u) << s.err;
    }
    for (const char* umbral : {"0", "255", "007"}) {
        const auto s = cli({"convert", foto, "--umbral", umbral, "-o", dir.archivo("u.bmp")});
        EXPECT_EQ(s.codigo, 0) << umbral << ": " << s.err;
    }
}

// With standard output closed the path (or the BMP) has nowhere to go: convert fails
// as encode does, with one error line, and leaves no file; nothing meant for
// standard output lands on standard error.
TEST(CliConvert, SalidaEstandarCerrada) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"encode", "@", "-m", "hola"},
                                                 {"convert", "@"},
                                                 {"convert", "@", "-o", "-"}}) {
        SCOPED_TRACE(args[0] + " " + args.back());
        CarpetaTemporal dir;
        const std::string foto = copiaFoto(dir);
        std::vector<std::string> conRuta = args;
        conRuta[1] = foto;
        Entorno cerrada;
        cerrada.antes = [] { close(STDOUT_FILENO); };
        const auto s = cli(conRuta, cerrada);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(unaLinea(s.err)) << s.err;
        EXPECT_EQ(s.err.find(dir.ruta()), std::string::npos) << s.err;
        EXPECT_TRUE(s.err.starts_with("teselas-cli: ")) << s.err;
        EXPECT_EQ(archivos(dir.ruta()), std::set<std::string>{"foto.bmp"});
    }
}

// The program copied where its conversion module is not: the other commands work
// (they never load Qt), and convert says in one line what is missing.
TEST(CliConvert, SinSuModulo) {
    CarpetaTemporal dir;
    const std::string programa = dir.archivo("teselas-cli");
    std::filesystem::copy_file(TESELAS_CLI, programa);
    const std::string foto = copiaFoto(dir);
    EXPECT_EQ(ejecuta(programa, {"info", foto}).codigo, 0);
    const std::string salida = dir.archivo("salida.bmp");
    const auto s = ejecuta(programa, {"convert", foto, "-o", salida});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_NE(s.err.find("módulo"), std::string::npos) << s.err;
    EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << s.err;
    EXPECT_FALSE(std::filesystem::exists(salida));
}

}  // namespace
