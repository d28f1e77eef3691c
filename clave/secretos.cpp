/*
 * Allocates secrets in libsodium's guarded memory: MemoriaSegura owns one sodium_malloc buffer and
 * frees it with sodium_free, and Clave keeps a passphrase in such a buffer with its used length,
 * which may be smaller than the buffer.
 */
#include "clave/secretos.h"

#include <sodium.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace teselas {

void iniciaSodio() {
    // A function-local static runs sodium_init once; after a failure, every later call throws
    // again.
    static const bool lista = sodium_init() >= 0;
    if (!lista) throw std::runtime_error("libsodium no se pudo iniciar");
}

MemoriaSegura::MemoriaSegura(size_t tamano) {
    iniciaSodio();
    // sodium_malloc(0) may give a null pointer; one byte keeps every buffer valid.
    datos_ = static_cast<uint8_t*>(sodium_malloc(tamano == 0 ? 1 : tamano));
    if (datos_ == nullptr) throw std::bad_alloc();
    tamano_ = tamano;
    std::memset(datos_, 0, tamano == 0 ? 1 : tamano);
}

MemoriaSegura::~MemoriaSegura() {
    if (datos_ != nullptr) sodium_free(datos_);
}

MemoriaSegura::MemoriaSegura(MemoriaSegura&& otra) noexcept
    : datos_(std::exchange(otra.datos_, nullptr)), tamano_(std::exchange(otra.tamano_, 0)) {}

MemoriaSegura& MemoriaSegura::operator=(MemoriaSegura&& otra) noexcept {
    if (this != &otra) {
        if (datos_ != nullptr) sodium_free(datos_);
        datos_ = std::exchange(otra.datos_, nullptr);
        tamano_ = std::exchange(otra.tamano_, 0);
    }
    return *this;
}

Clave::Clave(std::string_view texto) : memoria_(texto.size()), longitud_(texto.size()) {
    if (!texto.empty()) std::memcpy(memoria_.datos(), texto.data(), texto.size());
}

Clave Clave::conCapacidad(size_t capacidad) {
    Clave clave;
    clave.memoria_ = MemoriaSegura(capacidad);
    return clave;
}

bool Clave::operator==(const Clave& otra) const {
    // sodium_memcmp takes the same time wherever the bytes differ. A zero length skips it, so a
    // default Clave with no buffer is never read.
    return longitud_ == otra.longitud_ &&
           (longitud_ == 0 || sodium_memcmp(memoria_.datos(), otra.memoria_.datos(), longitud_) == 0);
}

}  // namespace teselas
