// What teselas-cli says about a file it cannot use: one line that starts with the
// file's name, shown so that no name can split the line, and then the cause in
// Spanish, never the system's own text.
#include <gtest/gtest.h>
#include <grp.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/cli/cli_prueba.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/ejecuta.h"

namespace teselas {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;
using prueba::Entorno;
using prueba::Salida;
using prueba::cli;
using prueba::copiaFoto;

// Root reads any file: the child drops to nobody for the permission case.
void comoNadie() {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
}

// A folder the unprivileged child can walk, holding a file only root may read.
struct Carpeta {
    CarpetaTemporal dir;
    Carpeta() {
        fs::permissions(dir.ruta(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        copiaFoto(dir, "foto.bmp");
        fs::permissions(dir.archivo("foto.bmp"), fs::perms::owner_all | fs::perms::group_read |
                                                     fs::perms::others_read);
        copiaFoto(dir, "cerrada.bmp");
        fs::permissions(dir.archivo("cerrada.bmp"), fs::perms::owner_read | fs::perms::owner_write);
        fs::create_directory(dir.archivo("carpeta"));
        prueba::escribeArchivo(dir.archivo("cerrado.txt"), {'h', 'o', 'l', 'a'});
        fs::permissions(dir.archivo("cerrado.txt"), fs::perms::owner_read | fs::perms::owner_write);
    }
    std::string operator()(const std::string& nombre) const { return dir.archivo(nombre); }
};

struct CasoLectura {
    const char* nombre;
    std::string ruta;  // under the folder
    std::function<void()> antes;
    const char* causa;
};

std::vector<CasoLectura> casosLectura() {
    return {
        {"no existe", "falta.bmp", {}, "no existe"},
        {"a través de un archivo", "foto.bmp/x.bmp", {}, "no existe"},
        {"una carpeta", "carpeta", {}, "es una carpeta"},
        {"sin permiso", "cerrada.bmp", comoNadie, "sin permiso de lectura"},
    };
}

// Every command that reads an image names it and says why it could not.
TEST(MensajesCli, LaImagenQueNoSeLeeDiceSuCausa) {
    const Carpeta c;
    for (const CasoLectura& caso : casosLectura())
        for (const std::vector<std::string>& orden :
             {std::vector<std::string>{"info"}, {"check"}, {"decode"}, {"encode", "-m", "a", "-o", c("s.bmp")}}) {
            SCOPED_TRACE(std::string(caso.nombre) + ", " + orden[0]);
            std::vector<std::string> args{orden[0], c(caso.ruta)};
            args.insert(args.end(), orden.begin() + 1, orden.end());
            const Salida s = cli(args, {"", "", caso.antes});
            EXPECT_EQ(s.codigo, 1);
            EXPECT_EQ(s.out, "");
            EXPECT_EQ(s.err, "teselas-cli: " + c(caso.ruta) + ": No se puede leer el archivo: " + caso.causa + ".\n");
            EXPECT_FALSE(fs::exists(c("s.bmp")));
        }
}

// Standard input is named as such.
TEST(MensajesCli, UnaCarpetaComoEntradaEstandar) {
    const Carpeta c;
    for (const char* orden : {"info", "check", "decode"}) {
        const Salida s = cli({orden, "-"}, {c("carpeta"), "", {}});
        EXPECT_EQ(s.codigo, 1) << orden;
        EXPECT_EQ(s.err, "teselas-cli: entrada estándar: No se puede leer el archivo: es una carpeta.\n") << orden;
    }
}

// The message file and the passphrase file say the same causes in their own words.
TEST(MensajesCli, ArchivosDelMensajeYDeLaClave) {
    const Carpeta c;
    const struct {
        const char* nombre;
        std::string ruta;
        std::function<void()> antes;
        const char* causa;
    } casos[] = {
        {"no existe", "falta.txt", {}, "no existe"},
        {"una carpeta", "carpeta", {}, "es una carpeta"},
        {"sin permiso", "cerrado.txt", comoNadie, "sin permiso de lectura"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const Salida m = cli({"encode", c("foto.bmp"), "-f", c(caso.ruta), "-o", c("s.bmp")}, {"", "", caso.antes});
        EXPECT_EQ(m.codigo, 1);
        EXPECT_EQ(m.err, "teselas-cli: " + c(caso.ruta) + ": No se puede leer el archivo del mensaje: " + caso.causa +
                             ".\n");
        const Salida k = cli({"decode", c("foto.bmp"), "--clave-archivo", c(caso.ruta)}, {"", "", caso.antes});
        EXPECT_EQ(k.codigo, 1);
        EXPECT_EQ(k.out, "");
        EXPECT_EQ(k.err, "teselas-cli: " + c(caso.ruta) + ": No se puede leer el archivo de la clave: " + caso.causa +
                             ".\n");
        EXPECT_FALSE(fs::exists(c("s.bmp")));
    }
    prueba::escribeArchivo(c("vacia.txt"), {'\n', 'x', '\n'});
    EXPECT_EQ(cli({"decode", c("foto.bmp"), "--clave-archivo", c("vacia.txt")}).err,
              "teselas-cli: " + c("vacia.txt") + ": La primera línea del archivo de la clave está vacía.\n");
}

// A header refused by the engine: the file's name, then the engine's own sentence.
TEST(MensajesCli, LosRechazosDeLaCabeceraNombranElArchivo) {
    CarpetaTemporal dir;
    auto conCampo = [](size_t posicion, uint32_t valor) {
        std::vector<uint8_t> b = prueba::construyeBMP(prueba::OpcionesBMP{}, [](int, int) { return 0; });
        for (int i = 0; i < 4; ++i) b[posicion + i] = static_cast<uint8_t>(valor >> (8 * i));
        return b;
    };
    const struct {
        const char* archivo;
        std::vector<uint8_t> bytes;
        const char* texto;
    } casos[] = {
        {"texto.bmp", {'h', 'o', 'l', 'a'}, "Error. El archivo no es correcto."},
        {"color.bmp", prueba::construyeBMP({.bitsPorPixel = 24, .coloresPaleta = 0}, [](int, int) { return 0; }),
         "Error. Sólo las imágenes en blanco y negro del formato BMP son válidas."},
        {"ancho.bmp", conCampo(18, 0),
         "Error. La cabecera de la imagen indica un ancho de cero o negativo: el archivo está dañado."},
        {"alto.bmp", conCampo(22, 0), "Error. La cabecera de la imagen indica un alto de cero: el archivo está dañado."},
        {"enorme.bmp", conCampo(22, 0x7FFFFFFFu),
         "La imagen es demasiado grande: su matriz de pixels superaría el límite de 512 MiB de memoria."},
    };
    for (const auto& caso : casos) {
        const std::string ruta = dir.archivo(caso.archivo);
        prueba::escribeArchivo(ruta, caso.bytes);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"info", ruta}, {"check", ruta}, {"decode", ruta},
              {"encode", ruta, "-m", "a", "-o", dir.archivo("s.bmp")}}) {
            // decode and check read a BMP of another depth as any other picture.
            if (std::string(caso.archivo) == "color.bmp" && (args[0] == "check" || args[0] == "decode")) continue;
            const Salida s = cli(args);
            EXPECT_EQ(s.codigo, 1) << args[0] << " " << caso.archivo;
            EXPECT_EQ(s.err, "teselas-cli: " + ruta + ": " + caso.texto + "\n") << args[0];
        }
        const Salida e = cli({"info", "-"}, {ruta, "", {}});
        EXPECT_EQ(e.err, std::string("teselas-cli: entrada estándar: ") + caso.texto + "\n");
    }
    EXPECT_FALSE(fs::exists(dir.archivo("s.bmp")));
}

// Control characters, the backslash and bytes that are not UTF-8 are escaped;
// ordinary accented names stay as they are.
TEST(MensajesCli, LosNombresNoPartenLaLinea) {
    CarpetaTemporal dir;
    const struct {
        std::string nombre, mostrado;
    } casos[] = {
        {"a\nb.bmp", "a\\nb.bmp"},
        {"a\tb\rc.bmp", "a\\tb\\rc.bmp"},
        {"a\\nb.bmp", "a\\\\nb.bmp"},
        {"\x1b[31mrojo.bmp", "\\x1B[31mrojo.bmp"},
        {"del\x7f.bmp", "del\\x7F.bmp"},
        {"ñandú ¿sí?.bmp", "ñandú ¿sí?.bmp"},
        {"latin1-\xf1.bmp", "latin1-\\xF1.bmp"},
        {"corto-\xc3.bmp", "corto-\\xC3.bmp"},
        {"nel-\xc2\x85.bmp", "nel-\\xC2\\x85.bmp"},        // U+0085, a C1 control
        {"sur-\xed\xa0\x80.bmp", "sur-\\xED\\xA0\\x80.bmp"},  // a surrogate
        {"largo-\xc0\xaf.bmp", "largo-\\xC0\\xAF.bmp"},      // overlong "/"
    };
    for (const auto& caso : casos) {
        const Salida s = cli({"info", dir.archivo(caso.nombre)});
        EXPECT_EQ(s.err, "teselas-cli: " + dir.archivo(caso.mostrado) + ": No se puede leer el archivo: no existe.\n");
    }
    // A file that is there: its format refusal shows the name the same way.
    prueba::escribeArchivo(dir.archivo("x\ny.bmp"), {'h', 'o', 'l', 'a'});
    EXPECT_EQ(cli({"check", dir.archivo("x\ny.bmp")}).err,
              "teselas-cli: " + dir.archivo("x\\ny.bmp") + ": Error. El archivo no es correcto.\n");
    // Usage errors show what was typed the same way.
    const auto primeraLinea = [](const std::string& t) { return t.substr(0, t.find('\n')); };
    EXPECT_EQ(primeraLinea(cli({"info", "a", "b\nc"}).err), "teselas-cli: sobra el argumento: b\\nc");
    EXPECT_EQ(cli({"info", "--x\ny"}).err,
              "teselas-cli: opción desconocida: --x\\ny\nVea 'teselas-cli info --help'.\n");
    EXPECT_EQ(primeraLinea(cli({"or\nden"}).err), "teselas-cli: orden desconocida: or\\nden");
    EXPECT_EQ(primeraLinea(cli({"convert", "x.png", "--umbral", "1\n2"}).err),
              "teselas-cli: el umbral es un número de 0 a 255: 1\\n2");
}

}  // namespace
}  // namespace teselas
