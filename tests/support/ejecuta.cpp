/*
 * Runs a program in a forked child with its standard streams redirected to files, waits for it,
 * and returns its exit code and what it printed. Output and error go to files in a
 * CarpetaTemporal, which is removed when ejecuta returns. wait4 stores the child's resource usage
 * in the file-level ultimo. usoDelUltimo returns it until the next call overwrites it.
 */
#include "tests/support/ejecuta.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/support/carpeta_temporal.h"

namespace teselas::prueba {

namespace {
rusage ultimo{};
}

const rusage& usoDelUltimo() { return ultimo; }

Salida ejecuta(const std::string& programa, const std::vector<std::string>& argumentos) {
    return ejecuta(programa, argumentos, Entorno{});
}

Salida ejecuta(const std::string& programa, const std::vector<std::string>& argumentos,
               const Entorno& entorno) {
    CarpetaTemporal dir;
    const std::string rutaOut = entorno.salida.empty() ? dir.archivo("out") : entorno.salida;
    const std::string rutaErr = dir.archivo("err");
    const std::string rutaIn = entorno.entrada.empty() ? "/dev/null" : entorno.entrada;
    Salida s;
    // Flushes every C stream so that buffered text is not copied into the child and written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(rutaOut.c_str(), O_WRONLY | O_CREAT | (entorno.salida.empty() ? O_TRUNC : 0), 0666);
        const int err = open(rutaErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int in = open(rutaIn.c_str(), O_RDONLY);
        // The child exits with 126 if a redirection file cannot be opened, and with 127 below if
        // execv fails.
        if (out < 0 || err < 0 || in < 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        dup2(in, 0);
        // The child's dispositions are the defaults a shell gives, whatever the test runner set.
        signal(SIGXFSZ, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        // Runs after the redirection and the signal reset, so limits set here bind only the child.
        if (entorno.antes) entorno.antes();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(programa.c_str()));
        for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(programa.c_str(), argv.data());
        _exit(127);
    }
    int estado = 0;
    wait4(pid, &estado, 0, &ultimo);
    // A death by signal is reported as 128 plus the signal number, so SIGKILL gives 137.
    s.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    auto lee = [](const std::string& r) {
        std::ifstream f(r, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    if (entorno.salida.empty()) s.out = lee(rutaOut);
    s.err = lee(rutaErr);
    return s;
}

}  // namespace teselas::prueba
