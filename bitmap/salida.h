#pragma once
// The encoded output file: its name and its bytes.
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/error.h"
#include "bitmap/matriz.h"
#include "bitmap/nuevo.h"

namespace teselas {

// The output name for an input path: a name ending in a four-character extension
// such as ".bmp" gets ".tmp" in its place; any other name gets ".tmp" appended.
std::string nombreTemporal(const std::string& ruta);

// nombreTemporal, but never naming one of the files in `evitar` (the image being
// read, the image opened): then the first free "name-1.tmp", "name-2.tmp", ...
std::string nombreSalida(const std::string& ruta, const std::vector<std::string>& evitar);

// True when both paths name the same file (or would, once created).
bool mismoArchivo(const std::string& a, const std::string& b);

// The cause of a failed write, from errno.
CausaEscritura causaDeErrno(int numero);

// What a write gives: the error, and with NoSePuedeEscribir the system's cause; with
// NoSePuedeLeer (an unreadable source of copiaArchivoSeguro), why it could not be read.
struct ResultadoEscritura {
    ErrorBitmap error = ErrorBitmap::Ninguno;
    CausaEscritura causa = CausaEscritura::Ninguna;
    CausaLectura lectura = CausaLectura::Ninguna;

    ResultadoEscritura() = default;
    ResultadoEscritura(ErrorBitmap e, CausaEscritura c = CausaEscritura::Ninguna)  // NOLINT: a bare error converts
        : error(e), causa(c) {}
    bool operator==(ErrorBitmap e) const { return error == e; }
};

// "-" as an output path is standard output.
inline constexpr const char* kSalidaEstandar = "-";
// True for "-" and for a path that is the same file as the open standard output.
bool esSalidaEstandar(const std::string& ruta);

// A write beyond the file size limit then fails with EFBIG instead of killing the
// process; call once at start-up.
void ignoraLimiteDeTamano();

struct ImagenAbierta;

// Whether a file of `tamano` bytes holds the pixel area of `filas` rows of `columnas`
// bytes from `desplazamiento` on: only the padding after the last row may be missing.
// Encode refuses an input that fails it; decode and check report it as damage.
bool areaEnArchivo(int64_t desplazamiento, int64_t tamano, int64_t filas, int64_t columnas);

// Whether the open input can be the source of an output of `filas` rows of
// `columnas` bytes: a usable pixel data offset and every row's data in the file.
// Checked before a run starts and again by escribeMatrizBMP.
ErrorBitmap compruebaOrigen(ImagenAbierta& origen, int64_t filas, int64_t columnas);

// Writes a copy of the open input `origen` to `rutaSalida` with its `filas` pixel
// rows of `columnas` bytes replaced by the ones `produce` gives (padding 0,
// everything before the pixel data and after the last row unchanged). The rows come
// a stretch at a time, so a picture need not be held whole: `produce` is asked for
// rows primera .. primera + n - 1 (n at most filasPorTramo) in order and returns a
// matrix holding them in its first n rows, or no matrix and the error that abandons
// the output. The stretch before is still being written, on a second thread, while
// `produce` makes the next one: that one must go into another matrix (two used in
// turn will do), and `produce` must not touch the output file.
//
// A regular file (or a new name) is written beside the output as a temporary file
// (SalidaTemporal: unnamed where the file system allows), flushed to disk and given
// its name only when complete, so a failure leaves no half file behind; it takes the
// input's permission bits masked by the umask. A symbolic link is followed and its target replaced that way. A
// character device, FIFO or socket, and standard output ("-" or the same file), are
// written straight through, never replaced. `confirma`, when given, runs once
// everything is written and flushed, before the output takes its name; false
// abandons it (Rehusada) and leaves nothing behind.
using Confirmacion = std::function<bool()>;
struct Tramo {
    const MatrizPixeles* filas = nullptr;
    ErrorBitmap error = ErrorBitmap::Ninguno;
};
using ProduceTramo = std::function<Tramo(int64_t primera, int32_t n)>;
// Where an output goes: a path as above, or a file the caller already holds open (an
// unnamed temporary of its own), written straight through from its current offset
// and left open.
struct DestinoSalida {
    std::string ruta;
    int descriptor = -1;
    DestinoSalida(std::string r) : ruta(std::move(r)) {}  // NOLINT: a path converts
    DestinoSalida(const char* r) : ruta(r) {}             // NOLINT
    static DestinoSalida abierto(int fd) {
        DestinoSalida d{std::string()};
        d.descriptor = fd;
        return d;
    }
};
ResultadoEscritura escribeMatrizBMP(ImagenAbierta& origen, int32_t filas, int32_t columnas, int32_t filasPorTramo,
                                    const ProduceTramo& produce, const DestinoSalida& destino,
                                    const Confirmacion& confirma = {});

// Any output whose bytes `escribe` puts into the stream given (ErrorBitmap::Ninguno
// when all went), written to `destino` as escribeMatrizBMP writes its own, with the
// permission bits `modo` (the umask applies).
using EscritorSalida = std::function<ErrorBitmap(FILE*)>;
ResultadoEscritura escribeArchivo(const std::string& destino, mode_t modo, const EscritorSalida& escribe,
                                  const Confirmacion& confirma = {});

ResultadoEscritura copiaArchivoSeguro(const std::string& origen, const std::string& destino);

// Writes `matriz` (file row order, `ancho` pixels a row) as a new 1-bit BMP (see
// cabeceraBMPNuevo) to `destino` as escribeMatrizBMP writes, with the permission
// bits of the picture `origen`. With `reemplaza` false, anything already at
// `destino` is left alone: NoSePuedeEscribir with the cause Existe.
ResultadoEscritura escribeBMPNuevo(const MatrizPixeles& matriz, int32_t ancho, const std::string& origen,
                                   const std::string& destino, bool reemplaza, const Confirmacion& confirma = {});

}  // namespace teselas
