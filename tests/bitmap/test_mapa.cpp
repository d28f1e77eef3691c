// A file read where it lies: what it holds now is mapped, anything else is refused,
// and a file cut short under a mapped read fails that read instead of the process.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bitmap/entrada.h"
#include "bitmap/mapa.h"
#include "tests/support/carpeta_temporal.h"

namespace teselas {
namespace {

using prueba::CarpetaTemporal;

constexpr size_t kPagina = 4096;

std::string escribe(const CarpetaTemporal& dir, size_t bytes) {
    const std::string ruta = dir.archivo("datos.bin");
    std::vector<char> v(bytes);
    for (size_t i = 0; i < bytes; ++i) v[i] = static_cast<char>(i * 7 + 3);
    std::ofstream(ruta, std::ios::binary).write(v.data(), static_cast<std::streamsize>(v.size()));
    return ruta;
}

TEST(TramoMapeado, SoloLoQueElArchivoTieneAhora) {
    CarpetaTemporal dir;
    const std::string ruta = escribe(dir, 3 * kPagina);
    const ArchivoEntrada archivo = ArchivoEntrada::abre(ruta);
    // Any start, not only a page boundary: the bytes asked for, where they are.
    const TramoMapeado t = TramoMapeado::mapea(archivo, 62, kPagina);
    ASSERT_TRUE(t.valido());
    for (size_t i = 0; i < t.largo(); ++i) ASSERT_EQ(t.datos()[i], static_cast<uint8_t>((62 + i) * 7 + 3)) << i;

    struct Caso {
        int64_t desde;
        size_t largo;
    };
    for (const Caso c : {Caso{0, 3 * kPagina + 1}, Caso{-1, 10}, Caso{3 * kPagina, 1}, Caso{0, 0}})
        EXPECT_FALSE(TramoMapeado::mapea(archivo, c.desde, c.largo).valido()) << c.desde << " + " << c.largo;

    // Cut short since it was opened: the size now decides.
    ASSERT_EQ(truncate(ruta.c_str(), kPagina), 0);
    EXPECT_FALSE(TramoMapeado::mapea(archivo, 0, 2 * kPagina).valido());
    EXPECT_TRUE(TramoMapeado::mapea(archivo, 0, kPagina).valido());
}

TEST(TramoMapeado, UnaTuberiaNoSeMapea) {
    int extremos[2];
    ASSERT_EQ(pipe(extremos), 0);
    ASSERT_EQ(write(extremos[1], "BM1234", 6), 6);
    close(extremos[1]);
    const ArchivoEntrada archivo = ArchivoEntrada::deDescriptor(extremos[0]);
    EXPECT_FALSE(TramoMapeado::mapea(archivo, 0, 6).valido());
    close(extremos[0]);
}

struct Suma {
    const TramoMapeado* tramo;
    uint64_t total = 0;
    size_t leidos = 0;
};

void suma(void* p) {
    auto& s = *static_cast<Suma*>(p);
    for (size_t i = 0; i < s.tramo->largo(); ++i, ++s.leidos) s.total += s.tramo->datos()[i];
}

TEST(LeeMapeado, UnArchivoCortadoDebajoFallaLaLecturaNoElProceso) {
    CarpetaTemporal dir;
    const std::string ruta = escribe(dir, 4 * kPagina);
    const ArchivoEntrada archivo = ArchivoEntrada::abre(ruta);
    const TramoMapeado tramo = TramoMapeado::mapea(archivo, 100, 3 * kPagina);
    ASSERT_TRUE(tramo.valido());

    Suma entero{&tramo};
    ASSERT_TRUE(leeMapeado(tramo, suma, &entero));
    EXPECT_EQ(entero.leidos, 3 * kPagina);

    // Cut to two pages: the read stops at the first byte of the third.
    ASSERT_EQ(truncate(ruta.c_str(), 2 * kPagina), 0);
    Suma cortado{&tramo};
    EXPECT_FALSE(leeMapeado(tramo, suma, &cortado));
    EXPECT_EQ(cortado.leidos, 2 * kPagina - 100);
    // And the next read is guarded as well.
    Suma otra{&tramo};
    EXPECT_FALSE(leeMapeado(tramo, suma, &otra));
}

// The process ends as it would have: by the signal, or as a sanitizer that had the
// signal before ends it.
bool terminaPorElBus(int estado) {
    return (WIFSIGNALED(estado) && WTERMSIG(estado) == SIGBUS) || (WIFEXITED(estado) && WEXITSTATUS(estado) != 0);
}

// A SIGBUS that is not a guarded read of the stretch still ends the process.
TEST(LeeMapeadoMuerte, OtroSigbusTerminaElProceso) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CarpetaTemporal dir;
    const std::string ruta = escribe(dir, 2 * kPagina);
    EXPECT_EXIT(
        {
            const ArchivoEntrada archivo = ArchivoEntrada::abre(ruta);
            const TramoMapeado tramo = TramoMapeado::mapea(archivo, 0, kPagina);
            Suma s{&tramo};
            leeMapeado(tramo, suma, &s);  // the handler is in place from here on
            std::raise(SIGBUS);
        },
        terminaPorElBus, "");
    EXPECT_EXIT(
        {
            // Under a guarded read, a fault outside its stretch: another mapping's.
            const ArchivoEntrada archivo = ArchivoEntrada::abre(ruta);
            const TramoMapeado guardado = TramoMapeado::mapea(archivo, 0, kPagina);
            static TramoMapeado otro;
            otro = TramoMapeado::mapea(archivo, 0, 2 * kPagina);
            if (truncate(ruta.c_str(), kPagina) != 0) std::_Exit(0);  // a failed set-up fails the test
            leeMapeado(
                guardado,
                [](void*) {
                    volatile uint8_t x = otro.datos()[kPagina + 1];
                    (void)x;
                },
                nullptr);
            std::_Exit(0);
        },
        terminaPorElBus, "");
}

}  // namespace
}  // namespace teselas
