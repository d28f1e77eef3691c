/*
 * Gets a passphrase from the first line of a file, or from the controlling terminal with echo off,
 * reading it straight into sodium memory. tomaOpcionClave fills an OrigenClave from the arguments.
 * obtenClave then reads the file if one was given, else asks at the terminal, asking twice when
 * confirmation is wanted.
 */
#include "cli/clave.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace teselas::cli {

namespace {

constexpr size_t kLongitudMaxima = 4096;  // bytes of a passphrase, line break excluded

constexpr const char* kPideClave = "Clave: ";
constexpr const char* kRepiteClave = "Repita la clave: ";
constexpr const char* kNoCoinciden = "Las dos claves no coinciden.";
constexpr const char* kClaveVacia = "La clave está vacía.";
constexpr const char* kClaveLarga = "La clave es demasiado larga (más de 4096 bytes).";
constexpr const char* kSinTerminal =
    "No hay un terminal donde pedir la clave; use --clave-archivo ARCHIVO.";

// Reads up to the first line break (LF or CR LF, not kept) from `fd` into sodium
// memory, byte by byte so that nothing past the line is consumed or copied.
std::optional<Clave> leeLinea(int fd, std::string& error) {
    // Capacity 4097 lets a line of exactly 4096 bytes plus CR LF fit before the CR is dropped. A
    // 4097-byte line with no CR reaches n = 4097 and is refused; anything longer sets larga.
    Clave clave = Clave::conCapacidad(kLongitudMaxima + 1);
    size_t n = 0;
    bool larga = false;
    for (;;) {
        char c;
        const ssize_t leido = ::read(fd, &c, 1);
        if (leido < 0 && errno == EINTR) continue;
        if (leido < 0) {
            error = std::string("No se puede leer la clave: ") + std::strerror(errno);
            return std::nullopt;
        }
        // End of input ends the line as a line break does, so a last line without one is still
        // read.
        if (leido == 0 || c == '\n') break;
        if (n < clave.capacidad()) clave.escribible()[n++] = c;
        else larga = true;
    }
    if (n > 0 && clave.escribible()[n - 1] == '\r') --n;
    if (larga || n > kLongitudMaxima) {
        error = kClaveLarga;
        return std::nullopt;
    }
    if (n == 0) {
        error = kClaveVacia;
        return std::nullopt;
    }
    clave.fijaLongitud(n);
    return clave;
}

// The terminal's settings while echo is off, so that a signal can put them back.
int terminalAbierto = -1;
termios ajustesOriginales{};

// Puts the terminal back, then restores the default action and raises the signal again, so the
// process ends as the signal would have, without leaving echo off.
extern "C" void restauraYSale(int senal) {
    if (terminalAbierto >= 0) tcsetattr(terminalAbierto, TCSAFLUSH, &ajustesOriginales);
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

class SinEco {
public:
    explicit SinEco(int fd) : fd_(fd) {
        // If `fd` is not a terminal, nothing is changed and the destructor does nothing.
        if (tcgetattr(fd, &ajustesOriginales) != 0) return;
        termios ajustes = ajustesOriginales;
        ajustes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ICANON keeps line input, so the typed line reaches read only after Enter.
        ajustes.c_lflag |= ICANON;
        terminalAbierto = fd;
        // The handlers are installed before echo is turned off, so any signal after the change
        // finds them in place.
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
            anteriores_[n_++] = {s, std::signal(s, restauraYSale)};
        tcsetattr(fd, TCSAFLUSH, &ajustes);
    }
    ~SinEco() {
        if (terminalAbierto != fd_) return;
        // TCSAFLUSH also drops any input typed but not yet read.
        tcsetattr(fd_, TCSAFLUSH, &ajustesOriginales);
        terminalAbierto = -1;
        for (int i = 0; i < n_; ++i) std::signal(anteriores_[i].senal, anteriores_[i].manejador);
    }
    SinEco(const SinEco&) = delete;
    SinEco& operator=(const SinEco&) = delete;

private:
    struct Anterior {
        int senal;
        void (*manejador)(int);
    };
    int fd_;
    Anterior anteriores_[5]{};
    int n_ = 0;
};

void escribe(int fd, const char* texto) {
    for (size_t hecho = 0, total = std::strlen(texto); hecho < total;) {
        const ssize_t n = ::write(fd, texto + hecho, total - hecho);
        if (n < 0 && errno == EINTR) continue;
        // Partial writes are continued and EINTR is retried; any other failure drops the rest of
        // the text silently.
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
        clave = leeLinea(fd, error);
    }
    escribe(fd, "\n");  // the user's Enter was not echoed
    return clave;
}

}  // namespace

bool tomaOpcionClave(const std::vector<std::string>& args, size_t& i, OrigenClave& origen,
                     std::string& uso) {
    const std::string& a = args[i];
    // Returns true for any of its own options, even when `uso` reports a misuse, so the caller
    // must check `uso`.
    if (a != "--clave" && a != "--clave-archivo" && a.rfind("--clave-archivo=", 0) != 0) return false;
    if (origen.activa()) {
        uso = "indique la clave con --clave o con --clave-archivo ARCHIVO, una sola vez.";
        return true;
    }
    if (a == "--clave") {
        origen.terminal = true;
    } else if (a == "--clave-archivo") {
        // The file name is the next argument, and `i` is moved onto it so that the caller skips
        // it.
        if (i + 1 >= args.size()) uso = "la opción --clave-archivo necesita un ARCHIVO.";
        else origen.archivo = args[++i];
    } else {
        origen.archivo = a.substr(std::strlen("--clave-archivo="));
    }
    if (origen.archivo && origen.archivo->empty()) uso = "la opción --clave-archivo necesita un ARCHIVO.";
    return true;
}

std::optional<Clave> leeClaveDeArchivo(const std::string& ruta, std::string& error) {
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "No se puede leer el archivo de la clave: " + ruta + " (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    auto clave = leeLinea(fd, error);
    ::close(fd);
    if (!clave && error == kClaveVacia) error = "La primera línea del archivo de la clave está vacía: " + ruta;
    return clave;
}

std::optional<Clave> pideClaveEnTerminal(bool confirma, std::string& error) {
    // /dev/tty is the controlling terminal even when standard input and output are redirected.
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = kSinTerminal;
        return std::nullopt;
    }
    auto clave = pregunta(fd, kPideClave, error);
    if (clave && confirma) {
        const auto otra = pregunta(fd, kRepiteClave, error);
        if (!otra) clave.reset();
        else if (!(*otra == *clave)) {
            error = kNoCoinciden;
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
