#include "bitmap/mapa.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <unistd.h>

#include <csetjmp>
#include <csignal>
#include <mutex>
#include <utility>

namespace teselas {

TramoMapeado TramoMapeado::mapea(const ArchivoEntrada& archivo, int64_t desde, size_t largo) {
    TramoMapeado t;
    if (!archivo.abierta() || archivo.esFlujo() || desde < 0 || largo == 0) return t;
    // The size now, not when it was opened: a page past the end is a fault at once.
    struct stat info {};
    if (fstat(archivo.descriptor(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) < static_cast<uint64_t>(desde) + largo)
        return t;
    static const auto pagina = static_cast<int64_t>(sysconf(_SC_PAGESIZE));
    const int64_t inicio = desde / pagina * pagina;
    const size_t total = static_cast<size_t>(desde - inicio) + largo;
    void* base = mmap(nullptr, total, PROT_READ, MAP_SHARED, archivo.descriptor(), static_cast<off_t>(inicio));
    if (base == MAP_FAILED) return t;
    t.base_ = base;
    t.largoBase_ = total;
    t.datos_ = static_cast<const uint8_t*>(base) + (desde - inicio);
    t.largo_ = largo;
    return t;
}

TramoMapeado::TramoMapeado(TramoMapeado&& otro) noexcept { *this = std::move(otro); }

TramoMapeado& TramoMapeado::operator=(TramoMapeado&& otro) noexcept {
    if (this != &otro) {
        suelta();
        base_ = std::exchange(otro.base_, nullptr);
        largoBase_ = std::exchange(otro.largoBase_, 0);
        datos_ = std::exchange(otro.datos_, nullptr);
        largo_ = std::exchange(otro.largo_, 0);
    }
    return *this;
}

TramoMapeado::~TramoMapeado() { suelta(); }

void TramoMapeado::suelta() {
    if (base_ != nullptr) munmap(base_, largoBase_);
    base_ = nullptr;
    datos_ = nullptr;
}

namespace {

// The read in progress on this thread: where to go back to, and the bytes a fault
// must fall in to be its own.
struct Guarda {
    sigjmp_buf salto;
    const uint8_t* desde;
    const uint8_t* hasta;
};
// Initial-exec: read from a signal handler without a lazy allocation.
__attribute__((tls_model("initial-exec"))) thread_local Guarda* volatile guarda = nullptr;

struct sigaction anterior {};

void alBus(int senal, siginfo_t* info, void* contexto) {
    Guarda* g = guarda;
    const auto* donde = static_cast<const uint8_t*>(info->si_addr);
    if (g != nullptr && info->si_code > 0 && donde >= g->desde && donde < g->hasta) {
        guarda = nullptr;
        siglongjmp(g->salto, 1);
    }
    // Not a read of ours: as the process had it before.
    if (anterior.sa_flags & SA_SIGINFO) {
        if (anterior.sa_sigaction != nullptr) return anterior.sa_sigaction(senal, info, contexto);
    } else if (anterior.sa_handler != SIG_DFL && anterior.sa_handler != SIG_IGN) {
        return anterior.sa_handler(senal);
    }
    // The default: put it back and let the signal come again, from the faulting
    // instruction or, when it was sent, at once.
    signal(SIGBUS, SIG_DFL);
    if (info->si_code <= 0) raise(SIGBUS);
}

void instala() {
    static std::once_flag hecho;
    std::call_once(hecho, [] {
        struct sigaction a {};
        a.sa_sigaction = alBus;
        a.sa_flags = SA_SIGINFO;
        sigemptyset(&a.sa_mask);
        sigaction(SIGBUS, &a, &anterior);
    });
}

}  // namespace

bool leeMapeado(const TramoMapeado& tramo, void (*lectura)(void*), void* contexto) {
    if (!tramo.valido()) return false;
    instala();
    Guarda g;
    g.desde = tramo.datos();
    g.hasta = tramo.datos() + tramo.largo();
    // The signal mask is saved too: SIGBUS is blocked inside the handler we leave.
    if (sigsetjmp(g.salto, 1) != 0) return false;
    guarda = &g;
    lectura(contexto);
    guarda = nullptr;
    return true;
}

}  // namespace teselas
