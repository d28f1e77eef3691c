#pragma once
// What the benchmark programs share: a temporary folder removed at exit, a 1-bit
// BMP of random pixels, and a clock.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace teselas::medida {

inline const std::filesystem::path& carpeta() {
    // Never destroyed: a static path's destructor, registered after the handler that
    // removes the folder, would run before it and leave it nothing to remove.
    static const std::filesystem::path* const dir = [] {
        std::string plantilla = (std::filesystem::temp_directory_path() / "teselas-bench-XXXXXX").string();
        if (!mkdtemp(plantilla.data())) std::abort();
        const auto* p = new std::filesystem::path(plantilla);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(carpeta(), ec);
        });
        return p;
    }();
    return *dir;
}

// A bottom-up 1-bit BMP of random pixels with a black-and-white palette, written once,
// in blocks so a picture of hundreds of MiB never sits whole in this process's memory.
inline std::string imagen(const std::string& nombre, int32_t ancho, int32_t alto) {
    const std::string ruta = (carpeta() / nombre).string();
    if (std::filesystem::exists(ruta)) return ruta;
    const uint32_t paso = ((ancho + 31) / 32) * 4;
    const uint64_t pixeles = static_cast<uint64_t>(paso) * static_cast<uint32_t>(alto);
    std::vector<uint8_t> b(62);
    auto pon32 = [&](size_t p, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[p + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    pon32(2, static_cast<uint32_t>(62 + pixeles));
    pon32(10, 62);
    pon32(14, 40);
    pon32(18, static_cast<uint32_t>(ancho));
    pon32(22, static_cast<uint32_t>(alto));
    b[26] = 1;
    b[28] = 1;
    b[58] = b[59] = b[60] = 0xFF;
    FILE* f = std::fopen(ruta.c_str(), "wb");
    if (!f) std::abort();
    bool bien = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    std::mt19937 gen(1);
    b.resize(size_t{1} << 20);
    for (uint64_t hecho = 0; bien && hecho < pixeles; hecho += b.size()) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(b.size(), pixeles - hecho));
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(gen());
        bien = std::fwrite(b.data(), 1, n, f) == n;
    }
    if (std::fclose(f) != 0 || !bien) std::abort();
    return ruta;
}

inline double ahora() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace teselas::medida
