#pragma once
// "Archivo → Clave...": a passphrase typed twice in hidden fields, or the one in use
// taken away. Modal; nothing typed here is stored or shown anywhere else.
#include <QDialog>

#include "clave/secretos.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace teselas {

class DialogoClave : public QDialog {
    Q_OBJECT

public:
    enum class Accion { Cancelar, Aceptar, Quitar };

    // `hayClave`: a passphrase is in use, so "Quitar clave" can take it away.
    DialogoClave(bool hayClave, QWidget* padre = nullptr);
    ~DialogoClave() override;

    Accion accion() const { return accion_; }
    // The passphrase accepted (moved out once); empty otherwise.
    Clave tomaClave() { return std::move(clave_); }

private:
    void actualiza();
    void acepta();
    void vaciaCampos();

    QLineEdit* campoClave_ = nullptr;
    QLineEdit* campoRepite_ = nullptr;
    QLabel* aviso_ = nullptr;
    QPushButton* aceptar_ = nullptr;
    QPushButton* quitar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    Accion accion_ = Accion::Cancelar;
    Clave clave_;
};

// The window title with " — con clave" at its end while a passphrase is set.
QString tituloConClave(const QString& titulo, bool conClave);

}  // namespace teselas
