/*
 * Creates a uniquely named folder in the system temp directory when constructed, and deletes it
 * with everything in it when destroyed.
 */
#include "tests/support/carpeta_temporal.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace teselas::prueba {

CarpetaTemporal::CarpetaTemporal() {
    std::string plantilla = (std::filesystem::temp_directory_path() / "teselas-XXXXXX").string();
    // mkdtemp replaces the Xs in place and creates the folder. Failure throws.
    if (!mkdtemp(plantilla.data())) throw std::runtime_error("mkdtemp");
    ruta_ = plantilla;
}

CarpetaTemporal::~CarpetaTemporal() {
    std::error_code ec;
    // Restore write permission first, for tests that made the folder read-only.
    std::filesystem::permissions(ruta_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    // Errors go to ec instead of throwing.
    std::filesystem::remove_all(ruta_, ec);
}

}  // namespace teselas::prueba
