#include "bitmap/temporal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace teselas {

namespace {

std::atomic<bool> soloConNombre{false};

// The named temporary being written, for the signal handler: set only once the
// handlers are in place, so that a program without them never touches it.
volatile sig_atomic_t manejadores = 0;
volatile sig_atomic_t hayEnCurso = 0;
char enCurso[4096];

void anota(const std::string& ruta) {
    if (!manejadores || ruta.size() >= sizeof enCurso) return;
    hayEnCurso = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(enCurso, ruta.c_str(), ruta.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    hayEnCurso = 1;
}

void olvida() { hayEnCurso = 0; }

// Only async-signal-safe calls. The handler was reset to the default action as it
// ran (SA_RESETHAND): the signal raised again ends the process once it returns.
void alTerminar(int senal) {
    const int guardado = errno;
    if (hayEnCurso) unlink(enCurso);
    raise(senal);
    errno = guardado;
}

// A hidden name in `carpeta` not taken yet: a short fixed pattern, since the
// output's own name may already be near the length limit.
std::string nombreOculto(const std::string& carpeta) {
    static constexpr char kLetras[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 azar{std::random_device{}()};
    std::uniform_int_distribution<size_t> letra(0, sizeof kLetras - 2);
    std::string sufijo(6, 'x');
    for (char& c : sufijo) c = kLetras[letra(azar)];
    return carpeta + "/.teselas-" + sufijo;
}

// A name for an open unnamed file. Through /proc needs no privilege; a system
// without /proc mounted may still allow the descriptor itself (CAP_DAC_READ_SEARCH).
bool enlaza(int fd, const std::string& destino) {
    char propio[64];
    std::snprintf(propio, sizeof propio, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, propio, AT_FDCWD, destino.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    const int numero = errno;
    if (numero == ENOENT && access("/proc/self/fd", F_OK) != 0) {
        if (linkat(fd, "", AT_FDCWD, destino.c_str(), AT_EMPTY_PATH) == 0) return true;
    }
    errno = numero;
    return false;
}

// rename(), or without replacing anything: renameat2 where the file system has it,
// else a hard link (also atomic and refusing an existing name). Sets errno.
bool renombra(const std::string& desde, const std::string& hacia, bool reemplaza) {
    if (reemplaza) return std::rename(desde.c_str(), hacia.c_str()) == 0;
    int r = renameat2(AT_FDCWD, desde.c_str(), AT_FDCWD, hacia.c_str(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
        r = link(desde.c_str(), hacia.c_str());
        if (r == 0) unlink(desde.c_str());
    }
    return r == 0;
}

}  // namespace

SalidaTemporal::SalidaTemporal(const std::string& carpeta, mode_t modo, bool releida) : carpeta_(carpeta) {
    const int acceso = releida ? O_RDWR : O_WRONLY;
    if (!soloConNombre) {
        fd_ = open(carpeta_.c_str(), O_TMPFILE | acceso | O_CLOEXEC, modo);
        if (fd_ >= 0) {
            anonima_ = true;
            return;
        }
        // Only a file system without unnamed files goes on to a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return;
    }
    for (int intento = 0; intento < 100; ++intento) {
        nombre_ = nombreOculto(carpeta_);
        fd_ = open(nombre_.c_str(), acceso | O_CREAT | O_EXCL | O_CLOEXEC, modo);
        if (fd_ >= 0) {
            anota(nombre_);
            return;
        }
        if (errno != EEXIST) break;
    }
    nombre_.clear();
}

SalidaTemporal::~SalidaTemporal() {
    if (!nombrada_ && !nombre_.empty()) unlink(nombre_.c_str());
    if (!nombre_.empty()) olvida();
    if (fd_ >= 0) close(fd_);
}

bool SalidaTemporal::nombra(const std::string& destino, bool reemplaza) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    if (anonima_) {
        // A link never replaces: it is the whole step when nothing may be.
        if (!reemplaza) return nombrada_ = enlaza(fd_, destino);
        // Otherwise a hidden name first, then the rename over the destination.
        for (int intento = 0;; ++intento) {
            nombre_ = nombreOculto(carpeta_);
            if (enlaza(fd_, nombre_)) break;
            if (errno != EEXIST || intento == 100) {
                nombre_.clear();
                return false;
            }
        }
        anota(nombre_);
    }
    nombrada_ = renombra(nombre_, destino, reemplaza);
    if (!nombrada_) {
        const int numero = errno;
        unlink(nombre_.c_str());
        olvida();
        nombre_.clear();
        errno = numero;
        return false;
    }
    olvida();
    return true;
}

void borraTemporalesAlTerminar() {
    struct sigaction accion {};
    accion.sa_handler = alTerminar;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESETHAND;
    for (const int senal : {SIGTERM, SIGINT, SIGHUP}) {
        // An ignored signal (nohup, a background job) stays ignored.
        struct sigaction actual {};
        if (sigaction(senal, nullptr, &actual) == 0 && actual.sa_handler == SIG_IGN) continue;
        sigaction(senal, &accion, nullptr);
    }
    manejadores = 1;
}

void soloTemporalesConNombre(bool si) { soloConNombre = si; }

}  // namespace teselas
