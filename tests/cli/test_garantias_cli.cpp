// teselas-cli as a script sees it: a failure never exits 0, a refused or damaged
// message never reaches standard output as a result, and no command changes any
// file of the image's folder other than the output it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "codec/relleno.h"
#include "drivers/codificacion.h"
#include "drivers/texto.h"
#include "tests/drivers/test_garantias_apoyo.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

namespace teselas {
namespace {

namespace fs = std::filesystem;
using prueba::OpcionesBMP;

struct Ejecucion {
    int codigo = -1;  // -1: killed by a signal
    std::string salida, errores;
};

struct Opciones {
    std::string salidaEstandar;            // a path to send stdout to instead of capturing it
    std::function<void()> antesDeEjecutar;  // runs in the child, before exec
};

// Made before any test forks, so that children share it instead of making their own.
const prueba::CarpetaTemporal capturas;

Ejecucion ejecuta(const std::vector<std::string>& args, const Opciones& o = {}) {
    const std::string rutaSalida = o.salidaEstandar.empty() ? capturas.archivo("salida") : o.salidaEstandar;
    const std::string rutaErrores = capturas.archivo("errores");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            if (o.antesDeEjecutar) o.antesDeEjecutar();
        } catch (...) {
            _exit(126);
        }
        const int salida = open(rutaSalida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errores = open(rutaErrores.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (salida < 0 || errores < 0) _exit(126);
        dup2(salida, 1);
        dup2(errores, 2);
        std::vector<char*> argv{const_cast<char*>(TESELAS_CLI)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TESELAS_CLI, argv.data());
        _exit(127);
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    Ejecucion e;
    e.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    if (o.salidaEstandar.empty()) {
        const std::vector<uint8_t> s = prueba::leeArchivo(rutaSalida);
        e.salida.assign(s.begin(), s.end());
    }
    const std::vector<uint8_t> err = prueba::leeArchivo(rutaErrores);
    e.errores.assign(err.begin(), err.end());
    return e;
}

void pon32(std::vector<uint8_t>& b, size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[pos + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> imagen(int32_t ancho, int32_t alto, uint32_t semilla = 1) {
    OpcionesBMP o;
    o.ancho = ancho;
    o.alto = alto;
    return prueba::construyeBMPAleatorio(o, semilla);
}

std::vector<uint8_t> lisa(int32_t ancho, int32_t alto) {
    OpcionesBMP o;
    o.ancho = ancho;
    o.alto = alto;
    return prueba::construyeBMP(o, [](int32_t, int32_t) { return 0; });
}

std::vector<uint8_t> conCampo(std::vector<uint8_t> b, size_t pos, uint32_t valor) {
    pon32(b, pos, valor);
    return b;
}

// `texto` hidden in an image of zero pixels, 64 x 8 unless told (8 tiles, background 0 in all).
std::vector<uint8_t> codificada(const std::string& texto, int32_t ancho = 64, int32_t alto = 8) {
    prueba::CarpetaTemporal t;
    prueba::escribeArchivo(t.archivo("b.bmp"), lisa(ancho, alto));
    PeticionCodificacion p;
    p.rutaEntrada = p.rutaCompleta = t.archivo("b.bmp");
    p.ancho = ancho;
    p.alto = alto;
    p.mensaje = desdeUtf8(texto);
    FuenteSemilla fuente(3);
    const ResultadoCodificacion r = codificaMensaje(p, ImagenAbierta::abre(p.rutaEntrada), {}, fuente);
    if (r.error != ErrorOrden::Ninguno) throw std::runtime_error("no se pudo codificar");
    return prueba::leeArchivo(r.rutaSalida);
}

// Tile k of the 64 x 8 image rewritten: background 0, the odd pixel at tile row
// `fila`, bit column `columna` (both from 1); fila 0 leaves it all 0.
std::vector<uint8_t> conMosaico(std::vector<uint8_t> b, int k, int fila, int columna) {
    for (int r = 0; r < 8; ++r)
        b[62 + r * 8 + k] = (r + 1 == fila) ? static_cast<uint8_t>(0x80 >> (columna - 1)) : 0;
    return b;
}

// The folder every case runs in: the base image, its neighbours, and the inputs
// the cases need.
class Carpeta {
public:
    Carpeta() {
        prueba::escribeArchivo(ruta("base.bmp"), imagen(64, 64));
        prueba::escribeArchivo(ruta("otra.bmp"), imagen(16, 16, 2));
        prueba::escribeArchivo(ruta("notas.txt"), {'h', 'o', 'l', 'a'});
        prueba::escribeArchivo(ruta(".oculto"), {0});
        fs::create_directory(ruta("sub"));
        prueba::escribeArchivo(ruta("sub/dentro.bmp"), imagen(8, 8, 3));
        fs::create_symlink("base.bmp", ruta("enlace-a-base.bmp"));
        fs::create_hard_link(ruta("base.bmp"), ruta("duro-a-base.bmp"));

        prueba::escribeArchivo(ruta("vacio.bmp"), {});
        prueba::escribeArchivo(ruta("zip.bmp"), {'P', 'K', 3, 4, 0, 0, 0, 0});
        std::vector<uint8_t> ocho = imagen(16, 16);
        ocho[28] = 8;
        prueba::escribeArchivo(ruta("ocho-bits.bmp"), ocho);
        prueba::escribeArchivo(ruta("ancho-40000.bmp"), conCampo(imagen(16, 16), 18, 40000));
        prueba::escribeArchivo(ruta("de-arriba-abajo.bmp"), conCampo(imagen(16, 16), 22, static_cast<uint32_t>(-16)));
        std::vector<uint8_t> enorme = conCampo(conCampo(lisa(16, 16), 18, 16744447), 22, 16744447);
        prueba::escribeArchivo(ruta("enorme.bmp"), enorme);
        prueba::escribeArchivo(ruta("siete.bmp"), imagen(7, 7));
        prueba::escribeArchivo(ruta("lisa.bmp"), lisa(64, 64));
        prueba::escribeArchivo(ruta("en-cabecera.bmp"), conCampo(imagen(64, 64), 10, 20));
        prueba::escribeArchivo(ruta("negativo.bmp"), conCampo(imagen(64, 64), 10, static_cast<uint32_t>(-62)));
        prueba::escribeArchivo(ruta("tras-el-final.bmp"), conCampo(imagen(64, 64), 10, 100000));

        const std::vector<uint8_t> bien = codificada("abcdefg");  // 7 characters + "#": all 8 tiles
        prueba::escribeArchivo(ruta("bien.bmp"), bien);
        prueba::escribeArchivo(ruta("danada.bmp"), conMosaico(bien, 2, 0, 0));  // third tile blank
        prueba::escribeArchivo(ruta("sin-final.bmp"), conMosaico(bien, 7, 1, 8));  // "#" becomes "h"
    }
    std::string ruta(const std::string& nombre) const { return carpeta_.archivo(nombre); }
    const std::string& raiz() const { return carpeta_.ruta(); }

private:
    prueba::CarpetaTemporal carpeta_;
};

struct Caso {
    const char* nombre;
    std::vector<std::string> args;  // "@x" stands for the path of x in the folder
    int codigo;
    bool veredicto = false;  // check's answer: a report on stdout, no error
};

void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nombre; }

std::vector<std::string> conRutas(const Carpeta& c, const std::vector<std::string>& args) {
    std::vector<std::string> r;
    for (const std::string& a : args) r.push_back(a.size() > 1 && a[0] == '@' ? c.ruta(a.substr(1)) : a);
    return r;
}

class FalloDelCli : public ::testing::TestWithParam<Caso> {};

TEST_P(FalloDelCli, NoSaleConCeroNiTocaLaCarpeta) {
    const Caso& caso = GetParam();
    Carpeta c;
    const prueba::Instantanea antes = prueba::instantanea(c.raiz());
    const Ejecucion e = ejecuta(conRutas(c, caso.args));
    EXPECT_EQ(e.codigo, caso.codigo) << e.errores;
    if (caso.veredicto) {
        EXPECT_FALSE(e.salida.empty());
    } else {
        EXPECT_EQ(e.salida, "");
        EXPECT_FALSE(e.errores.empty());
    }
    EXPECT_EQ(prueba::une(prueba::cambios(antes, prueba::instantanea(c.raiz()))), "");
}

const Caso kFallos[] = {
    {"SinOrden", {}, 2},
    {"OrdenDesconocida", {"borra", "@base.bmp"}, 2},
    {"DecodeSinImagen", {"decode"}, 2},
    {"DecodeInexistente", {"decode", "@falta.bmp"}, 1},
    {"DecodeCarpeta", {"decode", "@sub"}, 1},
    {"DecodeVacio", {"decode", "@vacio.bmp"}, 1},
    {"DecodeNoBMP", {"decode", "@zip.bmp"}, 1},
    {"DecodeOchoBits", {"decode", "@ocho-bits.bmp"}, 1},
    {"DecodeAnchoDesbordado", {"decode", "@ancho-40000.bmp"}, 1},
    {"DecodeDeArribaAbajo", {"decode", "@de-arriba-abajo.bmp"}, 1},
    {"DecodeEnorme", {"decode", "@enorme.bmp"}, 1},
    {"DecodeMenorQueUnMosaico", {"decode", "@siete.bmp"}, 1},
    {"DecodeSinMensaje", {"decode", "@lisa.bmp"}, 1},
    {"DecodeMensajeDanado", {"decode", "@danada.bmp"}, 1},
    {"DecodeDesplazamientoTrasElFinal", {"decode", "@tras-el-final.bmp"}, 1},
    {"EncodeSinMensaje", {"encode", "@base.bmp"}, 2},
    {"EncodeOpcionDesconocida", {"encode", "@base.bmp", "-m", "a", "-x"}, 2},
    {"EncodeMensajeVacio", {"encode", "@base.bmp", "-m", ""}, 1},
    {"EncodeCaracterInvalido", {"encode", "@base.bmp", "-m", "con # dentro"}, 1},
    {"EncodeNoCabe", {"encode", "@base.bmp", "-m", std::string(64, 'a')}, 1},
    {"EncodeArchivoDeMensajeInexistente", {"encode", "@base.bmp", "-f", "@falta.txt"}, 1},
    {"EncodeEnorme", {"encode", "@enorme.bmp", "-m", "hola"}, 1},
    {"EncodeDesplazamientoEnLaCabecera", {"encode", "@en-cabecera.bmp", "-m", "hola"}, 1},
    {"EncodeDesplazamientoNegativo", {"encode", "@negativo.bmp", "-m", "hola"}, 1},
    {"EncodeDesplazamientoTrasElFinal", {"encode", "@tras-el-final.bmp", "-m", "hola"}, 1},
    {"EncodeSalidaEnCarpetaInexistente", {"encode", "@base.bmp", "-m", "hola", "-o", "@falta/s.tmp"}, 1},
    {"EncodeSalidaQueEsUnaCarpeta", {"encode", "@base.bmp", "-m", "hola", "-o", "@sub"}, 1},
    {"EncodeSalidaSobreLaEntrada", {"encode", "@base.bmp", "-m", "hola", "-o", "@base.bmp"}, 1},
    {"EncodeSalidaEnlaceALaEntrada", {"encode", "@base.bmp", "-m", "hola", "-o", "@enlace-a-base.bmp"}, 1},
    {"EncodeSalidaEnlaceDuroALaEntrada", {"encode", "@base.bmp", "-m", "hola", "-o", "@duro-a-base.bmp"}, 1},
    {"CheckInexistente", {"check", "@falta.bmp"}, 1},
    {"CheckEnorme", {"check", "@enorme.bmp"}, 1},
    {"CheckDanado", {"check", "@danada.bmp"}, 3, true},
    {"CheckSinMensaje", {"check", "@lisa.bmp"}, 4, true},
    {"InfoNoBMP", {"info", "@zip.bmp"}, 1},
};

INSTANTIATE_TEST_SUITE_P(Garantias, FalloDelCli, ::testing::ValuesIn(kFallos),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The cases above only mean something if the same folder works when nothing is wrong.
TEST(ExitoDelCli, CodificaDecodificaYSoloApareceLaSalida) {
    Carpeta c;
    const prueba::Instantanea antes = prueba::instantanea(c.raiz());
    const Ejecucion cod = ejecuta({"encode", c.ruta("base.bmp"), "-m", "Hola Mundo"});
    EXPECT_EQ(cod.codigo, 0) << cod.errores;
    EXPECT_EQ(cod.salida, c.ruta("base.tmp") + "\n");
    const Ejecucion dec = ejecuta({"decode", c.ruta("base.tmp")});
    EXPECT_EQ(dec.codigo, 0) << dec.errores;
    EXPECT_EQ(dec.salida, "hola mundo");
    EXPECT_EQ(ejecuta({"check", c.ruta("base.tmp")}).codigo, 0);
    EXPECT_EQ(ejecuta({"decode", c.ruta("bien.bmp")}).salida, "abcdefg");
    EXPECT_EQ(prueba::une(prueba::cambios(antes, prueba::instantanea(c.raiz()))), "base.tmp");
}

// No terminator: what was read is shown, but as a failure with a warning.
TEST(ExitoDelCli, MensajeSinFinalSaleConError) {
    Carpeta c;
    const Ejecucion e = ejecuta({"decode", c.ruta("sin-final.bmp")});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_EQ(e.salida, "abcdefgh");
    EXPECT_NE(e.errores.find("No se encontró el final del mensaje"), std::string::npos) << e.errores;
}

// A file shorter than the pixel area its header declares reads the missing rows as
// 0 bits: whatever survives is shown, but never as a sound result. The 72 x 16
// fixture has rows of 9 data bytes and 3 of padding, 9 tiles a band, and hides 10
// characters: the first band holds "abcdefghi", the second "j" and the terminator.
// The seven tiles left after it have no room for check data.
TEST(ZonaDePixelesCorta, DecodeAvisaYCheckDiceDanado) {
    const std::vector<uint8_t> bien = codificada("abcdefghij", 72, 16);
    const struct {
        const char* nombre;
        std::vector<uint8_t> bytes;
        std::string texto;
        int codigo;
    } casos[] = {
        {"entera", bien, "abcdefghij", 0},
        {"sin el relleno de la última fila", {bien.begin(), bien.end() - 3}, "abcdefghij", 0},
        {"sin un byte de datos de la última fila", {bien.begin(), bien.end() - 4}, "abcdefghij", 3},
        {"sin la última fila", {bien.begin(), bien.end() - 12}, "abcdefghij", 3},
        // A header bit that moves the data by one band: the first band is skipped.
        {"desplazada una banda", conCampo(bien, 10, 62 + 12 * 8), "j", 3},
    };
    prueba::CarpetaTemporal dir;
    const std::string ruta = dir.archivo("corta.bmp");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        prueba::escribeArchivo(ruta, caso.bytes);
        const Ejecucion d = ejecuta({"decode", ruta});
        EXPECT_EQ(d.codigo, caso.codigo) << d.errores;
        EXPECT_EQ(d.salida, caso.texto);
        const bool aviso = d.errores.find("más corto de lo que indica su cabecera") != std::string::npos;
        EXPECT_EQ(aviso, caso.codigo != 0) << d.errores;

        const Ejecucion c = ejecuta({"check", ruta});
        EXPECT_EQ(c.codigo, caso.codigo) << c.salida;
        EXPECT_EQ(c.salida.find("Zona de pixels: incompleta") != std::string::npos, caso.codigo != 0) << c.salida;
        const Ejecucion j = ejecuta({"check", "--json", ruta});
        EXPECT_EQ(j.codigo, caso.codigo);
        const bool completo = caso.codigo == 0;
        const std::string final = std::string("\"zona_pixeles_completa\": ") + (completo ? "true" : "false") +
                                  ", \"proteccion\": {\"presente\": false}, \"resultado\": \"" +
                                  (completo ? "completo" : "danado") + "\"}\n";
        EXPECT_TRUE(j.salida.ends_with(final)) << j.salida;
    }
}

// Standard input as a stream that never ends, under a small address-space limit:
// one that cannot be a BMP is refused after its first bytes, and one that could
// runs out of memory; either way one error line and exit 1, never an abort.
TEST(SinMemoria, UnaLineaDeErrorYNuncaAborta) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
    // "BM" and then zeros for ever, from a writer that dies once nobody reads.
    const auto bmSinFin = [] {
        int tubo[2];
        if (pipe(tubo) != 0) throw std::runtime_error("pipe");
        if (fork() == 0) {
            close(tubo[0]);
            const std::vector<char> ceros(1 << 16, 0);
            if (write(tubo[1], "BM", 2) == 2)
                while (write(tubo[1], ceros.data(), ceros.size()) > 0) {
                }
            _exit(0);
        }
        dup2(tubo[0], STDIN_FILENO);
        close(tubo[0]);
        close(tubo[1]);
    };
    const auto ceros = [] {
        const int fd = open("/dev/zero", O_RDONLY);
        if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) throw std::runtime_error("/dev/zero");
    };
    const struct {
        const char* nombre;
        std::function<void()> entrada;
        std::string error;
    } fuentes[] = {
        {"/dev/zero", ceros, "teselas-cli: entrada estándar: Error. El archivo no es correcto.\n"},
        {"BM sin fin", bmSinFin, "teselas-cli: no hay memoria suficiente para terminar la orden.\n"},
    };
    for (const auto& fuente : fuentes)
        for (const char* orden : {"info", "check", "decode"}) {
            SCOPED_TRACE(std::string(orden) + " < " + fuente.nombre);
            const Ejecucion e = ejecuta({orden, "-"}, {"", [&] {
                                                          fuente.entrada();
                                                          const rlimit limite{200u << 20, 200u << 20};
                                                          if (setrlimit(RLIMIT_AS, &limite) != 0)
                                                              throw std::runtime_error("RLIMIT_AS");
                                                      }});
            EXPECT_EQ(e.codigo, 1);
            EXPECT_EQ(e.salida, "");
            EXPECT_EQ(e.errores, fuente.error);
        }
}

// A result that cannot be written out is a failure, whatever the command did.
TEST(SalidaEstandarLlena, NingunaOrdenSaleConCero) {
    Carpeta c;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"decode", c.ruta("bien.bmp")}, {"info", c.ruta("base.bmp")},
          {"check", c.ruta("bien.bmp")}, {"encode", c.ruta("base.bmp"), "-m", "hola"}, {"--help"}}) {
        const Ejecucion e = ejecuta(args, {"/dev/full", {}});
        EXPECT_NE(e.codigo, 0) << args[0];
        EXPECT_NE(e.errores.find("salida estándar"), std::string::npos) << args[0] << ": " << e.errores;
    }
}

// ---------------------------------------------------------------------------
// Write failures: a file size limit, a full tmpfs, a read-only one. A previous
// output must survive a failed encode.

constexpr const char* kAnterior = "anterior";

void preparaGrande(const std::string& carpeta) {
    prueba::escribeArchivo(carpeta + "/grande.bmp", imagen(256, 256, 5));  // 8254 bytes
    prueba::escribeArchivo(carpeta + "/notas.txt", {'x'});
}

// Runs the encode of grande.bmp and reports "exit code|stdout|changes|message left in grande.tmp".
std::string codificaGrande(const std::string& carpeta, const Opciones& o = {}) {
    const prueba::Instantanea antes = prueba::instantanea(carpeta);
    const Ejecucion e = ejecuta({"encode", carpeta + "/grande.bmp", "-m", "nuevo"}, o);
    const Ejecucion previa = ejecuta({"decode", carpeta + "/grande.tmp"});
    return std::to_string(e.codigo) + "|" + e.salida + "|" +
           prueba::une(prueba::cambios(antes, prueba::instantanea(carpeta))) + "|" + previa.salida;
}

const std::string kFalloLimpio = std::string("1|||") + kAnterior;

TEST(FalloDeEscrituraCli, LimiteDeTamanoDeArchivo) {
    prueba::CarpetaTemporal carpeta;
    preparaGrande(carpeta.ruta());
    ASSERT_EQ(ejecuta({"encode", carpeta.ruta() + "/grande.bmp", "-m", kAnterior}).codigo, 0);
    EXPECT_EQ(codificaGrande(carpeta.ruta(), {"", [] { prueba::limitaTamanoArchivos(4096); }}), kFalloLimpio);
}

TEST(FalloDeEscrituraCli, DiscoLlenoYCarpetaDeSoloLectura) {
    for (const bool soloLectura : {false, true}) {
        SCOPED_TRACE(soloLectura ? "solo lectura" : "disco lleno");
        prueba::CarpetaTemporal carpeta;
        const std::string montaje = carpeta.archivo("montaje");
        fs::create_directory(montaje);
        const prueba::Hijo h = prueba::enHijo([&] {
            // 7 pages: the image and its first output take 3 each, the note 1.
            prueba::montaTmpfs(montaje, 28 * 1024);
            preparaGrande(montaje);
            if (ejecuta({"encode", montaje + "/grande.bmp", "-m", kAnterior}).codigo != 0)
                return std::string("no se pudo preparar");
            if (soloLectura) prueba::tmpfsSoloLectura(montaje);
            return codificaGrande(montaje);
        });
        if (h.saltado()) GTEST_SKIP() << "no se puede montar un tmpfs propio";
        ASSERT_EQ(h.codigo, 0) << h.informe;
        EXPECT_EQ(h.informe, kFalloLimpio);
    }
}

TEST(FalloDeEscrituraCli, CarpetaSinPermisoDeEscritura) {
    if (geteuid() == 0) GTEST_SKIP() << "root escribe en cualquier carpeta (ver DiscoLlenoYCarpetaDeSoloLectura)";
    prueba::CarpetaTemporal carpeta;
    preparaGrande(carpeta.ruta());
    ASSERT_EQ(ejecuta({"encode", carpeta.ruta() + "/grande.bmp", "-m", kAnterior}).codigo, 0);
    fs::permissions(carpeta.ruta(), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string informe = codificaGrande(carpeta.ruta());
    fs::permissions(carpeta.ruta(), fs::perms::owner_all);
    EXPECT_EQ(informe, kFalloLimpio);
}

// Whether the process has a file of `carpeta` open for writing that is not in it
// under a plain name: an unnamed temporary ("#inode (deleted)") or a hidden one.
bool escribeTemporal(pid_t pid, const std::string& carpeta) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string destino = fs::read_symlink(e.path(), ec).string();
        if (ec || destino.rfind(carpeta + "/", 0) != 0) continue;
        const std::string nombre = destino.substr(carpeta.size() + 1);
        if (nombre.rfind(".teselas-", 0) == 0 || nombre.find("(deleted)") != std::string::npos) return true;
    }
    return false;
}

// An encode ended by each signal while its output is being written leaves only the
// picture it read: the output has no name yet, and no hidden file stays behind.
TEST(SenalAMitadDeEscritura, NoQuedaNingunArchivoTemporal) {
    prueba::CarpetaTemporal dir;
    const std::string base = dir.archivo("base.bmp");
    // 32 MiB: some tenths of a second to write.
    prueba::escribeArchivo(base, prueba::construyeBMPDeBytes({.ancho = 16384, .alto = 16384}, [](int32_t c, int32_t y) {
                               return static_cast<uint8_t>(c * 7 + y);
                           }));
    for (const int senal : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(senal));
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            // A job started from a script may find SIGINT ignored: this one must not.
            std::signal(SIGINT, SIG_DFL);
            const int nulo = open("/dev/null", O_RDWR);
            dup2(nulo, 0);
            dup2(nulo, 1);
            dup2(nulo, 2);
            execl(TESELAS_CLI, TESELAS_CLI, "encode", base.c_str(), "-m", "hola", "-o",
                  dir.archivo("salida.bmp").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        bool visto = false;
        int estado = 0;
        for (int i = 0; i < 100000 && !visto; ++i) {
            if (waitpid(pid, &estado, WNOHANG) == pid) break;
            visto = escribeTemporal(pid, dir.ruta());
            if (!visto) usleep(100);
        }
        if (visto) {
            kill(pid, senal);
            waitpid(pid, &estado, 0);
        }
        ASSERT_TRUE(visto) << "encode terminó antes de verlo escribir";
        EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == senal);
        std::vector<std::string> quedan;
        for (const auto& e : fs::directory_iterator(dir.ruta())) quedan.push_back(e.path().filename().string());
        EXPECT_EQ(quedan, std::vector<std::string>{"base.bmp"});
    }
}

}  // namespace
}  // namespace teselas
