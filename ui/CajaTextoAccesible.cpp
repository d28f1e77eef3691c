/*
 * Exposes a CajaTexto to Qt accessibility as an editable, multi-line text object. Each query is
 * answered from the box's current state. Line-boundary text queries use CajaTexto::lineaDe, so
 * they follow the wrapped visual lines; every other boundary type goes to Qt's default text
 * interface. Edits are applied as a selection followed by insertPlainText.
 * registraCajaTextoAccesible installs the factory that creates this interface for each CajaTexto.
 */
#include "ui/CajaTextoAccesible.h"

#include <QAccessibleWidget>
#include <QScrollBar>

#include <algorithm>

#include "ui/CajaTexto.h"

namespace teselas {
namespace {

class CajaTextoAccesible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit CajaTextoAccesible(CajaTexto* caja) : QAccessibleWidget(caja, QAccessible::EditableText) {}

    // The static_casts are needed because of the multiple inheritance: each one adjusts `this` to
    // the base subobject that the caller asked for.
    void* interface_cast(QAccessible::InterfaceType tipo) override {
        if (tipo == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (tipo == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(tipo);
    }

    // Read-only and editable are recomputed on every query, so they follow later setReadOnly
    // calls.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.selectableText = true;
        s.readOnly = caja()->isReadOnly();
        s.editable = !caja()->isReadOnly();
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return caja()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    // Whole-value assignment goes through setPlainText, so it empties the undo history and puts
    // the caret at the start.
    void setText(QAccessible::Text t, const QString& texto) override {
        if (t != QAccessible::Value || caja()->isReadOnly()) return;
        caja()->setPlainText(texto);
    }

    // Text.
    void selection(int indice, int* inicio, int* fin) const override {
        *inicio = *fin = 0;
        // There is at most one selection, so any index other than 0 reports the empty range 0..0.
        if (indice != 0 || !caja()->hasSelection()) return;
        *inicio = caja()->selectionStart();
        *fin = caja()->selectionEnd();
    }
    int selectionCount() const override { return caja()->hasSelection() ? 1 : 0; }
    void addSelection(int inicio, int fin) override { setSelection(0, inicio, fin); }
    void removeSelection(int indice) override {
        // Collapses the anchor onto the caret, which leaves the caret where it was.
        if (indice == 0) caja()->setSelection(caja()->cursorPosition(), caja()->cursorPosition());
    }
    void setSelection(int indice, int inicio, int fin) override {
        if (indice == 0) caja()->setSelection(inicio, fin);
    }
    int cursorPosition() const override { return caja()->cursorPosition(); }
    void setCursorPosition(int posicion) override { caja()->setSelection(posicion, posicion); }
    // Both ends are clamped, with fin kept at or after inicio; for example, (5, 2) returns an
    // empty string.
    QString text(int inicio, int fin) const override {
        const QString t = caja()->toPlainText();
        inicio = std::clamp(inicio, 0, static_cast<int>(t.size()));
        fin = std::clamp(fin, inicio, static_cast<int>(t.size()));
        return t.mid(inicio, fin - inicio);
    }
    int characterCount() const override { return static_cast<int>(caja()->texto().size()); }
    QRect characterRect(int posicion) const override {
        CajaTexto* c = caja();
        QRect r = c->cursorRect(posicion);
        const QRect siguiente = c->cursorRect(posicion + 1);
        // The width runs to the next caret position when that position is on the same visual line
        // and to its right; for example, x 10 and next x 17 gives 7. At a line end, or where the
        // next caret is to the left, the width falls back to 1.
        r.setWidth(siguiente.top() == r.top() && siguiente.x() > r.x() ? siguiente.x() - r.x() : 1);
        // Turns viewport coordinates into screen coordinates, as accessibility clients expect.
        r.translate(c->viewport()->mapToGlobal(QPoint(0, 0)));
        return r;
    }
    int offsetAtPoint(const QPoint& punto) const override {
        CajaTexto* c = caja();
        return c->posicionEn(c->viewport()->mapFromGlobal(punto));
    }
    // The caret visits the end and then the start, and afterwards the user's anchor and caret are
    // put back as they were.
    void scrollToSubstring(int inicio, int fin) override {
        CajaTexto* c = caja();
        const int cursor = c->cursorPosition(), ancla = c->anchorPosition();
        c->setSelection(fin, fin);
        c->setSelection(inicio, inicio);
        c->setSelection(ancla, cursor);
    }
    // Reports a single attribute run covering the whole text, with no attributes.
    QString attributes(int posicion, int* inicio, int* fin) const override {
        *inicio = 0;
        *fin = characterCount();
        Q_UNUSED(posicion);
        return {};
    }
    QString textAtOffset(int posicion, QAccessible::TextBoundaryType limite, int* inicio, int* fin) const override {
        if (limite != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(posicion, limite, inicio, fin);
        caja()->lineaDe(std::clamp(posicion, 0, characterCount()), inicio, fin);
        return text(*inicio, *fin);
    }
    QString textBeforeOffset(int posicion, QAccessible::TextBoundaryType limite, int* inicio, int* fin) const override {
        if (limite != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(posicion, limite, inicio, fin);
        int a = 0, b = 0;
        caja()->lineaDe(std::clamp(posicion, 0, characterCount()), &a, &b);
        // A line that starts at 0 has no line before it, so -1/-1 is returned.
        if (a == 0) {
            *inicio = *fin = -1;
            return {};
        }
        // a - 1 is the last character of the previous visual line, or the '\n' ending the previous
        // paragraph, so that line is returned.
        return textAtOffset(a - 1, limite, inicio, fin);
    }
    QString textAfterOffset(int posicion, QAccessible::TextBoundaryType limite, int* inicio, int* fin) const override {
        if (limite != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(posicion, limite, inicio, fin);
        int a = 0, b = 0;
        caja()->lineaDe(std::clamp(posicion, 0, characterCount()), &a, &b);
        const int n = characterCount();
        int siguiente = b;
        // Steps over the line break so the next line starts in the next paragraph. In "ab\n", the
        // line [0,2) gives siguiente 3; since b is 2, the empty last line at 3 is still returned.
        if (siguiente < n && caja()->texto().at(siguiente) == u'\n') ++siguiente;
        if (siguiente >= n && b >= n) {
            *inicio = *fin = -1;
            return {};
        }
        return textAtOffset(siguiente, limite, inicio, fin);
    }

    // Editable text.
    void deleteText(int inicio, int fin) override { replaceText(inicio, fin, QString()); }
    void insertText(int posicion, const QString& texto) override { replaceText(posicion, posicion, texto); }
    // The range becomes the selection, and insertPlainText replaces it as if the text had been
    // typed.
    void replaceText(int inicio, int fin, const QString& texto) override {
        CajaTexto* c = caja();
        if (c->isReadOnly()) return;
        c->setSelection(inicio, fin);
        c->insertPlainText(texto);
    }

private:
    CajaTexto* caja() const { return static_cast<CajaTexto*>(widget()); }
};

QAccessibleInterface* fabrica(const QString& clase, QObject* objeto) {
    // Matches the box by its namespaced class name. The widget check is needed because
    // QAccessibleWidget must wrap a widget. A nullptr result leaves other classes to Qt's other
    // factories.
    if (clase == QLatin1String("teselas::CajaTexto") && objeto && objeto->isWidgetType())
        return new CajaTextoAccesible(static_cast<CajaTexto*>(objeto));
    return nullptr;
}

}  // namespace

void registraCajaTextoAccesible() {
    // A function-local static runs its initializer once, so repeated calls never install the
    // factory twice.
    static const bool hecho = [] {
        QAccessible::installFactory(fabrica);
        return true;
    }();
    Q_UNUSED(hecho);
}

}  // namespace teselas
