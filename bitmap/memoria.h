#pragma once
// Large buffers straight from the system, in huge pages where it allows them. A
// fresh page costs a fault on first touch, and on some virtual machines a fault
// costs microseconds: one 2 MiB page instead of 512 small ones turns a million-byte
// buffer from thousands of faults into one.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace teselas {

// Below this a buffer comes from malloc: a huge page would cost more than it saves.
inline constexpr size_t kMinimoGrande = size_t{256} << 10;

// Zero-filled memory for `bytes` (rounded up to whole huge pages, aligned to them);
// throws std::bad_alloc. Free with liberaGrande and the same size.
void* reservaGrande(size_t bytes);
void liberaGrande(void* p, size_t bytes) noexcept;
// Bytes reservaGrande actually maps for `bytes`.
size_t tamanoGrande(size_t bytes);

// For containers that may grow large (a message of millions of characters).
template <class T>
struct AsignadorGrande {
    using value_type = T;
    AsignadorGrande() = default;
    template <class U>
    AsignadorGrande(const AsignadorGrande<U>&) noexcept {}  // NOLINT: rebinding

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes >= kMinimoGrande) return static_cast<T*>(reservaGrande(bytes));
        if (void* p = std::malloc(bytes ? bytes : 1)) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t n) noexcept {
        const size_t bytes = n * sizeof(T);
        if (bytes >= kMinimoGrande) liberaGrande(p, bytes);
        else std::free(p);
    }
    template <class U>
    bool operator==(const AsignadorGrande<U>&) const noexcept {
        return true;
    }
};

// A buffer that is written before it is read, so it is never cleared: pages past
// what is written are never touched.
class Bloque {
public:
    Bloque() = default;
    explicit Bloque(size_t bytes) : datos_(AsignadorGrande<char>().allocate(bytes)), bytes_(bytes) {}
    Bloque(Bloque&& otro) noexcept : datos_(otro.datos_), bytes_(otro.bytes_) {
        otro.datos_ = nullptr;
        otro.bytes_ = 0;
    }
    Bloque& operator=(Bloque&& otro) noexcept {
        std::swap(datos_, otro.datos_);
        std::swap(bytes_, otro.bytes_);
        return *this;
    }
    ~Bloque() {
        if (datos_) AsignadorGrande<char>().deallocate(datos_, bytes_);
    }
    char* datos() const { return datos_; }
    size_t bytes() const { return bytes_; }

private:
    char* datos_ = nullptr;
    size_t bytes_ = 0;
};

}  // namespace teselas
