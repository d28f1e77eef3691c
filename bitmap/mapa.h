#pragma once
// Bytes of an open regular file read where they lie, mapped into memory instead of
// copied, for a walk that reads each byte once. A file cut short while it is mapped
// ends the process (SIGBUS) at the first byte read past its new end; leeMapeado
// turns that into a failed read.
#include <cstddef>
#include <cstdint>

#include "bitmap/entrada.h"

namespace teselas {

class TramoMapeado {
public:
    TramoMapeado() = default;
    // Bytes [desde, desde + largo) of `archivo`, when it is a regular file that holds
    // them now; an empty stretch otherwise (not a regular file, cut short, no address
    // space): the caller reads them the usual way.
    static TramoMapeado mapea(const ArchivoEntrada& archivo, int64_t desde, size_t largo);

    TramoMapeado(TramoMapeado&& otro) noexcept;
    TramoMapeado& operator=(TramoMapeado&& otro) noexcept;
    TramoMapeado(const TramoMapeado&) = delete;
    TramoMapeado& operator=(const TramoMapeado&) = delete;
    ~TramoMapeado();

    bool valido() const { return datos_ != nullptr; }
    const uint8_t* datos() const { return datos_; }
    size_t largo() const { return largo_; }

private:
    void suelta();
    void* base_ = nullptr;  // from the page boundary at or before the first byte
    size_t largoBase_ = 0;
    const uint8_t* datos_ = nullptr;
    size_t largo_ = 0;
};

// Runs lectura(contexto), which reads `tramo`'s bytes and nothing else that can fault,
// and returns true; false when the file was cut short under it, stopped at the first
// byte past its end. Whatever lectura had done up to there stays half done, so it must
// keep its state where the caller can put it back, and own nothing that needs
// destroying. A SIGBUS that is not such a read ends the process as before.
bool leeMapeado(const TramoMapeado& tramo, void (*lectura)(void*), void* contexto);

}  // namespace teselas
