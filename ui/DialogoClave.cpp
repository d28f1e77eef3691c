/*
 * A modal dialog for choosing a passphrase: it builds two hidden fields, a one-line warning and
 * the Aceptar, Quitar clave and Cancelar buttons. actualiza runs on every keystroke and enables
 * Aceptar only while the first field is non-empty and both fields match. Each way out (acepta,
 * Quitar, or rejection by Cancelar, Escape or closing the window) records its Accion and empties
 * both fields before exec returns. The caller reads accion() first and then calls tomaClave(),
 * which yields a passphrase only after Aceptar.
 */
#include "ui/DialogoClave.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/textos.h"

namespace teselas {

namespace {

using namespace textosVentana;

// Built once, at namespace scope, from the texts table; tituloConClave both strips and appends
// this same string, so the two always agree.
const QString kSufijoTitulo = aTexto(kSufijoTituloClave);

QLineEdit* campoOculto(QWidget* padre, const char* nombre, const QString& accesible) {
    auto* campo = new QLineEdit(padre);
    campo->setObjectName(QString::fromLatin1(nombre));
    // Password echo mode, so the typed characters are never painted on screen.
    campo->setEchoMode(QLineEdit::Password);
    campo->setAccessibleName(accesible);
    return campo;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAccessibleName(texto);
    // With auto-default off, a focused button does not become the default, so Enter always goes to
    // Aceptar, which is set as the default below.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

DialogoClave::DialogoClave(bool hayClave, QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("DialogoClave"));
    setWindowTitle(aTexto(kTituloClave));
    setModal(true);

    auto* explicacion = new QLabel(aTexto(kExplicacionClave), this);
    explicacion->setObjectName(QStringLiteral("lblExplicacion"));
    explicacion->setWordWrap(true);
    explicacion->setAccessibleName(explicacion->text());

    campoClave_ = campoOculto(this, "txtClave", aTexto(kCampoClave));
    campoRepite_ = campoOculto(this, "txtRepiteClave", aTexto(kCampoRepiteClave));
    auto* etiquetaClave = new QLabel(aTexto(kEtiquetaClave), this);
    etiquetaClave->setBuddy(campoClave_);
    auto* etiquetaRepite = new QLabel(aTexto(kEtiquetaRepiteClave), this);
    etiquetaRepite->setBuddy(campoRepite_);

    // The warning keeps its line even when empty, so nothing moves as it comes and goes.
    aviso_ = new QLabel(this);
    aviso_->setObjectName(QStringLiteral("lblAviso"));
    aviso_->setAccessibleName(aTexto(kClavesDistintas));
    // One text line of height is reserved even while the warning is empty.
    aviso_->setMinimumHeight(aviso_->fontMetrics().height());

    aceptar_ = boton(this, "cmdAceptar", aTexto(kAceptar));
    quitar_ = boton(this, "cmdQuitarClave", aTexto(kQuitarClave));
    cancelar_ = boton(this, "cmdCancelar", aTexto(kCancelar));
    aceptar_->setDefault(true);
    // With no passphrase in use there is nothing to take away, so Quitar clave starts disabled.
    quitar_->setEnabled(hayClave);
    auto* botones = new QDialogButtonBox(this);
    botones->addButton(aceptar_, QDialogButtonBox::AcceptRole);
    botones->addButton(quitar_, QDialogButtonBox::DestructiveRole);
    botones->addButton(cancelar_, QDialogButtonBox::RejectRole);

    auto* campos = new QFormLayout;
    campos->addRow(etiquetaClave, campoClave_);
    campos->addRow(etiquetaRepite, campoRepite_);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(explicacion);
    todo->addLayout(campos);
    todo->addWidget(aviso_);
    todo->addWidget(botones);
    setMinimumWidth(fontMetrics().averageCharWidth() * 48);

    connect(campoClave_, &QLineEdit::textChanged, this, &DialogoClave::actualiza);
    connect(campoRepite_, &QLineEdit::textChanged, this, &DialogoClave::actualiza);
    connect(aceptar_, &QPushButton::clicked, this, &DialogoClave::acepta);
    // The action is set before accept() so that it is already in place when exec returns; the
    // fields are emptied first, as on every other way out.
    connect(quitar_, &QPushButton::clicked, this, [this] {
        accion_ = Accion::Quitar;
        vaciaCampos();
        accept();
    });
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    // QDialog emits rejected for Cancelar, Escape and closing the window alike, so each of these
    // ends as Cancelar with the fields emptied.
    connect(this, &QDialog::rejected, this, [this] {
        accion_ = Accion::Cancelar;
        vaciaCampos();
    });
    // Puts the controls into their starting state: both fields are empty, so Aceptar is disabled
    // and no warning is shown.
    actualiza();
}

DialogoClave::~DialogoClave() { vaciaCampos(); }

void DialogoClave::actualiza() {
    const bool iguales = campoClave_->text() == campoRepite_->text();
    aceptar_->setEnabled(!campoClave_->text().isEmpty() && iguales);
    // The warning appears only once the repeat field has text. For example, "abc" and "ab" show it
    // and disable Aceptar, while "abc" and "" show nothing but still leave Aceptar disabled.
    aviso_->setText(!campoRepite_->text().isEmpty() && !iguales ? aTexto(kClavesDistintas) : QString());
}

void DialogoClave::acepta() {
    // Enter can reach this slot through the default button, so a disabled Aceptar ends it with no
    // change.
    if (!aceptar_->isEnabled()) return;
    QByteArray utf8 = campoClave_->text().toUtf8();
    clave_ = Clave(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    // Once the Clave has been built from it, the temporary UTF-8 copy is overwritten with zero
    // bytes.
    utf8.fill('\0');
    accion_ = Accion::Aceptar;
    vaciaCampos();
    accept();
}

void DialogoClave::vaciaCampos() {
    // The null checks let this run even when a field was never created.
    if (campoClave_ != nullptr) campoClave_->clear();
    if (campoRepite_ != nullptr) campoRepite_->clear();
}

QString tituloConClave(const QString& titulo, bool conClave) {
    QString base = titulo;
    // Any suffix already present is removed before deciding. For example, "T" plus the suffix with
    // conClave true gives "T" plus one suffix, never two; with false it gives "T".
    if (base.endsWith(kSufijoTitulo)) base.chop(kSufijoTitulo.size());
    return conClave ? base + kSufijoTitulo : base;
}

}  // namespace teselas
