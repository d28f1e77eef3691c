/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the event loop. The constructor opens one
 * non-blocking pipe, installs alRecibir for the three signals while keeping their earlier actions,
 * and watches the read end. The handler writes a byte; lee drains the pipe and runs alTerminar_.
 */
#include "ui/finPorSenales.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace teselas {
namespace {

constexpr int kSenales[] = {SIGTERM, SIGINT, SIGHUP};
int tubo[2] = {-1, -1};
struct sigaction anteriores[3];

void alRecibir(int) {
    // Keeps errno intact for the code the signal interrupted.
    const int guardado = errno;
    const char byte = 1;
    // A full pipe already holds a pending ending: nothing is lost.
    [[maybe_unused]] const ssize_t n = ::write(tubo[1], &byte, 1);
    errno = guardado;
}

}  // namespace

FinPorSenales::FinPorSenales(std::function<void()> alTerminar, QObject* padre)
    : QObject(padre), alTerminar_(std::move(alTerminar)) {
    // While the pipe is open a second instance does nothing and stays inactive.
    if (tubo[0] >= 0 || ::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction accion {};
    accion.sa_handler = alRecibir;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(kSenales[i], &accion, &anteriores[i]);
    notificador_ = new QSocketNotifier(tubo[0], QSocketNotifier::Read, this);
    connect(notificador_, &QSocketNotifier::activated, this, [this] { lee(); });
}

FinPorSenales::~FinPorSenales() {
    if (!notificador_) return;
    for (int i = 0; i < 3; ++i) sigaction(kSenales[i], &anteriores[i], nullptr);
    delete notificador_;
    ::close(tubo[0]);
    ::close(tubo[1]);
    tubo[0] = tubo[1] = -1;
}

void FinPorSenales::lee() {
    char bytes[16];
    // Several signals before the read still give a single call.
    bool alguna = false;
    while (::read(tubo[0], bytes, sizeof bytes) > 0) alguna = true;
    if (alguna && alTerminar_) alTerminar_();
}

}  // namespace teselas
