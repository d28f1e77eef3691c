#pragma once
// Message boxes and file dialogs, behind one interface: the program passes the
// real Qt dialogs, the tests a fake that records what was shown.
#include <QString>

#include <optional>

#include "clave/secretos.h"
#include "importa/gris.h"
#include "importa/tramado.h"

class QWidget;

namespace teselas {

class Dialogos {
public:
    enum class Icono { Exclamacion, Informacion };

    virtual ~Dialogos() = default;

    // A modal message box with one OK button.
    virtual void mensaje(QWidget* padre, const QString& texto, const QString& titulo, Icono icono) = 0;

    // The file chosen in a dialog titled `titulo` (Open, Import); nothing when the user cancels.
    virtual std::optional<QString> pideArchivoAbrir(QWidget* padre, const QString& titulo, const QString& filtro) = 0;

    // The name given in the Save dialog; nothing when the user cancels. The dialog
    // asks before it returns the name of an existing file, which the caller replaces.
    virtual std::optional<QString> pideArchivoGuardar(QWidget* padre, const QString& titulo,
                                                      const QString& nombreInicial, const QString& filtro) = 0;

    // "Archivo → Clave...": a new passphrase, the one in use taken away, or nothing.
    struct RespuestaClave {
        enum class Accion { Cancelar, Aceptar, Quitar };
        Accion accion = Accion::Cancelar;
        Clave clave;  // with Aceptar
    };
    virtual RespuestaClave pideClave(QWidget* padre, bool hayClave) = 0;

    // A modal question with "Sí" and "No"; true for "Sí".
    virtual bool pregunta(QWidget* padre, const QString& texto, const QString& titulo) = 0;

    // The "Importar imagen" dialog for a picture already read; nothing on "Cancelar".
    virtual std::optional<OpcionesConversion> pideConversion(QWidget* padre, const ImagenGris& imagen) = 0;
};

}  // namespace teselas
