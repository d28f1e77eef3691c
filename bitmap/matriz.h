#pragma once
// MatrizPixeles: an image's pixel bytes in file row order, row padding not stored.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/error.h"
#include "bitmap/limites.h"

namespace teselas {

class MatrizPixeles {
public:
    MatrizPixeles() = default;
    MatrizPixeles(int32_t filas, int32_t columnas);  // all bytes 0
    // Contents left unspecified, for a matrix that leeMatrizBMP fills completely next.
    struct SinIniciar {};
    MatrizPixeles(int32_t filas, int32_t columnas, SinIniciar);
    MatrizPixeles(const MatrizPixeles& otra);
    MatrizPixeles& operator=(const MatrizPixeles& otra);
    MatrizPixeles(MatrizPixeles&&) noexcept = default;
    MatrizPixeles& operator=(MatrizPixeles&&) noexcept = default;

    int32_t filas() const { return filas_; }
    int32_t columnas() const { return columnas_; }  // byte columns

    uint8_t& operator()(int32_t fila, int32_t columna) {
        tocada();
        return datos_[static_cast<size_t>(fila) * columnas_ + columna];
    }
    uint8_t operator()(int32_t fila, int32_t columna) const {
        return datos_[static_cast<size_t>(fila) * columnas_ + columna];
    }
    // Bounds-checked access; throws std::out_of_range.
    uint8_t& en(int32_t fila, int32_t columna);

    uint8_t* fila(int32_t f) {
        tocada();
        return datos_.get() + static_cast<size_t>(f) * columnas_;
    }
    const uint8_t* fila(int32_t f) const { return datos_.get() + static_cast<size_t>(f) * columnas_; }
    bool operator==(const MatrizPixeles& otra) const;

    // True while every byte is still the 0 it was created with (no write access has
    // been handed out): a reader need not clear what the file does not fill.
    bool sinTocar() const { return sinTocar_; }

    // Rows from here on are known to be zeros that were never written: a reader of
    // tiles may take them as zeros without touching their pages (reading an
    // untouched page costs a page of memory on some systems). filas() when nothing
    // is known; any write access forgets it.
    int32_t cerosDesde() const { return cerosDesde_; }
    void marcaCerosDesde(int32_t fila) { cerosDesde_ = fila < 0 ? 0 : fila > filas_ ? filas_ : fila; }

private:
    // Large matrices are mapped straight from the system (zero pages, in huge pages
    // where it allows them: a few page faults instead of thousands); small ones come
    // from calloc.
    struct Libera {
        Libera() noexcept : mapeados(0) {}
        explicit Libera(size_t bytes) noexcept : mapeados(bytes) {}
        size_t mapeados;  // bytes mapped, 0 for calloc
        void operator()(uint8_t* p) const;
    };
    size_t bytes() const { return static_cast<size_t>(filas_) * columnas_; }
    void tocada() {
        sinTocar_ = false;
        cerosDesde_ = filas_;
    }

    int32_t filas_ = 0;
    int32_t columnas_ = 0;
    // Zero pages from the system, untouched until used: an image that the file does
    // not fill costs no time to clear.
    std::unique_ptr<uint8_t[], Libera> datos_;
    bool sinTocar_ = true;
    int32_t cerosDesde_ = 0;  // set to filas_ by the constructors
};

// Byte columns of a row: ceil(width / 8).
int64_t columnasDeBytes(int64_t ancho);
// Bytes a stored row occupies: the byte columns rounded up to a multiple of 4.
int64_t bytesPorFilaAlmacenada(int64_t columnas);

struct ImagenAbierta;

// Fills rows 0..ultimaFila and byte columns 0..ultimaColumna from the pixel data
// offset of the picture's header record on. Bytes the file does not hold (short file,
// offset outside it) read as 0, whatever the matrix held before. The matrix must
// already have at least that shape.
ErrorBitmap leeMatrizBMP(MatrizPixeles& matriz, int32_t ultimaFila, int32_t ultimaColumna, ImagenAbierta& imagen);

// Fills rows 0..filas-1 and byte columns 0..columnas-1 of `m` with the image rows
// primeraFila .. primeraFila + filas - 1, read as leeMatrizBMP reads them: a band
// of a picture too large to hold, read in turn into the same small matrix.
ErrorBitmap leeFilasBMP(MatrizPixeles& m, int64_t primeraFila, int32_t filas, int32_t columnas, ImagenAbierta& imagen);

// Bands of `columnas` byte columns in a stretch of about `bytes` (a megabyte unless
// said), at least one and at most `bandas`: what encode and decode read, walk and
// write at a time, so that a stretch is still in the cache when it is walked.
int32_t bandasPorTramo(int64_t columnas, int32_t bandas, int64_t bytes = int64_t{1} << 20);

struct MatrizLeida {
    MatrizPixeles matriz;
    ErrorBitmap error = ErrorBitmap::Ninguno;
};

// The whole reading of an image's matrix, of the size its header record gives: the
// memory cap checked before anything is reserved, the matrix reserved (running out
// of memory is DemasiadoGrande, not a crash) and filled by leeMatrizBMP. Pages the
// file does not fill stay untouched.
MatrizLeida leeMatrizImagen(ImagenAbierta& imagen);

// Same, over bytes already in memory.
void leeMatrizDeMemoria(MatrizPixeles& matriz, int32_t ultimaFila, int32_t ultimaColumna, const uint8_t* datos,
                        size_t tamano);

}  // namespace teselas
