#pragma once
// What assistive technology sees of a CajaTexto: an editable, multi-line text with its
// caret, selection and characters, as Qt shows a QPlainTextEdit.

namespace teselas {

// Installs the accessible interface for every CajaTexto; once is enough.
void registraCajaTextoAccesible();

}  // namespace teselas
