// Runs a fuzz target's entry point over every file in the folders or files given,
// in name order. A broken check aborts, which fails the test with the file named
// just before it; an empty set fails too, so a lost folder cannot pass unseen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<fs::path> entradas;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const auto& e : fs::directory_iterator(argv[i], ec))
                if (e.is_regular_file()) entradas.push_back(e.path());
        } else if (fs::is_regular_file(argv[i], ec)) {
            entradas.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "No existe: %s\n", argv[i]);
            return 1;
        }
    }
    if (entradas.empty()) {
        std::fprintf(stderr, "Ninguna entrada que repetir\n");
        return 1;
    }
    std::sort(entradas.begin(), entradas.end());
    for (const fs::path& ruta : entradas) {
        std::ifstream f(ruta, std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "No se puede leer %s\n", ruta.c_str());
            return 1;
        }
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        std::printf("%s (%zu bytes)\n", ruta.filename().c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%zu entradas sin fallos\n", entradas.size());
    return 0;
}
