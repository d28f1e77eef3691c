#pragma once
// Modal dialogs in the window tests. A dialog run with exec() holds the test inside its
// own event loop until something closes it, so a test says beforehand which dialog it
// expects and what to do with it. Whatever goes wrong, no dialog stays open: one nobody
// waits for, or one its look left open, is closed and fails the test; a dialog that
// never came fails it too.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace teselas::prueba {

class GuardiaModal : public QObject {
public:
    GuardiaModal() { QCoreApplication::instance()->installEventFilter(this); }
    ~GuardiaModal() override {
        QCoreApplication::instance()->removeEventFilter(this);
        termina();
    }
    GuardiaModal(const GuardiaModal&) = delete;
    GuardiaModal& operator=(const GuardiaModal&) = delete;

    // Runs `mirar` on the next modal dialog of type D once its event loop runs; `mirar`
    // must close it. A D that has not come by termina() fails the test.
    template <class D>
    void alAparecer(std::function<void(D*)> mirar) {
        anade<D>(std::move(mirar), true);
    }
    // The same for a dialog that may not come.
    template <class D>
    void siAparece(std::function<void(D*)> mirar) {
        anade<D>(std::move(mirar), false);
    }

    // Settles everything so far: the waits end (those whose dialog never came fail the
    // test) and a modal dialog still up is closed, failing the test.
    void termina() {
        ++ronda_;
        for (const auto& espera : esperas_)
            if (espera->obligatoria && espera->estado != Estado::Hecha)
                ADD_FAILURE() << "no " << espera->tipo << " came up";
        esperas_.clear();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal()) {
                ADD_FAILURE() << describe(w) << " was still open";
                cierra(w);
            }
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Show || !objeto->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(objeto);
        if (!w->isWindow() || !w->isModal()) return false;
        // The newest wait first: an older one that may not come must not take it.
        for (auto it = esperas_.rbegin(); it != esperas_.rend(); ++it)
            if ((*it)->estado == Estado::Pendiente && (*it)->esDelTipo(w)) {
                (*it)->estado = Estado::Mirando;
                cuandoBloquea(w, *it, QThread::currentThread()->loopLevel(), ronda_);
                return false;
            }
        cuandoBloquea(w, nullptr, QThread::currentThread()->loopLevel(), ronda_);
        return false;
    }

private:
    enum class Estado { Pendiente, Mirando, Hecha };
    struct Espera {
        std::function<bool(QWidget*)> esDelTipo;
        std::function<void(QWidget*)> mirar;
        const char* tipo;
        bool obligatoria;
        Estado estado = Estado::Pendiente;
    };

    template <class D>
    void anade(std::function<void(D*)> mirar, bool obligatoria) {
        esperas_.push_back(std::make_shared<Espera>(Espera{
            [](QWidget* w) { return qobject_cast<D*>(w) != nullptr; },
            [mirar = std::move(mirar)](QWidget* w) { mirar(qobject_cast<D*>(w)); },
            D::staticMetaObject.className(), obligatoria}));
    }

    // Once the dialog's own event loop runs (a level above the one that showed it):
    // earlier, closing it would leave exec() waiting in a loop nothing ends.
    void cuandoBloquea(QPointer<QWidget> dialogo, std::shared_ptr<Espera> espera, int nivel, int ronda) {
        QMetaObject::invokeMethod(
            this,
            [this, dialogo, espera, nivel, ronda] {
                if (ronda != ronda_) return;
                if (!dialogo || !dialogo->isVisible()) {
                    if (espera) espera->estado = Estado::Pendiente;
                    return;
                }
                if (QThread::currentThread()->loopLevel() <= nivel)
                    return cuandoBloquea(dialogo, espera, nivel, ronda);
                if (!espera) {
                    ADD_FAILURE() << describe(dialogo) << " came up with nobody waiting for it";
                    return cierra(dialogo);
                }
                try {
                    espera->mirar(dialogo);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "looking at " << espera->tipo << ": " << e.what();
                }
                espera->estado = Estado::Hecha;
                if (dialogo && dialogo->isVisible()) {
                    ADD_FAILURE() << describe(dialogo) << " was left open";
                    cierra(dialogo);
                }
            },
            Qt::QueuedConnection);
    }

    static std::string describe(const QWidget* w) {
        return std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + '"';
    }
    static void cierra(QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }

    std::vector<std::shared_ptr<Espera>> esperas_;
    int ronda_ = 0;  // a look posted before termina() is dropped
};

}  // namespace teselas::prueba
