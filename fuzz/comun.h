#pragma once
// Shared by the fuzz targets and the seed generator: an in-memory file the engine
// opens by path like any other, the byte-by-byte reading rule to compare the fast
// reader with, and a small 1-bit BMP builder.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bitmap/matriz.h"

namespace teselas::fuzz {

// Stops the run with the reason; libFuzzer keeps the input that did it.
[[noreturn]] inline void falla(const char* que, const char* archivo, int linea) {
    std::fprintf(stderr, "%s:%d: no se cumple: %s\n", archivo, linea, que);
    std::abort();
}
#define EXIGE(c) \
    do { \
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
inline MatrizPixeles matrizDeReferencia(const uint8_t* d, size_t n, int32_t filas,
                                        int32_t columnas) {
    MatrizPixeles m(filas, columnas);
    const int64_t desplazamiento = desplazamientoPixeles(d, n);
    const int64_t paso = bytesPorFilaAlmacenada(columnas);
    for (int32_t r = 0; r < filas; ++r)
        for (int32_t c = 0; c < columnas; ++c) {
            const int64_t p = desplazamiento + r * paso + c;
            m(r, c) = (p >= 0 && p < static_cast<int64_t>(n)) ? d[p] : 0;
        }
    return m;
}

inline void pon32(std::vector<uint8_t>& b, size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[pos + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 1-bit BMP (40-byte information header, two palette entries, `hueco` bytes
// before the pixels) whose stored rows are the matrix rows, padding `relleno`.
inline std::vector<uint8_t> construyeBMP(const MatrizPixeles& m, int32_t ancho, int32_t alto,
                                         uint32_t hueco = 0, uint8_t relleno = 0) {
    const uint32_t paso = static_cast<uint32_t>(bytesPorFilaAlmacenada(m.columnas()));
    const uint32_t desplazamiento = 62 + hueco;
    std::vector<uint8_t> b(desplazamiento + static_cast<size_t>(paso) * m.filas(), relleno);
    for (uint32_t i = 0; i < desplazamiento; ++i) b[i] = 0;
    b[0] = 'B';
    b[1] = 'M';
    pon32(b, 2, static_cast<uint32_t>(b.size()));
    pon32(b, 10, desplazamiento);
    pon32(b, 14, 40);
    pon32(b, 18, static_cast<uint32_t>(ancho));
    pon32(b, 22, static_cast<uint32_t>(alto));
    b[26] = 1;
    b[28] = 1;
    pon32(b, 34, paso * static_cast<uint32_t>(m.filas()));
    pon32(b, 46, 2);
    for (int i = 0; i < 3; ++i) b[58 + i] = 0xFF;  // entry 0 black, entry 1 white
    for (int32_t r = 0; r < m.filas(); ++r)
        for (int32_t c = 0; c < m.columnas(); ++c) b[desplazamiento + r * paso + c] = m(r, c);
    return b;
}

}  // namespace teselas::fuzz
