// teselas-cli's peak memory grows by one byte a character of the message, with or
// without a passphrase, and a message refused on reading costs only what was read.
// Each figure is the child's peak over the same command with a four-letter message,
// measured in the same run: the program, the passphrase's key derivation and the
// stretch of pixels are in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bitmap/nuevo.h"
#include "tests/cli/cli_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/support/ejecuta.h"

using namespace teselas::prueba;

namespace {

constexpr int32_t kAncho = 32768, kAlto = 16384;
constexpr int64_t kCapacidad = int64_t{kAncho / 8} * (kAlto / 8) - 1;  // 8,388,607 characters: 8 MiB
constexpr int64_t kSimbolosClave = 30;

// The child's peak counts the pages it shares with the test at the fork: the test
// makes its files a piece at a time, so that it stays small itself.
class MemoriaDelMensaje : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new CarpetaTemporal;
        std::ofstream f(ruta("base.bmp"), std::ios::binary);
        const auto cabecera = teselas::cabeceraBMPNuevo(kAncho, kAlto);
        f.write(reinterpret_cast<const char*>(cabecera.data()), cabecera.size());
        std::string fila(kAncho / 8, '\0');
        for (int32_t y = 0; y < kAlto; ++y) {
            for (size_t c = 0; c < fila.size(); ++c) fila[c] = static_cast<char>(c * 13 + y * 7);
            f.write(fila.data(), static_cast<std::streamsize>(fila.size()));
        }
        std::ofstream(ruta("clave.txt")) << "caballo grapa batería\n";
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string ruta(const std::string& nombre) { return dir_->archivo(nombre); }
    // `inicio` followed by `n` letters.
    static std::string texto(const std::string& nombre, const std::string& inicio, int64_t n) {
        std::ofstream f(ruta(nombre), std::ios::binary);
        f << inicio;
        const std::string trozo(64 * 1024, 'a');
        for (; n > 0; n -= static_cast<int64_t>(trozo.size()))
            f.write(trozo.data(), std::min<std::streamsize>(n, static_cast<std::streamsize>(trozo.size())));
        return ruta(nombre);
    }

    // Peak of a run, in bytes; the run must end with `codigo`.
    static int64_t pico(const std::vector<std::string>& args, int codigo) {
        const Salida s = cli(args);
        EXPECT_EQ(s.codigo, codigo) << s.err;
        return int64_t{usoDelUltimo().ru_maxrss} * 1024;
    }

    static CarpetaTemporal* dir_;
};

CarpetaTemporal* MemoriaDelMensaje::dir_ = nullptr;

constexpr int64_t kMiB = 1 << 20;

// A full message, encoded and decoded, against "hola": plain and with a passphrase.
// Kept as code points and copied along the way it took five to ten bytes a character.
TEST_F(MemoriaDelMensaje, LlenaCuestaUnByteCadaCaracter) {
    for (const bool conClave : {false, true}) {
        SCOPED_TRACE(conClave ? "con clave" : "sin clave");
        std::vector<std::string> clave;
        if (conClave) clave = {"--clave-archivo", ruta("clave.txt")};
        const int64_t largo = kCapacidad - (conClave ? kSimbolosClave : 0);
        const std::string lleno = texto("lleno.txt", "", largo);
        auto orden = [&](std::vector<std::string> args) {
            args.insert(args.end(), clave.begin(), clave.end());
            return args;
        };
        const int64_t codificaCorto =
            pico(orden({"encode", ruta("base.bmp"), "-m", "hola", "-o", ruta("corto.bmp")}), 0);
        const int64_t codificaLleno =
            pico(orden({"encode", ruta("base.bmp"), "-f", lleno, "-o", ruta("lleno.bmp")}), 0);
        const int64_t decodificaCorto = pico(orden({"decode", ruta("corto.bmp")}), 0);
        const int64_t decodificaLleno = pico(orden({"decode", ruta("lleno.bmp")}), 0);
        EXPECT_LT(codificaLleno - codificaCorto, largo * 3 / 2) << codificaLleno / kMiB << " MiB";
        EXPECT_LT(decodificaLleno - decodificaCorto, largo * 3 / 2) << decodificaLleno / kMiB << " MiB";
    }
}

// A message refused as it is read: at its first character, or one character past
// what fits. Read whole and copied, the first took twelve bytes a character of the
// file, the second seven.
TEST_F(MemoriaDelMensaje, RechazadaAlLeerla) {
    const int64_t base = pico({"encode", ruta("base.bmp"), "-m", "hola", "-o", ruta("corto.bmp")}, 0);
    const std::string malPrimero = texto("mal.txt", "\x01", kCapacidad);
    const std::string unoDeMas = texto("largo.txt", "", kCapacidad + 1);
    EXPECT_LT(pico({"encode", ruta("base.bmp"), "-f", malPrimero, "-o", ruta("x.bmp")}, 1) - base, kMiB);
    EXPECT_LT(pico({"encode", ruta("base.bmp"), "-f", unoDeMas, "-o", ruta("x.bmp")}, 1) - base, kCapacidad * 3 / 2);
}

// A long strip of 1-pixel stripes has an edge at every pixel, where its plain twin has
// none: the grid finder keeps the edges it collects within a bound, so the strip costs
// about what the plain one does. Collected on every line, they took 32 bytes a pixel.
TEST(MemoriaDelBuscador, RayasComoSuGemelaLisa) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: the peak is not the program's";
#endif
    CarpetaTemporal dir;
    const std::string rayas = dir.archivo("rayas.png"), lisa = dir.archivo("lisa.png");
    const Salida hecho = ejecuta("/usr/bin/python3", {"-c",
                                                      "import sys\n"
                                                      "from PIL import Image\n"
                                                      "w, h = 400000, 67\n"
                                                      "fila = bytes([0, 255]) * (w // 2)\n"
                                                      "Image.frombytes('L', (w, h), fila * h).save(sys.argv[1])\n"
                                                      "Image.new('L', (w, h), 255).save(sys.argv[2])\n",
                                                      rayas, lisa});
    ASSERT_EQ(hecho.codigo, 0) << hecho.err;
    auto pico = [](const std::string& ruta) {
        EXPECT_EQ(cli({"decode", ruta}).codigo, 1);
        return int64_t{usoDelUltimo().ru_maxrss} * 1024;
    };
    const int64_t deLisa = pico(lisa), deRayas = pico(rayas);
    // The bound on edges (a million pixels a side, 32 bytes each) and the stripes' tiles.
    EXPECT_LT(deRayas - deLisa, 48 * kMiB) << deRayas / kMiB << " MiB against " << deLisa / kMiB << " MiB";
}

}  // namespace
