#pragma once
// Helpers of the tests that try to break the engine's promises about files and
// memory: snapshots of a folder, and code run in a child process under a file size
// limit, on a private tmpfs (small or read-only), or with its memory peak measured.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/bmp_prueba.h"

namespace teselas::prueba {

struct EstadoArchivo {
    char tipo = '?';             // 'f' file, 'd' folder, 'l' symbolic link
    std::vector<uint8_t> bytes;  // content, or the link's target
    unsigned modo = 0;
    int64_t modificado = 0;      // files only: mtime in ns
    bool operator==(const EstadoArchivo&) const = default;
};
using Instantanea = std::map<std::string, EstadoArchivo>;

// Everything under `carpeta` (hidden entries too), by relative path. A folder's own
// mtime is left out: creating and removing a file inside it changes it.
inline Instantanea instantanea(const std::string& carpeta) {
    namespace fs = std::filesystem;
    Instantanea r;
    for (const auto& e : fs::recursive_directory_iterator(carpeta)) {
        struct stat st {};
        if (lstat(e.path().c_str(), &st) != 0) throw std::runtime_error("lstat " + e.path().string());
        EstadoArchivo a;
        a.modo = st.st_mode;
        if (S_ISDIR(st.st_mode)) {
            a.tipo = 'd';
        } else if (S_ISLNK(st.st_mode)) {
            a.tipo = 'l';
            const std::string destino = fs::read_symlink(e.path()).string();
            a.bytes.assign(destino.begin(), destino.end());
        } else {
            a.tipo = 'f';
            a.bytes = leeArchivo(e.path().string());
            a.modificado = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
        }
        r[fs::relative(e.path(), carpeta).string()] = std::move(a);
    }
    return r;
}

// Entries that appeared, disappeared or changed.
inline std::set<std::string> cambios(const Instantanea& antes, const Instantanea& despues) {
    std::set<std::string> r;
    for (const auto& [nombre, estado] : antes) {
        const auto it = despues.find(nombre);
        if (it == despues.end() || !(it->second == estado)) r.insert(nombre);
    }
    for (const auto& [nombre, estado] : despues)
        if (!antes.count(nombre)) r.insert(nombre);
    return r;
}

inline std::string une(const std::set<std::string>& nombres) {
    std::string r;
    for (const auto& n : nombres) r += (r.empty() ? "" : ",") + n;
    return r;
}

inline void escribeTexto(const std::string& ruta, const std::string& texto) {
    std::ofstream f(ruta);
    f << texto;
}

// Thrown inside a child when the system does not allow what the test needs.
struct NoPermitido {};

struct Hijo {
    int codigo = -1;      // exit code, -1 when it died of a signal
    std::string informe;  // what the child's code returned
    bool saltado() const { return codigo == 77; }
};

// Runs `cuerpo` in a forked child and brings back the text it returns. The child
// ends with _exit: neither the test framework nor any exit handler runs twice.
inline Hijo enHijo(const std::function<std::string()>& cuerpo) {
    int tubo[2];
    if (pipe(tubo) != 0) throw std::runtime_error("pipe");
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        close(tubo[0]);
        std::string informe;
        int codigo = 0;
        try {
            informe = cuerpo();
        } catch (const NoPermitido&) {
            codigo = 77;
        } catch (const std::exception& e) {
            informe = std::string("excepción: ") + e.what();
            codigo = 1;
        }
        for (size_t hecho = 0; hecho < informe.size();) {
            const ssize_t n = write(tubo[1], informe.data() + hecho, informe.size() - hecho);
            if (n <= 0) break;
            hecho += static_cast<size_t>(n);
        }
        _exit(codigo);
    }
    close(tubo[1]);
    Hijo h;
    char trozo[4096];
    for (ssize_t n; (n = read(tubo[0], trozo, sizeof trozo)) > 0;) h.informe.append(trozo, static_cast<size_t>(n));
    close(tubo[0]);
    int estado = 0;
    waitpid(pid, &estado, 0);
    h.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return h;
}

// In the calling process (a child of the test): files beyond `bytes` cannot be
// written; write() fails with EFBIG instead of killing the process.
inline void limitaTamanoArchivos(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{bytes, bytes};
    if (setrlimit(RLIMIT_FSIZE, &limite) != 0) throw NoPermitido{};
}

// In the calling process (a child of the test): a private mount namespace with a
// fresh tmpfs of `bytes` on `carpeta`, gone when the process ends. Without root,
// a user namespace gives the same right where the system allows it.
inline void montaTmpfs(const std::string& carpeta, size_t bytes) {
    if (unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) throw NoPermitido{};
        escribeTexto("/proc/self/setgroups", "deny");
        escribeTexto("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        escribeTexto("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) throw NoPermitido{};
    const std::string opciones = "size=" + std::to_string(bytes);
    if (mount("tmpfs", carpeta.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opciones.c_str()) != 0)
        throw NoPermitido{};
}

// The tmpfs mounted by montaTmpfs becomes read-only, for root as for anyone.
inline void tmpfsSoloLectura(const std::string& carpeta) {
    if (mount(nullptr, carpeta.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
              nullptr) != 0)
        throw NoPermitido{};
}

inline int64_t campoEstadoKiB(const char* campo) {
    std::ifstream f("/proc/self/status");
    std::string linea;
    const std::string prefijo = std::string(campo) + ":";
    while (std::getline(f, linea))
        if (linea.rfind(prefijo, 0) == 0) return std::stoll(linea.substr(prefijo.size()));
    throw NoPermitido{};
}

// Resident memory that `f` adds at its peak, in bytes, measured in a child; -1
// when the system gives no way to measure it.
inline int64_t picoDeMemoria(const std::function<void()>& f) {
    const Hijo h = enHijo([&] {
        std::ofstream reinicio("/proc/self/clear_refs");
        reinicio << "5";  // the peak starts again from the current size
        reinicio.close();
        if (!reinicio) throw NoPermitido{};
        const int64_t antes = campoEstadoKiB("VmRSS");
        f();
        return std::to_string((campoEstadoKiB("VmHWM") - antes) * 1024);
    });
    if (h.saltado()) return -1;
    if (h.codigo != 0) throw std::runtime_error("el proceso medido terminó mal: " + h.informe);
    return std::stoll(h.informe);
}

}  // namespace teselas::prueba
