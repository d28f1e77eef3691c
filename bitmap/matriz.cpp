#include "bitmap/matriz.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <stdexcept>

namespace teselas {

bool cabeEnMemoria(int64_t ancho, int64_t alto) {
    if (ancho < 0 || alto < 0) return false;
    return static_cast<uint64_t>(alto) * static_cast<uint64_t>(columnasDeBytes(ancho)) <=
           kMaxBytesMatriz;
}

namespace {

// The last large matrix freed, kept for the next one of the same size: each walk
// builds one, and fresh pages cost a fault each (very slow on some virtual machines).
// Only matrices up to 64 MiB are kept, so no large amount stays held.
constexpr size_t kMaxGuardado = size_t{64} << 20;
std::mutex guardadoCerrojo;
void* guardado = nullptr;
size_t bytesGuardados = 0;

void* tomaGuardado(size_t bytes) {
    std::lock_guard<std::mutex> cerrojo(guardadoCerrojo);
    if (!guardado || bytesGuardados != bytes) return nullptr;
    void* p = guardado;
    guardado = nullptr;
    return p;
}

}  // namespace

void MatrizPixeles::Libera::operator()(uint8_t* p) const {
    if (!mapeados) {
        std::free(p);
        return;
    }
    void* soltar = p;
    size_t bytesSoltar = mapeados;
    if (mapeados <= kMaxGuardado) {
        // Keep this one; let the one kept before go.
        std::lock_guard<std::mutex> cerrojo(guardadoCerrojo);
        std::swap(soltar, guardado);
        std::swap(bytesSoltar, bytesGuardados);
    }
    if (soltar) munmap(soltar, bytesSoltar);
}

MatrizPixeles::MatrizPixeles(int32_t filas, int32_t columnas)
    : MatrizPixeles(filas, columnas, SinIniciar{}) {
    if (!sinTocar_) {
        std::memset(datos_.get(), 0, bytes());
        sinTocar_ = true;
    }
}

MatrizPixeles::MatrizPixeles(int32_t filas, int32_t columnas, SinIniciar)
    : filas_(std::max(filas, 0)), columnas_(std::max(columnas, 0)) {
    constexpr size_t kPaginaGrande = size_t{2} << 20;
    if (bytes() >= kPaginaGrande) {
        const size_t mapeados = (bytes() + kPaginaGrande - 1) / kPaginaGrande * kPaginaGrande;
        if (void* p = tomaGuardado(mapeados)) {
            // Whatever the last matrix left there: not known to be zero.
            datos_ = std::unique_ptr<uint8_t[], Libera>(static_cast<uint8_t*>(p), Libera{mapeados});
            sinTocar_ = false;
            return;
        }
        void* p = mmap(nullptr, mapeados, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(p, mapeados, MADV_HUGEPAGE);
#endif
        datos_ = std::unique_ptr<uint8_t[], Libera>(static_cast<uint8_t*>(p), Libera{mapeados});
        return;
    }
    datos_.reset(static_cast<uint8_t*>(std::calloc(std::max<size_t>(bytes(), 1), 1)));
    if (!datos_) throw std::bad_alloc();
}

MatrizPixeles::MatrizPixeles(const MatrizPixeles& otra) : MatrizPixeles(otra.filas_, otra.columnas_) {
    if (bytes()) std::memcpy(datos_.get(), otra.datos_.get(), bytes());
    sinTocar_ = otra.sinTocar_;
}

MatrizPixeles& MatrizPixeles::operator=(const MatrizPixeles& otra) {
    if (this != &otra) *this = MatrizPixeles(otra);
    return *this;
}

bool MatrizPixeles::operator==(const MatrizPixeles& otra) const {
    return filas_ == otra.filas_ && columnas_ == otra.columnas_ &&
           (bytes() == 0 || std::memcmp(datos_.get(), otra.datos_.get(), bytes()) == 0);
}

uint8_t& MatrizPixeles::en(int32_t fila, int32_t columna) {
    sinTocar_ = false;
    if (fila < 0 || fila >= filas_ || columna < 0 || columna >= columnas_)
        throw std::out_of_range("MatrizPixeles: índice fuera de la matriz");
    return (*this)(fila, columna);
}

int64_t columnasDeBytes(int64_t ancho) { return ancho / 8 + (ancho % 8 != 0 ? 1 : 0); }

int64_t bytesPorFilaAlmacenada(int64_t columnas) { return (columnas + 3) / 4 * 4; }

int32_t desplazamientoPixeles(const uint8_t* d, size_t n) {
    if (n < 14) return 0;
    const uint32_t v = d[10] | (d[11] << 8) | (d[12] << 16) | (static_cast<uint32_t>(d[13]) << 24);
    return static_cast<int32_t>(v);
}

namespace {

// Copies the stored rows out of a window [inicio, inicio + n) of the file, whose
// bytes are in `datos`; rows or parts of rows outside the window stay as they are
// (the caller zeroed them).
void copiaFilas(MatrizPixeles& m, int32_t filas, int32_t columnas, int64_t desplazamiento,
                const uint8_t* datos, int64_t inicio, int64_t n) {
    const int64_t paso = bytesPorFilaAlmacenada(columnas);
    // Only the rows that can meet the window.
    auto piso = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const int64_t r0 = std::max<int64_t>(0, piso(inicio - desplazamiento, paso));
    const int64_t r1 = std::min<int64_t>(filas, piso(inicio + n - desplazamiento, paso) + 1);
    for (int64_t r = r0; r < r1; ++r) {
        const int64_t desde = desplazamiento + r * paso;  // file position of the row
        const int64_t a = std::max(desde, inicio);
        const int64_t b = std::min(desde + columnas, inicio + n);
        if (a < b) std::memcpy(m.fila(static_cast<int32_t>(r)) + (a - desde), datos + (a - inicio), b - a);
    }
}

// Writes zeros only where something else is: reading the untouched pages of a fresh
// matrix allocates nothing, writing them would.
void ponACero(uint8_t* p, size_t n) {
    size_t i = 0;
    while (i < n && p[i] == 0) ++i;
    if (i < n) std::memset(p + i, 0, n - i);
}

void limpia(MatrizPixeles& m, int32_t filas, int32_t columnas) {
    for (int32_t r = 0; r < filas; ++r) ponACero(m.fila(r), columnas);
}

}  // namespace

void leeMatrizDeMemoria(MatrizPixeles& m, int32_t ultimaFila, int32_t ultimaColumna,
                        const uint8_t* datos, size_t tamano) {
    const int32_t filas = ultimaFila + 1, columnas = ultimaColumna + 1;
    if (filas <= 0 || columnas <= 0) return;
    limpia(m, filas, columnas);
    copiaFilas(m, filas, columnas, desplazamientoPixeles(datos, tamano), datos, 0,
               static_cast<int64_t>(tamano));
}

ErrorLectura leeMatrizBMP(MatrizPixeles& m, int32_t ultimaFila, int32_t ultimaColumna,
                          const std::string& rutaEntrada) {
    const int32_t filas = ultimaFila + 1, columnas = ultimaColumna + 1;
    if (filas > m.filas() || columnas > m.columnas()) return ErrorLectura::DemasiadoGrande;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(rutaEntrada.c_str(), "rb"), &std::fclose);
    if (!f) return ErrorLectura::NoSePuedeAbrir;
    uint8_t cabecera[14] = {};
    const size_t leidos = std::fread(cabecera, 1, sizeof cabecera, f.get());
    if (std::ferror(f.get())) return ErrorLectura::NoSePuedeAbrir;
    if (filas <= 0 || columnas <= 0) return ErrorLectura::Ninguno;
    const bool yaEnCeros = m.sinTocar();
    const int64_t desplazamiento = desplazamientoPixeles(cabecera, leidos);
    // Zero only the rows the file cannot fill completely; the rest is overwritten.
    std::fseek(f.get(), 0, SEEK_END);
    const int64_t tamano = std::ftell(f.get());
    {
        const int64_t paso = bytesPorFilaAlmacenada(columnas);
        int64_t completas = 0;
        if (desplazamiento >= 0 && tamano >= desplazamiento + columnas)
            completas = std::min<int64_t>(filas, (tamano - desplazamiento - columnas) / paso + 1);
        if (!yaEnCeros)
            for (int64_t r = completas; r < filas; ++r) ponACero(m.fila(static_cast<int32_t>(r)), columnas);
    }

    // Read the whole pixel area in chunks of whole rows: the file is read once,
    // in order, whatever its size; what it does not hold stays 0.
    const int64_t paso = bytesPorFilaAlmacenada(columnas);
    int64_t inicio = std::max<int64_t>(desplazamiento, 0);
    const int64_t fin = desplazamiento + paso * filas;
    if (inicio >= fin) return ErrorLectura::Ninguno;
    if (std::fseek(f.get(), static_cast<long>(inicio), SEEK_SET) != 0) return ErrorLectura::Ninguno;
    // Whole rows at a time, in a small reused buffer (a fresh large one costs page faults).
    const int64_t trozo = std::max<int64_t>(paso, 64 * 1024) / paso * paso;
    const size_t capacidad = static_cast<size_t>(std::min(trozo, fin - inicio));
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacidad]);
    while (inicio < fin) {
        const size_t pedir = static_cast<size_t>(std::min<int64_t>(capacidad, fin - inicio));
        const size_t n = std::fread(buffer.get(), 1, pedir, f.get());
        if (std::ferror(f.get())) return ErrorLectura::NoSePuedeAbrir;
        copiaFilas(m, filas, columnas, desplazamiento, buffer.get(), inicio, static_cast<int64_t>(n));
        if (n < pedir) break;  // end of file: the rest stays 0
        inicio += static_cast<int64_t>(n);
    }
    return ErrorLectura::Ninguno;
}

}  // namespace teselas
