/*
 * Runs convert through /usr/bin/env, so that PATH finds it, with the arguments passed as given.
 */
#include "tests/support/imagemagick.h"

namespace teselas::prueba {

Salida imagemagick(const std::vector<std::string>& argumentos) {
    std::vector<std::string> todos{"convert"};
    todos.insert(todos.end(), argumentos.begin(), argumentos.end());
    return ejecuta("/usr/bin/env", todos);
}

}  // namespace teselas::prueba
