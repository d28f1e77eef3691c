// The temporary an output is written to: never seen half-written, never left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/temporal.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;
using teselas::SalidaTemporal;
using teselas::prueba::CarpetaTemporal;

// Set for a second run of the writer's tests, which then go through named
// temporaries only, as on a file system without unnamed files.
const bool kConNombre = [] {
    const bool si = std::getenv("TESELAS_PRUEBA_TEMPORALES_CON_NOMBRE") != nullptr;
    teselas::soloTemporalesConNombre(si);
    return si;
}();

std::vector<std::string> nombres(const std::string& carpeta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(carpeta)) r.push_back(e.path().filename().string());
    return r;
}

void escribe(const SalidaTemporal& t, const std::string& texto) {
    ASSERT_EQ(write(t.descriptor(), texto.data(), texto.size()), static_cast<ssize_t>(texto.size()));
}

// Both kinds of temporary, whatever this run forces.
class ClaseDeTemporal : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { teselas::soloTemporalesConNombre(GetParam()); }
    void TearDown() override { teselas::soloTemporalesConNombre(kConNombre); }
};

TEST_P(ClaseDeTemporal, SinNombreHastaElFinalYSinRastroSiNoLoToma) {
    CarpetaTemporal dir;
    {
        SalidaTemporal t(dir.ruta(), 0644);
        ASSERT_TRUE(t.abierta());
        EXPECT_EQ(t.anonima(), !GetParam());
        escribe(t, "uno");
        // An unnamed file is not in the folder at all; a named one is hidden.
        const auto vistos = nombres(dir.ruta());
        if (t.anonima()) {
            EXPECT_TRUE(vistos.empty());
        } else {
            ASSERT_EQ(vistos.size(), 1u);
            EXPECT_EQ(vistos[0].rfind(".teselas-", 0), 0u);
        }
    }
    EXPECT_TRUE(nombres(dir.ruta()).empty());
}

TEST_P(ClaseDeTemporal, TomaSuNombreReemplazandoONo) {
    CarpetaTemporal dir;
    const std::string destino = dir.archivo("salida.bmp");
    teselas::prueba::escribeArchivo(destino, {'v', 'i', 'e', 'j', 'o'});
    {
        SalidaTemporal t(dir.ruta(), 0644);
        escribe(t, "nuevo");
        errno = 0;
        EXPECT_FALSE(t.nombra(destino, false));
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(nombres(dir.ruta()), std::vector<std::string>{"salida.bmp"});
    {
        SalidaTemporal t(dir.ruta(), 0644);
        escribe(t, "nuevo");
        ASSERT_TRUE(t.nombra(destino, true));
    }
    EXPECT_EQ(nombres(dir.ruta()), std::vector<std::string>{"salida.bmp"});
    const auto b = teselas::prueba::leeArchivo(destino);
    EXPECT_EQ(std::string(b.begin(), b.end()), "nuevo");
    {
        SalidaTemporal t(dir.ruta(), 0644);
        escribe(t, "libre");
        ASSERT_TRUE(t.nombra(dir.archivo("libre.bmp"), false));
    }
    EXPECT_EQ(nombres(dir.ruta()).size(), 2u);
}

TEST_P(ClaseDeTemporal, PermisosPedidosMenosLaMascara) {
    CarpetaTemporal dir;
    const mode_t antes = umask(027);
    {
        SalidaTemporal t(dir.ruta(), 0666);
        ASSERT_TRUE(t.nombra(dir.archivo("s.bmp"), true));
    }
    umask(antes);
    struct stat info {};
    ASSERT_EQ(stat(dir.archivo("s.bmp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_P(ClaseDeTemporal, CarpetaQueNoExisteDaSuCausa) {
    CarpetaTemporal dir;
    errno = 0;
    SalidaTemporal t(dir.archivo("no-existe"), 0644);
    EXPECT_FALSE(t.abierta());
    EXPECT_EQ(errno, ENOENT);
}

INSTANTIATE_TEST_SUITE_P(Temporal, ClaseDeTemporal, testing::Values(false, true),
                         [](const auto& i) { return i.param ? "ConNombre" : "SinNombre"; });

// A child that installs the handlers, opens a temporary, writes to it and waits;
// the parent sends `senal` once the child says it is writing. What the folder
// holds afterwards, and how the child ended.
struct Final {
    std::vector<std::string> durante, despues;
    int senal = 0;  // the signal that ended the child, 0 when it did not end by one
};

Final terminaAMitad(const std::string& carpeta, bool conNombre, int senal, bool ignorada = false) {
    int tubo[2];
    if (pipe(tubo) != 0) return {};
    const pid_t hijo = fork();
    if (hijo == 0) {
        close(tubo[0]);
        if (ignorada) std::signal(senal, SIG_IGN);
        teselas::soloTemporalesConNombre(conNombre);
        teselas::borraTemporalesAlTerminar();
        {
            SalidaTemporal t(carpeta, 0644);
            const char byte = t.abierta() && write(t.descriptor(), "a medias", 8) == 8 ? 1 : 0;
            if (write(tubo[1], &byte, 1) != 1 || !byte) _exit(2);
            for (int i = 0; i < 50; ++i) usleep(10000);  // an ignored signal: ends after a while
        }
        _exit(0);
    }
    close(tubo[1]);
    Final f;
    char byte = 0;
    if (read(tubo[0], &byte, 1) == 1 && byte) {
        f.durante = nombres(carpeta);
        kill(hijo, senal);
    }
    close(tubo[0]);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    f.senal = WIFSIGNALED(estado) ? WTERMSIG(estado) : 0;
    f.despues = nombres(carpeta);
    return f;
}

TEST(TemporalAlTerminar, NingunaSenalDejaElArchivo) {
    struct Caso {
        bool conNombre;
        int senal;
    };
    // A named temporary cannot outlive SIGKILL; an unnamed one outlives nothing.
    const Caso casos[] = {{false, SIGKILL}, {false, SIGTERM}, {false, SIGINT}, {false, SIGHUP},
                          {true, SIGTERM},  {true, SIGINT},   {true, SIGHUP}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.conNombre ? "con nombre, " : "sin nombre, ") + strsignal(c.senal));
        CarpetaTemporal dir;
        const Final f = terminaAMitad(dir.ruta(), c.conNombre, c.senal);
        // The named run must have had something to remove.
        EXPECT_EQ(f.durante.size(), c.conNombre ? 1u : 0u);
        EXPECT_EQ(f.senal, c.senal);
        EXPECT_TRUE(f.despues.empty());
    }
}

TEST(TemporalAlTerminar, UnaSenalIgnoradaSigueIgnorada) {
    CarpetaTemporal dir;
    const Final f = terminaAMitad(dir.ruta(), true, SIGHUP, /*ignorada=*/true);
    EXPECT_EQ(f.senal, 0);
    EXPECT_TRUE(f.despues.empty());  // the child ended normally and removed it itself
}

}  // namespace
