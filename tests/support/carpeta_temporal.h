#pragma once
#include <string>

namespace teselas::prueba {

// A fresh folder under the system temp dir, removed with everything in it.
class CarpetaTemporal {
public:
    CarpetaTemporal();
    ~CarpetaTemporal();
    CarpetaTemporal(const CarpetaTemporal&) = delete;
    CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

    const std::string& ruta() const { return ruta_; }
    std::string archivo(const std::string& nombre) const { return ruta_ + "/" + nombre; }

private:
    std::string ruta_;
};

}  // namespace teselas::prueba
