#include "bitmap/matriz.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace teselas {

bool cabeEnMemoria(int64_t ancho, int64_t alto) {
    if (ancho < 0 || alto < 0) return false;
    return static_cast<uint64_t>(alto) * static_cast<uint64_t>(columnasDeBytes(ancho)) <=
           kMaxBytesMatriz;
}

MatrizPixeles::MatrizPixeles(int32_t filas, int32_t columnas)
    : filas_(std::max(filas, 0)), columnas_(std::max(columnas, 0)) {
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
    const int64_t trozo = std::max<int64_t>(paso, 1 << 20) / paso * paso;
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(trozo, fin - inicio)));
    while (inicio < fin) {
        const size_t pedir = static_cast<size_t>(std::min<int64_t>(buffer.size(), fin - inicio));
        const size_t n = std::fread(buffer.data(), 1, pedir, f.get());
        if (std::ferror(f.get())) return ErrorLectura::NoSePuedeAbrir;
        copiaFilas(m, filas, columnas, desplazamiento, buffer.data(), inicio, static_cast<int64_t>(n));
        if (n < pedir) break;  // end of file: the rest stays 0
        inicio += static_cast<int64_t>(n);
    }
    return ErrorLectura::Ninguno;
}

}  // namespace teselas
