// The message boxes' text box against the QPlainTextEdit it stands in for: the same
// text, width and font must give the same picture, lines and scroll range, and edits
// anywhere in a long paragraph must leave it as a fresh layout of the new text would.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "ui/CajaTexto.h"
#include "ui/medidas.h"

namespace teselas {
namespace {

// A message's characters in a scrambled order, words of varied length, no line break.
QString parrafo(int largo, uint32_t semilla = 1) {
    const QString tabla = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789,.;:?!+-*/=()&%$ @<>[] ñ¿á");
    QString t;
    t.reserve(largo);
    uint32_t x = semilla;
    for (int i = 0; i < largo; ++i) {
        x = x * 1103515245u + 12345u;
        t += tabla[static_cast<qsizetype>((x >> 16) % static_cast<uint32_t>(tabla.size()))];
    }
    return t;
}

class CajaTextoPrueba : public ::testing::Test {
protected:
    // Side by side, with the message boxes' size and font.
    QWidget ventana;
    QPlainTextEdit* qt = new QPlainTextEdit(&ventana);
    CajaTexto* caja = new CajaTexto(&ventana);

    void SetUp() override {
        ventana.setFont(fuenteDiseno(8.25, true));
        for (QAbstractScrollArea* w : {static_cast<QAbstractScrollArea*>(qt), static_cast<QAbstractScrollArea*>(caja)}) {
            w->setGeometry(enPixeles(0, 0, 5175, 2895));
            w->setFont(fuenteDiseno(18));
            w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
        caja->move(caja->width() + 10, 0);
        ventana.resize(2 * caja->width() + 10, caja->height());
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    }
    void ponAmbos(const QString& texto) {
        qt->setPlainText(texto);
        caja->setPlainText(texto);
        QApplication::processEvents();
    }
    // Visual lines of the QPlainTextEdit's document, laid out whole.
    int lineasQt() const {
        for (QTextBlock b = qt->document()->begin(); b.isValid(); b = b.next())
            qt->document()->documentLayout()->blockBoundingRect(b);
        return qt->document()->lineCount();
    }
    QImage foto(QWidget* w) {
        QApplication::processEvents();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void mismaFoto(const char* que) {
        SCOPED_TRACE(que);
        // Each with the focus, its caret just shown.
        qt->setFocus();
        const QImage a = foto(qt);
        caja->setFocus();
        const QImage b = foto(caja);
        ASSERT_EQ(a.size(), b.size());
        int distintos = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) distintos += a.pixel(x, y) != b.pixel(x, y);
        if (distintos) {
            a.save(QStringLiteral("/tmp/caja_qt.png"));
            b.save(QStringLiteral("/tmp/caja_nueva.png"));
        }
        EXPECT_EQ(distintos, 0);
    }
};

TEST_F(CajaTextoPrueba, SeVeComoUnaCajaDeQt) {
    struct Caso {
        const char* nombre;
        QString texto;
    };
    const Caso casos[] = {
        {"vacía", QString()},
        {"corto", QStringLiteral("Hola, ¿qué tal?")},
        {"varias líneas", QStringLiteral("uno\ndos\n\ntres palabras que no caben en una línea de esta caja")},
        {"largo", parrafo(20000)},
        {"palabra larguísima", QString(300, u'm')},
    };
    for (const Caso& c : casos) {
        ponAmbos(c.texto);
        caja->lineCount();  // what is left to lay out while idle
        mismaFoto(c.nombre);
        EXPECT_EQ(caja->verticalScrollBar()->maximum(), qt->verticalScrollBar()->maximum()) << c.nombre;
    }
}

TEST_F(CajaTextoPrueba, SeleccionYCursorSeVenIgual) {
    ponAmbos(parrafo(3000) + QStringLiteral("\nfin"));
    caja->setFocus();
    // Selection across the first piece's end, seen without focus and with it.
    QTextCursor c = qt->textCursor();
    c.setPosition(100);
    c.setPosition(2500, QTextCursor::KeepAnchor);
    qt->setTextCursor(c);
    caja->setSelection(100, 2500);
    qt->verticalScrollBar()->setValue(0);
    caja->verticalScrollBar()->setValue(0);
    mismaFoto("selección sin foco");
    EXPECT_EQ(caja->verticalScrollBar()->value(), qt->verticalScrollBar()->value());
}

TEST_F(CajaTextoPrueba, LineasYRecorridoComoQt) {
    for (const int largo : {1, 50, 4000, 30000}) {
        SCOPED_TRACE(largo);
        const QString t = parrafo(largo, static_cast<uint32_t>(largo));
        ponAmbos(t + QStringLiteral("\n\n") + t);
        EXPECT_EQ(caja->lineCount(), lineasQt());
        EXPECT_EQ(caja->verticalScrollBar()->maximum(), qt->verticalScrollBar()->maximum());
        EXPECT_EQ(caja->verticalScrollBar()->pageStep(), qt->verticalScrollBar()->pageStep());
    }
}

// A line break, CR, a Unicode separator or a no-break space is found wherever it
// falls in a text: the first or last of eight, either side of 64, the tail.
TEST_F(CajaTextoPrueba, CaracteresApartesEnCualquierSitio) {
    const QChar apartes[] = {u'\r', u'\n', QChar::LineSeparator, QChar::ParagraphSeparator, QChar::Nbsp};
    for (const QChar c : apartes) {
        for (const int sitio : {0, 7, 8, 63, 64, 65, 127, 196, 200}) {
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.unicode()) << std::dec << " en " << sitio);
            QString t = parrafo(201);
            t[sitio] = c;
            if (c == u'\r' && sitio < 200) t[sitio + 1] = u'\n';  // CR LF: one break
            ponAmbos(t);
            EXPECT_EQ(caja->toPlainText(), qt->toPlainText());
            EXPECT_EQ(caja->lineCount(), lineasQt());
        }
    }
}

// Edits at the start, the middle (on and off a piece's edge) and the end of a long
// paragraph: the lines after them are those of a fresh layout of the new text.
// A decoded message is a million characters: showing it, laying it out and moving
// through it share the caller's text instead of copying it.
TEST_F(CajaTextoPrueba, MostrarYRecorrerNoCopiaElTexto) {
    const QString texto = parrafo(20000);
    caja->setPlainText(texto);
    caja->setFocus();
    QApplication::processEvents();
    caja->lineCount();
    for (const Qt::Key tecla : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_Down, Qt::Key_Home}) QTest::keyClick(caja, tecla);
    QApplication::processEvents();
    EXPECT_EQ(caja->toPlainText().constData(), texto.constData());
}

TEST_F(CajaTextoPrueba, EditarUnParrafoLargoEnCualquierSitio) {
    const QString base = parrafo(12000);
    struct Caso {
        int desde, hasta;
        QString nuevo;
    };
    const Caso casos[] = {
        {0, 0, QStringLiteral("x")},         {0, 1, QString()},
        {2047, 2049, QStringLiteral("  ")},  {2048, 2048, QStringLiteral("palabra ")},
        {6000, 6500, QString()},             {6000, 6000, parrafo(3000, 7)},
        {11999, 12000, QString()},           {12000, 12000, QStringLiteral(" final")},
        {5000, 5000, QStringLiteral("a\nb")}, {100, 9000, QStringLiteral("z")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.desde);
        caja->setPlainText(base);
        caja->lineCount();
        caja->setSelection(c.desde, c.hasta);
        caja->insertPlainText(c.nuevo);
        QString esperado = base;
        esperado.replace(c.desde, c.hasta - c.desde, c.nuevo);
        EXPECT_EQ(caja->toPlainText(), esperado);
        EXPECT_EQ(caja->cursorPosition(), c.desde + c.nuevo.size());
        qt->setPlainText(esperado);
        EXPECT_EQ(caja->lineCount(), lineasQt());
    }
}

TEST_F(CajaTextoPrueba, TecleoBorradoYDeshacer) {
    caja->setFocus();
    caja->setPlainText(parrafo(5000));
    const QString original = caja->toPlainText();
    caja->moveCursor(QTextCursor::End);
    QTest::keyClicks(caja, QStringLiteral("hola mundo"));
    EXPECT_EQ(caja->toPlainText(), original + QStringLiteral("hola mundo"));
    QTest::keyClick(caja, Qt::Key_Backspace);
    QTest::keyClick(caja, Qt::Key_Backspace);
    EXPECT_EQ(caja->toPlainText(), original + QStringLiteral("hola mun"));
    // Typing undoes as one, as does the run of deletions.
    QTest::keyClick(caja, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(caja->toPlainText(), original + QStringLiteral("hola mundo"));
    QTest::keyClick(caja, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(caja->toPlainText(), original);
    QTest::keyClick(caja, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(caja->toPlainText(), original + QStringLiteral("hola mundo"));

    // A character beyond the first 65 536 goes with one Backspace.
    QTest::keyClick(caja, Qt::Key_Home, Qt::ControlModifier);
    caja->insertPlainText(QStringLiteral("\U0001F600"));
    QTest::keyClick(caja, Qt::Key_Backspace);
    EXPECT_EQ(caja->toPlainText(), original + QStringLiteral("hola mundo"));

    // Select all, cut, paste back.
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(caja, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(caja->toPlainText(), QString());
    QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(caja->toPlainText(), original + QStringLiteral("hola mundo"));
}

TEST_F(CajaTextoPrueba, TeclasDeMovimientoComoQt) {
    const QString t = parrafo(3000) + QStringLiteral("\ncorta\n") + parrafo(500, 3);
    ponAmbos(t);
    qt->setFocus();
    struct Tecla {
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
    };
    const Tecla teclas[] = {
        {Qt::Key_Right, Qt::NoModifier},  {Qt::Key_Down, Qt::NoModifier},   {Qt::Key_End, Qt::NoModifier},
        {Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ControlModifier}, {Qt::Key_Home, Qt::NoModifier},
        {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier},   {Qt::Key_Left, Qt::ControlModifier},
        {Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Up, Qt::NoModifier},   {Qt::Key_Up, Qt::NoModifier},
        {Qt::Key_PageUp, Qt::ShiftModifier}, {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Home, Qt::ControlModifier},
    };
    for (const Tecla& k : teclas) {
        SCOPED_TRACE(static_cast<int>(k.tecla));
        QTest::keyClick(qt, k.tecla, k.mod);
        caja->setFocus();
        QTest::keyClick(caja, k.tecla, k.mod);
        qt->setFocus();
        EXPECT_EQ(caja->cursorPosition(), qt->textCursor().position());
        EXPECT_EQ(caja->anchorPosition(), qt->textCursor().anchor());
        EXPECT_EQ(caja->verticalScrollBar()->value(), qt->verticalScrollBar()->value());
    }
}

TEST_F(CajaTextoPrueba, SoloLectura) {
    caja->setReadOnly(true);
    caja->setPlainText(QStringLiteral("fijo"));
    caja->setFocus();
    QTest::keyClicks(caja, QStringLiteral("abc"));
    QTest::keyClick(caja, Qt::Key_Backspace);
    EXPECT_EQ(caja->toPlainText(), QStringLiteral("fijo"));
    // It can still be selected and copied.
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(caja, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("fijo"));
}

TEST_F(CajaTextoPrueba, TextoAccesible) {
    const QString t = parrafo(6000) + QStringLiteral("\nfin");
    caja->setPlainText(t);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(caja);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_TRUE(a->state().multiLine);
    EXPECT_TRUE(a->state().editable);
    QAccessibleTextInterface* texto = a->textInterface();
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->characterCount(), t.size());
    EXPECT_EQ(texto->text(0, texto->characterCount()), t);
    EXPECT_EQ(a->text(QAccessible::Value), t);
    texto->setSelection(0, 2040, 2060);
    int inicio = 0, fin = 0;
    texto->selection(0, &inicio, &fin);
    EXPECT_EQ(inicio, 2040);
    EXPECT_EQ(fin, 2060);
    EXPECT_EQ(texto->cursorPosition(), 2060);
    // A line is what the box shows as one, as QPlainTextEdit breaks it.
    qt->setPlainText(t);
    qt->document()->documentLayout()->blockBoundingRect(qt->document()->begin());
    for (const int posicion : {10, 2050, 5999}) {
        const QTextLine esperada = qt->document()->begin().layout()->lineForTextPosition(posicion);
        const QString linea = texto->textAtOffset(posicion, QAccessible::LineBoundary, &inicio, &fin);
        EXPECT_EQ(inicio, esperada.textStart()) << posicion;
        EXPECT_EQ(fin, esperada.textStart() + esperada.textLength()) << posicion;
        EXPECT_EQ(linea, t.mid(inicio, fin - inicio));
    }
    EXPECT_GT(texto->characterRect(0).width(), 0);

    QAccessibleEditableTextInterface* editable = a->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->insertText(0, QStringLiteral("¡"));
    EXPECT_EQ(caja->toPlainText(), QStringLiteral("¡") + t);
    editable->deleteText(0, 1);
    EXPECT_EQ(caja->toPlainText(), t);

    caja->setReadOnly(true);
    EXPECT_TRUE(a->state().readOnly);
    EXPECT_FALSE(a->state().editable);
}


// What assistive technology is told as the text and the caret change.
std::vector<QAccessible::Event> avisos;
void apuntaAviso(QAccessibleEvent* evento) { avisos.push_back(evento->type()); }

TEST_F(CajaTextoPrueba, AvisosAccesibles) {
    QAccessible::installUpdateHandler(apuntaAviso);
    QAccessible::setActive(true);
    if (!QAccessible::isActive()) {
        QAccessible::installUpdateHandler(nullptr);
        GTEST_SKIP() << "no accessibility on this platform";
    }
    struct Caso {
        const char* nombre;
        std::function<void()> haz;
        QAccessible::Event esperado;
    };
    const Caso casos[] = {
        {"poner texto", [&] { caja->setPlainText(parrafo(3000)); }, QAccessible::TextUpdated},
        {"teclear", [&] { caja->insertPlainText(QStringLiteral("a")); }, QAccessible::TextInserted},
        // A screen reader follows the caret by its moves: typing moves it too.
        {"teclear mueve el cursor", [&] { caja->insertPlainText(QStringLiteral("b")); }, QAccessible::TextCaretMoved},
        {"borrar", [&] { QTest::keyClick(caja, Qt::Key_Backspace); }, QAccessible::TextRemoved},
        {"mover", [&] { QTest::keyClick(caja, Qt::Key_Left); }, QAccessible::TextCaretMoved},
        {"seleccionar", [&] { QTest::keyClick(caja, Qt::Key_Left, Qt::ShiftModifier); },
         QAccessible::TextSelectionChanged},
    };
    caja->setFocus();
    for (const Caso& c : casos) {
        avisos.clear();
        c.haz();
        EXPECT_NE(std::find(avisos.begin(), avisos.end(), c.esperado), avisos.end()) << c.nombre;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::setActive(false);
}

// Text dropped on the box goes where it falls; a read-only box takes none.
TEST_F(CajaTextoPrueba, SoltarTexto) {
    caja->setPlainText(QStringLiteral("uno dos"));
    QMimeData datos;
    datos.setText(QStringLiteral("tres "));
    const QPointF inicio(2, 8);  // before the first character
    for (const bool soloLectura : {true, false}) {
        caja->setReadOnly(soloLectura);
        QDragEnterEvent entra(inicio.toPoint(), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(caja->viewport(), &entra);
        EXPECT_EQ(entra.isAccepted(), !soloLectura);
        QDropEvent suelta(inicio, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(caja->viewport(), &suelta);
    }
    EXPECT_EQ(caja->toPlainText(), QStringLiteral("tres uno dos"));
}

TEST_F(CajaTextoPrueba, ComoQtSinTexto) {
    for (const bool soloLectura : {false, true}) {
        SCOPED_TRACE(soloLectura);
        qt->setReadOnly(soloLectura);
        caja->setReadOnly(soloLectura);
        EXPECT_EQ(caja->focusPolicy(), qt->focusPolicy());
        EXPECT_EQ(caja->viewport()->cursor().shape(), qt->viewport()->cursor().shape());
        EXPECT_EQ(caja->acceptDrops(), qt->acceptDrops());
        EXPECT_EQ(caja->testAttribute(Qt::WA_InputMethodEnabled), qt->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_EQ(caja->frameStyle(), qt->frameStyle());
        // The standard menu, item for item.
        std::unique_ptr<QMenu> menuQt(qt->createStandardContextMenu());
        std::unique_ptr<QMenu> menu(caja->createStandardContextMenu());
        QStringList textosQt, textos;
        for (QAction* a : menuQt->actions()) textosQt << a->text();
        for (QAction* a : menu->actions()) textos << a->text();
        EXPECT_EQ(textos, textosQt);
    }
}

// Ctrl and the wheel zoom a read-only box, as they zoom a read-only QPlainTextEdit.
TEST_F(CajaTextoPrueba, ZoomConRuedaEnSoloLectura) {
    const qreal antes = caja->font().pointSizeF();
    caja->setReadOnly(true);
    QWheelEvent rueda(QPointF(10, 10), caja->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(caja->viewport(), &rueda);
    EXPECT_EQ(caja->font().pointSizeF(), antes + 1);
}

}  // namespace
}  // namespace teselas
