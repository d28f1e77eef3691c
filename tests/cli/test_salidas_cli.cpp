// Where teselas-cli's encoded image goes: devices, FIFOs, sockets and standard
// output are written through and never replaced, links are followed, a failed
// write names its cause and leaves nothing behind, a new file gets the input's
// permission bits.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/drivers/test_garantias_apoyo.h"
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

// The message an encoded file holds, or the error.
std::string mensajeDe(const std::string& ruta) {
    const Salida s = cli({"decode", ruta});
    return s.codigo == 0 ? s.out : "error " + std::to_string(s.codigo) + ": " + s.err;
}

std::string mensajeDe(const std::vector<uint8_t>& bytes) {
    CarpetaTemporal t;
    prueba::escribeArchivo(t.archivo("leido.bmp"), bytes);
    return mensajeDe(t.archivo("leido.bmp"));
}

char tipoDe(const std::string& ruta) {
    struct stat st {};
    if (lstat(ruta.c_str(), &st) != 0) return '-';
    return S_ISLNK(st.st_mode) ? 'l' : S_ISCHR(st.st_mode) ? 'c' : S_ISFIFO(st.st_mode) ? 'p'
         : S_ISSOCK(st.st_mode) ? 's' : S_ISREG(st.st_mode) ? 'f' : '?';
}

std::vector<std::string> nombres(const std::string& carpeta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(carpeta)) r.push_back(e.path().filename());
    std::sort(r.begin(), r.end());
    return r;
}

// Everything written to a FIFO or a socket, read by a thread while the command runs.
class Lector {
public:
    // `abre` gives the descriptor to read (open of a FIFO, accept of a socket).
    explicit Lector(std::function<int()> abre)
        : hilo_([this, abre] {
              const int fd = abre();
              if (fd < 0) return;
              char trozo[4096];
              for (ssize_t n; (n = read(fd, trozo, sizeof trozo)) > 0;) bytes_.insert(bytes_.end(), trozo, trozo + n);
              close(fd);
          }) {}
    // `desbloquea` lets the reader go once the command is done, even if it never wrote.
    std::vector<uint8_t> termina(const std::function<void()>& desbloquea) {
        desbloquea();
        hilo_.join();
        return bytes_;
    }

private:
    std::vector<uint8_t> bytes_;
    std::thread hilo_;
};

int socketEscuchando(const std::string& ruta) {
    sockaddr_un d{};
    d.sun_family = AF_UNIX;
    std::strncpy(d.sun_path, ruta.c_str(), sizeof d.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&d), sizeof d) != 0 || listen(fd, 1) != 0)
        throw std::runtime_error("socket");
    return fd;
}

TEST(SalidaEspecial, FifoYSocketRecibenLaImagenYSiguenAhi) {
    for (const bool porEnlace : {false, true})
        for (const char tipo : {'p', 's'}) {
            SCOPED_TRACE(std::string(1, tipo) + (porEnlace ? " por enlace" : ""));
            CarpetaTemporal dir;
            const std::string foto = copiaFoto(dir);
            const std::string especial = dir.archivo("especial");
            const std::string destino = porEnlace ? dir.archivo("enlace") : especial;
            if (porEnlace) fs::create_symlink("especial", destino);
            int escucha = -1, vivo = -1;
            std::function<int()> abre;
            std::function<void()> desbloquea;
            if (tipo == 'p') {
                ASSERT_EQ(mkfifo(especial.c_str(), 0600), 0);
                // Held open for writing until the command is done: no open blocks,
                // and the reader sees the end only then, whatever the command did.
                vivo = open(especial.c_str(), O_RDWR);
                // The read end is opened here, not by the thread: a thread that ran
                // only after `vivo` closed would wait in open() for a writer forever.
                const int lee = open(especial.c_str(), O_RDONLY);
                ASSERT_GE(lee, 0);
                abre = [lee] { return lee; };
                desbloquea = [vivo] { close(vivo); };
            } else {
                escucha = socketEscuchando(especial);
                abre = [escucha] { return accept(escucha, nullptr, nullptr); };
                desbloquea = [escucha] { shutdown(escucha, SHUT_RDWR); };
            }
            Lector lector(abre);
            const Salida s = cli({"encode", foto, "-m", "hola", "-o", destino});
            const std::vector<uint8_t> recibido = lector.termina(desbloquea);
            if (escucha >= 0) close(escucha);
            EXPECT_EQ(s.codigo, 0) << s.err;
            EXPECT_EQ(s.out, destino + "\n");
            EXPECT_EQ(tipoDe(especial), tipo);
            EXPECT_EQ(tipoDe(destino), porEnlace ? 'l' : tipo);
            EXPECT_EQ(recibido.size(), fs::file_size(foto));
            EXPECT_EQ(mensajeDe(recibido), "hola");
            EXPECT_EQ(nombres(dir.ruta()).size(), porEnlace ? 3u : 2u) << "no temporary left";
        }
}

// A node made here, never the system's own: root used to replace /dev/null itself.
TEST(SalidaEspecial, DispositivoDeCaracteresNoSeSustituye) {
    CarpetaTemporal dir;
    const std::string foto = copiaFoto(dir);
    const std::string nulo = dir.archivo("nulo");
    if (mknod(nulo.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "sin permiso para mknod";
    fs::create_symlink("nulo", dir.archivo("enlace"));
    for (const std::string& destino : {nulo, dir.archivo("enlace")}) {
        const Salida s = cli({"encode", foto, "-m", "hola", "-o", destino});
        EXPECT_EQ(s.codigo, 0) << s.err;
        EXPECT_EQ(s.out, destino + "\n");
        struct stat st {};
        ASSERT_EQ(stat(nulo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
        EXPECT_EQ(tipoDe(dir.archivo("enlace")), 'l');
    }
    EXPECT_EQ(nombres(dir.ruta()), (std::vector<std::string>{"enlace", "foto.bmp", "nulo"}));
}

// The image on standard output, named three ways: nothing else goes there. The
// link to the process's own standard output stands for /dev/stdout, which a test
// must never risk replacing.
TEST(SalidaEspecial, SalidaEstandar) {
    CarpetaTemporal dir;
    const std::string foto = copiaFoto(dir);
    const std::string capturada = dir.archivo("capturada.bmp");
    fs::create_symlink("/proc/self/fd/1", dir.archivo("stdout"));
    for (const std::string& destino : {std::string("-"), dir.archivo("stdout"), capturada}) {
        SCOPED_TRACE(destino);
        fs::remove(capturada);
        const Salida s = cli({"encode", foto, "-m", "hola", "-o", destino}, {"", capturada, {}});
        EXPECT_EQ(s.codigo, 0) << s.err;
        EXPECT_EQ(s.err, "");
        EXPECT_EQ(fs::file_size(capturada), fs::file_size(foto)) << "the image and nothing else";
        EXPECT_EQ(mensajeDe(capturada), "hola");
        EXPECT_EQ(tipoDe(dir.archivo("stdout")), 'l');
        EXPECT_EQ(nombres(dir.ruta()), (std::vector<std::string>{"capturada.bmp", "foto.bmp", "stdout"}));
    }
}

// A link to a regular file: the target is replaced from its own folder, the link stays.
TEST(SalidaEspecial, EnlaceAUnArchivoSeSigue) {
    CarpetaTemporal aqui, alli;
    const std::string foto = copiaFoto(aqui);
    prueba::escribeArchivo(alli.archivo("real.bmp"), {'x'});
    fs::create_symlink(alli.archivo("real.bmp"), aqui.archivo("enlace.bmp"));
    fs::create_symlink(alli.archivo("nueva.bmp"), aqui.archivo("colgante.bmp"));
    for (const char* nombre : {"enlace.bmp", "colgante.bmp"}) {
        const Salida s = cli({"encode", foto, "-m", nombre, "-o", aqui.archivo(nombre)});
        EXPECT_EQ(s.codigo, 0) << s.err;
        EXPECT_EQ(tipoDe(aqui.archivo(nombre)), 'l');
        EXPECT_EQ(mensajeDe(aqui.archivo(nombre)), nombre);
    }
    EXPECT_EQ(nombres(aqui.ruta()), (std::vector<std::string>{"colgante.bmp", "enlace.bmp", "foto.bmp"}));
    EXPECT_EQ(nombres(alli.ruta()), (std::vector<std::string>{"nueva.bmp", "real.bmp"}));
}

// A failed write names its cause, exits 1 and leaves the folder as it was.
TEST(FalloDeEscrituraConCausa, CadaCausaConSuMensaje) {
    const bool root = geteuid() == 0;
    const struct {
        const char* caso;
        std::string salida;  // relative to the folder
        std::function<void()> antes;
        const char* causa;
    } casos[] = {
        {"carpeta", "sub", {}, "el nombre de la salida es una carpeta"},
        {"carpeta inexistente", "falta/s.bmp", {}, "la carpeta de destino no existe"},
        {"ruta a través de un archivo", "foto.bmp/s.bmp", {}, "la carpeta de destino no existe"},
        {"nombre largo", std::string(300, 'n') + ".bmp", {}, "el nombre es demasiado largo"},
        {"límite de tamaño", "s.bmp",
         [] {
             const rlimit limite{512, 512};
             setrlimit(RLIMIT_FSIZE, &limite);
         },
         "el archivo supera el tamaño máximo permitido"},
        {"sin permiso", "cerrada/s.bmp",
         [root] {
             if (root && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
         },
         "permiso denegado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        CarpetaTemporal dir;
        fs::permissions(dir.ruta(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        const std::string foto = copiaFoto(dir);
        fs::permissions(foto, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::create_directory(dir.archivo("sub"));
        fs::create_directory(dir.archivo("cerrada"));
        fs::permissions(dir.archivo("cerrada"), fs::perms::owner_read | fs::perms::owner_exec |
                                                    fs::perms::others_read | fs::perms::others_exec);
        const prueba::Instantanea antes = prueba::instantanea(dir.ruta());
        const Salida s = cli({"encode", foto, "-m", "hola", "-o", dir.archivo(c.salida)}, {"", "", c.antes});
        EXPECT_EQ(s.codigo, 1) << s.err;
        EXPECT_EQ(s.out, "");
        EXPECT_EQ(s.err, std::string("teselas-cli: No se ha podido escribir la imagen codificada: ") + c.causa +
                             ". No se ha creado ningún archivo.\n");
        EXPECT_EQ(prueba::une(prueba::cambios(antes, prueba::instantanea(dir.ruta()))), "");
    }
}

// A full disk and a read-only file system, on a private tmpfs.
TEST(FalloDeEscrituraConCausa, DiscoLlenoYSoloLectura) {
    CarpetaTemporal dir;
    const std::string montaje = dir.archivo("montaje");
    fs::create_directory(montaje);
    const prueba::Hijo h = prueba::enHijo([&] {
        prueba::montaTmpfs(montaje, 16 * 1024);  // four pages: the input takes three
        std::vector<uint8_t> grande = prueba::construyeBMPAleatorio({256, 256}, 5);  // 8254 bytes
        prueba::escribeArchivo(montaje + "/grande.bmp", grande);
        std::string informe = cli({"encode", montaje + "/grande.bmp", "-m", "hola"}).err;
        prueba::tmpfsSoloLectura(montaje);
        informe += cli({"encode", montaje + "/grande.bmp", "-m", "hola"}).err;
        for (const auto& n : nombres(montaje)) informe += n + "\n";
        return informe;
    });
    if (h.saltado()) GTEST_SKIP() << "no se puede montar un tmpfs propio";
    ASSERT_EQ(h.codigo, 0) << h.informe;
    EXPECT_EQ(h.informe,
              "teselas-cli: No se ha podido escribir la imagen codificada: el disco está lleno. No se ha creado "
              "ningún archivo.\n"
              "teselas-cli: No se ha podido escribir la imagen codificada: el sistema de archivos es de solo "
              "lectura. No se ha creado ningún archivo.\n"
              "grande.bmp\n");
}

// Under a file size limit the program used to die of SIGXFSZ and leave its
// hidden temporary file; now the write fails like any other.
TEST(FalloDeEscrituraConCausa, LimiteDeTamanoSinSenal) {
    CarpetaTemporal dir;
    const std::string foto = copiaFoto(dir);
    const Salida s = cli({"encode", foto, "-m", "hola"}, {"", "", [] {
                              const rlimit limite{512, 512};
                              setrlimit(RLIMIT_FSIZE, &limite);
                          }});
    EXPECT_EQ(s.codigo, 1) << "killed by a signal: " << (s.codigo > 128 ? s.codigo - 128 : 0);
    EXPECT_NE(s.err.find("tamaño máximo"), std::string::npos) << s.err;
    EXPECT_EQ(nombres(dir.ruta()), std::vector<std::string>{"foto.bmp"});
}

// Standard output that cannot take the path: exit 1, no new output, the previous
// kept. The full device is a node of our own.
TEST(FalloDeEscrituraConCausa, SalidaEstandarLlenaNoDejaSalidaNueva) {
    CarpetaTemporal dir, nodos;
    const std::string lleno = nodos.archivo("lleno");
    if (mknod(lleno.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "sin permiso para mknod";
    const std::string foto = copiaFoto(dir);
    const Salida primera = cli({"encode", foto, "-m", "hola"}, {"", lleno, {}});
    EXPECT_EQ(primera.codigo, 1);
    EXPECT_EQ(nombres(dir.ruta()), std::vector<std::string>{"foto.bmp"});

    ASSERT_EQ(cli({"encode", foto, "-m", "anterior"}).codigo, 0);
    const Salida segunda = cli({"encode", foto, "-m", "nuevo"}, {"", lleno, {}});
    EXPECT_EQ(segunda.codigo, 1);
    EXPECT_NE(segunda.err.find("salida estándar"), std::string::npos) << segunda.err;
    EXPECT_EQ(mensajeDe(dir.archivo("foto.tmp")), "anterior");
    EXPECT_EQ(nombres(dir.ruta()), (std::vector<std::string>{"foto.bmp", "foto.tmp"}));
}

// A new output takes the input's permission bits masked by the umask, as cp does.
TEST(PermisosDeLaSalida, LosDeLaEntradaConLaMascara) {
    const struct {
        mode_t entrada, mascara, esperado;
    } casos[] = {
        {0600, 022, 0600}, {0644, 022, 0644}, {0644, 077, 0600}, {0664, 002, 0664}, {0640, 027, 0640},
        {0755, 022, 0755}, {0444, 022, 0444},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << std::oct << c.entrada << " umask " << c.mascara);
        CarpetaTemporal dir;
        const std::string foto = copiaFoto(dir);
        chmod(foto.c_str(), c.entrada);
        // An earlier output with other bits is replaced by one with the new ones.
        prueba::escribeArchivo(dir.archivo("foto.tmp"), {'x'});
        chmod(dir.archivo("foto.tmp").c_str(), 0666);
        const mode_t mascara = c.mascara;
        const Salida s = cli({"encode", foto, "-m", "hola"}, {"", "", [mascara] { umask(mascara); }});
        ASSERT_EQ(s.codigo, 0) << s.err;
        struct stat st {};
        ASSERT_EQ(stat(dir.archivo("foto.tmp").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.esperado);
    }
}

// convert's BMP goes where encode's image goes, the same way. The picture here is
// a BMP itself: 100 x 50 pixels, 16 bytes a row.
TEST(SalidaDeConvert, ComoLasDeEncode) {
    constexpr uintmax_t kTamano = 62 + 16 * 50;
    CarpetaTemporal dir, alli;
    const std::string foto = copiaFoto(dir);
    chmod(foto.c_str(), 0664);
    // Beside the picture: its bits under the umask, the path on standard output.
    const Salida junto = cli({"convert", foto}, {"", "", [] { umask(027); }});
    ASSERT_EQ(junto.codigo, 0) << junto.err;
    EXPECT_EQ(junto.out, dir.archivo("foto-1.bmp") + "\n");
    struct stat st {};
    ASSERT_EQ(stat(dir.archivo("foto-1.bmp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Standard output: the BMP and nothing else.
    const std::string capturada = dir.archivo("capturada.bmp");
    const Salida estandar = cli({"convert", foto, "-o", "-"}, {"", capturada, {}});
    EXPECT_EQ(estandar.codigo, 0) << estandar.err;
    EXPECT_EQ(fs::file_size(capturada), kTamano);
    EXPECT_EQ(cli({"info", capturada}).codigo, 0);
    // A link: its target replaced, the link kept.
    prueba::escribeArchivo(alli.archivo("real.bmp"), {'x'});
    fs::create_symlink(alli.archivo("real.bmp"), dir.archivo("enlace.bmp"));
    const Salida enlace = cli({"convert", foto, "-o", dir.archivo("enlace.bmp")});
    EXPECT_EQ(enlace.codigo, 0) << enlace.err;
    EXPECT_EQ(tipoDe(dir.archivo("enlace.bmp")), 'l');
    EXPECT_EQ(fs::file_size(alli.archivo("real.bmp")), kTamano);
    // A failed write names its cause.
    const Salida sinCarpeta = cli({"convert", foto, "-o", dir.archivo("falta/s.bmp")});
    EXPECT_EQ(sinCarpeta.codigo, 1);
    EXPECT_EQ(sinCarpeta.err, "teselas-cli: No se ha podido escribir la imagen BMP: la carpeta de destino no "
                              "existe. No se ha creado ningún archivo.\n");
    EXPECT_EQ(nombres(dir.ruta()),
              (std::vector<std::string>{"capturada.bmp", "enlace.bmp", "foto-1.bmp", "foto.bmp"}));

    // Device nodes of the test's own: one written through, one full standard output
    // that cannot take the path, so no new file is left.
    if (mknod(dir.archivo("nulo").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(dir.archivo("lleno").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "sin permiso para mknod";
    const Salida nulo = cli({"convert", foto, "-o", dir.archivo("nulo")});
    EXPECT_EQ(nulo.codigo, 0) << nulo.err;
    EXPECT_EQ(tipoDe(dir.archivo("nulo")), 'c');
    const Salida lleno = cli({"convert", foto}, {"", dir.archivo("lleno"), {}});
    EXPECT_EQ(lleno.codigo, 1);
    EXPECT_FALSE(fs::exists(dir.archivo("foto-2.bmp")));
}

}  // namespace
}  // namespace teselas
