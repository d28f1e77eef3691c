/*
 * Runs one job at a time on an optional second thread, passed through a single slot that cerrojo_
 * guards. encarga first waits for the previous job, then stores the new one and sets ocupado_.
 * bucle takes it, runs it, keeps any exception in fallo_ and clears ocupado_, which wakes espera.
 * The destructor waits for the running job before it sets fin_ and joins, so a job already handed
 * over still runs.
 */
#include "bitmap/enParalelo.h"

#include <system_error>
#include <utility>

namespace teselas {

TrabajoEnParalelo::TrabajoEnParalelo(bool conHilo) {
    if (!conHilo) return;
    // Starting a thread can throw std::system_error; hilo_ then stays unjoinable and encarga runs
    // every job itself.
    try {
        hilo_ = std::thread([this] { bucle(); });
    } catch (const std::system_error&) {
        // No second thread: the work is done in order, as it would be anyway.
    }
}

TrabajoEnParalelo::~TrabajoEnParalelo() {
    {
        std::unique_lock<std::mutex> l(cerrojo_);
        cambio_.wait(l, [this] { return !ocupado_; });
        fin_ = true;
    }
    cambio_.notify_all();
    if (hilo_.joinable()) hilo_.join();
}

void TrabajoEnParalelo::espera() {
    std::unique_lock<std::mutex> l(cerrojo_);
    cambio_.wait(l, [this] { return !ocupado_; });
    if (fallo_) std::rethrow_exception(std::exchange(fallo_, nullptr));
}

void TrabajoEnParalelo::encarga(std::function<void()> trabajo) {
    espera();
    // With no thread the job runs here, and an exception it throws reaches the caller at once.
    if (!hilo_.joinable()) {
        trabajo();
        return;
    }
    {
        std::lock_guard<std::mutex> l(cerrojo_);
        trabajo_ = std::move(trabajo);
        ocupado_ = true;
    }
    cambio_.notify_all();
}

void TrabajoEnParalelo::bucle() {
    std::unique_lock<std::mutex> l(cerrojo_);
    for (;;) {
        cambio_.wait(l, [this] { return ocupado_ || fin_; });
        // fin_ alone ends the loop; a pending job is run first.
        if (!ocupado_) return;
        std::function<void()> trabajo = std::move(trabajo_);
        // The job runs unlocked, so the owner thread is not held on the mutex for the whole job.
        l.unlock();
        std::exception_ptr fallo;
        try {
            trabajo();
        } catch (...) {
            fallo = std::current_exception();
        }
        l.lock();
        // encarga calls espera first, so a stored failure is thrown before the next job can
        // overwrite it.
        fallo_ = fallo;
        ocupado_ = false;
        cambio_.notify_all();
    }
}

}  // namespace teselas
