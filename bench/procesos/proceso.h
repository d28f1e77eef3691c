#pragma once
// Running a program as a whole process, timed from its start to its end.
#include <string>
#include <vector>

namespace teselas::medida {

struct Ejecucion {
    double segundos = 0;  // from posix_spawn to wait4, steady clock
    // The child's ru_maxrss. A child starts in a copy of this process's memory, so
    // the kernel reports at least this process's own peak (propioKiB): the figure
    // is the child's only when it is larger than that.
    long picoKiB = 0;
    int codigo = -1;    // the exit code, when it exited
    std::string error;  // empty when it started and exited with 0
};

// Runs argv[0] (looked up in PATH when it has no '/') with stdin from /dev/null and
// stdout to `salida`, truncated or created; stderr stays this program's.
long propioKiB();

Ejecucion ejecuta(const std::vector<std::string>& argv, const std::string& salida = "/dev/null");

}  // namespace teselas::medida
