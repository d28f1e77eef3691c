#include "bitmap/matriz.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

#include "bitmap/imagen.h"
#include "bitmap/memoria.h"

namespace teselas {

bool cabeEnMemoria(int64_t ancho, int64_t alto) {
    if (ancho < 0 || alto < 0) return false;
    return static_cast<uint64_t>(alto) * static_cast<uint64_t>(columnasDeBytes(ancho)) <= kMaxBytesMatriz;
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
    if (soltar) liberaGrande(soltar, bytesSoltar);
}

MatrizPixeles::MatrizPixeles(int32_t filas, int32_t columnas) : MatrizPixeles(filas, columnas, SinIniciar{}) {
    if (!sinTocar_) {
        std::memset(datos_.get(), 0, bytes());
        sinTocar_ = true;
    }
}

MatrizPixeles::MatrizPixeles(int32_t filas, int32_t columnas, SinIniciar)
    : filas_(std::max(filas, 0)), columnas_(std::max(columnas, 0)), cerosDesde_(filas_) {
    if (bytes() >= kMinimoGrande) {
        const size_t mapeados = tamanoGrande(bytes());
        if (void* p = tomaGuardado(mapeados)) {
            // Whatever the last matrix left there: not known to be zero.
            datos_ = std::unique_ptr<uint8_t[], Libera>(static_cast<uint8_t*>(p), Libera{mapeados});
            sinTocar_ = false;
            return;
        }
        datos_ = std::unique_ptr<uint8_t[], Libera>(static_cast<uint8_t*>(reservaGrande(mapeados)), Libera{mapeados});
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

int32_t bandasPorTramo(int64_t columnas, int32_t bandas, int64_t bytes) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(bytes / (8 * std::max<int64_t>(columnas, 1)), 1, std::max(bandas, 1)));
}

namespace {

// Copies the stored rows out of a window [inicio, inicio + n) of the file, whose
// bytes are in `datos`; rows or parts of rows outside the window stay as they are
// (the caller zeroed them).
void copiaFilas(MatrizPixeles& m, int32_t filas, int32_t columnas, int64_t desplazamiento, const uint8_t* datos,
                int64_t inicio, int64_t n) {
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

void leeMatrizDeMemoria(MatrizPixeles& m, int32_t ultimaFila, int32_t ultimaColumna, const uint8_t* datos,
                        size_t tamano) {
    const int32_t filas = ultimaFila + 1, columnas = ultimaColumna + 1;
    if (filas <= 0 || columnas <= 0) return;
    limpia(m, filas, columnas);
    copiaFilas(m, filas, columnas, analizaCabecera(datos, tamano).desplazamiento, datos, 0,
               static_cast<int64_t>(tamano));
}

namespace {

// Fills `filas` rows of `m` from the file, row 0 being the one stored at
// `desplazamiento` (which may lie outside the file: what is not there reads as 0).
ErrorBitmap leeFilasDesde(MatrizPixeles& m, int32_t filas, int32_t columnas, int64_t desplazamiento,
                          ArchivoEntrada& entrada) {
    const bool yaEnCeros = m.sinTocar();
    const int64_t paso = bytesPorFilaAlmacenada(columnas);

    // Read the whole pixel area in chunks of whole rows, in order, in a small reused
    // buffer (a fresh large one costs page faults). Reading stops at the file's end
    // as it is now, not as its size was when opened.
    const int64_t desde = std::max<int64_t>(desplazamiento, 0);
    const int64_t fin = desplazamiento + paso * filas;
    int64_t leidoHasta = desde;
    if (desde < fin && paso == columnas && m.columnas() == columnas && desplazamiento >= 0) {
        // Rows without padding are the file's bytes as they are: read straight into the
        // matrix, in large blocks.
        uint8_t* destino = m.fila(0);
        constexpr int64_t kBloque = int64_t{1} << 20;
        while (leidoHasta < fin) {
            const auto pedir = static_cast<size_t>(std::min(kBloque, fin - leidoHasta));
            const int64_t n = entrada.lee(leidoHasta, destino + (leidoHasta - desplazamiento), pedir);
            if (n < 0) return ErrorBitmap::NoSePuedeLeer;
            leidoHasta += n;
            if (static_cast<size_t>(n) < pedir) break;
        }
    } else if (desde < fin) {
        const int64_t trozo = std::max<int64_t>(paso, 64 * 1024) / paso * paso;
        const size_t capacidad = static_cast<size_t>(std::min(trozo, fin - desde));
        const std::unique_ptr<uint8_t[]> buffer(new uint8_t[capacidad]);
        while (leidoHasta < fin) {
            const size_t pedir = static_cast<size_t>(std::min<int64_t>(capacidad, fin - leidoHasta));
            const int64_t n = entrada.lee(leidoHasta, buffer.get(), pedir);
            if (n < 0) return ErrorBitmap::NoSePuedeLeer;
            copiaFilas(m, filas, columnas, desplazamiento, buffer.get(), leidoHasta, n);
            leidoHasta += n;
            if (static_cast<size_t>(n) < pedir) break;
        }
    }
    if (yaEnCeros) {
        // Rows that start at or after the last byte read were never written.
        const int64_t sinEscribir = leidoHasta <= desplazamiento ? 0 : (leidoHasta - desplazamiento + paso - 1) / paso;
        m.marcaCerosDesde(static_cast<int32_t>(std::min<int64_t>(sinEscribir, m.filas())));
        return ErrorBitmap::Ninguno;
    }

    // A reused matrix: clear every byte that was not read, from what was actually
    // read (the file may have shrunk since it was opened).
    auto limpiaFila = [&](int64_t r) {
        const int64_t inicioFila = desplazamiento + r * paso;
        const int64_t a = std::clamp<int64_t>(desde - inicioFila, 0, columnas);
        const int64_t b = std::clamp<int64_t>(leidoHasta - inicioFila, 0, columnas);
        uint8_t* fila = m.fila(static_cast<int32_t>(r));
        ponACero(fila, static_cast<size_t>(a));
        const int64_t z = std::max(a, b);
        ponACero(fila + z, static_cast<size_t>(columnas - z));
    };
    int64_t r = 0;
    for (; r < filas && desplazamiento + r * paso < desde; ++r) limpiaFila(r);
    const int64_t resto = leidoHasta - desplazamiento - columnas;  // rows before this are whole
    for (r = std::max<int64_t>(r, resto < 0 ? 0 : resto / paso + 1); r < filas; ++r) limpiaFila(r);
    return ErrorBitmap::Ninguno;
}

}  // namespace

ErrorBitmap leeMatrizBMP(MatrizPixeles& m, int32_t ultimaFila, int32_t ultimaColumna, ImagenAbierta& imagen) {
    return leeFilasBMP(m, 0, ultimaFila + 1, ultimaColumna + 1, imagen);
}

ErrorBitmap leeFilasBMP(MatrizPixeles& m, int64_t primeraFila, int32_t filas, int32_t columnas, ImagenAbierta& imagen) {
    if (filas > m.filas() || columnas > m.columnas()) return ErrorBitmap::DemasiadoGrande;
    if (!imagen.archivo.abierta()) return ErrorBitmap::NoSePuedeAbrir;
    if (imagen.cabecera.estado == ErrorBitmap::NoSePuedeLeer) return ErrorBitmap::NoSePuedeLeer;
    if (filas <= 0 || columnas <= 0) return ErrorBitmap::Ninguno;
    return leeFilasDesde(m, filas, columnas,
                         imagen.cabecera.desplazamiento + primeraFila * bytesPorFilaAlmacenada(columnas),
                         imagen.archivo);
}

MatrizLeida leeMatrizImagen(ImagenAbierta& imagen) {
    MatrizLeida r;
    const int32_t ancho = imagen.cabecera.ancho, alto = imagen.cabecera.alto;
    if (ancho < 0 || alto < 0 || !cabeEnMemoria(ancho, alto)) {
        r.error = ErrorBitmap::DemasiadoGrande;
        return r;
    }
    try {
        const auto columnas = static_cast<int32_t>(columnasDeBytes(ancho));
        r.matriz = MatrizPixeles(alto, columnas, MatrizPixeles::SinIniciar{});
        r.error = leeMatrizBMP(r.matriz, alto - 1, columnas - 1, imagen);
    } catch (const std::bad_alloc&) {
        r.matriz = MatrizPixeles();
        r.error = ErrorBitmap::DemasiadoGrande;
    }
    return r;
}

}  // namespace teselas
