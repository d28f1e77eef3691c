/*
 * The live implementation of Dialogos: each method builds a Qt dialog on the stack, runs it
 * modally with exec, and turns the user's answer into the interface's result types. The passphrase
 * and import dialogs are this program's own DialogoClave and DialogoImportar; their results are
 * copied out before the dialog is destroyed on return.
 */
#include "ui/DialogosQt.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ui/DialogoClave.h"
#include "ui/DialogoImportar.h"
#include "ui/textos.h"

namespace teselas {

void DialogosQt::mensaje(QWidget* padre, const QString& texto, const QString& titulo, Icono icono) {
    // Exclamacion maps to QMessageBox::Warning and anything else to Information.
    QMessageBox caja(icono == Icono::Exclamacion ? QMessageBox::Warning : QMessageBox::Information, titulo, texto,
                     QMessageBox::Ok, padre);
    caja.exec();
}

namespace {

// The filter's description is shown as given; Qt would otherwise repeat the pattern.
std::optional<QString> ejecuta(QFileDialog& dialogo) {
    // A cancelled dialog gives nullopt; an accepted one with no selection gives an empty string,
    // not nullopt.
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList elegidos = dialogo.selectedFiles();
    return elegidos.isEmpty() ? QString() : elegidos.first();
}

}  // namespace

std::optional<QString> DialogosQt::pideArchivoAbrir(QWidget* padre, const QString& titulo, const QString& filtro) {
    QFileDialog dialogo(padre, titulo);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setNameFilter(filtro);
    // The filter's description is shown without its pattern.
    dialogo.setOption(QFileDialog::HideNameFilterDetails);
    return ejecuta(dialogo);
}

std::optional<QString> DialogosQt::pideArchivoGuardar(QWidget* padre, const QString& titulo,
                                                      const QString& nombreInicial, const QString& filtro) {
    QFileDialog dialogo(padre, titulo);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // The filter text may list several filters separated by ";;"; each becomes one entry in the
    // dialog.
    dialogo.setNameFilters(filtro.split(QStringLiteral(";;")));
    dialogo.setOption(QFileDialog::HideNameFilterDetails);
    // An existing file is replaced only after the dialog's own question; a name typed
    // without an extension is kept as it is.
    dialogo.setDefaultSuffix(QString());
    dialogo.selectFile(nombreInicial);
    return ejecuta(dialogo);
}

bool DialogosQt::pregunta(QWidget* padre, const QString& texto, const QString& titulo) {
    QMessageBox caja(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No, padre);
    // The stock Yes and No captions are replaced by the program's own "Sí" and "No" texts.
    caja.button(QMessageBox::Yes)->setText(textosVentana::aTexto(textosVentana::kSi));
    caja.button(QMessageBox::No)->setText(textosVentana::aTexto(textosVentana::kNo));
    // Yes is the default button, so pressing Enter answers "Sí".
    caja.setDefaultButton(QMessageBox::Yes);
    return caja.exec() == QMessageBox::Yes;
}

Dialogos::RespuestaClave DialogosQt::pideClave(QWidget* padre, bool hayClave) {
    DialogoClave dialogo(hayClave, padre);
    dialogo.exec();
    RespuestaClave respuesta;
    // DialogoClave's Accion is translated into RespuestaClave's. The passphrase is moved out only
    // for Aceptar; Cancelar keeps the defaults.
    switch (dialogo.accion()) {
        case DialogoClave::Accion::Aceptar:
            respuesta.accion = RespuestaClave::Accion::Aceptar;
            respuesta.clave = dialogo.tomaClave();
            break;
        case DialogoClave::Accion::Quitar: respuesta.accion = RespuestaClave::Accion::Quitar; break;
        case DialogoClave::Accion::Cancelar: break;
    }
    return respuesta;
}

std::optional<OpcionesConversion> DialogosQt::pideConversion(QWidget* padre, const ImagenGris& imagen) {
    DialogoImportar dialogo(imagen, padre);
    // Options are read only from an accepted dialog, before it goes out of scope.
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    return dialogo.opciones();
}

}  // namespace teselas
