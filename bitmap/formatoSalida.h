#pragma once
// Which format a saved encoded picture takes, by the name the user gave it.
#include <algorithm>
#include <cctype>
#include <string>

namespace teselas {

// True when `ruta` ends in ".png", in any case: the picture is written as a 1-bit
// PNG; any other name keeps the BMP.
inline bool esRutaPng(const std::string& ruta) {
    if (ruta.size() < 4) return false;
    std::string fin = ruta.substr(ruta.size() - 4);
    std::transform(fin.begin(), fin.end(), fin.begin(), [](unsigned char c) { return std::tolower(c); });
    return fin == ".png";
}

}  // namespace teselas
