// teselas-cli's options and what each command tells: long options, "--" and "-",
// usage errors, the message file, decode's warnings, the JSON reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "textos/fallos.h"
#include "teselas_version.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/ejecuta.h"
#include "tests/cli/cli_prueba.h"

namespace teselas {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;
using prueba::Entorno;
using prueba::Salida;

using prueba::cli;
using prueba::copiaFoto;
using prueba::kFoto;

TEST(OpcionesCli, LargasCortasGuionesYFinDeOpciones) {
    CarpetaTemporal dir;
    const std::string foto = copiaFoto(dir);
    copiaFoto(dir, "-raro.bmp");
    prueba::escribeArchivo(dir.archivo("m.txt"), {'h', 'o', 'l', 'a'});
    const struct {
        std::vector<std::string> args;
        std::string salida;  // where the image goes, to be decoded
    } casos[] = {
        {{"encode", foto, "--mensaje", "hola", "--salida", dir.archivo("a.bmp")}, "a.bmp"},
        {{"encode", "--archivo=" + dir.archivo("m.txt"), foto, "-o", dir.archivo("b.bmp")}, "b.bmp"},
        {{"encode", "-mhola", "-o" + dir.archivo("c.bmp"), "--", foto}, "c.bmp"},
        {{"encode", "-m", "hola", "--", dir.archivo("-raro.bmp")}, "-raro.tmp"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.salida);
        const Salida s = cli(c.args);
        EXPECT_EQ(s.codigo, 0) << s.err;
        EXPECT_EQ(s.out, dir.archivo(c.salida) + "\n");
        EXPECT_EQ(cli({"decode", "--", dir.archivo(c.salida)}).out, "hola");
    }
    // A relative name that starts with "-" after "--".
    const Salida s = cli({"info", "--", "-raro.bmp"}, {"", "", [&] { chdir(dir.ruta().c_str()); }});
    EXPECT_EQ(s.codigo, 0) << s.err;
}

TEST(OpcionesCli, ErroresDeUsoSalenConDos) {
    // A copy: a regression must not write beside the test data.
    CarpetaTemporal dir;
    const std::string foto = copiaFoto(dir);
    const struct {
        std::vector<std::string> args;
        std::string mensaje;
    } casos[] = {
        {{"decode", "a.bmp", "b.bmp"}, "sobra el argumento: b.bmp"},
        {{"check", "a.bmp", "b.bmp"}, "sobra el argumento: b.bmp"},
        {{"info"}, "falta la IMAGEN."},
        {{"encode", foto, "-m", "a", "-o", ""}, "no puede ser un nombre vacío"},
        {{"encode", "-", "-m", "a"}, "hay que indicar la SALIDA con -o"},
        {{"encode", "-", "-f", "-", "-o", dir.archivo("x.bmp")}, "no pueden ser los dos la entrada estándar"},
        {{"encode", foto, "-m", "a", "-m", "b"}, "más de una vez: -m"},
        {{"encode", foto, "-m", "a", "-f", "b"}, "solo una de las dos"},
        {{"encode", foto, "-m"}, "necesita un valor: -m"},
        {{"info", "--jsn", foto}, "opción desconocida: --jsn"},
        {{"decode", "-x", foto}, "opción desconocida: -x"},
        {{"help", "borra"}, "orden desconocida: borra"},
        {{"borra"}, "orden desconocida: borra"},
        {{}, "falta la orden."},
    };
    for (const auto& c : casos) {
        const Salida s = cli(c.args);
        EXPECT_EQ(s.codigo, 2) << c.mensaje;
        EXPECT_EQ(s.out, "");
        EXPECT_EQ(s.err.rfind("teselas-cli: ", 0), 0u) << s.err;
        EXPECT_NE(s.err.find(c.mensaje), std::string::npos) << s.err;
    }
}

// An unknown option is named, with where to look, not followed by a whole help.
TEST(OpcionesCli, OpcionDesconocidaApuntaALaAyuda) {
    const struct {
        std::vector<std::string> args;
        std::string errores;
    } casos[] = {
        {{"--bogus"}, "teselas-cli: opción desconocida: --bogus\nVea 'teselas-cli --help'.\n"},
        {{"-x", "info"}, "teselas-cli: opción desconocida: -x\nVea 'teselas-cli --help'.\n"},
        {{"info", "--bogus", "a.bmp"}, "teselas-cli: opción desconocida: --bogus\nVea 'teselas-cli info --help'.\n"},
        {{"encode", "a.bmp", "-m", "a", "-z"}, "teselas-cli: opción desconocida: -z\nVea 'teselas-cli encode --help'.\n"},
        {{"convert", "a.png", "--bogus=5"},
         "teselas-cli: opción desconocida: --bogus=5\nVea 'teselas-cli convert --help'.\n"},
    };
    for (const auto& c : casos) {
        const Salida s = cli(c.args);
        EXPECT_EQ(s.codigo, 2) << c.args[0];
        EXPECT_EQ(s.out, "");
        EXPECT_EQ(s.err, c.errores);
    }
}

// Every help fits an 80-column terminal: characters are counted, not bytes.
TEST(OpcionesCli, AyudaEnOchentaColumnas) {
    for (const char* orden : {"", "info", "encode", "decode", "check", "convert"}) {
        const Salida s = cli(*orden ? std::vector<std::string>{orden, "--help"} : std::vector<std::string>{"--help"});
        ASSERT_EQ(s.codigo, 0) << orden;
        size_t columna = 0;
        std::string linea;
        for (const char c : s.out) {
            if (c == '\n') {
                columna = 0;
                linea.clear();
                continue;
            }
            linea += c;
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columna;
            EXPECT_LE(columna, 80u) << orden << ": " << linea;
            if (columna > 80) break;
        }
    }
}

TEST(OpcionesCli, AyudaYVersion) {
    for (const char* orden : {"info", "encode", "decode", "check"}) {
        const Salida ayuda = cli({"help", orden});
        EXPECT_EQ(ayuda.codigo, 0);
        EXPECT_EQ(ayuda.out.rfind(std::string("Uso: teselas-cli ") + orden, 0), 0u) << ayuda.out;
        EXPECT_EQ(cli({orden, "--help"}).out, ayuda.out);
    }
    EXPECT_EQ(cli({"help"}).out, cli({"--help"}).out);
    for (const char* opcion : {"--version", "-V"}) {
        const Salida s = cli({opcion});
        EXPECT_EQ(s.codigo, 0);
        EXPECT_EQ(s.out, std::string("teselas-cli ") + TESELAS_VERSION + "\n");
    }
}

// "-" is standard input for every command (here a file; pipes are read whole).
TEST(EntradaEstandar, GuionEsLaEntradaEstandar) {
    CarpetaTemporal dir;
    const std::string foto = copiaFoto(dir);
    EXPECT_EQ(cli({"info", "-"}, {foto, "", {}}).out, cli({"info", foto}).out);
    const Salida e = cli({"encode", "-", "-m", "hola", "-o", dir.archivo("s.bmp")}, {foto, "", {}});
    ASSERT_EQ(e.codigo, 0) << e.err;
    EXPECT_EQ(cli({"decode", "-"}, {dir.archivo("s.bmp"), "", {}}).out, "hola");
    EXPECT_EQ(cli({"check", "-"}, {dir.archivo("s.bmp"), "", {}}).codigo, 0);
    prueba::escribeArchivo(dir.archivo("m.txt"), {'d', 'e', ' ', 'e', 'n', 't', 'r', 'a', 'd', 'a'});
    ASSERT_EQ(cli({"encode", foto, "-f", "-", "-o", dir.archivo("t.bmp")}, {dir.archivo("m.txt"), "", {}}).codigo, 0);
    EXPECT_EQ(cli({"decode", dir.archivo("t.bmp")}).out, "de entrada");
}

// Inputs that cannot seek are read whole, once: a pipe to "-", a process
// substitution and a FIFO give each command the answers the file itself gives.
TEST(EntradaEstandar, TuberiasSustitucionesYFifos) {
    CarpetaTemporal dir;
    const std::string foto = copiaFoto(dir);
    const std::string s = dir.archivo("s.bmp"), fifo = dir.archivo("fifo");
    ASSERT_EQ(cli({"encode", foto, "-m", "hola\nadios", "-o", s}).codigo, 0);
    auto bash = [](const std::string& orden) { return prueba::ejecuta("/bin/bash", {"-c", orden}); };
    const struct {
        const char* forma;
        std::string antes, imagen;
    } formas[] = {
        {"tubería", "cat '" + s + "' | ", "-"},
        {"sustitución", "", "<(cat '" + s + "')"},
        // The writer gives up on its own and keeps away from the captured streams, so
        // a reader that never opens the FIFO cannot hang the test.
        {"FIFO",
         "rm -f '" + fifo + "'; mkfifo '" + fifo + "' && { timeout 10 cat '" + s + "' > '" + fifo + "' 2> '" +
             dir.archivo("cat.err") + "' & } && ",
         "'" + fifo + "'"},
    };
    const std::string programa = std::string("'") + TESELAS_CLI + "' ";
    for (const auto& f : formas) {
        for (const std::string orden : {"info", "info --json", "decode", "decode -l", "check", "check --json"}) {
            const Salida esperada = bash(programa + orden + " '" + s + "'");
            const Salida r = bash(f.antes + programa + orden + " " + f.imagen);
            EXPECT_EQ(r.codigo, esperada.codigo) << f.forma << " " << orden << " " << r.err;
            EXPECT_EQ(r.out, esperada.out) << f.forma << " " << orden;
        }
        const std::string salida = dir.archivo("otra.bmp");
        const Salida e = bash(f.antes + programa + "encode " + f.imagen + " -m otra -o '" + salida + "'");
        ASSERT_EQ(e.codigo, 0) << f.forma << " " << e.err;
        EXPECT_EQ(cli({"decode", salida}).out, "otra") << f.forma;
    }
    // With a passphrase, both ways.
    prueba::escribeArchivo(dir.archivo("clave"), {'a', 'b', 'c', 'd', '\n'});
    const std::string clave = " --clave-archivo '" + dir.archivo("clave") + "'";
    const Salida c = bash("cat '" + foto + "' | " + programa + "encode - -m secreto -o '" + dir.archivo("c.bmp") +
                          "'" + clave);
    ASSERT_EQ(c.codigo, 0) << c.err;
    const Salida d = bash(programa + "decode <(cat '" + dir.archivo("c.bmp") + "')" + clave);
    EXPECT_EQ(d.codigo, 0) << d.err;
    EXPECT_EQ(d.out, "secreto");
    // The whole pipeline, image in and image out.
    const Salida e = bash("cat '" + foto + "' | " + programa + "encode - -m hola -o - > '" + dir.archivo("t.bmp") + "'");
    ASSERT_EQ(e.codigo, 0) << e.err;
    EXPECT_EQ(cli({"decode", dir.archivo("t.bmp")}).out, "hola");
}

// A read that fails is an error, never the end of a shorter image.
TEST(EntradaEstandar, LecturaFallidaEsUnError) {
    CarpetaTemporal dir;
    fs::create_directory(dir.archivo("carpeta"));
    for (const char* orden : {"info", "decode", "check"}) {
        const Salida s = cli({orden, dir.archivo("carpeta")});
        EXPECT_EQ(s.codigo, 1) << orden;
        EXPECT_EQ(s.out, "");
        EXPECT_EQ(s.err, "teselas-cli: " + dir.archivo("carpeta") + ": No se puede leer el archivo: es una carpeta.\n")
            << orden;
        // A folder as standard input.
        const Salida d = prueba::ejecuta("/bin/bash", {"-c", std::string("'") + TESELAS_CLI + "' " + orden +
                                                                " - < '" + dir.archivo("carpeta") + "'"});
        EXPECT_EQ(d.codigo, 1) << orden;
        EXPECT_EQ(d.err, "teselas-cli: entrada estándar: No se puede leer el archivo: es una carpeta.\n") << orden;
    }
    const Salida e = cli({"encode", dir.archivo("carpeta"), "-m", "a", "-o", dir.archivo("x.bmp")});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_FALSE(fs::exists(dir.archivo("x.bmp")));
}

// The default output name never names a file given on the command line.
TEST(ArchivoDelMensaje, ElNombrePorDefectoNoLoPisa) {
    CarpetaTemporal dir;
    const std::string m = copiaFoto(dir, "m.bmp");
    prueba::escribeArchivo(dir.archivo("m.tmp"), {'h', 'o', 'l', 'a'});
    const Salida s = cli({"encode", m, "-f", dir.archivo("m.tmp")});
    ASSERT_EQ(s.codigo, 0) << s.err;
    EXPECT_EQ(s.out, dir.archivo("m-1.tmp") + "\n");
    EXPECT_EQ(prueba::leeArchivo(dir.archivo("m.tmp")), (std::vector<uint8_t>{'h', 'o', 'l', 'a'}));
    EXPECT_EQ(cli({"decode", dir.archivo("m-1.tmp")}).out, "hola");
}

// An endless or huge message file is read only as far as the image can hold,
// then refused with the "does not fit" message.
TEST(ArchivoDelMensaje, InfinitoOEnormeSeRechazaSinLeerloEntero) {
    CarpetaTemporal dir;
    const std::string foto = copiaFoto(dir);
    const std::string enorme = dir.archivo("enorme.txt");
    {
        std::ofstream f(enorme);
        f << std::string(16 * 1024 * 1024, 'a');  // 16 MiB of a valid but far too long text
    }
    // What the program takes anyway (its libraries), measured in the same run.
    ASSERT_EQ(cli({"info", foto}).codigo, 0);
    const long base = prueba::usoDelUltimo().ru_maxrss;
    // The first character decides for /dev/zero: a NUL cannot be hidden.
    const struct {
        std::string archivo, comienzo;
    } casos[] = {
        {"/dev/zero", "teselas-cli: El mensaje que ha introducido contiene algún carácter que no se puede codificar. "
                      "El primero es U+0000, en la posición 1."},
        {enorme, "teselas-cli: La imagen no tiene el tamaño necesario para codificar el mensaje seleccionado.\n"},
    };
    for (const auto& [archivo, comienzo] : casos) {
        SCOPED_TRACE(archivo);
        const Salida s = cli({"encode", foto, "-f", archivo});
        EXPECT_EQ(s.codigo, 1);
        EXPECT_EQ(s.err.substr(0, comienzo.size()), comienzo);
        // Well under the file's size: the rest was never read.
        EXPECT_LT(prueba::usoDelUltimo().ru_maxrss - base, 4 * 1024) << "KiB over " << base;
        EXPECT_EQ(fs::exists(dir.archivo("foto.tmp")), false);
    }
}

// encode -f then decode --lf gives the file back, lower-cased, byte for byte;
// a byte-order mark is skipped.
TEST(ArchivoDelMensaje, IdaYVueltaConLf) {
    const struct {
        std::string archivo, vuelta;
    } casos[] = {
        {"Uno\nDos\n\nTres", "uno\ndos\n\ntres"},
        {"\xEF\xBB\xBF" "Con marca\n", "con marca\n"},
        {"ya\r\nen crlf\n", "ya\nen crlf\n"},
        {"¿Ñu? ¡Ya!", "¿ñu? ¡ya!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.vuelta);
        CarpetaTemporal dir;
        const std::string foto = copiaFoto(dir);
        prueba::escribeArchivo(dir.archivo("m.txt"), std::vector<uint8_t>(c.archivo.begin(), c.archivo.end()));
        const Salida e = cli({"encode", foto, "-f", dir.archivo("m.txt")});
        ASSERT_EQ(e.codigo, 0) << e.err;
        EXPECT_EQ(cli({"decode", "--lf", dir.archivo("foto.tmp")}).out, c.vuelta);
    }
}

// decode writes the text in pieces as it reads it; --lf still joins a CR that ends
// one piece (65 536 characters) to the LF that starts the next.
TEST(ArchivoDelMensaje, LfPartidoEntreDosTrozos) {
    CarpetaTemporal dir;
    prueba::escribeArchivo(dir.archivo("g.bmp"), prueba::construyeBMPAleatorio({.ancho = 2056, .alto = 2048}, 5));
    const std::string texto = std::string(65535, 'a') + "\nfin";
    prueba::escribeArchivo(dir.archivo("m.txt"), std::vector<uint8_t>(texto.begin(), texto.end()));
    const Salida e = cli({"encode", dir.archivo("g.bmp"), "-f", dir.archivo("m.txt"), "-o", dir.archivo("s.bmp")});
    ASSERT_EQ(e.codigo, 0) << e.err;
    EXPECT_EQ(cli({"decode", "--lf", dir.archivo("s.bmp")}).out, texto);
    EXPECT_EQ(cli({"decode", dir.archivo("s.bmp")}).out, std::string(65535, 'a') + "\r\nfin");
}

// A 32 x 16 white image holding "abcdef", its second tile given two more odd pixels.
// The one tile after the terminator leaves no room for check data.
std::string conMosaicoDanado(const CarpetaTemporal& dir) {
    prueba::OpcionesBMP o;
    o.ancho = 32;
    o.alto = 16;
    prueba::escribeArchivo(dir.archivo("blanca.bmp"), prueba::construyeBMP(o, [](int, int) { return 1; }));
    if (cli({"encode", dir.archivo("blanca.bmp"), "-m", "abcdef"}).codigo != 0) return "";
    auto bytes = prueba::leeArchivo(dir.archivo("blanca.tmp"));
    bytes[prueba::desplazamientoDe(bytes) + 4 * 7 + 1] ^= 0x3C;  // row 8 of band 1, tile 2
    prueba::escribeArchivo(dir.archivo("danada.bmp"), bytes);
    return dir.archivo("danada.bmp");
}

// A damaged tile before the terminator: decode shows what it read but warns and
// exits 3; check finds the terminator and counts the damage.
TEST(MensajeDanado, DecodeAvisaYCheckLoCuenta) {
    CarpetaTemporal dir;
    const std::string danada = conMosaicoDanado(dir);
    ASSERT_FALSE(danada.empty());
    const Salida d = cli({"decode", danada});
    EXPECT_EQ(d.codigo, 3);
    EXPECT_EQ(d.out.size(), 6u) << d.out;
    EXPECT_EQ(d.err, "teselas-cli: Hay mosaicos dañados antes del final del mensaje: lo mostrado puede tener "
                     "caracteres cambiados o perdidos.\n");

    const Salida c = cli({"check", danada});
    EXPECT_EQ(c.codigo, 3);
    EXPECT_EQ(c.out,
              "Mosaicos completos: 8\n"
              "Mosaicos con un único pixel distinto: 7\n"
              "Primer mosaico sin esa forma: 2 (banda 1, columna 2)\n"
              "Terminador: en el mosaico 7 (mensaje de 6 caracteres)\n"
              "Mosaicos dañados antes del terminador: 1\n"
              "Datos de comprobación: no\n"
              "Resultado: mensaje dañado\n");
}

// The same message in a 100 x 50 white image, which has room for check data: a
// damaged tile that still reads right is confirmed as it is, and one that reads
// as another character is repaired; either way the text is whole.
TEST(MensajeDanado, ConDatosDeComprobacionSeLeeEntero) {
    CarpetaTemporal dir;
    prueba::OpcionesBMP o;
    o.ancho = 100;
    o.alto = 50;
    prueba::escribeArchivo(dir.archivo("blanca.bmp"), prueba::construyeBMP(o, [](int, int) { return 1; }));
    ASSERT_EQ(cli({"encode", dir.archivo("blanca.bmp"), "-m", "abcdef"}).codigo, 0);
    const auto codificada = prueba::leeArchivo(dir.archivo("blanca.tmp"));
    constexpr size_t kFila = 16;  // bytes a stored row: 13 and 3 of padding
    const size_t mosaico2 = prueba::desplazamientoDe(codificada) + 1;  // band 1, tile 2, its first row
    struct Caso {
        const char* nombre;
        std::vector<uint8_t> bytes;
        std::string err, informe;
    } casos[] = {
        {"dos pixels más", codificada, "",
         "Mosaicos con un único pixel distinto: 71\n"
         "Primer mosaico sin esa forma: 2 (banda 1, columna 2)\n"
         "Terminador: en el mosaico 7 (mensaje de 6 caracteres)\n"
         "Mosaicos dañados antes del terminador: 1\n"
         "Datos de comprobación: sí, 9 mosaicos de reparación\n"
         "Mosaicos reparados: 0\n"},
        {"otro carácter", codificada, "teselas-cli: Mensaje comprobado: se ha reparado 1 mosaico.\n",
         "Mosaicos con un único pixel distinto: 72\n"
         "Primer mosaico sin esa forma: ninguno\n"
         "Terminador: en el mosaico 7 (mensaje de 6 caracteres)\n"
         "Mosaicos dañados antes del terminador: 0\n"
         "Datos de comprobación: sí, 9 mosaicos de reparación\n"
         "Orientación: ninguno\n"
         "Recorte: 0 bandas y 0 mosaicos\n"
         "Mosaicos reparados: 1\n"},
    };
    casos[0].bytes[mosaico2 + 7 * kFila] ^= 0x3C;
    // The tile's rows moved up by one: still one odd pixel, in another row.
    std::vector<uint8_t>& movido = casos[1].bytes;
    const uint8_t primera = movido[mosaico2];
    for (size_t f = 0; f < 7; ++f) movido[mosaico2 + f * kFila] = movido[mosaico2 + (f + 1) * kFila];
    movido[mosaico2 + 7 * kFila] = primera;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        prueba::escribeArchivo(dir.archivo("danada.bmp"), caso.bytes);
        const Salida d = cli({"decode", dir.archivo("danada.bmp")});
        EXPECT_EQ(d.codigo, 0);
        EXPECT_EQ(d.out, "abcdef");
        EXPECT_EQ(d.err, caso.err);
        const Salida c = cli({"check", dir.archivo("danada.bmp")});
        EXPECT_EQ(c.codigo, 0);
        EXPECT_EQ(c.out, "Mosaicos completos: 72\n" + caso.informe +
                             "Comprobación: se cumple\n"
                             "Resultado: mensaje completo\n");
    }
}

TEST(InformesJson, InfoYCheck) {
    CarpetaTemporal dir;
    const std::string danada = conMosaicoDanado(dir);
    ASSERT_FALSE(danada.empty());
    EXPECT_EQ(cli({"info", "--json", kFoto}).out,
              "{\"ancho\": 100, \"alto\": 50, \"capacidad\": 71, \"desplazamiento_pixeles\": 62, "
              "\"tamano_cabecera\": 40, \"de_arriba_abajo\": false}\n");
    // kFoto has room for check data after a short message, sealed or not.
    const std::string clave = dir.archivo("clave.txt");
    prueba::escribeArchivo(clave, {'x', '\n'});
    ASSERT_EQ(cli({"encode", kFoto, "-m", "abcdef", "-o", dir.archivo("protegida.bmp")}).codigo, 0);
    ASSERT_EQ(cli({"encode", kFoto, "-m", "abcdef", "-o", dir.archivo("sellada.bmp"), "--clave-archivo", clave}).codigo,
              0);
    const std::string blanca = "{\"ancho\": 32, \"alto\": 16, \"capacidad\": 7, \"desplazamiento_pixeles\": 62, "
                               "\"tamano_cabecera\": 40, \"de_arriba_abajo\": false, ";
    const std::string foto = "{\"ancho\": 100, \"alto\": 50, \"capacidad\": 71, \"desplazamiento_pixeles\": 62, "
                             "\"tamano_cabecera\": 40, \"de_arriba_abajo\": false, ";
    const struct {
        std::string imagen;
        int codigo;
        const std::string& marco;
        std::string campos;
    } casos[] = {
        {danada, 3, blanca,
         "\"mosaicos_completos\": 8, \"mosaicos_validos\": 7, \"primer_invalido\": 2, \"mosaico_terminador\": 7, "
         "\"mosaicos_danados\": 1, \"zona_pixeles_completa\": true, \"proteccion\": {\"presente\": false}, "
         "\"resultado\": \"danado\"}\n"},
        {dir.archivo("blanca.tmp"), 0, blanca,
         "\"mosaicos_completos\": 8, \"mosaicos_validos\": 8, \"primer_invalido\": null, \"mosaico_terminador\": 7, "
         "\"mosaicos_danados\": 0, \"zona_pixeles_completa\": true, \"proteccion\": {\"presente\": false}, "
         "\"resultado\": \"completo\"}\n"},
        {dir.archivo("blanca.bmp"), 4, blanca,
         "\"mosaicos_completos\": 8, \"mosaicos_validos\": 0, \"primer_invalido\": 1, \"mosaico_terminador\": null, "
         "\"mosaicos_danados\": 1, \"zona_pixeles_completa\": true, \"proteccion\": {\"presente\": false}, "
         "\"resultado\": \"ninguno\"}\n"},
        {dir.archivo("protegida.bmp"), 0, foto,
         "\"mosaicos_completos\": 72, \"mosaicos_validos\": 72, \"primer_invalido\": null, "
         "\"mosaico_terminador\": 7, \"mosaicos_danados\": 0, \"zona_pixeles_completa\": true, "
         "\"proteccion\": {\"presente\": true, \"confirmada\": true, \"sellada\": false, \"caracteres\": 6, "
         "\"paridad_mosaicos\": 9, \"paridad_por_palabra\": 2, \"reparados\": 0, \"palabras_sin_reparar\": 0, "
         "\"orientacion\": \"ninguno\", \"recorte\": {\"bandas\": 0, \"mosaicos\": 0}, "
         "\"mosaicos_hallados\": 1, \"giro_grados\": 0.00}, \"resultado\": \"completo\"}\n"},
        // Sealed, the check still confirms the picture without the passphrase.
        {dir.archivo("sellada.bmp"), 0, foto,
         "\"mosaicos_completos\": 72, \"mosaicos_validos\": 72, \"primer_invalido\": null, "
         "\"mosaico_terminador\": 37, \"mosaicos_danados\": 0, \"zona_pixeles_completa\": true, "
         "\"proteccion\": {\"presente\": true, \"confirmada\": true, \"sellada\": true, \"caracteres\": 36, "
         "\"paridad_mosaicos\": 7, \"paridad_por_palabra\": 1, \"reparados\": 0, \"palabras_sin_reparar\": 0, "
         "\"orientacion\": \"ninguno\", \"recorte\": {\"bandas\": 0, \"mosaicos\": 0}, "
         "\"mosaicos_hallados\": 1, \"giro_grados\": 0.00}, \"resultado\": \"completo\"}\n"},
    };
    for (const auto& c : casos) {
        const Salida s = cli({"check", "-j", c.imagen});
        EXPECT_EQ(s.codigo, c.codigo) << c.imagen;
        EXPECT_EQ(s.out, c.marco + c.campos);
    }
}

// A header with a width or height of 0 has no capacity of -1: it is an error.
TEST(InformesJson, AnchoOAltoCeroEsUnError) {
    CarpetaTemporal dir;
    const struct {
        size_t campo;
        const char* texto;
    } casos[] = {{18, textos::kMensajeAnchoNoValido}, {22, textos::kMensajeAltoCero}};
    for (const auto& c : casos) {
        auto bytes = prueba::leeArchivo(kFoto);
        for (size_t i = 0; i < 4; ++i) bytes[c.campo + i] = 0;
        prueba::escribeArchivo(dir.archivo("cero.bmp"), bytes);
        for (const char* orden : {"info", "check", "decode"}) {
            const Salida s = cli({orden, dir.archivo("cero.bmp")});
            EXPECT_EQ(s.codigo, 1) << orden;
            EXPECT_EQ(s.out, "");
            EXPECT_EQ(s.err, "teselas-cli: " + dir.archivo("cero.bmp") + ": " + c.texto + "\n");
        }
    }
}

}  // namespace
}  // namespace teselas
