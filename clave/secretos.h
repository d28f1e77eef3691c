#pragma once
// Secrets (a passphrase, derived keys, key stream) in guarded memory from libsodium,
// wiped when they go.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace teselas {

// Calls sodium_init once; throws std::runtime_error if libsodium cannot start.
void iniciaSodio();

// A fixed-size buffer from sodium_malloc; sodium_free wipes it. Throws std::bad_alloc.
class MemoriaSegura {
public:
    MemoriaSegura() = default;
    explicit MemoriaSegura(size_t tamano);
    ~MemoriaSegura();
    MemoriaSegura(MemoriaSegura&& otra) noexcept;
    MemoriaSegura& operator=(MemoriaSegura&& otra) noexcept;
    MemoriaSegura(const MemoriaSegura&) = delete;
    MemoriaSegura& operator=(const MemoriaSegura&) = delete;

    uint8_t* datos() { return datos_; }
    const uint8_t* datos() const { return datos_; }
    size_t tamano() const { return tamano_; }

private:
    uint8_t* datos_ = nullptr;
    size_t tamano_ = 0;
};

// A passphrase: its UTF-8 bytes as typed, never folded.
class Clave {
public:
    Clave() = default;
    explicit Clave(std::string_view texto);
    // An empty passphrase with room for `capacidad` bytes, to be filled in place
    // (reading from a terminal) without a copy in ordinary memory.
    static Clave conCapacidad(size_t capacidad);
    Clave(Clave&& otra) noexcept : memoria_(std::move(otra.memoria_)), longitud_(std::exchange(otra.longitud_, 0)) {}
    Clave& operator=(Clave&& otra) noexcept {
        memoria_ = std::move(otra.memoria_);
        longitud_ = std::exchange(otra.longitud_, 0);
        return *this;
    }

    bool vacia() const { return longitud_ == 0; }
    size_t longitud() const { return longitud_; }
    size_t capacidad() const { return memoria_.tamano(); }
    std::string_view texto() const { return {reinterpret_cast<const char*>(memoria_.datos()), longitud_}; }
    char* escribible() { return reinterpret_cast<char*>(memoria_.datos()); }
    void fijaLongitud(size_t n) { longitud_ = n <= capacidad() ? n : capacidad(); }
    bool operator==(const Clave& otra) const;

private:
    MemoriaSegura memoria_;
    size_t longitud_ = 0;
};

}  // namespace teselas
