/*
 * Declares the production Dialogos backend: every prompt goes to a real Qt dialog, run modally.
 */
#pragma once
// The real dialogs: QMessageBox and QFileDialog.
#include "ui/Dialogos.h"

namespace teselas {

class DialogosQt : public Dialogos {
public:
    void mensaje(QWidget* padre, const QString& texto, const QString& titulo, Icono icono) override;
    std::optional<QString> pideArchivoAbrir(QWidget* padre, const QString& titulo, const QString& filtro) override;
    std::optional<QString> pideArchivoGuardar(QWidget* padre, const QString& titulo, const QString& nombreInicial,
                                              const QString& filtro) override;
    // This and pideConversion run the program's own dialog classes instead of a stock Qt box.
    RespuestaClave pideClave(QWidget* padre, bool hayClave) override;
    bool pregunta(QWidget* padre, const QString& texto, const QString& titulo) override;
    std::optional<OpcionesConversion> pideConversion(QWidget* padre, const ImagenGris& imagen) override;
};

}  // namespace teselas
