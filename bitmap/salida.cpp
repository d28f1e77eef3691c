#include "bitmap/salida.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "bitmap/enParalelo.h"
#include "bitmap/imagen.h"
#include "bitmap/temporal.h"

namespace teselas {
namespace fs = std::filesystem;

namespace {

// Number of UTF-8 characters (lead bytes) in [a, b).
size_t caracteres(const std::string& s, size_t a, size_t b) {
    size_t n = 0;
    for (size_t i = a; i < b; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

using Archivo = std::unique_ptr<FILE, int (*)(FILE*)>;

// Copies n bytes (or up to the end of `origen` when n < 0) from the current position.
ErrorBitmap copiaBytes(FILE* origen, FILE* destino, int64_t n) {
    // Small and left uninitialised: a fresh megabyte per call costs page faults.
    constexpr size_t kTrozo = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kTrozo]);
    while (n != 0) {
        const size_t pedir = n < 0 ? kTrozo : static_cast<size_t>(std::min<int64_t>(n, kTrozo));
        const size_t leidos = std::fread(buffer.get(), 1, pedir, origen);
        if (std::ferror(origen)) return ErrorBitmap::NoSePuedeLeer;
        if (leidos && std::fwrite(buffer.get(), 1, leidos, destino) != leidos) return ErrorBitmap::NoSePuedeEscribir;
        if (n > 0) n -= static_cast<int64_t>(leidos);
        if (leidos < pedir) break;
    }
    return ErrorBitmap::Ninguno;
}

// Copies bytes [desde, desde + n) of the open input; fewer only when it ends first.
ErrorBitmap copiaDeEntrada(ArchivoEntrada& origen, int64_t desde, int64_t n, FILE* destino) {
    constexpr size_t kTrozo = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kTrozo]);
    while (n > 0) {
        const size_t pedir = static_cast<size_t>(std::min<int64_t>(n, kTrozo));
        const int64_t leidos = origen.lee(desde, buffer.get(), pedir);
        if (leidos < 0) return ErrorBitmap::NoSePuedeLeer;
        if (leidos && std::fwrite(buffer.get(), 1, static_cast<size_t>(leidos), destino) != static_cast<size_t>(leidos))
            return ErrorBitmap::NoSePuedeEscribir;
        if (static_cast<size_t>(leidos) < pedir) break;
        desde += leidos;
        n -= leidos;
    }
    return ErrorBitmap::Ninguno;
}

// Writes n bytes from memory past stdio's buffer (flushed first), in large blocks.
// The writeback of each block starts at once, so the flush to disk at the end has
// little left to wait for. False with errno set on a failure.
bool escribeBloques(FILE* f, const uint8_t* p, size_t n) {
    if (std::fflush(f) != 0) return false;
    const int fd = fileno(f);
    constexpr size_t kBloque = size_t{1} << 20;
    while (n > 0) {
        const ssize_t escritos = write(fd, p, std::min(n, kBloque));
        if (escritos < 0 && errno == EINTR) continue;
        if (escritos <= 0) {
            if (escritos == 0) errno = ENOSPC;
            return false;
        }
        p += escritos;
        n -= static_cast<size_t>(escritos);
        // Not a regular file (a pipe, a terminal): nothing to start, and no harm.
        const int guardado = errno;
        sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        errno = guardado;
    }
    return true;
}

// A regular file that can be opened for reading, or nothing with errno set (EISDIR
// for a folder, EINVAL for any other kind of file).
Archivo abreOrigen(const std::string& ruta, mode_t* modo) {
    Archivo f(std::fopen(ruta.c_str(), "rb"), &std::fclose);
    struct stat info {};
    if (f && fstat(fileno(f.get()), &info) != 0) {
        const int numero = errno;
        f.reset();
        errno = numero;
    } else if (f && !S_ISREG(info.st_mode)) {
        f.reset();
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    if (f && modo) *modo = info.st_mode & 0777;
    return f;
}

using Escritor = EscritorSalida;

// Outcome of one attempt; the cause is kept only for write failures.
ResultadoEscritura falloDeSistema(int numero) { return {ErrorBitmap::NoSePuedeEscribir, causaDeErrno(numero)}; }

// Runs `escribe` on an open descriptor (taken over) with a 64 KiB buffer, flushing
// to disk when `sincroniza`.
ResultadoEscritura escribeEnDescriptor(int fd, bool sincroniza, const Escritor& escribe) {
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        const int numero = errno;
        close(fd);
        return falloDeSistema(numero);
    }
    constexpr size_t kBuffer = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kBuffer]);
    std::setvbuf(f, buffer.get(), _IOFBF, kBuffer);
    ResultadoEscritura r{escribe(f), CausaEscritura::Ninguna};
    if (r.error == ErrorBitmap::NoSePuedeEscribir) r.causa = causaDeErrno(errno);
    if (std::fflush(f) != 0 && r.error == ErrorBitmap::Ninguno) r = falloDeSistema(errno);
    if (sincroniza && r.error == ErrorBitmap::Ninguno && fsync(fileno(f)) != 0) r = falloDeSistema(errno);
    if (std::fclose(f) != 0 && r.error == ErrorBitmap::Ninguno) r = falloDeSistema(errno);
    return r;
}

// Writes `destino` through a temporary file in the same folder (see SalidaTemporal),
// flushed to disk and given its name only once everything was written, then the
// folder flushed too; on any failure the temporary goes and `destino` is as it was.
// With `reemplaza` false a file that took the name meanwhile is kept (Existe).
ResultadoEscritura reemplazaArchivo(const std::string& destino, mode_t modo, const Escritor& escribe,
                                    const Confirmacion& confirma, bool reemplaza) {
    fs::path carpeta = fs::path(destino).parent_path();
    if (carpeta.empty()) carpeta = ".";
    SalidaTemporal temporal(carpeta.string(), modo);
    if (!temporal.abierta()) return falloDeSistema(errno);
    // The writer closes its own copy; the temporary keeps the descriptor it names.
    const int copia = fcntl(temporal.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (copia < 0) return falloDeSistema(errno);
    ResultadoEscritura r = escribeEnDescriptor(copia, true, escribe);
    if (r.error == ErrorBitmap::Ninguno && confirma && !confirma())
        r = {ErrorBitmap::NoSePuedeEscribir, CausaEscritura::Rehusada};
    if (r.error == ErrorBitmap::Ninguno && !temporal.nombra(destino, reemplaza)) r = falloDeSistema(errno);
    if (r.error != ErrorBitmap::Ninguno) return r;
    // The name is given; a folder that cannot be flushed leaves nothing to undo.
    const int dir = open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return r;
}

// A stream socket's path: connected to, then written like a FIFO.
int conectaSocket(const std::string& ruta) {
    sockaddr_un direccion{};
    direccion.sun_family = AF_UNIX;
    if (ruta.size() >= sizeof direccion.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(direccion.sun_path, ruta.c_str(), ruta.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&direccion), sizeof direccion) != 0) {
        const int numero = errno;
        close(fd);
        errno = numero;
        return -1;
    }
    return fd;
}

// Follows symbolic links to the path they end at (which may not exist yet). A link
// stays a link: its target is what gets written.
bool sigueEnlaces(std::string& ruta) {
    for (int saltos = 0; saltos < 40; ++saltos) {
        struct stat info {};
        if (lstat(ruta.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        std::error_code ec;
        const fs::path destino = fs::read_symlink(ruta, ec);
        if (ec) return false;
        ruta = destino.is_absolute() ? destino.string() : (fs::path(ruta).parent_path() / destino).string();
    }
    errno = ELOOP;
    return false;
}

bool mismoQueSalidaEstandar(const struct stat& info) {
    struct stat salida {};
    return fstat(STDOUT_FILENO, &salida) == 0 && salida.st_dev == info.st_dev && salida.st_ino == info.st_ino;
}

// Straight through an open descriptor: nothing to undo afterwards.
ResultadoEscritura escribeDirecto(int fd, const Escritor& escribe, const Confirmacion& confirma) {
    if (fd < 0) return falloDeSistema(errno);
    ResultadoEscritura r = escribeEnDescriptor(fd, false, escribe);
    if (r.error == ErrorBitmap::Ninguno && confirma && !confirma())
        r = {ErrorBitmap::NoSePuedeEscribir, CausaEscritura::Rehusada};
    return r;
}

// Sends the output where `destino` says: see escribeMatrizBMP.
// With `reemplaza` false, a name where anything stands (a dangling link too) is
// refused (Existe) and a free one is created, never replaced.
ResultadoEscritura escribeSalida(const std::string& destino, mode_t modo, const Escritor& escribe,
                                 const Confirmacion& confirma, bool reemplaza = true) {
    if (destino.empty()) return {ErrorBitmap::NoSePuedeEscribir, CausaEscritura::NoExisteCarpeta};
    if (destino == kSalidaEstandar) return escribeDirecto(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0), escribe, confirma);
    if (!reemplaza) {
        struct stat algo {};
        if (lstat(destino.c_str(), &algo) == 0) return falloDeSistema(EEXIST);
        if (errno != ENOENT) return falloDeSistema(errno);
        return reemplazaArchivo(destino, modo, escribe, confirma, false);
    }
    // stat follows every link, the kernel's own ones of /proc/self/fd too.
    struct stat info {};
    if (stat(destino.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return falloDeSistema(EISDIR);
        if (mismoQueSalidaEstandar(info))
            return escribeDirecto(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0), escribe, confirma);
        if (S_ISSOCK(info.st_mode)) return escribeDirecto(conectaSocket(destino), escribe, confirma);
        if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))
            return escribeDirecto(open(destino.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC), escribe, confirma);
        if (!S_ISREG(info.st_mode)) return {ErrorBitmap::NoSePuedeEscribir, CausaEscritura::NoEsArchivo};
    } else if (errno != ENOENT) {
        return falloDeSistema(errno);
    }
    // A regular file, or a name still free (perhaps behind a dangling link): the
    // file the links end at is replaced, the links stay.
    std::string ruta = destino;
    if (!sigueEnlaces(ruta)) return falloDeSistema(errno);
    return reemplazaArchivo(ruta, modo, escribe, confirma, true);
}

// The cause goes only with the failure it explains.
ResultadoEscritura informa(ResultadoEscritura r) {
    if (r.error != ErrorBitmap::NoSePuedeEscribir) r.causa = CausaEscritura::Ninguna;
    return r;
}

}  // namespace

std::string nombreTemporal(const std::string& ruta) {
    const size_t barra = ruta.find_last_of('/');
    const size_t inicioNombre = barra == std::string::npos ? 0 : barra + 1;
    const size_t punto = ruta.find_last_of('.');
    if (punto != std::string::npos && punto >= inicioNombre && caracteres(ruta, punto + 1, ruta.size()) == 3)
        return ruta.substr(0, punto) + ".tmp";
    return ruta + ".tmp";
}

bool mismoArchivo(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec) return true;
    const fs::path ca = fs::weakly_canonical(a, ec);
    if (ec) return a == b;
    const fs::path cb = fs::weakly_canonical(b, ec);
    if (ec) return a == b;
    return ca == cb;
}

std::string nombreSalida(const std::string& ruta, const std::vector<std::string>& evitar) {
    const std::string base = nombreTemporal(ruta);
    auto choca = [&](const std::string& candidato) {
        return std::any_of(evitar.begin(), evitar.end(),
                           [&](const std::string& e) { return mismoArchivo(candidato, e); });
    };
    if (!choca(base)) return base;
    const std::string tronco = base.substr(0, base.size() - 4);  // without ".tmp"
    for (int i = 1;; ++i) {
        const std::string candidato = tronco + "-" + std::to_string(i) + ".tmp";
        std::error_code ec;
        if (!choca(candidato) && !fs::exists(candidato, ec)) return candidato;
    }
}

namespace {

// Rows written over the header bytes read (0-28) would change the signature, offset,
// size or depth the output is read back with: it would not hold the message it
// claims to.
constexpr auto kFinCamposLeidos = static_cast<int64_t>(kBytesCabecera);

}  // namespace

// The padding after the last row may be missing; its data may not: an output must
// never be larger than its input by more than that padding.
bool areaEnArchivo(int64_t desplazamiento, int64_t tamano, int64_t filas, int64_t columnas) {
    return filas <= 0 || desplazamiento + bytesPorFilaAlmacenada(columnas) * (filas - 1) + columnas <= tamano;
}

ErrorBitmap compruebaOrigen(ImagenAbierta& origen, int64_t filas, int64_t columnas) {
    if (!origen.archivo.abierta() || origen.cabecera.estado == ErrorBitmap::NoSePuedeLeer)
        return ErrorBitmap::NoSePuedeLeer;
    const int64_t desplazamiento = origen.cabecera.desplazamiento;
    const int64_t tamano = origen.archivo.tamano();
    if (desplazamiento < kFinCamposLeidos || desplazamiento > tamano) return ErrorBitmap::DesplazamientoInvalido;
    if (!areaEnArchivo(desplazamiento, tamano, filas, columnas)) return ErrorBitmap::AreaIncompleta;
    return ErrorBitmap::Ninguno;
}

ResultadoEscritura escribeMatrizBMP(ImagenAbierta& imagen, int32_t filas, int32_t columnas, int32_t filasPorTramo,
                                    const ProduceTramo& produce, const DestinoSalida& destino,
                                    const Confirmacion& confirma) {
    ArchivoEntrada& origen = imagen.archivo;
    if (origen.abierta() && !origen.sinCambios()) return {ErrorBitmap::OrigenCambiado};
    if (auto e = compruebaOrigen(imagen, filas, columnas); e != ErrorBitmap::Ninguno) return {e};
    const int64_t tamano = origen.tamano();
    const int64_t desplazamiento = imagen.cabecera.desplazamiento;
    const int64_t relleno = bytesPorFilaAlmacenada(columnas) - columnas;
    const int64_t finPixeles = desplazamiento + bytesPorFilaAlmacenada(columnas) * filas;
    filasPorTramo = std::max(filasPorTramo, 1);

    const Escritor escribe = [&](FILE* f) {
        // Headers and palette as they are.
        if (auto e = copiaDeEntrada(origen, 0, desplazamiento, f); e != ErrorBitmap::Ninguno) return e;
        // The rows, padding zeroed; rows without padding straight from the matrix.
        auto escribeTramo = [&](const MatrizPixeles* tramo, int32_t n) {
            static const uint8_t ceros[4] = {0, 0, 0, 0};
            if (relleno == 0 && tramo->columnas() == columnas)
                return escribeBloques(f, tramo->fila(0), static_cast<size_t>(columnas) * static_cast<size_t>(n))
                           ? ErrorBitmap::Ninguno
                           : ErrorBitmap::NoSePuedeEscribir;
            for (int32_t r = 0; r < n; ++r) {
                if (std::fwrite(tramo->fila(r), 1, columnas, f) != static_cast<size_t>(columnas) ||
                    (relleno && std::fwrite(ceros, 1, relleno, f) != static_cast<size_t>(relleno)))
                    return ErrorBitmap::NoSePuedeEscribir;
            }
            return ErrorBitmap::Ninguno;
        };
        // Each stretch is written on a second thread while the next one is produced;
        // nothing else touches `f` until that thread has finished.
        ErrorBitmap fallo = ErrorBitmap::Ninguno;
        int numero = 0;
        {
            TrabajoEnParalelo escritor(filas > filasPorTramo);
            for (int64_t primera = 0; primera < filas && fallo == ErrorBitmap::Ninguno; primera += filasPorTramo) {
                const auto n = static_cast<int32_t>(std::min<int64_t>(filasPorTramo, filas - primera));
                const Tramo producido = produce(primera, n);
                escritor.espera();
                if (fallo != ErrorBitmap::Ninguno) break;
                if (!producido.filas) return producido.error;
                escritor.encarga([&fallo, &numero, &escribeTramo, tramo = producido.filas, n] {
                    fallo = escribeTramo(tramo, n);
                    numero = errno;
                });
            }
            escritor.espera();
        }
        if (fallo != ErrorBitmap::Ninguno) {
            // The cause is read from errno by the caller.
            errno = numero;
            return fallo;
        }
        // Whatever followed the last row.
        if (finPixeles < tamano)
            if (auto e = copiaDeEntrada(origen, finPixeles, tamano - finPixeles, f); e != ErrorBitmap::Ninguno)
                return e;
        // Checked last, before the rename: a rewrite at any moment of the run is seen.
        return origen.sinCambios() ? ErrorBitmap::Ninguno : ErrorBitmap::OrigenCambiado;
    };
    if (destino.descriptor >= 0)
        return informa(escribeDirecto(fcntl(destino.descriptor, F_DUPFD_CLOEXEC, 0), escribe, confirma));
    return informa(escribeSalida(destino.ruta, origen.modo(), escribe, confirma));
}

ResultadoEscritura escribeArchivo(const std::string& destino, mode_t modo, const EscritorSalida& escribe,
                                  const Confirmacion& confirma) {
    return informa(escribeSalida(destino, modo, escribe, confirma));
}

ResultadoEscritura copiaArchivoSeguro(const std::string& origenRuta, const std::string& destino) {
    mode_t modo = 0;
    Archivo origen = abreOrigen(origenRuta, &modo);
    if (!origen) {
        ResultadoEscritura r{ErrorBitmap::NoSePuedeLeer, causaDeErrno(errno)};
        r.lectura = causaLecturaDeErrno(errno);
        return r;
    }
    if (mismoArchivo(origenRuta, destino)) return ErrorBitmap::Ninguno;
    return informa(escribeSalida(destino, modo, [&](FILE* f) { return copiaBytes(origen.get(), f, -1); }, {}));
}

ResultadoEscritura escribeBMPNuevo(const MatrizPixeles& matriz, int32_t ancho, const std::string& origen,
                                   const std::string& destino, bool reemplaza, const Confirmacion& confirma) {
    // The picture's permission bits, as for encode's outputs; the umask applies.
    struct stat info {};
    const mode_t modo = stat(origen.c_str(), &info) == 0 ? info.st_mode & 0777 : 0666;
    const auto cabecera = cabeceraBMPNuevo(ancho, matriz.filas());
    const int32_t columnas = matriz.columnas();
    const int64_t relleno = bytesPorFilaAlmacenada(columnas) - columnas;
    return informa(escribeSalida(
        destino, modo,
        [&](FILE* f) {
            static const uint8_t ceros[4] = {0, 0, 0, 0};
            if (std::fwrite(cabecera.data(), 1, cabecera.size(), f) != cabecera.size())
                return ErrorBitmap::NoSePuedeEscribir;
            for (int32_t r = 0; r < matriz.filas(); ++r)
                if (std::fwrite(matriz.fila(r), 1, columnas, f) != static_cast<size_t>(columnas) ||
                    (relleno && std::fwrite(ceros, 1, relleno, f) != static_cast<size_t>(relleno)))
                    return ErrorBitmap::NoSePuedeEscribir;
            return ErrorBitmap::Ninguno;
        },
        confirma, reemplaza));
}

CausaEscritura causaDeErrno(int numero) {
    switch (numero) {
        case ENOENT:
        case ENOTDIR: return CausaEscritura::NoExisteCarpeta;
        case EISDIR: return CausaEscritura::EsCarpeta;
        case EACCES:
        case EPERM: return CausaEscritura::SinPermiso;
        case ENOSPC:
        case EDQUOT: return CausaEscritura::DiscoLleno;
        case EFBIG: return CausaEscritura::DemasiadoGrande;
        case ENAMETOOLONG: return CausaEscritura::NombreLargo;
        case EROFS: return CausaEscritura::SoloLectura;
        case EEXIST: return CausaEscritura::Existe;
        default: return CausaEscritura::Otra;
    }
}

bool esSalidaEstandar(const std::string& ruta) {
    if (ruta == kSalidaEstandar) return true;
    struct stat info {};
    return !ruta.empty() && stat(ruta.c_str(), &info) == 0 && mismoQueSalidaEstandar(info);
}

void ignoraLimiteDeTamano() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace teselas
