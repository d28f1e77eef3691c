#pragma once
// One job at a time on a second thread: a long run hands over the writing (or
// reading) of one stretch and goes on with the next one meanwhile, on the other core.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace teselas {

class TrabajoEnParalelo {
public:
    // Without a thread (not wanted: a single job has nothing to overlap with, and
    // starting one costs more than a small picture's whole walk; or the system refuses
    // one), every job runs in encarga itself.
    explicit TrabajoEnParalelo(bool conHilo = true);
    // Waits for the job in hand.
    ~TrabajoEnParalelo();
    TrabajoEnParalelo(const TrabajoEnParalelo&) = delete;
    TrabajoEnParalelo& operator=(const TrabajoEnParalelo&) = delete;

    // Waits for the job before (see espera), then starts this one.
    void encarga(std::function<void()> trabajo);
    // Waits until no job is running; an exception a job threw comes out here.
    void espera();

private:
    void bucle();

    std::mutex cerrojo_;
    std::condition_variable cambio_;
    std::function<void()> trabajo_;
    bool ocupado_ = false;
    bool fin_ = false;
    std::exception_ptr fallo_;
    std::thread hilo_;
};

}  // namespace teselas
