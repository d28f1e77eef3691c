#pragma once
// SIGTERM, SIGINT and SIGHUP (a desktop's logout, Ctrl+C, a terminal closed) end the
// program as Archivo → Salir does. The handler only writes a byte to a pipe; the
// event loop hears it and runs the ending there, never inside the handler.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace teselas {

class FinPorSenales : public QObject {
public:
    // Only one may exist at a time; the signals go back to their earlier handlers
    // when it is destroyed.
    explicit FinPorSenales(std::function<void()> alTerminar, QObject* padre = nullptr);
    ~FinPorSenales() override;
    FinPorSenales(const FinPorSenales&) = delete;
    FinPorSenales& operator=(const FinPorSenales&) = delete;

    // False when the pipe or the handlers could not be set up: the signals then keep
    // their default action.
    bool activo() const { return notificador_ != nullptr; }

private:
    void lee();

    std::function<void()> alTerminar_;
    QSocketNotifier* notificador_ = nullptr;
};

}  // namespace teselas
