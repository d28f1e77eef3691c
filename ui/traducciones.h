#pragma once
class QCoreApplication;
class QTranslator;

namespace teselas {

// Installs Qt's own Spanish texts (standard buttons, file dialogs) on the application.
// Returns the translator, owned by the application, or nullptr when the catalogue
// is not installed (the dialogs then speak English).
QTranslator* instalaTraducciones(QCoreApplication& aplicacion);

}  // namespace teselas
