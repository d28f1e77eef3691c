/*
 * Starts a child with posix_spawnp, waits for it with wait4, and returns its wall time, peak
 * resident memory and how it ended in an `Ejecucion`. `propioKiB` gives this process's own peak,
 * so callers can tell when the child's figure may be only what it inherited.
 */
#include "bench/procesos/proceso.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <spawn.h>

#include <cerrno>
#include <cstring>

#include "bench/comun.h"

extern char** environ;

namespace teselas::medida {

namespace {

// The file actions, released on every return.
struct Acciones {
    // Ties destroy to scope, so the early return on a failed spawn still releases the actions.
    // Copying is deleted because two copies would destroy the same actions twice.
    posix_spawn_file_actions_t fa;
    Acciones() { posix_spawn_file_actions_init(&fa); }
    ~Acciones() { posix_spawn_file_actions_destroy(&fa); }
    Acciones(const Acciones&) = delete;
    Acciones& operator=(const Acciones&) = delete;
};

}  // namespace

long propioKiB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

Ejecucion ejecuta(const std::vector<std::string>& argv, const std::string& salida) {
    Ejecucion e;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    Acciones acc;
    // Stdin comes from /dev/null, so a child that reads its input sees end of file at once.
    posix_spawn_file_actions_addopen(&acc.fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acc.fa, 1, salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    pid_t pid = 0;
    // The clock starts before the spawn, so the time includes creating the process.
    const double t0 = ahora();
    const int r = posix_spawnp(&pid, args[0], &acc.fa, nullptr, args.data(), environ);
    if (r != 0) {
        e.error = argv[0] + ": no se pudo ejecutar: " + std::strerror(r);
        return e;
    }
    int estado = 0;
    rusage uso{};
    pid_t w;
    // Retries while a signal interrupts the wait. The end time is taken after the loop, so it
    // covers the whole child.
    while ((w = wait4(pid, &estado, 0, &uso)) < 0 && errno == EINTR) {}
    e.segundos = ahora() - t0;
    if (w < 0) {
        e.error = argv[0] + ": wait4: " + std::strerror(errno);
        return e;
    }
    e.picoKiB = uso.ru_maxrss;
    // `codigo` stays -1 when the child was ended by a signal.
    if (WIFEXITED(estado)) e.codigo = WEXITSTATUS(estado);
    if (WIFEXITED(estado) && WEXITSTATUS(estado) != 0)
        e.error = argv[0] + " salió con " + std::to_string(WEXITSTATUS(estado));
    else if (WIFSIGNALED(estado)) e.error = argv[0] + " terminó por la señal " + std::to_string(WTERMSIG(estado));
    return e;
}

}  // namespace teselas::medida
