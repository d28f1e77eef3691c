// teselas-cli convert: pictures made by ImageMagick and Pillow become 1-bit BMPs
// that the other commands take; bad pictures leave nothing behind.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <set>

#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/ejecuta.h"
#include "tests/support/imagenes_prueba.h"
#include "tests/cli/cli_prueba.h"
#include "tests/support/imagemagick.h"

using namespace teselas::prueba;
namespace fs = std::filesystem;

namespace {


// Runs the given text as a Python program through `/usr/bin/python3 -c`, so the Pillow cases write
// their picture with that library; the caller reads `codigo` and `err` from the returned Salida.
Salida pillow(const std::string& programa) { return ejecuta("/usr/bin/python3", {"-c", programa}); }

// Collects only the bare names of the folder's direct entries, not full paths. A set makes
// before/after comparisons ignore listing order. `directory_iterator` throws if the folder cannot
// be opened.
std::set<std::string> archivos(const std::string& carpeta) {
    std::set<std::string> r;
    for (const auto& e : fs::directory_iterator(carpeta)) r.insert(e.path().filename().string());
    return r;
}

// True only when the text is non-empty and its first line break is its last character. So "a\n"
// passes, while "a", "" and "a\nb\n" fail.
bool unaLinea(const std::string& s) { return !s.empty() && s.find('\n') == s.size() - 1; }

// Makes each picture, converts it, and checks four things: the printed output path, that the
// source bytes are unchanged, the size reported by info, and an encode/decode round trip through
// the new BMP.
TEST(CliConvert, CadaFormatoDaUnBMPQueSeCodificaYDecodifica) {
    const struct {
        std::string nombre;
        std::vector<std::string> imagemagick;  // arguments before the output path
        std::string pillow;                    // or a Pillow program writing to sys.argv... path "{}"
        // Kept as text because they are pasted straight into the expected info lines.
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
        // A fresh folder per case keeps the output name predictable: no earlier BMP can already
        // take it.
        CarpetaTemporal dir;
        const std::string foto = dir.archivo(c.nombre);
        if (c.pillow.empty()) {
            std::vector<std::string> args = c.imagemagick;
            // An argument ending in ':' is an ImageMagick format prefix, so the path is glued onto
            // it. For example, "BMP3:" becomes "BMP3:<dir>/gris8.bmp", which chooses the BMP3
            // writer. Otherwise the path is added as a separate argument.
            if (!args.empty() && args.back().back() == ':') args.back() += foto;
            else args.push_back(foto);
            ASSERT_EQ(imagemagick(args).codigo, 0);
        } else {
            std::string programa = c.pillow;
            // Only the first "{}" is replaced. If there were none, `find` would give npos and
            // `replace` would throw.
            programa.replace(programa.find("{}"), 2, foto);
            const auto p = pillow(programa);
            ASSERT_EQ(p.codigo, 0) << p.err;
        }
        // Read before converting so the comparison below can show convert left its input alone.
        const std::vector<uint8_t> original = leeArchivo(foto);
        const auto s = cli({"convert", foto});
        ASSERT_EQ(s.codigo, 0) << s.err;
        const std::string bmp = fs::path(foto).replace_extension(".bmp").string();
        // When the input is already a .bmp, the default name is its own path, so the next free
        // name is expected. For example, color24.bmp → color24-1.bmp, while foto.png → foto.bmp.
        const std::string esperado = bmp == foto ? dir.archivo(fs::path(foto).stem().string() + "-1.bmp") : bmp;
        EXPECT_EQ(s.out, esperado + "\n");
        EXPECT_EQ(leeArchivo(foto), original) << "the picture is never touched";

        const auto info = cli({"info", esperado});
        EXPECT_EQ(info.codigo, 0) << info.err;
        // Compares only the text before "Longitud", the width and height lines. For girada.jpg
        // that is "Ancho: 24 pixels\nAlto: 48 pixels\n", showing the EXIF turn was applied. If
        // "Longitud" is missing, `find` gives npos and the whole output is compared.
        EXPECT_EQ(info.out.substr(0, info.out.find("Longitud")),
                  std::string("Ancho: ") + c.ancho + " pixels\nAlto: " + c.alto + " pixels\n");
        ASSERT_EQ(cli({"encode", esperado, "-m", "hola"}).codigo, 0);
        // Decodes the path with .tmp in place of .bmp, where this test expects encode to have
        // written. The round trip must give back exactly "hola".
        EXPECT_EQ(cli({"decode", fs::path(esperado).replace_extension(".tmp").string()}).out, "hola");
    }
}

// Vector pictures are not read, plain or compressed: refused at once, from their
// content, before anything is decompressed.
TEST(CliConvert, SvgYSvgzSeRechazan) {
    CarpetaTemporal dir;
    // 8192 × 8192 is exactly 67,108,864 pixels, yet the message expected below is the format one,
    // not the size one.
    const std::string texto =
        "<svg xmlns='http://www.w3.org/2000/svg' width='8192' height='8192'><rect width='64' height='32' "
        "fill='#888'/><text x='4' y='20' font-size='14'>Hola</text></svg>";
    escribeArchivo(dir.archivo("dibujo.svg"), std::vector<uint8_t>(texto.begin(), texto.end()));
    // The same SVG text under a .png name shows the refusal comes from the bytes, not the
    // extension.
    escribeArchivo(dir.archivo("dibujo.png"), std::vector<uint8_t>(texto.begin(), texto.end()));
    // gzip, one stored block: what a .svgz starts with is all that is looked at.
    std::string svgz = "\x1f\x8b\x08";
    svgz.append(6, '\0');
    svgz += '\x03';
    // This byte opens a final stored deflate block, so the four bytes that follow are its length
    // and that length's complement.
    svgz += '\x01';
    // Writes the low two bytes of each value, least significant first, so the length and its
    // complement sit side by side.
    for (const size_t v : {texto.size(), ~texto.size()}) {
        svgz += static_cast<char>(v & 0xFF);
        svgz += static_cast<char>((v >> 8) & 0xFF);
    }
    // Stored uncompressed, so the stream carries the readable SVG right after its header.
    svgz += texto;
    svgz.append(8, '\0');
    escribeArchivo(dir.archivo("dibujo.svgz"), std::vector<uint8_t>(svgz.begin(), svgz.end()));
    // Snapshot taken after the three inputs exist; the final comparison proves no run left an
    // output or temporary file.
    const auto antes = archivos(dir.ruta());
    for (const char* nombre : {"dibujo.svg", "dibujo.svgz", "dibujo.png"}) {
        SCOPED_TRACE(nombre);
        const auto s = cli({"convert", dir.archivo(nombre)});
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(unaLinea(s.err)) << s.err;
        // Only a prefix is matched because the list of formats continues after WebP.
        EXPECT_NE(s.err.find("no es una imagen en un formato que Teselas sepa leer (PNG, JPEG, GIF, BMP, TIFF, WebP"),
                  std::string::npos) << s.err;
        EXPECT_EQ(s.out, "");
    }
    EXPECT_EQ(archivos(dir.ruta()), antes);
}

// A picture cut short is refused as incomplete: never a BMP with its missing part
// dithered as gray.
TEST(CliConvert, CortadasSonIncompletas) {
    CarpetaTemporal dir;
    const struct {
        const char* formato;
        int porcentaje;
    } casos[] = {{"gif", 10}, {"bmp", 10}, {"jpeg", 50}, {"png", 50}, {"tiff", 60}, {"webp", 80}, {"ppm", 30}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formato);
        const std::string foto = dir.archivo(std::string("foto.") + c.formato);
        ASSERT_TRUE(escribeFoto(foto, c.formato, 200, 150));
        // The size is cast to int64 before multiplying so size × percentage stays signed. Integer
        // division truncates: 10,001 bytes at 50 % keeps 5,000.
        recorta(foto, static_cast<int64_t>(fs::file_size(foto)) * c.porcentaje / 100);
        const auto antes = archivos(dir.ruta());
        // One run uses the default output beside the picture and one writes to standard output.
        // Both must fail with nothing on standard output, so no partial BMP is streamed either.
        for (const char* salida : {"", "-"}) {
            std::vector<std::string> args = {"convert", foto};
            if (*salida) args.insert(args.end(), {"-o", salida});
            const auto s = cli(args);
            EXPECT_EQ(s.codigo, 1);
            EXPECT_TRUE(unaLinea(s.err)) << s.err;
            EXPECT_EQ(s.err, "teselas-cli: " + foto + ": La imagen está incompleta: el archivo termina antes que los "
                             "datos de la imagen.\n");
            EXPECT_EQ(s.out, "");
        }
        EXPECT_EQ(archivos(dir.ruta()), antes);
    }
}

// A header over 67,108,864 pixels is refused from the header: at once, in little
// memory, and the picture is never allocated.
TEST(CliConvert, DemasiadoGrandeDesdeLaCabecera) {
    CarpetaTemporal dir;
    // The lambda goes to cli through Entorno. It sets the soft and hard address-space limit to 512
    // << 20 = 536,870,912 bytes.
    Entorno limitado;
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory needs more address space
    limitado.antes = [] {
        const rlimit memoria{512u << 20, 512u << 20};
        setrlimit(RLIMIT_AS, &memoria);
    };
#endif
    for (const char* formato : {"png", "bmp", "jpeg", "gif", "tiff", "webp", "ppm"}) {
        SCOPED_TRACE(formato);
        const std::string foto = dir.archivo(std::string("enorme.") + formato);
        // 65000 × 65000 = 4,225,000,000 pixels, far past the limit and, even at one byte a pixel,
        // far past the 512 MiB cap. Allocating it would fail rather than be refused.
        ASSERT_TRUE(escribeCabeceraEnorme(foto, formato, 65000, 65000));
        const auto s = cli({"convert", foto, "-o", dir.archivo("no.bmp")}, limitado);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_EQ(s.err, "teselas-cli: " + foto + ": La imagen es demasiado grande para convertirla: tiene más de "
                         "67 108 864 pixels (8192 × 8192).\n");
        // Adds whole seconds of user and system CPU time from `usoDelUltimo`. Any run under 2 s
        // passes.
        EXPECT_LT(usoDelUltimo().ru_utime.tv_sec + usoDelUltimo().ru_stime.tv_sec, 2);
        EXPECT_FALSE(fs::exists(dir.archivo("no.bmp")));
    }
}

// Whatever memory the process may have, it ends with exit 0, or 1 and one line
// saying why: never killed by a signal, never silent.
TEST(CliConvert, SinMemoriaUnaLineaSiempre) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
    CarpetaTemporal dir;
    const std::string foto = dir.archivo("foto.jpg");
    // 6000 × 4000 = 24,000,000 pixels, under the 67,108,864 limit, so the size check passes and
    // only memory decides the outcome.
    ASSERT_TRUE(escribeFoto(foto, "jpeg", 6000, 4000));
    for (const unsigned mib : {80u, 120u, 160u, 200u, 260u, 400u}) {
        SCOPED_TRACE(mib);
        Entorno limitado;
        // Captures `mib` by value so each run's cap is its own; 80 << 20 is 83,886,080 bytes.
        limitado.antes = [mib] {
            const rlimit memoria{static_cast<rlim_t>(mib) << 20, static_cast<rlim_t>(mib) << 20};
            setrlimit(RLIMIT_AS, &memoria);
        };
        const auto s = cli({"convert", foto, "-o", dir.archivo("salida.bmp")}, limitado);
        // Any other code, such as a death by signal, fails here.
        EXPECT_TRUE(s.codigo == 0 || s.codigo == 1) << s.codigo;
        if (s.codigo == 1) {
            EXPECT_TRUE(unaLinea(s.err)) << s.err;
            EXPECT_TRUE(s.err.starts_with("teselas-cli: ")) << s.err;
            EXPECT_FALSE(fs::exists(dir.archivo("salida.bmp")));
        } else {
            EXPECT_EQ(s.err, "");
        }
        // Clears a successful output so that a later limit's "no file left" check is not fooled by
        // this run's BMP.
        fs::remove(dir.archivo("salida.bmp"));
    }
}

// "convert -" reads the picture from standard input; as with encode, -o is then
// required (there is no folder to write beside), and it is never the file that
// standard input reads.
TEST(CliConvert, EntradaEstandar) {
    CarpetaTemporal dir;
    const std::string foto = dir.archivo("foto.png");
    ASSERT_TRUE(escribeFoto(foto, "png", 120, 80));
    // A BMP converted from the file itself, kept as the reference the standard-input results must
    // match byte for byte.
    ASSERT_EQ(cli({"convert", foto, "-o", dir.archivo("desde-archivo.bmp")}).codigo, 0);
    Entorno entrada;
    entrada.entrada = foto;
    const auto s = cli({"convert", "-", "-o", dir.archivo("desde-entrada.bmp")}, entrada);
    ASSERT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, dir.archivo("desde-entrada.bmp") + "\n");
    EXPECT_EQ(leeArchivo(dir.archivo("desde-entrada.bmp")), leeArchivo(dir.archivo("desde-archivo.bmp")));
    // With "-o -" the BMP bytes go to standard output, and nothing else may be mixed in.
    const auto bmp = cli({"convert", "-", "-o", "-"}, entrada);
    EXPECT_EQ(bmp.codigo, 0);
    EXPECT_EQ(std::vector<uint8_t>(bmp.out.begin(), bmp.out.end()), leeArchivo(dir.archivo("desde-archivo.bmp")));

    const auto sinSalida = cli({"convert", "-"}, entrada);
    EXPECT_EQ(sinSalida.codigo, 2);
    EXPECT_TRUE(sinSalida.err.starts_with(
        "teselas-cli: con la imagen en la entrada estándar hay que indicar la SALIDA con -o.\n"))
        << sinSalida.err;
    const std::vector<uint8_t> original = leeArchivo(foto);
    // The output named here is the very file standard input reads, so it must be refused and left
    // untouched.
    const auto sobre = cli({"convert", "-", "-o", foto}, entrada);
    EXPECT_EQ(sobre.codigo, 1);
    EXPECT_NE(sobre.err.find("no puede escribirse sobre la imagen"), std::string::npos) << sobre.err;
    EXPECT_EQ(leeArchivo(foto), original);

    const std::string cortada = dir.archivo("cortada.jpg");
    ASSERT_TRUE(escribeFoto(cortada, "jpeg", 120, 80));
    recorta(cortada, static_cast<int64_t>(fs::file_size(cortada)) / 2);
    entrada.entrada = cortada;
    const auto incompleta = cli({"convert", "-", "-o", dir.archivo("no.bmp")}, entrada);
    EXPECT_EQ(incompleta.codigo, 1);
    // With no path to name, the message uses "entrada estándar" where the other tests show the
    // file path.
    EXPECT_TRUE(incompleta.err.starts_with("teselas-cli: entrada estándar: La imagen está incompleta"))
        << incompleta.err;
    EXPECT_FALSE(fs::exists(dir.archivo("no.bmp")));
}

TEST(CliConvert, ImagenesQueNoSePuedenLeerNoDejanNada) {
    CarpetaTemporal dir;
    escribeArchivo(dir.archivo("texto.png"), {'h', 'o', 'l', 'a', '\n'});
    escribeArchivo(dir.archivo("vacia.png"), {});
    ASSERT_EQ(imagemagick({"rose:", dir.archivo("entera.png")}).codigo, 0);
    std::vector<uint8_t> cortada = leeArchivo(dir.archivo("entera.png"));
    // Keeps the first half of the bytes, rounded down.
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
    // Taken after every input exists, so only files made by convert would change the set.
    const auto antes = archivos(dir.ruta());
    const struct {
        std::string archivo, mensaje;
    } casos[] = {
        {"texto.png", "no es una imagen en un formato que Teselas sepa leer"},
        {"vacia.png", "no es una imagen en un formato que Teselas sepa leer"},
        {"cortada.png", "La imagen está incompleta"},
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
    // foto-1.bmp now exists from the line above, so the count goes on to 2; the threshold option
    // does not change naming.
    EXPECT_EQ(cli({"convert", foto, "--umbral", "100"}).out, dir.archivo("foto-2.bmp") + "\n");
    EXPECT_EQ(leeArchivo(dir.archivo("foto.bmp")), (std::vector<uint8_t>{'y', 'a'}));
    // A name the user gives is theirs to replace, but never the picture itself.
    const auto elegida = cli({"convert", "--tramado", foto, "-o", dir.archivo("elegida.bmp")});
    EXPECT_EQ(elegida.codigo, 0) << elegida.err;
    // 62 bytes of headers and palette (14 + 40 + 8) plus 16 rows of 4 bytes. Sixteen 1-bit pixels
    // fill 2 bytes, and each row is padded to 4: 126 bytes in all.
    EXPECT_EQ(leeArchivo(dir.archivo("elegida.bmp")).size(), 62u + 16 * 4);
    const auto sobre = cli({"convert", foto, "-o", foto});
    EXPECT_EQ(sobre.codigo, 1);
    EXPECT_NE(sobre.err.find("no puede escribirse sobre la imagen"), std::string::npos);
    // The folder "no" does not exist and is not created, as the final listing confirms.
    const auto sinCarpeta = cli({"convert", foto, "--salida", dir.archivo("no/hay.bmp")});
    EXPECT_EQ(sinCarpeta.codigo, 1);
    EXPECT_NE(sinCarpeta.err.find("No se ha podido escribir la imagen BMP"), std::string::npos);
    // Exactly these five names: the refused and failed runs leave no file behind.
    EXPECT_EQ(archivos(dir.ruta()),
              (std::set<std::string>{"foto.png", "foto.bmp", "foto-1.bmp", "foto-2.bmp", "elegida.bmp"}));
}

TEST(CliConvert, AyudaYUso) {
    auto ayuda = cli({"convert", "--help"});
    EXPECT_EQ(ayuda.codigo, 0);
    std::replace(ayuda.out.begin(), ayuda.out.end(), '\n', ' ');  // the formats are wrapped at 80 columns
    EXPECT_NE(ayuda.out.find("Uso: teselas-cli convert IMAGEN"), std::string::npos);
    // The leading space makes each format match as a word after the line breaks have become
    // spaces.
    for (const char* formato : {" png", " jpeg", " gif", " bmp"})
        EXPECT_NE(ayuda.out.find(formato), std::string::npos) << formato;
    // Usage errors in turn: no picture, two pictures, threshold without a value, 256, -1, trailing
    // letters, threshold together with --tramado, an empty output, and -o given twice.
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
    // Besides the forms strtol would take, this covers the empty value, one past the top of the
    // range, and a number too big for `long`.
    for (const char* umbral : {" 5", "5 ", "+5", "-0", "0x5", "5\n", "", "256", "99999999999999999999"}) {
        const auto s = cli({"convert", foto, "--umbral", umbral});
        EXPECT_EQ(s.codigo, 2) << '"' << umbral << '"';
        // A line break in the value is shown escaped, so the line stays one.
        const std::string mostrado = std::string(umbral) == "5\n" ? "5\\n" : umbral;
        // `rfind` at position 0 returning 0 is a prefix test: the message must start the error
        // output.
        EXPECT_EQ(s.err.rfind("teselas-cli: el umbral es un número de 0 a 255: " + mostrado + "\n", 0), 0u) << s.err;
    }
    // Both ends of 0 to 255 are accepted, and leading zeros are plain digits, so "007" is 7.
    for (const char* umbral : {"0", "255", "007"}) {
        const auto s = cli({"convert", foto, "--umbral", umbral, "-o", dir.archivo("u.bmp")});
        EXPECT_EQ(s.codigo, 0) << umbral << ": " << s.err;
    }
}

// With standard output closed the path (or the BMP) has nowhere to go: convert fails
// as encode does, with one error line, and leaves no file; nothing meant for
// standard output lands on standard error.
TEST(CliConvert, SalidaEstandarCerrada) {
    // "@" marks the picture's place; it is replaced by a real path below.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"encode", "@", "-m", "hola"},
                                                 {"convert", "@"},
                                                 {"convert", "@", "-o", "-"}}) {
        SCOPED_TRACE(args[0] + " " + args.back());
        CarpetaTemporal dir;
        // `copiaFoto` leaves foto.bmp in the folder, the only name expected at the end.
        const std::string foto = copiaFoto(dir);
        std::vector<std::string> conRuta = args;
        conRuta[1] = foto;
        Entorno cerrada;
        // The lambda closes standard output before the command runs, so anything written there has
        // nowhere to go.
        cerrada.antes = [] { close(STDOUT_FILENO); };
        const auto s = cli(conRuta, cerrada);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(unaLinea(s.err)) << s.err;
        // The folder path must not appear on standard error, so the path meant for standard output
        // did not fall back onto it.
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
    // The built program is copied alone into a temporary folder.
    std::filesystem::copy_file(TESELAS_CLI, programa);
    const std::string foto = copiaFoto(dir);
    // info must still succeed from the copy, while convert fails.
    EXPECT_EQ(ejecuta(programa, {"info", foto}).codigo, 0);
    const std::string salida = dir.archivo("salida.bmp");
    const auto s = ejecuta(programa, {"convert", foto, "-o", salida});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_NE(s.err.find("módulo"), std::string::npos) << s.err;
    // Exactly one line break: a single error line.
    EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << s.err;
    EXPECT_FALSE(std::filesystem::exists(salida));
}

}  // namespace
