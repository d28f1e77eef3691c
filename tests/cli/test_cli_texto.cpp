// Ordinary Spanish text through teselas-cli: folded vowels, the refusal that names
// the character, the list in the help, a byte-order mark in a message file.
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


// Writes a 64 x 64 random BMP from seed 7 as foto.bmp and returns its path; an encode without -o
// then writes foto.tmp beside it, which the tests decode.
std::string base(CarpetaTemporal& dir) {
    OpcionesBMP o;
    o.ancho = 64;
    o.alto = 64;
    const std::string ruta = dir.archivo("foto.bmp");
    escribeArchivo(ruta, construyeBMPAleatorio(o, 7));
    return ruta;
}

TEST(CliTexto, TildesYMayusculasVuelvenPlegadas) {
    CarpetaTemporal dir;
    const std::string foto = base(dir);
    // Accented and capital letters are accepted and come back lowercase without accents, while ¿,
    // ? and the comma pass through unchanged.
    const auto e = cli({"encode", foto, "-m", "¿Qué tal, ÓSCAR? Ünico"});
    ASSERT_EQ(e.codigo, 0) << e.err;
    const auto d = cli({"decode", dir.archivo("foto.tmp")});
    EXPECT_EQ(d.codigo, 0) << d.err;
    EXPECT_EQ(d.out, "¿que tal, oscar? unico");
}

TEST(CliTexto, CaracterQueNoSePuedeOcultarSeNombra) {
    CarpetaTemporal dir;
    const std::string foto = base(dir);
    const auto s = cli({"encode", foto, "-m", "precio: 5€"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.out, "");
    // The refusal is a single line: its only newline is the last byte.
    EXPECT_EQ(s.err.find('\n'), s.err.size() - 1) << s.err;
    // Positions count characters from 1: "precio: 5" is nine characters, so € is the tenth.
    EXPECT_NE(s.err.find("«€», en la posición 10."), std::string::npos) << s.err;
    EXPECT_NE(s.err.find("Se pueden usar: abcdefghijklmnñopqrstuvwxyz 0123456789 , . ;"),
              std::string::npos) << s.err;
    // A refused message leaves no output file behind.
    EXPECT_FALSE(fs::exists(dir.archivo("foto.tmp")));
}

TEST(CliTexto, AyudaDeEncodeListaLosCaracteres) {
    auto s = cli({"encode", "--help"});
    EXPECT_EQ(s.codigo, 0);
    std::replace(s.out.begin(), s.out.end(), '\n', ' ');  // the list is wrapped at 80 columns
    EXPECT_NE(s.out.find("Caracteres válidos: abcdefghijklmnñopqrstuvwxyz 0123456789 , . ; : ¿ ? ¡ ! + - * / = ( ) & % $ @ < > [ ]"),
              std::string::npos) << s.out;
}

TEST(CliTexto, MarcaDeOrdenAlPrincipioDelArchivoSeSalta) {
    CarpetaTemporal dir;
    const std::string foto = base(dir);
    // Only the mark at the very start is skipped: a second one is an ordinary, refused character.
    escribeArchivo(dir.archivo("m.txt"), {0xEF, 0xBB, 0xBF, 'H', 'o', 'l', 'a', '\n', 'a', 'd', 'i', 0xC3, 0xB3, 's'});
    escribeArchivo(dir.archivo("doble.txt"), {0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 'a'});
    const auto e = cli({"encode", foto, "-f", dir.archivo("m.txt")});
    ASSERT_EQ(e.codigo, 0) << e.err;
    // The file's line break comes back as "\r\n", and its accented word comes back folded to
    // "adios".
    EXPECT_EQ(cli({"decode", dir.archivo("foto.tmp")}).out, "hola\r\nadios");
    const auto doble = cli({"encode", foto, "-f", dir.archivo("doble.txt"), "-o", dir.archivo("d.bmp")});
    EXPECT_EQ(doble.codigo, 1);
    // The leading mark that is skipped is not counted, so the second mark is reported as the first
    // character.
    EXPECT_NE(doble.err.find("en la posición 1."), std::string::npos) << doble.err;
}

}  // namespace
