#pragma once
// The input image of a run, opened once: the header, the pixel rows and the bytes
// copied into the output all come from this one open file, so a file renamed over
// the path or rewritten meanwhile cannot mix two images in one output.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/error.h"

namespace teselas {

// The cause of a failed open or read, from errno.
CausaLectura causaLecturaDeErrno(int numero);

class ArchivoEntrada {
public:
    // Opens `ruta` for reading.
    static ArchivoEntrada abre(const std::string& ruta);
    // Uses a descriptor the caller already opened (standard input, say); it is not closed.
    static ArchivoEntrada deDescriptor(int fd);

    ArchivoEntrada(ArchivoEntrada&&) noexcept;
    ArchivoEntrada& operator=(ArchivoEntrada&&) noexcept;
    ~ArchivoEntrada();

    // Ninguno once open; NoSePuedeAbrir (missing, no permission), NoSePuedeLeer (a
    // failed read, a folder) or DemasiadoGrande (a pipe carrying more than the cap).
    ErrorBitmap estado() const { return estado_; }
    // Why the file could not be opened or its last read failed; Ninguna otherwise.
    CausaLectura causa() const { return causa_; }
    bool abierta() const { return estado_ == ErrorBitmap::Ninguno; }
    int64_t tamano() const { return tamano_; }
    // A pipe or a device, read into memory: its bytes so far are gone from it. A
    // regular file is read by position and keeps its offset.
    bool esFlujo() const { return enMemoria_; }
    int descriptor() const { return fd_; }
    // Permission bits an output made from this input takes: a regular file's own,
    // a new file's usual 0666 for a pipe or a device (the umask applies to both).
    mode_t modo() const { return modo_; }

    // Reads up to n bytes at `posicion`; fewer only at the end of the file. -1 when
    // the read fails (its cause kept in causa()): a failure is never taken for the
    // end of the file.
    int64_t lee(int64_t posicion, void* destino, size_t n);

    // False when the file's size or modification time differ from those it had when
    // it was opened: it was rewritten in place during the run.
    bool sinCambios() const;

private:
    ArchivoEntrada() = default;
    void cierra();
    void cargaEnMemoria();
    void falla(ErrorBitmap estado, CausaLectura causa);

    ErrorBitmap estado_ = ErrorBitmap::NoSePuedeAbrir;
    CausaLectura causa_ = CausaLectura::Ninguna;
    int fd_ = -1;
    bool propio_ = false;
    int64_t tamano_ = 0;
    int64_t modificado_ = 0;  // ns
    mode_t modo_ = 0666;
    // Whatever is not a regular file (a pipe, a FIFO) is read whole, in blocks.
    bool enMemoria_ = false;
    std::vector<std::unique_ptr<uint8_t[]>> bloques_;
};

}  // namespace teselas
