#pragma once
// Shared by the fuzz targets and the seed generator: an in-memory file the engine
// opens by path like any other, the byte-by-byte reading rule to compare the fast
// reader with, and the tests' BMP writer over a pixel matrix.
#include <sys/mman.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bitmap/cabecera.h"
#include "bitmap/matriz.h"
#include "tests/support/bmp_prueba.h"

namespace teselas::fuzz {

// Stops the run with the reason; libFuzzer keeps the input that did it.
[[noreturn]] inline void falla(const char* que, const char* archivo, int linea) {
    std::fprintf(stderr, "%s:%d: no se cumple: %s\n", archivo, linea, que);
    std::abort();
}
#define EXIGE(c)                                                  \
    do {                                                          \
        if (!(c)) ::teselas::fuzz::falla(#c, __FILE__, __LINE__); \
    } while (0)

class ArchivoEnMemoria {
public:
    ArchivoEnMemoria() {
        fd_ = memfd_create("teselas-fuzz", 0);
        EXIGE(fd_ >= 0);
        ruta_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ArchivoEnMemoria(const ArchivoEnMemoria&) = delete;
    ArchivoEnMemoria& operator=(const ArchivoEnMemoria&) = delete;
    ~ArchivoEnMemoria() { close(fd_); }

    // Replaces the content; returns the path to open it by.
    const std::string& con(const uint8_t* datos, size_t n) {
        EXIGE(ftruncate(fd_, 0) == 0);
        size_t hecho = 0;
        while (hecho < n) {
            const ssize_t w = pwrite(fd_, datos + hecho, n - hecho, static_cast<off_t>(hecho));
            EXIGE(w > 0);
            hecho += static_cast<size_t>(w);
        }
        return ruta_;
    }

private:
    int fd_ = -1;
    std::string ruta_;
};

// Byte c of stored row r is at offset + r * stride + c; a byte the file does not
// hold reads as 0.
inline MatrizPixeles matrizDeReferencia(const uint8_t* d, size_t n, int32_t filas, int32_t columnas) {
    MatrizPixeles m(filas, columnas);
    const int64_t desplazamiento = analizaCabecera(d, n).desplazamiento;
    const int64_t paso = bytesPorFilaAlmacenada(columnas);
    for (int32_t r = 0; r < filas; ++r)
        for (int32_t c = 0; c < columnas; ++c) {
            const int64_t p = desplazamiento + r * paso + c;
            m(r, c) = (p >= 0 && p < static_cast<int64_t>(n)) ? d[p] : 0;
        }
    return m;
}

// A 1-bit BMP (40-byte information header, two palette entries, `hueco` bytes
// before the pixels, `cola` after them) whose stored rows are the matrix rows,
// padding and tail bytes `relleno`.
inline std::vector<uint8_t> construyeBMP(const MatrizPixeles& m, int32_t ancho, int32_t alto, uint32_t hueco = 0,
                                         uint8_t relleno = 0, uint32_t cola = 0) {
    prueba::OpcionesBMP o;
    o.ancho = ancho;
    o.alto = alto;
    o.hueco = hueco;
    o.cola = cola;
    o.valorRelleno = relleno;
    return prueba::construyeBMPDeBytes(o, [&](int32_t c, int32_t r) { return m(r, c); });
}

}  // namespace teselas::fuzz
