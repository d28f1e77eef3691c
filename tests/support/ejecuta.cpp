#include "tests/support/ejecuta.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/support/carpeta_temporal.h"

namespace teselas::prueba {

Salida ejecuta(const std::string& programa, const std::vector<std::string>& argumentos) {
    CarpetaTemporal dir;
    const std::string rutaOut = dir.archivo("out"), rutaErr = dir.archivo("err");
    Salida s;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(rutaOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(rutaErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nulo = open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        dup2(nulo, 0);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(programa.c_str()));
        for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(programa.c_str(), argv.data());
        _exit(127);
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    s.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    auto lee = [](const std::string& r) {
        std::ifstream f(r, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    s.out = lee(rutaOut);
    s.err = lee(rutaErr);
    return s;
}

}  // namespace teselas::prueba
