// teselas-cli with a passphrase: from a file, and asked on a pseudo-terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <fstream>

#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/ejecuta.h"
#include "tests/cli/cli_prueba.h"

using namespace teselas::prueba;

namespace {


constexpr const char* kIncorrecta = "teselas-cli: La clave no es correcta o el mensaje está dañado.\n";
constexpr const char* kNecesitaClave =
    "teselas-cli: El mensaje está cerrado con una clave: léalo con --clave o --clave-archivo.\n";

struct Carpeta {
    CarpetaTemporal dir;
    std::string imagen = dir.archivo("foto.bmp");
    Carpeta() {
        OpcionesBMP o;
        o.ancho = 100;
        o.alto = 50;
        escribeArchivo(imagen, construyeBMPAleatorio(o, 9));
    }
    std::string archivo(const std::string& nombre, const std::string& contenido) const {
        const std::string ruta = dir.archivo(nombre);
        std::ofstream(ruta, std::ios::binary) << contenido;
        return ruta;
    }
};

TEST(CliClave, ArchivoDeClave) {
    Carpeta c;
    const auto clave = c.archivo("clave.txt", "caballo grapa batería\r\nlo que sigue no cuenta\n");
    const auto e = cli({"encode", c.imagen, "-m", "Hola\nmundo", "--clave-archivo", clave});
    ASSERT_EQ(e.codigo, 0) << e.err;
    const std::string salida = c.dir.archivo("foto.tmp");

    struct Caso {
        const char* nombre;
        std::vector<std::string> opciones;
        int codigo;
        std::string out, err;
    } casos[] = {
        {"la misma clave con LF", {"--clave-archivo", c.archivo("lf", "caballo grapa batería\n")}, 0,
         "hola\r\nmundo", ""},
        {"sin salto de línea", {"--clave-archivo=" + c.archivo("sin", "caballo grapa batería")}, 0,
         "hola\r\nmundo", ""},
        {"otra clave", {"--clave-archivo", c.archivo("otra", "caballo grapa bateria\n")}, 1, "", kIncorrecta},
        {"un espacio de más", {"--clave-archivo", c.archivo("esp", "caballo grapa batería \n")}, 1, "",
         kIncorrecta},
        {"primera línea vacía", {"--clave-archivo", c.archivo("vacia", "\ncaballo grapa batería\n")}, 1, "",
         ""},
        {"archivo que no existe", {"--clave-archivo", c.dir.archivo("no-existe")}, 1, "", ""},
        {"más de 4096 bytes", {"--clave-archivo", c.archivo("larga", std::string(4097, 'x') + "\n")}, 1,
         "", ""},
        // Exactly the limit is a passphrase (a wrong one here), whatever ends it.
        {"4096 bytes y CR LF", {"--clave-archivo", c.archivo("4096crlf", std::string(4096, 'x') + "\r\n")}, 1,
         "", kIncorrecta},
        {"4096 bytes sin salto", {"--clave-archivo", c.archivo("4096", std::string(4096, 'x'))}, 1, "",
         kIncorrecta},
    };
    for (const auto& caso : casos) {
        std::vector<std::string> args{"decode", salida};
        args.insert(args.end(), caso.opciones.begin(), caso.opciones.end());
        const auto d = cli(args);
        EXPECT_EQ(d.codigo, caso.codigo) << caso.nombre;
        EXPECT_EQ(d.out, caso.out) << caso.nombre;
        if (!caso.err.empty()) {
            EXPECT_EQ(d.err, caso.err) << caso.nombre;
        } else if (caso.codigo != 0) {
            EXPECT_NE(d.err.find("clave"), std::string::npos) << caso.nombre;
        }
    }
    EXPECT_EQ(teselas::prueba::leeArchivo(salida).size(), teselas::prueba::leeArchivo(c.imagen).size());
    // Without the passphrase: the check data say the message is sealed, and nothing
    // is shown.
    const auto sin = cli({"decode", salida});
    EXPECT_EQ(sin.codigo, 1);
    EXPECT_EQ(sin.out, "");
    EXPECT_EQ(sin.err, kNecesitaClave);
    // Without check data nothing says so: the walk shows the sealed symbols, 30 more
    // than the message's, which mean nothing.
    const std::string sinProteccion = c.dir.archivo("sin_proteccion.bmp");
    ASSERT_EQ(cli({"encode", c.imagen, "-m", "Hola\nmundo", "--clave-archivo", clave, "--sin-proteccion", "-o",
                   sinProteccion})
                  .codigo,
              0);
    const auto ruido = cli({"decode", sinProteccion});
    EXPECT_EQ(ruido.codigo, 0) << ruido.err;
    EXPECT_GT(ruido.out.size(), std::string("hola\r\nmundo").size()) << ruido.out;
    EXPECT_NE(ruido.out, "hola\r\nmundo");
    const auto conClave = cli({"decode", sinProteccion, "--clave-archivo", clave});
    EXPECT_EQ(conClave.codigo, 0) << conClave.err;
    EXPECT_EQ(conClave.out, "hola\r\nmundo");
}

// The first line is read in blocks, and no further than it takes to see that it
// passes the limit: a file without end or a huge one is refused at once, and of
// a pipe no more than the limit and its line break are taken.
TEST(CliClave, ArchivoDeClaveSinFinOEnorme) {
    Carpeta c;
    const std::string larga = "teselas-cli: La clave es demasiado larga (más de 4096 bytes).\n";
    for (const std::string& ruta : {std::string("/dev/zero"), c.archivo("enorme", std::string(5 << 20, 'x'))}) {
        const auto d = cli({"decode", c.imagen, "--clave-archivo", ruta});
        EXPECT_EQ(d.codigo, 1) << ruta;
        EXPECT_EQ(d.err, larga) << ruta;
    }

    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    ASSERT_EQ(fcntl(tubo[1], F_SETFL, O_NONBLOCK), 0);
    const std::string bloque(4096, 'x');
    size_t escritos = 0;
    for (ssize_t n; (n = write(tubo[1], bloque.data(), bloque.size())) > 0;) escritos += static_cast<size_t>(n);
    close(tubo[1]);
    ASSERT_GT(escritos, 4098u);
    Entorno entrada;
    entrada.antes = [&] { dup2(tubo[0], STDIN_FILENO); };
    const auto d = cli({"decode", c.imagen, "--clave-archivo", "/dev/stdin"}, entrada);
    EXPECT_EQ(d.err, larga);
    ASSERT_EQ(fcntl(tubo[0], F_SETFL, O_NONBLOCK), 0);
    size_t quedan = 0;
    char resto[4096];
    for (ssize_t n; (n = read(tubo[0], resto, sizeof resto)) > 0;) quedan += static_cast<size_t>(n);
    close(tubo[0]);
    EXPECT_LE(escritos - quedan, 4098u);
}

TEST(CliClave, UsoYCapacidad) {
    Carpeta c;
    const auto clave = c.archivo("clave.txt", "x\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"encode", c.imagen, "-m", "a", "--clave", "--clave-archivo", clave},
          {"encode", c.imagen, "-m", "a", "--clave-archivo"},
          {"decode", c.imagen, "--clave-archivo", clave, "--clave-archivo", clave},
          {"decode", c.imagen, "--clave-archivo="}}) {
        EXPECT_EQ(cli(args).codigo, 2) << args.back();
    }
    // 100 x 50 holds 71 characters, 41 with a passphrase.
    EXPECT_EQ(cli({"encode", c.imagen, "-m", std::string(41, 'a'), "--clave-archivo", clave}).codigo, 0);
    const auto no = cli({"encode", c.imagen, "-m", std::string(42, 'a'), "--clave-archivo", clave});
    EXPECT_EQ(no.codigo, 1);
    EXPECT_EQ(no.err, "teselas-cli: La imagen no tiene el tamaño necesario para codificar el mensaje "
                      "seleccionado.\n");
}

// The passphrase beside the other options: --lf, standard input and output, the
// cause of a failed write, and a damaged tile (refused by the tag, not warned about).
TEST(CliClave, JuntoALasDemasOpciones) {
    Carpeta c;
    const auto clave = c.archivo("clave.txt", "caballo grapa batería\n");
    ASSERT_EQ(cli({"encode", c.imagen, "-m", "Hola\nmundo", "--clave-archivo", clave}).codigo, 0);
    const std::string codificada = c.dir.archivo("foto.tmp");

    // Through standard input and output: "-" as the image, "-o -" as the output.
    const std::string porTuberia = c.archivo("tuberia.bmp", "");
    Entorno tuberia;
    tuberia.entrada = c.imagen;
    tuberia.salida = porTuberia;
    const auto e = ejecuta(TESELAS_CLI, {"encode", "-", "-m", "Adios ¡ya!", "-o", "-", "--clave-archivo", clave},
                           tuberia);
    ASSERT_EQ(e.codigo, 0) << e.err;

    // Four more odd pixels in the first row of each tile of the first band: every one
    // reads as an odd pixel in row 1, so the symbols change (all twelve keeping
    // theirs has a chance below 1 in 8^12).
    auto dana = [&](const std::string& origen, const std::string& nombre) {
        auto bytes = leeArchivo(origen);
        for (int mosaico = 0; mosaico < 12; ++mosaico) bytes[desplazamientoDe(bytes) + mosaico] ^= 0x3C;
        escribeArchivo(c.dir.archivo(nombre), bytes);
        return c.dir.archivo(nombre);
    };
    // Past what the check data can repair: check cannot confirm it, and decode without
    // the passphrase still knows it is sealed.
    const std::string danada = dana(codificada, "danada.bmp");
    ASSERT_EQ(cli({"check", danada}).codigo, 3);
    const auto sinClave = cli({"decode", danada});
    EXPECT_EQ(sinClave.codigo, 1);
    EXPECT_EQ(sinClave.err, kNecesitaClave);
    // Without check data the walk itself warns of the damage.
    const std::string sinProteccion = c.dir.archivo("sin_proteccion.bmp");
    ASSERT_EQ(cli({"encode", c.imagen, "-m", "Hola\nmundo", "--clave-archivo", clave, "--sin-proteccion", "-o",
                   sinProteccion})
                  .codigo,
              0);
    const std::string danadaSinProteccion = dana(sinProteccion, "danada_sin_proteccion.bmp");
    ASSERT_EQ(cli({"decode", danadaSinProteccion}).codigo, 3);

    struct Caso {
        const char* nombre;
        std::vector<std::string> args;
        std::string entrada;
        int codigo;
        std::string out, err;
    } casos[] = {
        {"--lf", {"decode", "--lf", "--clave-archivo", clave, codificada}, "", 0, "hola\nmundo", ""},
        {"imagen por la entrada estándar", {"decode", "--clave-archivo", clave, "-"}, codificada, 0,
         "hola\r\nmundo", ""},
        {"imagen escrita en la salida estándar", {"decode", "--clave-archivo", clave, porTuberia}, "", 0,
         "adios ¡ya!", ""},
        {"mosaico dañado", {"decode", "--clave-archivo", clave, danada}, "", 1, "", kIncorrecta},
        {"mosaico dañado sin datos de comprobación", {"decode", "--clave-archivo", clave, danadaSinProteccion}, "",
         1, "", kIncorrecta},
        {"--clave=", {"decode", "--clave=x", codificada}, "", 2, "", ""},
    };
    for (const auto& caso : casos) {
        Entorno entorno;
        entorno.entrada = caso.entrada;
        const auto d = ejecuta(TESELAS_CLI, caso.args, entorno);
        EXPECT_EQ(d.codigo, caso.codigo) << caso.nombre << ": " << d.err;
        EXPECT_EQ(d.out, caso.out) << caso.nombre;
        if (!caso.err.empty()) {
            EXPECT_EQ(d.err, caso.err) << caso.nombre;
        }
    }

    // A failed write names the same cause with a passphrase as without one.
    const std::string sinCarpeta = c.dir.archivo("no-existe/x.bmp");
    const auto sin = cli({"encode", c.imagen, "-m", "hola", "-o", sinCarpeta});
    const auto con = cli({"encode", c.imagen, "-m", "hola", "-o", sinCarpeta, "--clave-archivo", clave});
    EXPECT_EQ(sin.codigo, 1);
    EXPECT_EQ(con.codigo, 1);
    EXPECT_NE(sin.err.find("la carpeta de destino no existe"), std::string::npos) << sin.err;
    EXPECT_EQ(con.err, sin.err);
}

// Runs the command on a new pseudo-terminal, answering each prompt in turn; returns
// everything the terminal showed and the exit code.
struct EnTerminal {
    int codigo = -1;
    std::string pantalla;
};

EnTerminal enTerminal(const std::vector<std::string>& args, const std::vector<std::string>& respuestas) {
    std::vector<std::string> todos{TESELAS_CLI};
    todos.insert(todos.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : todos) argv.push_back(a.data());
    argv.push_back(nullptr);

    int maestro = -1;
    const pid_t hijo = forkpty(&maestro, nullptr, nullptr, nullptr);
    if (hijo == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    EnTerminal r;
    if (hijo < 0) return r;
    size_t siguiente = 0;
    bool agotado = false;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        if (std::chrono::steady_clock::now() > limite) {
            agotado = true;
            break;
        }
        pollfd p{maestro, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        char buf[512];
        const ssize_t n = read(maestro, buf, sizeof buf);
        if (n <= 0) break;  // EIO once the child has gone
        r.pantalla.append(buf, static_cast<size_t>(n));
        // A prompt ends in ": " and nothing after it: answer it.
        if (siguiente < respuestas.size() && r.pantalla.size() >= 2 &&
            r.pantalla.compare(r.pantalla.size() - 2, 2, ": ") == 0) {
            const std::string linea = respuestas[siguiente++] + "\n";
            (void)!write(maestro, linea.data(), linea.size());
        }
    }
    if (agotado) kill(hijo, SIGKILL);
    int estado = 0;
    if (waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado)) r.codigo = WEXITSTATUS(estado);
    close(maestro);
    return r;
}

TEST(CliClave, PreguntaEnElTerminalSinEco) {
    Carpeta c;
    const std::string salida = c.dir.archivo("foto.tmp");
    // Two different answers: refused, nothing written.
    const auto distinta = enTerminal({"encode", c.imagen, "-m", "hola", "--clave"}, {"uno", "dos"});
    EXPECT_EQ(distinta.codigo, 1) << distinta.pantalla;
    EXPECT_NE(distinta.pantalla.find("Las dos claves no coinciden."), std::string::npos);
    EXPECT_FALSE(std::ifstream(salida).good());

    const auto e = enTerminal({"encode", c.imagen, "-m", "hola", "--clave"}, {"pájaro azul", "pájaro azul"});
    ASSERT_EQ(e.codigo, 0) << e.pantalla;
    EXPECT_NE(e.pantalla.find("Clave: "), std::string::npos);
    EXPECT_NE(e.pantalla.find("Repita la clave: "), std::string::npos);
    EXPECT_EQ(e.pantalla.find("pájaro"), std::string::npos) << "echoed: " << e.pantalla;

    const auto d = enTerminal({"decode", salida, "--clave"}, {"pájaro azul"});
    EXPECT_EQ(d.codigo, 0) << d.pantalla;
    EXPECT_NE(d.pantalla.find("hola"), std::string::npos);
    EXPECT_EQ(d.pantalla.find("Repita"), std::string::npos) << "decode asks once";

    const auto mal = enTerminal({"decode", salida, "--clave"}, {"pajaro azul"});
    EXPECT_EQ(mal.codigo, 1);
    EXPECT_NE(mal.pantalla.find("La clave no es correcta o el mensaje está dañado."), std::string::npos);
}

// Ctrl+Z and fg at the prompt: the shell gets its terminal back with echo, and the
// prompt goes on without it. The command runs in its own process group, the
// terminal's foreground one, under a parent that owns the terminal and waits for
// it, as under a shell: a stop signal to an orphaned group would be discarded.
TEST(CliClave, SuspenderYReanudarNoMuestraLaClave) {
    Carpeta c;
    std::vector<std::string> todos{TESELAS_CLI, "decode", c.imagen, "--clave"};
    std::vector<char*> argv;
    for (auto& a : todos) argv.push_back(a.data());
    argv.push_back(nullptr);

    int maestro = -1;
    const pid_t lider = forkpty(&maestro, nullptr, nullptr, nullptr);
    if (lider == 0) {
        const pid_t orden = fork();
        if (orden == 0) {
            setpgid(0, 0);
            signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(STDIN_FILENO, getpid());
            signal(SIGTTOU, SIG_DFL);
            execv(argv[0], argv.data());
            _exit(127);
        }
        setpgid(orden, orden);
        int estado = 0;
        while (waitpid(orden, &estado, 0) < 0 && errno == EINTR) {
        }
        _exit(WIFEXITED(estado) ? WEXITSTATUS(estado) : 126);
    }
    ASSERT_GT(lider, 0);
    std::string pantalla;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Reads what the terminal shows until `hecho` holds (or the child is gone).
    auto esperaA = [&](const std::function<bool()>& hecho) {
        while (!hecho() && std::chrono::steady_clock::now() < limite) {
            pollfd p{maestro, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            char buf[512];
            const ssize_t n = read(maestro, buf, sizeof buf);
            if (n <= 0) return false;
            pantalla.append(buf, static_cast<size_t>(n));
        }
        return hecho();
    };
    auto conEco = [&] {
        termios t{};
        return tcgetattr(maestro, &t) == 0 && (t.c_lflag & ECHO) != 0;
    };
    auto estadoDe = [](pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string linea;
        std::getline(stat, linea);
        const size_t cierre = linea.rfind(')');
        return cierre == std::string::npos || cierre + 2 >= linea.size() ? '?' : linea[cierre + 2];
    };

    EXPECT_TRUE(esperaA([&] { return pantalla.find("Clave: ") != std::string::npos; })) << pantalla;
    EXPECT_FALSE(conEco());
    const pid_t grupo = tcgetpgrp(maestro);
    ASSERT_GT(grupo, 0);
    ASSERT_NE(grupo, lider);

    kill(-grupo, SIGTSTP);
    EXPECT_TRUE(esperaA([&] { return estadoDe(grupo) == 'T'; })) << "not stopped";
    EXPECT_TRUE(conEco()) << "echo stays off while stopped";
    kill(-grupo, SIGCONT);
    EXPECT_TRUE(esperaA([&] { return !conEco(); })) << "echo not turned off again";

    const std::string respuesta = "secreto azul\n";
    (void)!write(maestro, respuesta.data(), respuesta.size());
    esperaA([] { return false; });  // to the end of the output
    int estado = 0;
    waitpid(lider, &estado, 0);
    EXPECT_EQ(pantalla.find("secreto"), std::string::npos) << "echoed: " << pantalla;
    EXPECT_NE(pantalla.find("La clave no es correcta o el mensaje está dañado."), std::string::npos) << pantalla;
    close(maestro);
}

}  // namespace
