/*
 * Opens a run's input once and serves reads by position. A regular file is read with pread where
 * it lies, and its size, modification time and mode are kept so sinCambios and modo can use them
 * later. A pipe or device is drained at once into 1 MiB blocks, and later reads copy from memory.
 * Every failure while loading goes through falla, which sets estado_ and causa_ and drops the
 * blocks. lee returns -1 on a failed read. The object can only be moved, and only a descriptor
 * that abre opened is ever closed.
 */
#include "bitmap/entrada.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "bitmap/limites.h"

namespace teselas {

namespace {

// 1 << 20 = 1,048,576 bytes; blocks are added one at a time, so a stream's memory grows with what
// arrives.
constexpr size_t kBloque = size_t{1} << 20;

// One integer in nanoseconds lets sinCambios compare times exactly: 2 s and 5 ns give
// 2,000,000,005.
int64_t nanosegundos(const struct timespec& t) { return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

}  // namespace

CausaLectura causaLecturaDeErrno(int numero) {
    switch (numero) {
        case ENOENT:
        case ENOTDIR: return CausaLectura::NoExiste;
        case EISDIR: return CausaLectura::EsCarpeta;
        case EACCES:
        case EPERM: return CausaLectura::SinPermiso;
        default: return CausaLectura::ErrorLectura;
    }
}

ArchivoEntrada ArchivoEntrada::abre(const std::string& ruta) {
    ArchivoEntrada a;
    a.fd_ = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (a.fd_ < 0) {
        a.causa_ = causaLecturaDeErrno(errno);
        return a;
    }
    // Only abre sets propio_; a descriptor from deDescriptor stays open after this object goes.
    a.propio_ = true;
    a.estado_ = ErrorBitmap::Ninguno;
    a.cargaEnMemoria();
    return a;
}

ArchivoEntrada ArchivoEntrada::deDescriptor(int fd) {
    ArchivoEntrada a;
    if (fd < 0) {
        a.causa_ = CausaLectura::ErrorLectura;
        return a;
    }
    a.fd_ = fd;
    a.estado_ = ErrorBitmap::Ninguno;
    a.cargaEnMemoria();
    return a;
}

ArchivoEntrada::ArchivoEntrada(ArchivoEntrada&& otra) noexcept { *this = std::move(otra); }

// The source is left with fd -1, not owning and NoSePuedeAbrir, so its destructor closes nothing
// and it reads as closed.
ArchivoEntrada& ArchivoEntrada::operator=(ArchivoEntrada&& otra) noexcept {
    if (this != &otra) {
        cierra();
        estado_ = otra.estado_;
        causa_ = otra.causa_;
        fd_ = std::exchange(otra.fd_, -1);
        propio_ = std::exchange(otra.propio_, false);
        tamano_ = otra.tamano_;
        modificado_ = otra.modificado_;
        modo_ = otra.modo_;
        enMemoria_ = otra.enMemoria_;
        bloques_ = std::move(otra.bloques_);
        otra.estado_ = ErrorBitmap::NoSePuedeAbrir;
        otra.causa_ = CausaLectura::Ninguna;
    }
    return *this;
}

ArchivoEntrada::~ArchivoEntrada() { cierra(); }

void ArchivoEntrada::falla(ErrorBitmap estado, CausaLectura causa) {
    estado_ = estado;
    causa_ = causa;
    bloques_.clear();
}

void ArchivoEntrada::cierra() {
    if (propio_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    propio_ = false;
}

// A regular file is read where it lies, by position; anything else cannot seek,
// so it is read whole now, up to the memory cap. A stream whose first bytes are
// not "BM" cannot be a picture: reading stops there, the header check refuses
// what was read, and an endless stream (/dev/zero) is not held in memory.
void ArchivoEntrada::cargaEnMemoria() {
    struct stat info {};
    if (fstat(fd_, &info) != 0) return falla(ErrorBitmap::NoSePuedeLeer, causaLecturaDeErrno(errno));
    // Linux opens a folder for reading; only its reads fail.
    if (S_ISDIR(info.st_mode)) return falla(ErrorBitmap::NoSePuedeLeer, CausaLectura::EsCarpeta);
    if (S_ISREG(info.st_mode)) {
        // Nothing is read now; the recorded size and time are what sinCambios later compares
        // against.
        tamano_ = info.st_size;
        modificado_ = nanosegundos(info.st_mtim);
        modo_ = info.st_mode & 0777;
        return;
    }
    enMemoria_ = true;
    tamano_ = 0;
    for (;;) {
        // A new block is needed whenever the size reaches a multiple of kBloque, including 0 for
        // the first block.
        if (static_cast<size_t>(tamano_) % kBloque == 0) {
            // At the cap a one-byte probe decides. More data means DemasiadoGrande. End of stream
            // means the input ended exactly at the cap and is kept whole. The probed byte is
            // dropped.
            if (static_cast<uint64_t>(tamano_) >= kMaxBytesMatriz) {
                // One more byte would pass the cap.
                uint8_t uno;
                ssize_t n;
                do n = ::read(fd_, &uno, 1);
                while (n < 0 && errno == EINTR);
                if (n < 0) falla(ErrorBitmap::NoSePuedeLeer, causaLecturaDeErrno(errno));
                else if (n > 0) falla(ErrorBitmap::DemasiadoGrande, CausaLectura::Ninguna);
                return;
            }
            bloques_.emplace_back(new uint8_t[kBloque]);
        }
        const size_t dentro = static_cast<size_t>(tamano_) % kBloque;
        const ssize_t n = ::read(fd_, bloques_.back().get() + dentro, kBloque - dentro);
        // An interrupted read moved no bytes, so it is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return falla(ErrorBitmap::NoSePuedeLeer, causaLecturaDeErrno(errno));
        if (n == 0) return;
        // The signature is checked once, on the read that brings the size to 2 or more. For
        // example, two one-byte reads check only after the second. The early stop leaves the state
        // as Ninguno, and the header check refuses the bytes.
        const bool firmaPorVer = tamano_ < 2;
        tamano_ += n;
        if (firmaPorVer && tamano_ >= 2 && std::memcmp(bloques_.front().get(), "BM", 2) != 0) return;
    }
}

int64_t ArchivoEntrada::lee(int64_t posicion, void* destino, size_t n) {
    if (!abierta() || posicion < 0) return -1;
    auto* d = static_cast<uint8_t*>(destino);
    if (enMemoria_) {
        // Past the end is 0 bytes, not an error.
        if (posicion >= tamano_) return 0;
        const size_t total = static_cast<size_t>(std::min<int64_t>(n, tamano_ - posicion));
        size_t hecho = 0;
        while (hecho < total) {
            const size_t p = static_cast<size_t>(posicion) + hecho;
            // A copy never crosses a block's end. With posicion = kBloque - 10 and n = 30, 10
            // bytes come from block 0 and then 20 from block 1.
            const size_t trozo = std::min(total - hecho, kBloque - p % kBloque);
            std::memcpy(d + hecho, bloques_[p / kBloque].get() + p % kBloque, trozo);
            hecho += trozo;
        }
        return static_cast<int64_t>(total);
    }
    size_t hecho = 0;
    // Short reads continue from where they stopped; r == 0 is the end of the file, so fewer than n
    // bytes come back only there.
    while (hecho < n) {
        const ssize_t r = ::pread(fd_, d + hecho, n - hecho, static_cast<off_t>(posicion + hecho));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            // Only causa_ changes; estado_ stays Ninguno, so later reads are still tried.
            causa_ = causaLecturaDeErrno(errno);
            return -1;
        }
        if (r == 0) break;
        hecho += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(hecho);
}

bool ArchivoEntrada::sinCambios() const {
    if (!abierta()) return false;
    // A stream's bytes are already in memory and cannot change under the run.
    if (enMemoria_) return true;
    struct stat info {};
    if (fstat(fd_, &info) != 0) return false;
    return info.st_size == tamano_ && nanosegundos(info.st_mtim) == modificado_;
}

}  // namespace teselas
