// `teselas` on the terminal: the options it answers without opening a window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "teselas_version.h"
#include "tests/support/ejecuta.h"

namespace {

namespace prueba = teselas::prueba;

// A platform that does not exist: if the program got as far as the window system,
// it would abort instead of answering.
prueba::Salida ejecutaSinPantalla(const std::vector<std::string>& argumentos) {
    prueba::Entorno entorno;
    entorno.antes = [] { setenv("QT_QPA_PLATFORM", "ninguna", 1); };
    return prueba::ejecuta(TESELAS_APP, argumentos, entorno);
}

struct Caso {
    std::vector<std::string> argumentos;
    int codigo;
    const char* salida;  // what stdout starts with
    const char* error;   // the whole of stderr
};

const std::string kVersion = "teselas " TESELAS_VERSION "\n";

TEST(Programa, RespondeSinPantalla) {
    const Caso casos[] = {
        {{"--help"}, 0, "Uso: teselas [OPCIONES] [FOTO.bmp]\n", ""},
        {{"-h"}, 0, "Uso: teselas [OPCIONES] [FOTO.bmp]\n", ""},
        {{"foto.bmp", "--help"}, 0, "Uso: teselas", ""},
        // Qt's own options and their values are let through to Qt.
        {{"-platform", "xcb", "-style=fusion", "--reverse", "-h"}, 0, "Uso: teselas", ""},
        {{"--version"}, 0, kVersion.c_str(), ""},
        {{"-V"}, 0, kVersion.c_str(), ""},
        {{"--ayuda"}, 2, "", "teselas: opción desconocida: --ayuda (teselas --help explica el uso)\n"},
        {{"-x", "--help"}, 2, "", "teselas: opción desconocida: -x (teselas --help explica el uso)\n"},
        {{"foto.bmp", "-"}, 2, "", "teselas: opción desconocida: - (teselas --help explica el uso)\n"},
        {{"-platform"}, 2, "",
         "teselas: la opción necesita un valor: -platform (teselas --help explica el uso)\n"},
    };
    for (const Caso& caso : casos) {
        std::string linea;
        for (const std::string& a : caso.argumentos) linea += " " + a;
        SCOPED_TRACE("teselas" + linea);
        const prueba::Salida salida = ejecutaSinPantalla(caso.argumentos);
        EXPECT_EQ(salida.codigo, caso.codigo);
        if (caso.codigo == 0) {
            EXPECT_EQ(salida.out.substr(0, std::string(caso.salida).size()), caso.salida);
        } else {
            EXPECT_EQ(salida.out, "");
        }
        EXPECT_EQ(salida.err, caso.error);
    }
}

}  // namespace
