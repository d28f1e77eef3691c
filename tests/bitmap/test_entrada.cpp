// The input of a run, opened once: read by position from a regular file, read whole
// from a pipe or a FIFO, and never taken for shorter than it is when a read fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bitmap/cabecera.h"
#include "bitmap/entrada.h"
#include "bitmap/imagen.h"
#include "bitmap/matriz.h"
#include "bitmap/salida.h"
#include "tests/support/por_ruta.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"

namespace teselas {
namespace {

using prueba::CarpetaTemporal;

// Writes `bytes` into the descriptor from another thread, then closes it: a pipe
// holds only 64 KiB, so the reader must be reading meanwhile.
class Escritor {
public:
    Escritor(int fd, std::vector<uint8_t> bytes)
        : hilo_([fd, bytes = std::move(bytes)] {
              size_t hecho = 0;
              while (hecho < bytes.size()) {
                  const ssize_t n = ::write(fd, bytes.data() + hecho, bytes.size() - hecho);
                  if (n <= 0) break;
                  hecho += static_cast<size_t>(n);
              }
              ::close(fd);
          }) {}
    ~Escritor() { hilo_.join(); }

private:
    std::thread hilo_;
};

// A pipe carrying `bytes`, read whole. Its read end is left in `lectura` for the
// caller to close: deDescriptor does not take it over.
ArchivoEntrada deTuberia(const std::vector<uint8_t>& bytes, int& lectura) {
    int tubo[2];
    if (pipe(tubo) != 0) return ArchivoEntrada::deDescriptor(lectura = -1);
    Escritor escritor(tubo[1], bytes);
    return ArchivoEntrada::deDescriptor(lectura = tubo[0]);
}

MatrizPixeles leeDe(ImagenAbierta& imagen, int32_t ancho, int32_t alto) {
    EXPECT_EQ(imagen.cabecera.ancho, ancho);
    EXPECT_EQ(imagen.cabecera.alto, alto);
    MatrizLeida leida = leeMatrizImagen(imagen);
    EXPECT_EQ(leida.error, ErrorBitmap::Ninguno);
    return std::move(leida.matriz);
}

// 300 x 500 with a gap and a long tail: more than a pipe's buffer holds, and more
// than one of the blocks a pipe is kept in.
std::vector<uint8_t> imagenDePrueba() {
    return prueba::construyeBMPAleatorio({.ancho = 300, .alto = 500, .hueco = 7, .cola = 1100000}, 12);
}

TEST(ArchivoEntrada, UnaTuberiaSeLeeComoElArchivo) {
    CarpetaTemporal carpeta;
    const std::vector<uint8_t> bytes = imagenDePrueba();
    const std::string ruta = carpeta.archivo("foto.bmp");
    prueba::escribeArchivo(ruta, bytes);
    ImagenAbierta archivo = ImagenAbierta::abre(ruta);
    const MatrizPixeles esperada = leeDe(archivo, 300, 500);

    int lectura = -1;
    ImagenAbierta tuberia = ImagenAbierta::de(deTuberia(bytes, lectura));
    ASSERT_TRUE(tuberia.archivo.abierta());
    EXPECT_EQ(tuberia.archivo.tamano(), static_cast<int64_t>(bytes.size()));
    const CabeceraBMP cabecera = tuberia.cabecera;
    EXPECT_EQ(cabecera.estado, ErrorBitmap::Ninguno);
    EXPECT_EQ(cabecera.ancho, 300);
    EXPECT_EQ(cabecera.alto, 500);
    EXPECT_EQ(leeDe(tuberia, 300, 500), esperada);
    EXPECT_TRUE(tuberia.archivo.sinCambios());

    // The output made from the pipe is the one made from the file.
    ASSERT_EQ(prueba::escribeMatrizBMP(esperada, tuberia, carpeta.archivo("de-tuberia.tmp")), ErrorBitmap::Ninguno);
    ASSERT_EQ(prueba::escribeMatrizBMP(esperada, archivo, carpeta.archivo("de-archivo.tmp")), ErrorBitmap::Ninguno);
    EXPECT_EQ(prueba::leeArchivo(carpeta.archivo("de-tuberia.tmp")),
              prueba::leeArchivo(carpeta.archivo("de-archivo.tmp")));
    ::close(lectura);  // deDescriptor leaves the caller's descriptor open
}

// An output takes a regular input's permission bits (a private picture stays
// private); from a pipe, which has none of its own, a new file's usual ones.
TEST(ArchivoEntrada, PermisosDeLaSalida) {
    CarpetaTemporal carpeta;
    const std::vector<uint8_t> bytes = imagenDePrueba();
    const std::string ruta = carpeta.archivo("foto.bmp");
    prueba::escribeArchivo(ruta, bytes);
    ASSERT_EQ(chmod(ruta.c_str(), 0600), 0);
    ImagenAbierta archivo = ImagenAbierta::abre(ruta);
    const MatrizPixeles matriz = leeDe(archivo, 300, 500);
    int lectura = -1;
    ImagenAbierta tuberia = ImagenAbierta::de(deTuberia(bytes, lectura));
    const mode_t anterior = umask(022);
    const ErrorBitmap deArchivo = prueba::escribeMatrizBMP(matriz, archivo, carpeta.archivo("de-archivo.tmp")).error;
    const ErrorBitmap deTuberia = prueba::escribeMatrizBMP(matriz, tuberia, carpeta.archivo("de-tuberia.tmp")).error;
    umask(anterior);
    ::close(lectura);
    ASSERT_EQ(deArchivo, ErrorBitmap::Ninguno);
    ASSERT_EQ(deTuberia, ErrorBitmap::Ninguno);
    struct stat info {};
    ASSERT_EQ(stat(carpeta.archivo("de-archivo.tmp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(carpeta.archivo("de-tuberia.tmp").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(ArchivoEntrada, UnFifoSeAbrePorSuNombre) {
    CarpetaTemporal carpeta;
    const std::vector<uint8_t> bytes = imagenDePrueba();
    const std::string fifo = carpeta.archivo("tubo.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread abre([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd >= 0) Escritor(fd, bytes);
    });
    ArchivoEntrada entrada = ArchivoEntrada::abre(fifo);
    abre.join();
    ASSERT_TRUE(entrada.abierta());
    EXPECT_EQ(entrada.tamano(), static_cast<int64_t>(bytes.size()));
    std::vector<uint8_t> todo(bytes.size() + 10);
    EXPECT_EQ(entrada.lee(0, todo.data(), todo.size()), static_cast<int64_t>(bytes.size()));
    todo.resize(bytes.size());
    EXPECT_EQ(todo, bytes);
    // Any position, in any order, as with a file.
    uint8_t trozo[5];
    ASSERT_EQ(entrada.lee(1048570, trozo, 5), 5);
    EXPECT_TRUE(std::equal(trozo, trozo + 5, bytes.begin() + 1048570));
    EXPECT_EQ(entrada.lee(static_cast<int64_t>(bytes.size()), trozo, 5), 0);
}

TEST(ArchivoEntrada, LoQueNoSeAbreONoSeLeeEsUnError) {
    CarpetaTemporal carpeta;
    std::filesystem::create_directory(carpeta.archivo("carpeta.bmp"));
    teselas::prueba::escribeArchivo(carpeta.archivo("archivo"), {'B', 'M'});
    const struct {
        const char* nombre;
        std::string ruta;
        ErrorBitmap estado;
        CausaLectura causa;
    } casos[] = {
        {"inexistente", carpeta.archivo("no-existe.bmp"), ErrorBitmap::NoSePuedeAbrir, CausaLectura::NoExiste},
        {"vacia", "", ErrorBitmap::NoSePuedeAbrir, CausaLectura::NoExiste},
        {"a traves de un archivo", carpeta.archivo("archivo/a.bmp"), ErrorBitmap::NoSePuedeAbrir,
         CausaLectura::NoExiste},
        {"carpeta", carpeta.archivo("carpeta.bmp"), ErrorBitmap::NoSePuedeLeer, CausaLectura::EsCarpeta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ImagenAbierta imagen = ImagenAbierta::abre(c.ruta);
        EXPECT_EQ(imagen.archivo.estado(), c.estado);
        EXPECT_EQ(imagen.archivo.causa(), c.causa);
        uint8_t b;
        EXPECT_EQ(imagen.archivo.lee(0, &b, 1), -1);
        EXPECT_EQ(imagen.cabecera.estado, ErrorBitmap::NoSePuedeLeer);
        MatrizPixeles m(8, 1);
        EXPECT_NE(leeMatrizBMP(m, 7, 0, imagen), ErrorBitmap::Ninguno);
        EXPECT_NE(leeMatrizImagen(imagen).error, ErrorBitmap::Ninguno);
    }
    // A descriptor that is not open.
    EXPECT_FALSE(ArchivoEntrada::deDescriptor(-1).abierta());
    // An open file has no cause to tell.
    EXPECT_EQ(ArchivoEntrada::abre(carpeta.archivo("archivo")).causa(), CausaLectura::Ninguna);
}

// The four causes a user is told, whatever the system's own wording.
TEST(ArchivoEntrada, CausaDeCadaErrorDelSistema) {
    const struct {
        int numero;
        CausaLectura causa;
    } casos[] = {
        {ENOENT, CausaLectura::NoExiste},      {ENOTDIR, CausaLectura::NoExiste},
        {EISDIR, CausaLectura::EsCarpeta},     {EACCES, CausaLectura::SinPermiso},
        {EPERM, CausaLectura::SinPermiso},     {EIO, CausaLectura::ErrorLectura},
        {ELOOP, CausaLectura::ErrorLectura},   {ENAMETOOLONG, CausaLectura::ErrorLectura},
    };
    for (const auto& c : casos) EXPECT_EQ(teselas::causaLecturaDeErrno(c.numero), c.causa) << c.numero;
}

// The file shrinks after it was opened (its size measured), before its rows are
// read: a matrix kept from an earlier run must not keep that run's bytes where
// the file no longer has any.
TEST(ArchivoEntrada, UnArchivoQueEncogeNoDejaBytesDeLaMatrizAnterior) {
    // 40 x 6: 5 data bytes and 3 of padding a row, from byte 62.
    const struct {
        const char* nombre;
        size_t queda;
    } cortes[] = {
        {"sin_pixeles", 62},         {"en_la_primera_fila", 64},   {"fila_entera", 62 + 8},
        {"sin_el_relleno", 62 + 13}, {"en_la_cuarta_fila", 62 + 27}, {"dentro_de_la_cabecera", 12},
    };
    const std::vector<uint8_t> bytes = prueba::construyeBMPAleatorio({.ancho = 40, .alto = 6}, 4);
    for (const auto& c : cortes) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal carpeta;
        const std::string ruta = carpeta.archivo("foto.bmp");
        prueba::escribeArchivo(ruta, bytes);
        ImagenAbierta entrada = ImagenAbierta::abre(ruta);
        std::filesystem::resize_file(ruta, c.queda);
        EXPECT_FALSE(entrada.archivo.sinCambios());

        MatrizPixeles reusada(6, 5);
        for (int32_t r = 0; r < 6; ++r)
            for (int32_t k = 0; k < 5; ++k) reusada(r, k) = 0xEE;
        ASSERT_EQ(leeMatrizBMP(reusada, 5, 4, entrada), ErrorBitmap::Ninguno);
        MatrizPixeles nueva(6, 5);
        ASSERT_EQ(leeMatrizBMP(nueva, 5, 4, entrada), ErrorBitmap::Ninguno);
        EXPECT_EQ(reusada, nueva);
    }
}

}  // namespace
}  // namespace teselas
