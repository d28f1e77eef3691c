#include "cli/pideClave.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "bitmap/entrada.h"
#include "cli/comun.h"
#include "cli/textos.h"

namespace teselas::cli {

namespace {

constexpr size_t kLongitudMaxima = 4096;  // bytes of a passphrase, line break excluded

// Reads the first line (up to LF or CR LF, not kept) from `fd` into sodium memory,
// in blocks, and stops as soon as the line is known to pass the limit: an endless
// or huge file is refused after a few kilobytes. On a terminal a read never
// returns more than one line. A failed read leaves `error` empty and says why in
// `causa`.
std::optional<Clave> leeLinea(int fd, std::string& error, CausaLectura& causa) {
    Clave clave = Clave::conCapacidad(kLongitudMaxima + 2);
    char* datos = clave.escribible();
    size_t leidos = 0;
    // One byte past the limit tells a line too long, unless that byte is the CR
    // of a CR LF ending a line of exactly the limit: then one more is read.
    size_t tope = kLongitudMaxima + 1;
    std::optional<size_t> linea;  // the first line's length, once its end is read
    while (!linea && leidos < tope) {
        const ssize_t n = ::read(fd, datos + leidos, tope - leidos);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            causa = causaLecturaDeErrno(errno);
            return std::nullopt;
        }
        if (n == 0) {
            linea = leidos;
            break;
        }
        if (const void* salto = std::memchr(datos + leidos, '\n', static_cast<size_t>(n)))
            linea = static_cast<size_t>(static_cast<const char*>(salto) - datos);
        leidos += static_cast<size_t>(n);
        if (!linea && leidos == kLongitudMaxima + 1 && datos[kLongitudMaxima] == '\r') tope = kLongitudMaxima + 2;
    }
    size_t n = linea.value_or(leidos);
    if (n > 0 && datos[n - 1] == '\r') --n;
    if (!linea || n > kLongitudMaxima) {
        error = textos::kClaveLarga;
        return std::nullopt;
    }
    if (n == 0) {
        error = textos::kClaveVacia;
        return std::nullopt;
    }
    clave.fijaLongitud(n);
    return clave;
}

// The terminal's settings, as found and with echo off, so that a signal can put
// them back and take them away again.
int terminalAbierto = -1;
termios ajustesOriginales{};
termios ajustesSinEco{};

extern "C" void restauraYSale(int senal) {
    if (terminalAbierto >= 0) tcsetattr(terminalAbierto, TCSAFLUSH, &ajustesOriginales);
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

// Ctrl+Z: the shell gets its terminal back with echo, and the prompt goes on
// without it once the process is continued.
extern "C" void suspende(int) {
    const int guardado = errno;
    if (terminalAbierto >= 0) tcsetattr(terminalAbierto, TCSANOW, &ajustesOriginales);
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    std::raise(SIGTSTP);  // stops here until SIGCONT
    std::signal(SIGTSTP, suspende);
    if (terminalAbierto >= 0) tcsetattr(terminalAbierto, TCSANOW, &ajustesSinEco);
    errno = guardado;
}

// Also after a stop the handler above did not see (SIGSTOP, SIGTTIN).
extern "C" void reanuda(int) {
    const int guardado = errno;
    if (terminalAbierto >= 0) tcsetattr(terminalAbierto, TCSANOW, &ajustesSinEco);
    errno = guardado;
}

class SinEco {
public:
    explicit SinEco(int fd) : fd_(fd) {
        if (tcgetattr(fd, &ajustesOriginales) != 0) return;
        ajustesSinEco = ajustesOriginales;
        ajustesSinEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ajustesSinEco.c_lflag |= ICANON;
        terminalAbierto = fd;
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) anteriores_[n_++] = {s, std::signal(s, restauraYSale)};
        anteriores_[n_++] = {SIGTSTP, std::signal(SIGTSTP, suspende)};
        anteriores_[n_++] = {SIGCONT, std::signal(SIGCONT, reanuda)};
        tcsetattr(fd, TCSAFLUSH, &ajustesSinEco);
    }
    ~SinEco() {
        if (terminalAbierto != fd_) return;
        // The handlers first, so that none turns echo off again after this.
        terminalAbierto = -1;
        for (int i = 0; i < n_; ++i) std::signal(anteriores_[i].senal, anteriores_[i].manejador);
        tcsetattr(fd_, TCSAFLUSH, &ajustesOriginales);
    }
    SinEco(const SinEco&) = delete;
    SinEco& operator=(const SinEco&) = delete;

private:
    struct Anterior {
        int senal;
        void (*manejador)(int);
    };
    int fd_;
    Anterior anteriores_[6]{};
    int n_ = 0;
};

void escribe(int fd, const char* texto) {
    for (size_t hecho = 0, total = std::strlen(texto); hecho < total;) {
        const ssize_t n = ::write(fd, texto + hecho, total - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        hecho += static_cast<size_t>(n);
    }
}

std::optional<Clave> pregunta(int fd, const char* texto, std::string& error) {
    std::optional<Clave> clave;
    {
        // Echo off before the prompt: what is typed after seeing it is never shown.
        SinEco sinEco(fd);
        escribe(fd, texto);
        CausaLectura causa = CausaLectura::Ninguna;
        clave = leeLinea(fd, error, causa);
        if (!clave && error.empty()) error = noSeLee(textos::kNoSeLeeClave, causa);
    }
    escribe(fd, "\n");  // the user's Enter was not echoed
    return clave;
}

}  // namespace

std::vector<Opcion> opcionesClave() {
    return {{"clave", kOpcionClave, false}, {"clave-archivo", kOpcionClaveArchivo, true}};
}

std::optional<OrigenClave> origenClave(const Argumentos& a, const char* ayuda, int& codigo) {
    OrigenClave origen;
    origen.terminal = a.tiene(kOpcionClave);
    origen.archivo = a.valor(kOpcionClaveArchivo);
    if (origen.terminal && origen.archivo) {
        codigo = uso(textos::kClaveUnaVez, ayuda);
        return std::nullopt;
    }
    if (origen.archivo && origen.archivo->empty()) {
        codigo = uso(textos::kClaveArchivoVacio, ayuda);
        return std::nullopt;
    }
    return origen;
}

std::optional<Clave> leeClaveDeArchivo(const std::string& ruta, std::string& error) {
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = sobre(ruta, noSeLee(textos::kNoSeLeeArchivoClave, causaLecturaDeErrno(errno)));
        return std::nullopt;
    }
    CausaLectura causa = CausaLectura::Ninguna;
    auto clave = leeLinea(fd, error, causa);
    ::close(fd);
    if (clave) return clave;
    if (error.empty()) error = sobre(ruta, noSeLee(textos::kNoSeLeeArchivoClave, causa));
    else if (error == textos::kClaveVacia) error = sobre(ruta, textos::kPrimeraLineaVacia);
    return clave;
}

std::optional<Clave> pideClaveEnTerminal(bool confirma, std::string& error) {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = textos::kSinTerminal;
        return std::nullopt;
    }
    auto clave = pregunta(fd, textos::kPideClave, error);
    if (clave && confirma) {
        const auto otra = pregunta(fd, textos::kRepiteClave, error);
        if (!otra) clave.reset();
        else if (!(*otra == *clave)) {
            error = textos::kNoCoinciden;
            clave.reset();
        }
    }
    ::close(fd);
    return clave;
}

std::optional<Clave> obtenClave(const OrigenClave& origen, bool confirma, std::string& error) {
    if (origen.archivo) return leeClaveDeArchivo(*origen.archivo, error);
    return pideClaveEnTerminal(confirma, error);
}

}  // namespace teselas::cli
