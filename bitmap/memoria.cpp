#include "bitmap/memoria.h"

#include <sys/mman.h>

#include <cstdint>

namespace teselas {

namespace {
constexpr size_t kPaginaGrande = size_t{2} << 20;
}  // namespace

size_t tamanoGrande(size_t bytes) { return (bytes + kPaginaGrande - 1) / kPaginaGrande * kPaginaGrande; }

void* reservaGrande(size_t bytes) {
    const size_t tamano = tamanoGrande(bytes ? bytes : 1);
    // One huge page more than needed, to cut an aligned stretch out of it: the system
    // backs only aligned 2 MiB ranges with huge pages.
    const size_t pedido = tamano + kPaginaGrande;
    if (pedido < tamano) throw std::bad_alloc();
    void* p = mmap(nullptr, pedido, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto inicio = reinterpret_cast<uintptr_t>(p);
    const uintptr_t alineado = (inicio + kPaginaGrande - 1) / kPaginaGrande * kPaginaGrande;
    if (alineado > inicio) munmap(p, alineado - inicio);
    const uintptr_t fin = inicio + pedido;
    if (fin > alineado + tamano) munmap(reinterpret_cast<void*>(alineado + tamano), fin - alineado - tamano);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(alineado), tamano, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(alineado);
}

void liberaGrande(void* p, size_t bytes) noexcept {
    if (p) munmap(p, tamanoGrande(bytes ? bytes : 1));
}

}  // namespace teselas
