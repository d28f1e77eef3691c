/*
 * A multi-line plain-text box that keeps its whole text in texto_ and lays it out lazily as a
 * sorted run of pieces (Tramo) covering the text, with a '\n' between a piece that ends its
 * paragraph and the next. A pending piece holds lines and height estimated from the average
 * character width; disponTramo swaps it for exact pieces on demand (painting, scrolling, caret
 * queries) and in idle slices driven by resto_. Layouts are cached by piece id in capas_. Every
 * edit goes through reemplaza, which keeps the undo history and calls aplica to rebuild pieces.
 * Scrolling counts lines: lineaArriba_ mirrors the scroll bar's value.
 */
#include "ui/CajaTexto.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDrag>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ui/CajaTextoAccesible.h"
#include "ui/barraEnBandas.h"

namespace teselas {
namespace {

// A QTextDocument's default margin: around the text, and above it when scrolled to the top.
constexpr qreal kMargen = 4;
// Characters a piece holds at most, unless one line is longer.
constexpr int kTramo = 512;
// Layouts kept at once: the pieces on screen and under the caret.
constexpr size_t kCapas = 16;
// Work done per idle slice while the rest of a long text is laid out.
constexpr qint64 kRodajaMs = 15;
// Idle time before that work starts, so that a key or a click is never queued behind it.
constexpr int kEsperaResto = 60;

// Which of the characters the box treats apart a text holds, found in one pass: a
// decoded million characters are read once, not once for each character sought.
struct Apartes {
    bool separador = false;  // CR, or a Unicode line or paragraph separator
    bool nbsp = false;
    bool salto = false;  // LF
};

// A quick filter over a run of UTF-16 units: true when any unit is below U+000E, is U+00A0, or is
// U+2028 or U+2029. That is a superset of what apartesDe looks for, so false lets a whole block be
// skipped, while true only means it must be scanned exactly.
bool puedeHaberApartes(const char16_t* p, qsizetype n) {
    qsizetype k = 0;
#if defined(__SSE2__)
    const __m128i trece = _mm_set1_epi16(0x0D), nbsp = _mm_set1_epi16(0xA0);
    const __m128i uno = _mm_set1_epi16(1), separadores = _mm_set1_epi16(0x2029);
    __m128i hay = _mm_setzero_si128();
    for (; k + 8 <= n; k += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        // The saturating subtraction of 13 is zero exactly for units 0..13, so the compare marks
        // every lane below U+000E, CR and LF among them.
        const __m128i bajo = _mm_cmpeq_epi16(_mm_subs_epu16(c, trece), _mm_setzero_si128());
        // Or-ing in the low bit maps U+2028 onto U+2029, so one compare catches both Unicode
        // separators.
        const __m128i sep = _mm_cmpeq_epi16(_mm_or_si128(c, uno), separadores);
        hay = _mm_or_si128(hay, _mm_or_si128(_mm_or_si128(bajo, _mm_cmpeq_epi16(c, nbsp)), sep));
    }
    // Any marked lane in any group of eight answers at once; otherwise the scalar loop below
    // covers the last n % 8 units, or all of them without SSE2.
    if (_mm_movemask_epi8(hay) != 0) return true;
#endif
    for (; k < n; ++k)
        if (p[k] < 0x0E || p[k] == 0xA0 || (p[k] | 1) == 0x2029) return true;
    return false;
}

// Scans in blocks of 64 units: each block first goes through the filter, and only a block that may
// hold a special character is read unit by unit.
Apartes apartesDe(QStringView texto) {
    Apartes a;
    const char16_t* p = texto.utf16();
    const qsizetype n = texto.size();
    constexpr qsizetype kBloque = 64;
    for (qsizetype i = 0; i < n; i += kBloque) {
        const qsizetype fin = std::min(n, i + kBloque);
        // All of them are below U+000E, U+00A0 or U+2028..U+2029: a test of eight at a
        // time passes over the blocks without any.
        if (!puedeHaberApartes(p + i, fin - i)) continue;
        // The exact test: the filter also passes other control characters, which set none of the
        // three flags.
        for (qsizetype k = i; k < fin; ++k) {
            const char16_t c = p[k];
            a.separador |= c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
            a.nbsp |= c == QChar::Nbsp;
            a.salto |= c == u'\n';
        }
    }
    return a;
}

// As a QTextCursor inserts it: CR LF, CR and the Unicode separators all end a line.
QString saltosComoLF(const QString& texto) {
    // CR, U+2029 and U+2028 each turn into one LF. Example: "a\r\nb" and "a\rb" both give "a\nb",
    // and "a\n\rb" gives "a\n\nb".
    const auto separador = [](QChar c) {
        return c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
    };
    QString t;
    t.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        // The CR of a CR LF pair is dropped, and its LF is copied on the next pass, so the pair
        // becomes a single break.
        if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') continue;
        t += separador(c) ? QChar(u'\n') : c;
    }
    return t;
}

// Uses the translation context of Qt's own text-control menu, so that the installed Qt
// translations give these entries their usual wording.
QString traduceMenu(const char* texto) { return QCoreApplication::translate("QWidgetTextControl", texto); }

// The shortcut's native text after a tab, which a QMenu shows right-aligned; empty when the
// application hides shortcuts in context menus or the key has no binding.
QString atajo(QKeySequence::StandardKey tecla) {
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)) return {};
    const QKeySequence secuencia(tecla);
    return secuencia.isEmpty() ? QString() : u'\t' + secuencia.toString(QKeySequence::NativeText);
}

}  // namespace

// Starts with the one-piece layout of an empty text, so the box is consistent before any text is
// set.
CajaTexto::CajaTexto(QWidget* padre) : QAbstractScrollArea(padre) {
    registraCajaTextoAccesible();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Key compression may hand keyPressEvent several typed characters in one event's text; the
    // typing branch inserts them all at once.
    setAttribute(Qt::WA_KeyCompression);
    setInputMethodHints(Qt::ImhMultiLine);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setAcceptDrops(true);
    // The vertical bar counts lines, so one step scrolls one line.
    verticalScrollBar()->setSingleStep(1);
    pintaEnBandas(verticalScrollBar());
    // Lines wrap at the viewport's width, so the horizontal range stays at zero; the code still
    // adds its value to every x so the geometry stays consistent.
    horizontalScrollBar()->setRange(0, 0);
    // The empty text's piece: start 0, length 0, one line high, laid out and ending its paragraph.
    // Lookups such as tramoDe and capa index tramos_ directly, so it must never be left empty.
    tramos_.push_back(Tramo{0, 0, 1, altoLinea(), true, true, siguienteId_++});
}

CajaTexto::~CajaTexto() = default;

// ---------------------------------------------------------------- Text

QString CajaTexto::toPlainText() const {
    // Non-breaking spaces stay in texto_ so the layout keeps those words together, and are given
    // out as plain spaces. conNbsp_ is only set while adding text, so after the last NBSP is
    // deleted the call still makes a copy, which returns the same text.
    if (!conNbsp_) return texto_;
    QString t = texto_;
    t.replace(QChar::Nbsp, u' ');
    return t;
}

// Only a text holding a CR or a Unicode separator is copied; any other text is returned as it is.
QString CajaTexto::normaliza(const QString& texto) { return apartesDe(texto).separador ? saltosComoLF(texto) : texto; }

QString CajaTexto::selectedText() const { return texto_.mid(selectionStart(), selectionEnd() - selectionStart()); }

void CajaTexto::setPlainText(const QString& texto) {
    const int cursorAntes = cursor_, anclaAntes = ancla_;
    // One pass tells whether separators need converting, whether NBSPs are present and whether
    // there is any break to split paragraphs at.
    const Apartes apartes = apartesDe(texto);
    texto_ = apartes.separador ? saltosComoLF(texto) : texto;
    conNbsp_ = apartes.nbsp;
    tramos_.clear();
    // A text without any break is one paragraph, so the search for '\n' is skipped and the whole
    // text becomes one pending piece.
    parrafosPendientes(0, static_cast<int>(texto_.size()), tramos_, apartes.salto || apartes.separador);
    olvidaCapas();
    // New text starts a new history: undo cannot reach back past setPlainText.
    historia_.clear();
    deshechos_ = 0;
    puedeFundir_ = false;
    cursor_ = ancla_ = 0;
    xDeseada_ = -1;
    lineaArriba_ = 0;
    ajustaBarras();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    // Exact layout of the rest starts only after kEsperaResto ms of quiet; an empty text has
    // nothing left to lay out.
    if (texto_.isEmpty()) resto_.stop();
    else resto_.start(kEsperaResto, this);
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent evento(this, 0, QString(), texto_);
        QAccessible::updateAccessibility(&evento);
    }
    emit textChanged();
    // The caret and anchor were reset to 0 above; comparing with their old values emits the cursor
    // and selection signals only if they actually moved.
    avisaCursor(cursorAntes, anclaAntes);
}

void CajaTexto::insertPlainText(const QString& texto) { reemplaza(selectionStart(), selectionEnd(), normaliza(texto)); }

// Switching editability only toggles input-method support and the blink; the text and its undo
// history are kept.
void CajaTexto::setReadOnly(bool soloLectura) {
    if (soloLectura_ == soloLectura) return;
    soloLectura_ = soloLectura;
    // Drops still come (and are refused by the box), so that the window can take a picture dropped on it.
    setAttribute(Qt::WA_InputMethodEnabled, !soloLectura);
    if (soloLectura) parpadeo_.stop();
    else if (hasFocus()) reiniciaParpadeo();
    viewport()->update();
    if (QAccessible::isActive()) {
        // A state-change event lists the flags that changed rather than their new values, so both
        // readOnly and editable are marked.
        QAccessible::State cambio;
        cambio.readOnly = true;
        cambio.editable = true;
        QAccessibleStateChangeEvent evento(this, cambio);
        QAccessible::updateAccessibility(&evento);
    }
}

// Both ends are clamped to 0..length; the caret goes to posicion and the anchor to ancla, which
// may lie after it.
void CajaTexto::setSelection(int ancla, int posicion) {
    const int n = static_cast<int>(texto_.size());
    const int cursorAntes = cursor_, anclaAntes = ancla_;
    ancla_ = std::clamp(ancla, 0, n);
    cursor_ = std::clamp(posicion, 0, n);
    xDeseada_ = -1;
    // Any explicit selection ends the current typing run, so the next keystroke starts a new undo
    // step.
    puedeFundir_ = false;
    avisaCursor(cursorAntes, anclaAntes);
}

// Replaces [desde, hasta) with nuevo; every edit, including undo and redo, passes through here.
// enHistoria false leaves the history alone; funde lets a keystroke join the previous step. The
// caret ends collapsed after the new text.
void CajaTexto::reemplaza(int desde, int hasta, const QString& nuevo, bool enHistoria, bool funde) {
    if (desde == hasta && nuevo.isEmpty()) return;
    const int cursorAntes = cursor_, anclaAntes = ancla_;
    const QString quitado = texto_.mid(desde, hasta - desde);
    if (enHistoria) {
        // A new edit after some undos drops the undone steps: only the first deshechos_ changes
        // survive.
        historia_.resize(deshechos_);
        Cambio* ultimo = historia_.empty() ? nullptr : &historia_.back();
        // Typing that continues right after the last insertion. Example: the last step put "ab" at
        // 10, so an insertion at 12 joins it and the step then holds "abc".
        const bool escribe = quitado.isEmpty() && ultimo && ultimo->quitado.isEmpty() &&
                             ultimo->posicion + ultimo->puesto.size() == desde;
        // Backspace just before the last deletion. Example: the last step removed [7,8), removing
        // [6,7) prepends that character and moves the step's position to 6.
        const bool retrocede = nuevo.isEmpty() && ultimo && ultimo->puesto.isEmpty() && hasta == ultimo->posicion;
        // Delete at the same place as the last deletion: the removed text grows at its end and the
        // position stays.
        const bool suprime = nuevo.isEmpty() && ultimo && ultimo->puesto.isEmpty() && desde == ultimo->posicion;
        // Joining needs both this call's funde and puedeFundir_, which only a joinable edit sets;
        // any caret move or selection clears it.
        if (funde && puedeFundir_ && escribe) {
            ultimo->puesto += nuevo;
        } else if (funde && puedeFundir_ && retrocede) {
            ultimo->quitado.prepend(quitado);
            ultimo->posicion = desde;
        } else if (funde && puedeFundir_ && suprime) {
            ultimo->quitado += quitado;
        } else {
            // The step records the caret and anchor from before the edit, which undo restores.
            historia_.push_back(Cambio{desde, quitado, nuevo, cursor_, ancla_});
        }
        // After a recorded edit nothing is left to redo.
        deshechos_ = static_cast<int>(historia_.size());
    }
    aplica(desde, hasta, nuevo);
    // If the idle layout is still pending, its start is pushed back so that it does not run
    // between keystrokes.
    if (resto_.isActive()) resto_.start(kEsperaResto, this);  // still busy: later
    cursor_ = ancla_ = desde + static_cast<int>(nuevo.size());
    xDeseada_ = -1;
    puedeFundir_ = funde;
    if (QAccessible::isActive()) {
        // Accessibility gets a replace, a removal or an insertion to match the edit; reemplaza
        // returned early when both were empty.
        if (!quitado.isEmpty() && !nuevo.isEmpty()) {
            QAccessibleTextUpdateEvent evento(this, desde, quitado, nuevo);
            QAccessible::updateAccessibility(&evento);
        } else if (!quitado.isEmpty()) {
            QAccessibleTextRemoveEvent evento(this, desde, quitado);
            QAccessible::updateAccessibility(&evento);
        } else {
            QAccessibleTextInsertEvent evento(this, desde, nuevo);
            QAccessible::updateAccessibility(&evento);
        }
    }
    emit textChanged();
    // The caret's line is brought into view before the cursor signals are sent.
    asegura(cursor_);
    avisaCursor(cursorAntes, anclaAntes);
    reiniciaParpadeo();
    viewport()->update();
}

// Updates the text and the pieces for one replacement, then lays out the first touched piece at
// once. Pieces are found before the text changes, so tramoDe works on the old positions.
void CajaTexto::aplica(int desde, int hasta, const QString& nuevo) {
    // Example: replacing 3 characters with 4 gives delta 1; every piece after the edit then starts
    // one later.
    const int delta = static_cast<int>(nuevo.size()) - (hasta - desde);
    // Whether a break is added or removed: only then can the number of paragraphs change.
    const bool saltos = nuevo.contains(u'\n') || QStringView(texto_).mid(desde, hasta - desde).contains(u'\n');
    // The pieces the edit touches, with the one before it in the same paragraph: taking a
    // word away from the start of a line may let it join the line above.
    size_t primero = tramoDe(desde);
    if (primero > 0 && !tramos_[primero - 1].finParrafo) --primero;
    // The piece holding the old end of the replaced range; everything after it keeps its layout
    // and only shifts.
    size_t ultimo = tramoDe(hasta);
    texto_.replace(desde, hasta - desde, nuevo);
    // The flag only grows here; removing an NBSP does not clear it.
    conNbsp_ = conNbsp_ || nuevo.contains(QChar::Nbsp);
    if (saltos) {
        // Paragraphs come or go: the ones touched are pending again, whole.
        while (primero > 0 && !tramos_[primero - 1].finParrafo) --primero;
        while (!tramos_[ultimo].finParrafo) ++ultimo;
        const int inicio = tramos_[primero].inicio;
        // The end of the last touched paragraph, shifted to new positions. Example: paragraph
        // [0,20), replacing [5,8) with "x\nyz" gives delta 1, fin 21, and the new break at 6
        // splits it into [0,6) and [7,21).
        const int fin = tramos_[ultimo].inicio + tramos_[ultimo].largo + delta;
        std::vector<Tramo> nuevos;
        parrafosPendientes(inicio, fin, nuevos);
        tramos_.erase(tramos_.begin() + static_cast<std::ptrdiff_t>(primero),
                      tramos_.begin() + static_cast<std::ptrdiff_t>(ultimo) + 1);
        tramos_.insert(tramos_.begin() + static_cast<std::ptrdiff_t>(primero), nuevos.begin(), nuevos.end());
        // The new run replaces the touched paragraphs one for one by position; ultimo marks its
        // last piece for the shift below.
        ultimo = primero + nuevos.size() - 1;
    } else {
        // Without breaks, the touched pieces merge into one pending piece that keeps the first
        // one's line count and height as an estimate until disponTramo measures it.
        Tramo& t = tramos_[primero];
        const Tramo& u = tramos_[ultimo];
        t.largo = u.inicio + u.largo + delta - t.inicio;
        t.finParrafo = u.finParrafo;
        t.dispuesto = false;
        // A fresh id, so capa cannot hand out a cached layout of the old text.
        t.id = siguienteId_++;
        tramos_.erase(tramos_.begin() + static_cast<std::ptrdiff_t>(primero) + 1,
                      tramos_.begin() + static_cast<std::ptrdiff_t>(ultimo) + 1);
        ultimo = primero;
        // An empty piece is an empty line: exact as it is, one line high.
        if (t.largo == 0) {
            t.dispuesto = true;
            t.lineas = 1;
            t.alto = altoLinea();
        }
    }
    for (size_t i = ultimo + 1; i < tramos_.size(); ++i) tramos_[i].inicio += delta;
    // Laid out at once: the caret's line is needed right after, and the lines after
    // it come back to where they were within a line or two.
    disponTramo(primero);
    ajustaBarras();
}

// Appends one pending piece per paragraph of [desde, hasta), each marked as ending its paragraph,
// with a height estimated from the average character width. hasta is the end of the range, not of
// a '\n'.
void CajaTexto::parrafosPendientes(int desde, int hasta, std::vector<Tramo>& salida, bool conSaltos) const {
    const int porLinea = caracteresPorLinea();
    int inicio = desde;
    while (true) {
        // Without breaks the range is a single paragraph, and the search is skipped.
        int fin = conSaltos ? static_cast<int>(texto_.indexOf(u'\n', inicio)) : -1;
        // A break beyond the range belongs to a later paragraph: this piece stops at hasta.
        if (fin < 0 || fin > hasta) fin = hasta;
        Tramo t;
        t.inicio = inicio;
        t.largo = fin - inicio;
        // Estimated lines, rounded up and at least one. Example: 1000 characters at 80 per line
        // gives 13 lines.
        t.lineas = std::max(1, (t.largo + porLinea - 1) / porLinea);
        t.alto = t.lineas * altoLinea();
        // An empty paragraph is already exact: one empty line.
        t.dispuesto = t.largo == 0;
        t.finParrafo = true;
        // A const method still takes ids: siguienteId_ is the only member it changes.
        t.id = const_cast<CajaTexto*>(this)->siguienteId_++;
        salida.push_back(t);
        if (fin >= hasta) break;
        // Skips the '\n', which belongs to no piece.
        inicio = fin + 1;
    }
}

// ---------------------------------------------------------------- Layout

qreal CajaTexto::anchoLinea() const {
    // Before the viewport has a width, lines are not wrapped at all, rather than wrapped at zero
    // width.
    const qreal ancho = viewport()->width() - 2 * kMargen;
    return ancho > 0 ? ancho : qreal(INT_MAX);
}

// Matches the height of a laid-out line with its leading included; a negative leading is left out.
qreal CajaTexto::altoLinea() const {
    const QFontMetricsF m(font());
    return m.ascent() + m.descent() + std::max<qreal>(0, m.leading());
}

// Used only for estimates and slack, so it is clamped to 1..2^20 rather than exact.
int CajaTexto::caracteresPorLinea() const {
    const qreal media = std::max<qreal>(1, QFontMetricsF(font()).averageCharWidth());
    return std::clamp(static_cast<int>(anchoLinea() / media), 1, 1 << 20);
}

// WrapAtWordBoundaryOrAnywhere breaks a word longer than the line anywhere, so a line never runs
// past the viewport.
void CajaTexto::configura(QTextLayout& capa, int inicio, int largo) const {
    capa.setText(texto_.mid(inicio, largo));
    capa.setFont(font());
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(opcion);
    capa.setCacheEnabled(true);
}

// Lays out piece i from its start and replaces it with exact pieces of about kTramo characters,
// plus a pending rest where the layout stops short of its paragraph's end. Returns false if it was
// already laid out. Pieces after i may be removed or kept, so indices past i change.
bool CajaTexto::disponTramo(size_t i) {
    if (tramos_[i].dispuesto) return false;
    const Tramo t = tramos_[i];
    size_t finalParrafo = i;
    while (!tramos_[finalParrafo].finParrafo) ++finalParrafo;
    const int finParrafo = tramos_[finalParrafo].inicio + tramos_[finalParrafo].largo;
    // If the new breaks fall back on this position, the pieces from it on keep their old, valid
    // layout.
    const int limite = t.inicio + t.largo;  // where the next piece, still valid, starts
    const int holgura = std::max(256, 4 * caracteresPorLinea());
    // The text laid out in one go: kTramo characters when the piece runs to its paragraph's end,
    // else the piece plus some slack so the layout passes limite and can meet an old break there.
    int objetivo = std::max(kTramo, limite == finParrafo ? 0 : t.largo + holgura);
    const qreal ancho = anchoLinea();

    QTextLayout capa;
    std::vector<int> inicios;  // line starts, relative to t.inicio
    std::vector<qreal> altos;
    bool alFinal = false;
    while (true) {
        int fin = std::min<qint64>(finParrafo, qint64(t.inicio) + objetivo);
        // The cut never splits a surrogate pair: the low half joins the chunk.
        if (fin < finParrafo && texto_.at(fin - 1).isHighSurrogate()) ++fin;
        alFinal = fin == finParrafo;
        configura(capa, t.inicio, fin - t.inicio);
        capa.beginLayout();
        inicios.clear();
        altos.clear();
        // Heights are measured as capa positions lines, so the pieces' heights match what is
        // painted.
        for (QTextLine linea = capa.createLine(); linea.isValid(); linea = capa.createLine()) {
            linea.setLeadingIncluded(true);
            linea.setLineWidth(ancho);
            inicios.push_back(linea.textStart());
            qreal alto = linea.height();
            if (linea.leading() < 0) alto += std::ceil(linea.leading());
            altos.push_back(alto);
        }
        capa.endLayout();
        // An empty text gives no lines but still takes one line on screen.
        if (inicios.empty()) {
            inicios.push_back(0);
            altos.push_back(altoLinea());
        }
        // The paragraph's end was reached: every line is final, and the end is added as the last
        // entry.
        if (alFinal) {
            inicios.push_back(fin - t.inicio);
            break;
        }
        // The last line may end where it does only because the text stops there; one
        // more line, and a few characters after it, settle where the one before breaks.
        while (inicios.size() > 1 && fin - t.inicio - inicios.back() < 4) {
            inicios.pop_back();
            altos.pop_back();
        }
        // The last line is dropped, its start becoming the end of the kept text and its height
        // discarded; the kept lines are all final.
        if (inicios.size() >= 2) {
            altos.pop_back();
            break;
        }
        // Only one line was found, so its end is still unknown: the chunk doubles until a second
        // line starts. Example: a 700-character line with no break point goes from 512 to 1024
        // characters.
        objetivo *= 2;  // one line longer than the piece
    }
    // inicios now holds the kept lines' starts and, last, where the kept text ends.
    const int hecho = t.inicio + inicios.back();
    // Where the old line breaks come back, the pieces after it stay as they are.
    int hasta = hecho;
    size_t quitaHasta = i + 1;  // pieces [i, quitaHasta) are replaced
    bool pendiente = false;
    Tramo resto;
    if (!alFinal) {
        // An old piece boundary at one of the new line starts means the breaks after it are as
        // before.
        const auto vuelve = std::find(inicios.begin(), inicios.end(), limite - t.inicio);
        if (limite < finParrafo && vuelve != inicios.end()) {
            const auto n = vuelve - inicios.begin();
            // Only the lines up to limite are kept; the old pieces from limite on stay.
            inicios.resize(static_cast<size_t>(n) + 1);
            altos.resize(static_cast<size_t>(n));
            hasta = limite;
        } else {
            // The rest up to the next old piece beyond what is done stays pending.
            size_t j = i + 1;
            int finResto = limite;
            while (finResto <= hecho && j <= finalParrafo) {
                finResto = tramos_[j].inicio + tramos_[j].largo;
                quitaHasta = ++j;
            }
            // No old piece reaches past hecho, so the rest runs to the paragraph's end.
            if (finResto <= hecho) finResto = finParrafo;
            pendiente = true;
            resto.inicio = hecho;
            resto.largo = finResto - hecho;
            resto.lineas = std::max(1, resto.largo / caracteresPorLinea());
            resto.alto = resto.lineas * altoLinea();
            resto.finParrafo = finResto == finParrafo;
            resto.id = siguienteId_++;
            // A rest that reaches the paragraph's end stands for every old piece up to it.
            if (resto.finParrafo) quitaHasta = finalParrafo + 1;
        }
    } else {
        quitaHasta = finalParrafo + 1;
        hasta = finParrafo;
    }
    // The lines laid out become pieces of about kTramo characters each.
    std::vector<Tramo> nuevos;
    size_t linea = 0;
    // Each new piece takes at least one line and more while its text stays within kTramo. Example:
    // lines of 200 characters give pieces of two lines, since a third would end at 600.
    while (linea + 1 < inicios.size()) {
        Tramo n;
        n.inicio = t.inicio + inicios[linea];
        n.lineas = 0;
        n.alto = 0;
        while (linea + 1 < inicios.size() && (n.lineas == 0 || inicios[linea + 1] - (n.inicio - t.inicio) <= kTramo)) {
            n.alto += altos[linea];
            ++n.lineas;
            ++linea;
        }
        n.largo = t.inicio + inicios[linea] - n.inicio;
        n.dispuesto = true;
        n.id = siguienteId_++;
        nuevos.push_back(n);
    }
    // Only the last new piece can end the paragraph, and only when the layout reached its end with
    // nothing left pending.
    nuevos.back().finParrafo = !pendiente && hasta == finParrafo;
    if (pendiente) nuevos.push_back(resto);
    tramos_.erase(tramos_.begin() + static_cast<std::ptrdiff_t>(i),
                  tramos_.begin() + static_cast<std::ptrdiff_t>(quitaHasta));
    tramos_.insert(tramos_.begin() + static_cast<std::ptrdiff_t>(i), nuevos.begin(), nuevos.end());
    return true;
}

// Lays out everything before piece i, and i itself, so that piece i's line numbers are exact.
void CajaTexto::disponHasta(size_t i) { disponHastaPosicion(tramos_[i].inicio); }

// Lays out, from the first piece on, every pending piece up to the one holding posicion, so line
// counts above it are exact. Each disponTramo splits pieces, so the index is looked up again after
// each one.
void CajaTexto::disponHastaPosicion(int posicion) {
    size_t i = tramoDe(posicion);
    bool alguno = false;
    while (true) {
        size_t k = 0;
        while (k <= i && tramos_[k].dispuesto) ++k;
        if (k > i) break;
        disponTramo(k);
        alguno = true;
        i = tramoDe(posicion);
    }
    if (alguno) ajustaBarras();
}

// Lays out pending pieces from the top until the exact lines counted pass linea, then updates the
// scroll range if anything changed.
void CajaTexto::disponHastaLinea(int linea) {
    int primera = 0;
    bool alguno = false;
    for (size_t k = 0; k < tramos_.size(); ++k) {
        if (!tramos_[k].dispuesto) {
            disponTramo(k);
            alguno = true;
            // A piece still pending adds nothing to the count.
            if (!tramos_[k].dispuesto) continue;
        }
        primera += tramos_[k].lineas;
        if (primera > linea) break;
    }
    if (alguno) ajustaBarras();
}

// Binary search over pieces sorted by start: the last piece starting at or before posicion.
// Example: pieces at 0 and 512, position 512 gives 1; a paragraph's '\n' position stays with the
// piece before it, as the next one starts one later.
size_t CajaTexto::tramoDe(int posicion) const {
    const auto despues =
        std::upper_bound(tramos_.begin(), tramos_.end(), posicion, [](int p, const Tramo& t) { return p < t.inicio; });
    return despues == tramos_.begin() ? 0 : static_cast<size_t>(despues - tramos_.begin()) - 1;
}

// Finds the piece holding global line linea and writes its first line to *primera; a line past the
// end goes to the last piece. Pending pieces count with their estimates.
size_t CajaTexto::tramoDeLinea(int linea, int* primera) const {
    int suma = 0;
    for (size_t k = 0; k < tramos_.size(); ++k) {
        if (linea < suma + tramos_[k].lineas || k + 1 == tramos_.size()) {
            *primera = suma;
            return k;
        }
        suma += tramos_[k].lineas;
    }
    *primera = 0;
    return 0;
}

// Sums the lines of the pieces before i, estimates included.
int CajaTexto::primeraLinea(size_t i) const {
    int suma = 0;
    for (size_t k = 0; k < i; ++k) suma += tramos_[k].lineas;
    return suma;
}

int CajaTexto::totalLineas() const { return primeraLinea(tramos_.size()); }

// Returns the cached layout of piece i, laid out if missing. Recently used layouts sit at the
// front, and the oldest falls out past kCapas, so a pointer returned here may dangle after a later
// call.
QTextLayout* CajaTexto::capa(size_t i) {
    const Tramo& t = tramos_[i];
    const auto guardada =
        std::find_if(capas_.begin(), capas_.end(), [&t](const CapaGuardada& c) { return c.id == t.id; });
    if (guardada != capas_.end()) {
        // Moves the hit to the front, keeping the order of the others.
        std::rotate(capas_.begin(), guardada, guardada + 1);
        return capas_.front().capa.get();
    }
    auto capa = std::make_unique<QTextLayout>();
    configura(*capa, t.inicio, t.largo);
    capa->beginLayout();
    qreal y = 0;
    for (QTextLine linea = capa->createLine(); linea.isValid(); linea = capa->createLine()) {
        linea.setLeadingIncluded(true);
        linea.setLineWidth(anchoLinea());
        // Lines are stacked as disponTramo measured them, so their y agrees with the piece's
        // height.
        linea.setPosition(QPointF(0, y));
        y += linea.height();
        if (linea.leading() < 0) y += std::ceil(linea.leading());
    }
    capa->endLayout();
    if (capas_.size() >= kCapas) capas_.pop_back();
    capas_.insert(capas_.begin(), CapaGuardada{t.id, std::move(capa)});
    return capas_.front().capa.get();
}

void CajaTexto::olvidaCapas() { capas_.clear(); }

// Re-estimates the whole text, after a change of width or font, while keeping the text that was at
// the top of the view there.
void CajaTexto::invalidaTodo() {
    // Remembers the start of the piece holding the top line; this call also leaves that piece's
    // first line in lineaArriba_.
    const int posicionArriba = tramos_.empty() ? 0 : tramos_[tramoDeLinea(lineaArriba_, &lineaArriba_)].inicio;
    tramos_.clear();
    parrafosPendientes(0, static_cast<int>(texto_.size()), tramos_);
    olvidaCapas();
    disponHastaPosicion(posicionArriba);
    lineaArriba_ = lineaGlobal(posicionArriba);
    ajustaBarras();
    verticalScrollBar()->setValue(lineaArriba_);
    // The rest is laid out in idle slices.
    resto_.start(kEsperaResto, this);
    viewport()->update();
}

// ---------------------------------------------------------------- Where things are

int CajaTexto::lineaGlobal(int posicion) {
    disponHastaPosicion(posicion);
    const size_t i = tramoDe(posicion);
    QTextLayout* c = capa(i);
    const QTextLine linea = c->lineForTextPosition(posicion - tramos_[i].inicio);
    return primeraLinea(i) + (linea.isValid() ? linea.lineNumber() : c->lineCount() - 1);
}

// Lays out the whole text, which can be slow on a long one.
int CajaTexto::lineCount() {
    disponHastaPosicion(static_cast<int>(texto_.size()));
    return totalLineas();
}

// The point where piece i is drawn, taken from the top of the piece holding the first visible
// line; the caller still subtracts that line's own y within its piece.
QPointF CajaTexto::origenTramo(size_t i, int primeraVisible) const {
    // Lines above the first one shown are above the viewport; the top margin shows
    // only at the very top.
    qreal y = lineaArriba_ == 0 ? kMargen : 0;
    int primera = 0;
    size_t k = 0;
    // k is the piece holding primeraVisible; pieces above it are drawn at negative y.
    for (; k < tramos_.size() && primera + tramos_[k].lineas <= primeraVisible; ++k) primera += tramos_[k].lineas;
    if (k <= i) {
        for (size_t j = k; j < i; ++j) y += tramos_[j].alto;
    } else {
        for (size_t j = i; j < k; ++j) y -= tramos_[j].alto;
    }
    return {kMargen - horizontalScrollBar()->value(), y};
}

// The caret's rectangle in viewport coordinates. The caret's layout must be fetched again after
// the top line's one, because the second fetch may evict the first.
QRect CajaTexto::cursorRect(int posicion) {
    posicion = std::clamp(posicion, 0, static_cast<int>(texto_.size()));
    disponHastaPosicion(posicion);
    const size_t i = tramoDe(posicion);
    QTextLayout* c = capa(i);
    const int local = posicion - tramos_[i].inicio;
    QTextLine linea = c->lineForTextPosition(local);
    if (!linea.isValid()) linea = c->lineAt(c->lineCount() - 1);
    // The offset of the top line: where the piece holding it begins.
    int primera = 0;
    const size_t arriba = tramoDeLinea(lineaArriba_, &primera);
    QPointF origen = origenTramo(i, lineaArriba_);
    QTextLayout* c2 = capa(arriba);  // may evict c: use it no more
    const QTextLine top = c2->lineAt(std::clamp(lineaArriba_ - primera, 0, c2->lineCount() - 1));
    origen.ry() -= top.y();
    c = capa(i);
    linea = c->lineForTextPosition(local);
    if (!linea.isValid()) linea = c->lineAt(c->lineCount() - 1);
    const qreal x = linea.cursorToX(local);
    const int ancho = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    // One pixel wider on each side than the caret, so an update of this rectangle covers its
    // antialiased edges.
    return QRectF(origen.x() + x - 1, origen.y() + linea.y(), ancho + 2, linea.height()).toAlignedRect();
}

// The text position under a viewport point. Pieces are walked down from the one at the top of the
// view, adding heights until the point falls within one.
int CajaTexto::posicionEn(QPointF punto) {
    disponHastaLinea(lineaArriba_ + lineasVisibles() + 1);
    int primera = 0;
    const size_t arriba = tramoDeLinea(lineaArriba_, &primera);
    qreal yArriba = 0;
    {
        QTextLayout* c = capa(arriba);
        yArriba = c->lineAt(std::clamp(lineaArriba_ - primera, 0, c->lineCount() - 1)).y();
    }
    qreal y = (lineaArriba_ == 0 ? kMargen : 0) - yArriba;
    size_t i = arriba;
    // A point above the text maps to the start of the top piece.
    if (punto.y() < y) return tramos_[arriba].inicio;
    while (i + 1 < tramos_.size() && y + tramos_[i].alto <= punto.y()) {
        // Pieces below the visible ones are laid out as the walk reaches them, so their heights
        // are exact.
        if (!tramos_[i + 1].dispuesto) disponHasta(i + 1);
        y += tramos_[i].alto;
        ++i;
    }
    QTextLayout* c = capa(i);
    const qreal yLocal = punto.y() - y;
    // A point below every line of the piece lands on its last line.
    QTextLine linea = c->lineAt(c->lineCount() - 1);
    for (int l = 0; l < c->lineCount(); ++l) {
        if (yLocal < c->lineAt(l).y() + c->lineAt(l).height()) {
            linea = c->lineAt(l);
            break;
        }
    }
    const qreal x = punto.x() - kMargen + horizontalScrollBar()->value();
    return tramos_[i].inicio + linea.xToCursor(x);
}

// The start and end of the visual line holding posicion, as global positions.
void CajaTexto::lineaDe(int posicion, int* inicio, int* fin) {
    disponHastaPosicion(posicion);
    const size_t i = tramoDe(posicion);
    QTextLayout* c = capa(i);
    QTextLine linea = c->lineForTextPosition(posicion - tramos_[i].inicio);
    if (!linea.isValid()) linea = c->lineAt(c->lineCount() - 1);
    *inicio = tramos_[i].inicio + linea.textStart();
    *fin = *inicio + linea.textLength();
}

// An estimate from the font's line height, at least one.
int CajaTexto::lineasVisibles() const {
    const int alto = std::max(1, viewport()->height());
    return std::max(1, static_cast<int>(alto / std::max<qreal>(1, altoLinea())));
}

// Sets the vertical range and page from the lines that fit at the bottom. A hidden box has no
// height to measure, so it keeps the estimate of total-1 and lineasVisibles.
void CajaTexto::ajustaBarras() {
    // As QPlainTextEdit sets them: the range ends where the last line shows at the
    // bottom, and a page is the lines that fit there.
    const int total = totalLineas();
    int maximo = std::max(0, total - 1);
    int pagina = lineasVisibles();
    if (isVisible()) {
        const qreal visible = viewport()->height() - kMargen - 1;
        qreal debajo = kMargen;  // from the bottom of the text
        int desdeAbajo = 0;
        bool hecho = false;
        // Walks up from the last piece, adding heights until the viewport is filled.
        for (size_t k = tramos_.size(); k-- > 0 && !hecho;) {
            const Tramo& t = tramos_[k];
            // A piece that fits whole, or a pending one, counts without its layout.
            if (debajo + t.alto <= visible || !t.dispuesto) {
                // A pending piece that does not fit counts as many lines of its average height as
                // still fit, with half a pixel of slack.
                if (debajo + t.alto > visible) {
                    const qreal alto = t.alto / t.lineas;
                    while (debajo + alto <= visible + 0.5) {
                        debajo += alto;
                        ++desdeAbajo;
                    }
                    hecho = true;
                    break;
                }
                debajo += t.alto;
                desdeAbajo += t.lineas;
                continue;
            }
            // The laid-out piece that crosses the top: only its lines whose top lies below limite
            // are shown.
            QTextLayout* c = capa(k);
            const qreal limite = debajo + t.alto - visible;  // tops below this are shown
            for (int l = c->lineCount(); l-- > 0;) {
                if (c->lineAt(l).y() < limite) break;
                ++desdeAbajo;
            }
            hecho = true;
        }
        // Example: 100 lines, 30 fit at the bottom: the range ends at 70 and a page is 30 lines.
        maximo = std::max(0, total - desdeAbajo);
        pagina = desdeAbajo;
    }
    QScrollBar* barra = verticalScrollBar();
    // With the bar's signals blocked no scroll event follows, so lineaArriba_ is clamped by hand
    // below.
    const QSignalBlocker bloqueo(barra);
    barra->setRange(0, maximo);
    barra->setPageStep(pagina);
    lineaArriba_ = std::min(lineaArriba_, maximo);
    barra->setValue(lineaArriba_);
}

// Scrolls the least that brings the caret's line fully into view: to it when it is above, or just
// far enough for it to show at the bottom.
void CajaTexto::asegura(int posicion) {
    const int linea = lineaGlobal(posicion);
    if (linea < lineaArriba_) {
        verticalScrollBar()->setValue(linea);
        return;
    }
    // Scrolled only as far as brings the caret's line fully into view at the bottom.
    qreal alto = viewport()->height() - (lineaArriba_ == 0 ? kMargen : 0);
    int primera = 0;
    size_t i = tramoDeLinea(linea, &primera);
    int arriba = linea;
    qreal ocupado = 0;
    while (true) {
        QTextLayout* c = capa(i);
        bool lleno = false;
        // Lines are added upwards from the caret's line while they fit; that line always counts,
        // even if taller than the view.
        for (int l = std::min(arriba - primera, c->lineCount() - 1); l >= 0; --l) {
            const qreal h = c->lineAt(l).height();
            if (ocupado + h > alto && arriba < linea) {
                lleno = true;
                break;
            }
            ocupado += h;
            arriba = primera + l;
        }
        // Stops when the view is full, at the first piece, or on reaching a line already at the
        // top.
        if (lleno || i == 0 || arriba <= lineaArriba_) break;
        --i;
        primera -= tramos_[i].lineas;
    }
    // Only ever scrolls down here; a line already in view changes nothing.
    if (arriba > lineaArriba_) verticalScrollBar()->setValue(arriba);
}

// The pixel deltas are ignored: the top line is read back from the bar and the whole view is
// repainted.
void CajaTexto::scrollContentsBy(int, int) {
    lineaArriba_ = verticalScrollBar()->value();
    disponHastaLinea(lineaArriba_ + lineasVisibles() + 1);
    viewport()->update();
}

// ---------------------------------------------------------------- Painting

void CajaTexto::paintEvent(QPaintEvent* evento) {
    // Lays out what will show before painting, so each piece drawn is exact.
    disponHastaLinea(lineaArriba_ + lineasVisibles() + 1);
    QPainter pintor(viewport());
    const QRect zona = evento->rect();
    int primera = 0;
    size_t i = tramoDeLinea(lineaArriba_, &primera);
    // The first piece is drawn shifted up by the top line's y within it.
    qreal y = lineaArriba_ == 0 ? kMargen : 0;
    {
        QTextLayout* c = capa(i);
        y -= c->lineAt(std::clamp(lineaArriba_ - primera, 0, c->lineCount() - 1)).y();
    }
    const QPalette::ColorGroup grupo = hasFocus() ? QPalette::Active : QPalette::Inactive;
    QTextCharFormat seleccion;
    seleccion.setBackground(palette().brush(grupo, QPalette::Highlight));
    seleccion.setForeground(palette().brush(grupo, QPalette::HighlightedText));
    const bool conCursor = !soloLectura_ && hasFocus() && cursorVisible_;
    const int ancho = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    pintor.setPen(palette().text().color());
    // Pieces are drawn until one starts below the viewport.
    for (; i < tramos_.size() && y < viewport()->height(); ++i) {
        if (!tramos_[i].dispuesto) disponHasta(i);
        const Tramo& t = tramos_[i];
        const QPointF origen(kMargen - horizontalScrollBar()->value(), y);
        y += t.alto;
        // A piece that ends above the area to repaint is skipped.
        if (y < zona.top()) continue;
        QList<QTextLayout::FormatRange> rangos;
        // A paragraph's '\n' can be selected, so the highlight may reach one position past the
        // piece's text.
        const int largoSeleccionable = t.largo + (t.finParrafo ? 1 : 0);
        const int s0 = selectionStart() - t.inicio, s1 = selectionEnd() - t.inicio;
        if (s0 < largoSeleccionable && s1 > 0 && s1 > s0) {
            QTextLayout::FormatRange r;
            r.start = std::max(0, s0);
            r.length = std::min(s1, largoSeleccionable) - r.start;
            r.format = seleccion;
            rangos.append(r);
        }
        const int local = cursor_ - t.inicio;
        // A caret at the end of a piece is drawn there only if the piece ends its paragraph;
        // otherwise that position is the start of the next piece.
        const bool aqui = local >= 0 && (local < t.largo || (local == t.largo && t.finParrafo));
        // The piece under the caret gets an uncached layout with the composed text inserted, since
        // that text changes with each input-method event.
        if (aqui && !preedicion_.isEmpty()) {
            // The text being composed shows at the caret, underlined as the input method says.
            QTextLayout conPreedicion;
            configura(conPreedicion, t.inicio, t.largo);
            conPreedicion.setPreeditArea(local, preedicion_);
            conPreedicion.beginLayout();
            qreal yl = 0;
            for (QTextLine l = conPreedicion.createLine(); l.isValid(); l = conPreedicion.createLine()) {
                l.setLeadingIncluded(true);
                l.setLineWidth(anchoLinea());
                l.setPosition(QPointF(0, yl));
                yl += l.height();
            }
            conPreedicion.endLayout();
            QTextCharFormat subrayado;
            subrayado.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            rangos.append({local, static_cast<int>(preedicion_.size()), subrayado});
            conPreedicion.draw(&pintor, origen, rangos, zona);
            // The caret inside the composed text shows whenever the box has the focus, blink or
            // not.
            if (hasFocus()) conPreedicion.drawCursor(&pintor, origen, local + cursorPreedicion_, ancho);
            continue;
        }
        QTextLayout* c = capa(i);
        c->draw(&pintor, origen, rangos, zona);
        if (conCursor && aqui) c->drawCursor(&pintor, origen, local, ancho);
        // The drop caret, set while a drag hovers, is drawn whether or not the box has the focus.
        const int soltar = cursorSoltar_ - t.inicio;
        if (cursorSoltar_ >= 0 && soltar >= 0 && (soltar < t.largo || (soltar == t.largo && t.finParrafo)))
            c->drawCursor(&pintor, origen, soltar, ancho);
    }
}

// ---------------------------------------------------------------- Moves

int CajaTexto::siguiente(int posicion, QTextLayout::CursorMode modo) {
    if (posicion >= texto_.size()) return static_cast<int>(texto_.size());
    disponHastaPosicion(posicion);
    const size_t i = tramoDe(posicion);
    const Tramo& t = tramos_[i];
    // Only a piece ending its paragraph can hold its own end, so this step goes over the '\n'.
    if (posicion == t.inicio + t.largo) return posicion + 1;  // over the line break
    const int inicio = t.inicio;
    const int local = capa(i)->nextCursorPosition(posicion - inicio, modo);
    return inicio + local;
}

// The previous caret position; at a piece's start it steps back over the '\n' or continues within
// the previous piece's layout.
int CajaTexto::anterior(int posicion, QTextLayout::CursorMode modo) {
    if (posicion <= 0) return 0;
    disponHastaPosicion(posicion);
    size_t i = tramoDe(posicion);
    if (posicion == tramos_[i].inicio) {
        // i - 1 exists: a position above 0 at a piece's start is never in the first piece.
        if (tramos_[i - 1].finParrafo) return posicion - 1;  // over the line break
        --i;
    }
    const int inicio = tramos_[i].inicio;
    return inicio + capa(i)->previousCursorPosition(posicion - inicio, modo);
}

int CajaTexto::inicioLinea(int posicion) {
    int inicio = 0, fin = 0;
    lineaDe(posicion, &inicio, &fin);
    return inicio;
}

// The end of posicion's visual line, as finLinea of End uses it.
int CajaTexto::finLinea(int posicion) {
    int inicio = 0, fin = 0;
    lineaDe(posicion, &inicio, &fin);
    const size_t i = tramoDe(posicion);
    const Tramo& t = tramos_[i];
    // As a QTextCursor does: a wrapped line ends before the space it broke at.
    const bool ultima = fin == t.inicio + t.largo && t.finParrafo;
    // Example: "uno dos" wrapped after "uno " ends its first line at 3, before the space.
    if (!ultima && fin > inicio && texto_.at(fin - 1).isSpace()) --fin;
    return fin;
}

// The position cuantas lines above or below, at the remembered column. xDeseada_ outlives the move
// when the caller keeps it, so the caret returns to its column after a short line.
int CajaTexto::lineaArribaAbajo(int posicion, int cuantas) {
    const QRect r = cursorRect(posicion);
    // The column is taken from the caret's rectangle, minus the extra pixel, in text coordinates.
    if (xDeseada_ < 0) xDeseada_ = r.x() + 1 - kMargen + horizontalScrollBar()->value();
    const int linea = lineaGlobal(posicion);
    const int destino = linea + cuantas;
    // As a QTextCursor: past the first or the last line the caret stays.
    if (destino < 0) return posicion;
    disponHastaLinea(destino);
    // Lines below are laid out first, so the check uses exact counts.
    if (destino >= totalLineas()) return posicion;
    int primera = 0;
    const size_t i = tramoDeLinea(destino, &primera);
    QTextLayout* c = capa(i);
    const QTextLine l = c->lineAt(std::clamp(destino - primera, 0, c->lineCount() - 1));
    return tramos_[i].inicio + l.xToCursor(xDeseada_);
}

// The top of global line linea from the top of the text, margin excluded.
qreal CajaTexto::yDeLinea(int linea) {
    disponHastaLinea(linea);
    int primera = 0;
    const size_t i = tramoDeLinea(linea, &primera);
    qreal y = 0;
    for (size_t k = 0; k < i; ++k) y += tramos_[k].alto;
    QTextLayout* c = capa(i);
    return y + c->lineAt(std::clamp(linea - primera, 0, c->lineCount() - 1)).y();
}

// Uses the layout of the line's piece as it is; pagina only calls it after yDeLinea has laid out
// up to that line.
qreal CajaTexto::altoDeLinea(int linea) {
    int primera = 0;
    const size_t i = tramoDeLinea(linea, &primera);
    QTextLayout* c = capa(i);
    return c->lineAt(std::clamp(linea - primera, 0, c->lineCount() - 1)).height();
}

// Page Down or Up: scrolls a page, then moves the caret line by line until it is back at its old
// height on screen, or at the first or last line.
int CajaTexto::pagina(bool abajo) {
    // As QPlainTextEdit turns a page: the first line that did not fit goes to the top
    // (or the page above comes into view), and the caret keeps its height on screen.
    asegura(cursor_);
    const auto enPantalla = [this](int linea) {
        return yDeLinea(linea) - yDeLinea(lineaArriba_) + (lineaArriba_ == 0 ? kMargen : 0);
    };
    int linea = lineaGlobal(cursor_);
    const qreal yCursor = enPantalla(linea);
    const int alto = viewport()->height();
    const int total = totalLineas();
    int arriba = lineaArriba_;
    if (abajo) {
        while (arriba < total && enPantalla(arriba) + altoDeLinea(arriba) <= alto) ++arriba;
    } else {
        arriba = 0;
        while (arriba < lineaArriba_ && enPantalla(arriba) < -alto) ++arriba;
    }
    verticalScrollBar()->setValue(arriba);
    int posicion = cursor_;
    const int sentido = abajo ? 1 : -1;
    while (true) {
        const int siguiente = linea + sentido;
        // At the first or last line one more move is tried; lineaArribaAbajo returns the same
        // position there.
        if (siguiente < 0 || siguiente >= totalLineas()) {
            posicion = lineaArribaAbajo(posicion, sentido);
            break;
        }
        posicion = lineaArribaAbajo(posicion, sentido);
        linea = siguiente;
        if (abajo ? enPantalla(linea) >= yCursor : enPantalla(linea) <= yCursor) break;
    }
    return posicion;
}

// Puts the caret at posicion, clamped to the text, extending the selection from the anchor or
// collapsing it. guardaX keeps the remembered column for the next vertical move.
void CajaTexto::mueve(int posicion, bool extiende, bool guardaX) {
    const int cursorAntes = cursor_, anclaAntes = ancla_;
    const qreal x = xDeseada_;
    cursor_ = std::clamp(posicion, 0, static_cast<int>(texto_.size()));
    if (!extiende) ancla_ = cursor_;
    xDeseada_ = guardaX ? x : -1;
    puedeFundir_ = false;
    asegura(cursor_);
    avisaCursor(cursorAntes, anclaAntes);
    reiniciaParpadeo();
}

// Handles the standard move and select keys; each row pairs a move with its select variant and a
// number chosen by the switch. Returns false for any other key.
bool CajaTexto::teclaDeMovimiento(QKeyEvent* e) {
    struct Movimiento {
        QKeySequence::StandardKey mueve, selecciona;
        int cual;
    };
    static const Movimiento movimientos[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, 0},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, 1},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, 2},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, 3},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, 4},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, 5},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, 6},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, 7},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, 8},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, 9},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, 10},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, 11},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, 12},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, 13},
    };
    for (const Movimiento& m : movimientos) {
        // The select variant is tested first, so Shift extends the selection.
        const bool extiende = e->matches(m.selecciona);
        if (!extiende && !e->matches(m.mueve)) continue;
        int p = cursor_;
        bool guardaX = false;
        switch (m.cual) {
            case 0:
                // Without Shift, a selection collapses to its end.
                p = hasSelection() && !extiende ? selectionEnd() : siguiente(cursor_, QTextLayout::SkipCharacters);
                break;
            case 1:
                p = hasSelection() && !extiende ? selectionStart() : anterior(cursor_, QTextLayout::SkipCharacters);
                break;
            case 2: p = siguiente(cursor_, QTextLayout::SkipWords); break;
            case 3: p = anterior(cursor_, QTextLayout::SkipWords); break;
            case 4:
            case 5:
                p = lineaArribaAbajo(cursor_, m.cual == 4 ? 1 : -1);
                guardaX = true;
                break;
            case 10:
            case 11:
                p = pagina(m.cual == 10);
                guardaX = true;
                break;
            case 6: p = inicioLinea(cursor_); break;
            case 7: p = finLinea(cursor_); break;
            case 8: p = 0; break;
            case 9: p = static_cast<int>(texto_.size()); break;
            // The start of the caret's paragraph: one past the last '\n' before the caret.
            case 12: p = static_cast<int>(texto_.lastIndexOf(u'\n', cursor_ - 1)) + 1; break;
            case 13: {
                const auto fin = texto_.indexOf(u'\n', cursor_);
                // The end of the caret's paragraph, at its '\n', or the text's end.
                p = fin < 0 ? static_cast<int>(texto_.size()) : static_cast<int>(fin);
                break;
            }
        }
        mueve(p, extiende, guardaX);
        return true;
    }
    return false;
}

// The word at posicion, as a double click selects it, found with Unicode word boundaries.
void CajaTexto::palabraEn(int posicion, int* inicio, int* fin) {
    // Within the paragraph around the position, a few hundred characters each side.
    const int parrafo = static_cast<int>(texto_.lastIndexOf(u'\n', posicion - 1)) + 1;
    qsizetype finParrafo = texto_.indexOf(u'\n', posicion);
    if (finParrafo < 0) finParrafo = texto_.size();
    const int desde = std::max(parrafo, posicion - 512);
    const int hasta = static_cast<int>(std::min<qsizetype>(finParrafo, posicion + 512));
    const QString trozo = texto_.mid(desde, hasta - desde);
    QTextBoundaryFinder palabras(QTextBoundaryFinder::Word, trozo);
    palabras.setPosition(posicion - desde);
    int a = posicion - desde;
    // Inside a word, or at the chunk's end, the previous boundary is the start; at a boundary the
    // selection starts there.
    if (!palabras.isAtBoundary() || a == trozo.size()) a = static_cast<int>(palabras.toPreviousBoundary());
    // No previous boundary in the chunk: the word starts at the chunk's start.
    if (a < 0) a = 0;
    palabras.setPosition(a);
    int b = static_cast<int>(palabras.toNextBoundary());
    // No next boundary: the word runs to the chunk's end.
    if (b < 0) b = static_cast<int>(trozo.size());
    *inicio = desde + a;
    *fin = desde + b;
}

// ---------------------------------------------------------------- Commands

void CajaTexto::undo() {
    if (deshechos_ == 0 || soloLectura_) return;
    const Cambio c = historia_[static_cast<size_t>(--deshechos_)];
    const int n = deshechos_;
    // The step's put text runs from its position, so it is replaced by what it removed, with no
    // history recorded.
    reemplaza(c.posicion, c.posicion + static_cast<int>(c.puesto.size()), c.quitado, false);
    deshechos_ = n;
    // Restores the selection from before the step, after reemplaza collapsed it.
    setSelection(c.anclaAntes, c.cursorAntes);
    asegura(cursor_);
}

// Redoes the step at deshechos_; the caret ends after the restored text.
void CajaTexto::redo() {
    if (deshechos_ >= static_cast<int>(historia_.size()) || soloLectura_) return;
    const Cambio c = historia_[static_cast<size_t>(deshechos_++)];
    const int n = deshechos_;
    reemplaza(c.posicion, c.posicion + static_cast<int>(c.quitado.size()), c.puesto, false);
    deshechos_ = n;
}

void CajaTexto::copy() {
    if (!hasSelection()) return;
    // The clipboard takes ownership of the QMimeData.
    QApplication::clipboard()->setMimeData(datosSeleccion());
}

void CajaTexto::cut() {
    if (soloLectura_ || !hasSelection()) return;
    copy();
    reemplaza(selectionStart(), selectionEnd(), QString());
}

void CajaTexto::paste() {
    if (soloLectura_) return;
    insertaDatos(QApplication::clipboard()->mimeData());
}

void CajaTexto::selectAll() {
    const int cursorAntes = cursor_, anclaAntes = ancla_;
    ancla_ = 0;
    cursor_ = static_cast<int>(texto_.size());
    puedeFundir_ = false;
    avisaCursor(cursorAntes, anclaAntes);
}

// The selection as text for the clipboard or a drag, NBSPs as plain spaces; the caller owns the
// object.
QMimeData* CajaTexto::datosSeleccion() const {
    auto* datos = new QMimeData;
    QString t = selectedText();
    t.replace(QChar::Nbsp, u' ');
    datos->setText(t);
    return datos;
}

// Nothing is inserted for missing data, data without text or an empty text.
void CajaTexto::insertaDatos(const QMimeData* datos) {
    if (!datos || !datos->hasText()) return;
    const QString t = datos->text();
    if (t.isEmpty()) return;
    insertPlainText(t);
}

// The subset of QTextCursor moves that this box supports; others do nothing.
void CajaTexto::moveCursor(QTextCursor::MoveOperation operacion, QTextCursor::MoveMode modo) {
    const bool extiende = modo == QTextCursor::KeepAnchor;
    switch (operacion) {
        case QTextCursor::Start: mueve(0, extiende); break;
        case QTextCursor::End: mueve(static_cast<int>(texto_.size()), extiende); break;
        case QTextCursor::StartOfLine: mueve(inicioLinea(cursor_), extiende); break;
        case QTextCursor::EndOfLine: mueve(finLinea(cursor_), extiende); break;
        case QTextCursor::NextCharacter:
        case QTextCursor::Right: mueve(siguiente(cursor_, QTextLayout::SkipCharacters), extiende); break;
        case QTextCursor::PreviousCharacter:
        case QTextCursor::Left: mueve(anterior(cursor_, QTextLayout::SkipCharacters), extiende); break;
        case QTextCursor::NextWord:
        case QTextCursor::WordRight: mueve(siguiente(cursor_, QTextLayout::SkipWords), extiende); break;
        case QTextCursor::PreviousWord:
        case QTextCursor::WordLeft: mueve(anterior(cursor_, QTextLayout::SkipWords), extiende); break;
        case QTextCursor::Down: mueve(lineaArribaAbajo(cursor_, 1), extiende, true); break;
        case QTextCursor::Up: mueve(lineaArribaAbajo(cursor_, -1), extiende, true); break;
        default: break;
    }
}

// Builds the context menu; the caller owns it. Read-only boxes only offer Copy and Select All.
QMenu* CajaTexto::createStandardContextMenu() {
    // Qt's own menu for a text box, with its words, so that it reads as the translation has it.
    auto* menu = new QMenu(this);
    const auto anade = [&](const char* texto, QKeySequence::StandardKey tecla, auto accion, bool activa,
                           const char* nombre) {
        QAction* a = menu->addAction(traduceMenu(texto) + atajo(tecla), this, accion);
        a->setEnabled(activa);
        a->setObjectName(QString::fromLatin1(nombre));
    };
    if (!soloLectura_) {
        anade("&Undo", QKeySequence::Undo, &CajaTexto::undo, isUndoAvailable(), "edit-undo");
        anade("&Redo", QKeySequence::Redo, &CajaTexto::redo, isRedoAvailable(), "edit-redo");
        menu->addSeparator();
        anade("Cu&t", QKeySequence::Cut, &CajaTexto::cut, hasSelection(), "edit-cut");
    }
    anade("&Copy", QKeySequence::Copy, &CajaTexto::copy, hasSelection(), "edit-copy");
    if (!soloLectura_) {
        const QMimeData* datos = QApplication::clipboard()->mimeData();
        // Paste is enabled only when the clipboard holds non-empty text, as insertaDatos would
        // ignore anything else.
        anade("&Paste", QKeySequence::Paste, &CajaTexto::paste, datos && datos->hasText() && !datos->text().isEmpty(),
              "edit-paste");
        // No shortcut shown for Delete, as in Qt's own menu.
        anade(
            "Delete", QKeySequence::UnknownKey, [this] { reemplaza(selectionStart(), selectionEnd(), {}); },
            hasSelection(), "edit-delete");
    }
    menu->addSeparator();
    anade("Select All", QKeySequence::SelectAll, &CajaTexto::selectAll, !texto_.isEmpty(), "select-all");
    return menu;
}

// ---------------------------------------------------------------- Signals and state

void CajaTexto::avisaCursor(int cursorAntes, int anclaAntes) {
    // An empty selection is none, wherever the caret stands.
    const auto seleccion = [](int cursor, int ancla) {
        // Example: caret 5 with anchor 5 and caret 9 with anchor 9 compare equal, so moving an
        // empty selection signals only the caret.
        return cursor == ancla ? std::pair{0, 0} : std::pair{std::min(cursor, ancla), std::max(cursor, ancla)};
    };
    const bool seleccionCambia = seleccion(cursorAntes, anclaAntes) != seleccion(cursor_, ancla_);
    // Nothing changed: no repaint, signals or events.
    if (cursorAntes == cursor_ && !seleccionCambia) return;
    viewport()->update();
    // On platforms with a primary selection, a new selection is offered there.
    if (seleccionCambia) ponSeleccionX11();
    // As Qt's own boxes: a screen reader follows the caret by its moves, also when a
    // selection changes with it.
    if (QAccessible::isActive()) {
        if (seleccionCambia) {
            QAccessibleTextSelectionEvent evento(this, selectionStart(), selectionEnd());
            evento.setCursorPosition(cursor_);
            QAccessible::updateAccessibility(&evento);
        }
        if (cursorAntes != cursor_) {
            QAccessibleTextCursorEvent evento(this, cursor_);
            QAccessible::updateAccessibility(&evento);
        }
    }
    if (cursorAntes != cursor_) emit cursorPositionChanged();
    if (seleccionCambia) emit selectionChanged();
    // The input method is told the new caret and anchor only while it is enabled and the box has
    // the focus.
    if (testAttribute(Qt::WA_InputMethodEnabled) && hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition | Qt::ImAnchorPosition);
}

void CajaTexto::ponSeleccionX11() {
    QClipboard* portapapeles = QApplication::clipboard();
    // An empty selection leaves the primary selection as it was.
    if (hasSelection() && portapapeles->supportsSelection())
        portapapeles->setMimeData(datosSeleccion(), QClipboard::Selection);
}

// Shows the caret and restarts its blink; read-only boxes, unfocused ones and a flash time of zero
// get no blink.
void CajaTexto::reiniciaParpadeo() {
    cursorVisible_ = true;
    const int periodo = QApplication::cursorFlashTime();
    // Each tick toggles the caret, so a full on-off cycle takes cursorFlashTime.
    if (hasFocus() && !soloLectura_ && periodo > 0) parpadeo_.start(periodo / 2, this);
    else parpadeo_.stop();
    viewport()->update();
}

void CajaTexto::timerEvent(QTimerEvent* evento) {
    if (evento->timerId() == parpadeo_.timerId()) {
        cursorVisible_ = !cursorVisible_;
        viewport()->update();
    } else if (evento->timerId() == resto_.timerId()) {
        // A slice of what is left; the scroll bar's range grows exact as it goes.
        QElapsedTimer reloj;
        reloj.start();
        bool queda = false;
        // Lays out pending pieces from the top until the slice's time is used.
        for (size_t k = 0; k < tramos_.size(); ++k) {
            if (tramos_[k].dispuesto) continue;
            if (reloj.elapsed() >= kRodajaMs) {
                queda = true;
                break;
            }
            disponTramo(k);
            // disponTramo splits the piece: the same index is looked at again, now laid out, and
            // its pending rest comes next. For k = 0 the unsigned wrap is undone by the loop's
            // increment.
            --k;
        }
        ajustaBarras();
        // A zero-delay restart runs the next slice once the events already queued are handled.
        if (queda) resto_.start(0, this);
        else resto_.stop();
    } else if (evento->timerId() == autodesplaza_.timerId()) {
        const QRect r = viewport()->rect();
        QScrollBar* barra = verticalScrollBar();
        // While the mouse is above or below the view, each 50 ms tick scrolls one line; back
        // inside, the timer stops.
        if (ultimoRaton_.y() < r.top()) barra->setValue(barra->value() - 1);
        else if (ultimoRaton_.y() > r.bottom()) barra->setValue(barra->value() + 1);
        else autodesplaza_.stop();
        if (seleccionando_) mueve(posicionEn(ultimoRaton_), true);
    } else {
        QAbstractScrollArea::timerEvent(evento);
    }
}

// A new width rewraps every line; a height change only changes the scroll range and page.
void CajaTexto::resizeEvent(QResizeEvent* evento) {
    const qreal antes = anchoLinea();
    QAbstractScrollArea::resizeEvent(evento);
    if (anchoLinea() != antes) invalidaTodo();
    else ajustaBarras();
}

void CajaTexto::changeEvent(QEvent* evento) {
    QAbstractScrollArea::changeEvent(evento);
    // A new font changes every line's height and width, so the layout starts over.
    if (evento->type() == QEvent::FontChange) invalidaTodo();
    else if (evento->type() == QEvent::ActivationChange || evento->type() == QEvent::EnabledChange ||
             evento->type() == QEvent::PaletteChange)
        viewport()->update();
}

void CajaTexto::focusInEvent(QFocusEvent* evento) {
    QAbstractScrollArea::focusInEvent(evento);
    reiniciaParpadeo();
}

void CajaTexto::focusOutEvent(QFocusEvent* evento) {
    QAbstractScrollArea::focusOutEvent(evento);
    parpadeo_.stop();
    cursorVisible_ = false;
    viewport()->update();
}

bool CajaTexto::focusNextPrevChild(bool siguiente) {
    // Tab is typed into an editable box unless tabCambiaFoco_ is set, so focus chaining is refused
    // here.
    if (!tabCambiaFoco_ && !soloLectura_) return false;
    return QAbstractScrollArea::focusNextPrevChild(siguiente);
}

// ---------------------------------------------------------------- Keyboard

bool CajaTexto::event(QEvent* evento) {
    // Accepting a ShortcutOverride sends the key to keyPressEvent instead of a window shortcut
    // bound to it.
    if (evento->type() == QEvent::ShortcutOverride) {
        // The box's own keys win over the window's shortcuts while it has the focus.
        auto* e = static_cast<QKeyEvent*>(evento);
        const bool propia =
            e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll) ||
            (!soloLectura_ &&
             (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Undo) ||
              e->matches(QKeySequence::Redo) || e->matches(QKeySequence::Delete) ||
              e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteStartOfWord) ||
              e->matches(QKeySequence::MoveToNextWord) || e->matches(QKeySequence::MoveToPreviousWord) ||
              e->matches(QKeySequence::MoveToStartOfDocument) || e->matches(QKeySequence::MoveToEndOfDocument) ||
              e->matches(QKeySequence::SelectNextWord) || e->matches(QKeySequence::SelectPreviousWord) ||
              e->matches(QKeySequence::SelectStartOfDocument) || e->matches(QKeySequence::SelectEndOfDocument)));
        const Qt::KeyboardModifiers m = e->modifiers();
        // A printable key without modifiers or with Shift is typing, and no shortcut may take it.
        const bool tecleo = !soloLectura_ &&
                            (m == Qt::NoModifier || m == Qt::ShiftModifier || m == Qt::KeypadModifier) &&
                            !e->text().isEmpty() && e->text().at(0).isPrint();
        if (propia || tecleo) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(evento);
}

void CajaTexto::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        // Backtab is never typed; Tab goes on only when it is typed into the text.
        if (tabCambiaFoco_ || soloLectura_ || e->key() == Qt::Key_Backtab) {
            e->ignore();
            return;
        }
    }
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (soloLectura_) {
        // A read-only box has no caret: the keys scroll it.
        QScrollBar* barra = verticalScrollBar();
        // Space pages down and Shift+Space up; other keys go to the scroll area's own handling.
        if (e->key() == Qt::Key_Space) {
            barra->triggerAction(e->modifiers() & Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                                    : QAbstractSlider::SliderPageStepAdd);
        } else if (e->key() == Qt::Key_Home) {
            barra->triggerAction(QAbstractSlider::SliderToMinimum);
        } else if (e->key() == Qt::Key_End) {
            barra->triggerAction(QAbstractSlider::SliderToMaximum);
        } else {
            QAbstractScrollArea::keyPressEvent(e);
        }
        return;
    }
    if (e->matches(QKeySequence::Undo)) undo();
    else if (e->matches(QKeySequence::Redo)) redo();
    else if (e->matches(QKeySequence::Cut)) cut();
    else if (e->matches(QKeySequence::Paste)) paste();
    else if (e->matches(QKeySequence::DeleteStartOfWord)) {
        if (hasSelection()) reemplaza(selectionStart(), selectionEnd(), {});
        else reemplaza(anterior(cursor_, QTextLayout::SkipWords), cursor_, {});
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        if (hasSelection()) reemplaza(selectionStart(), selectionEnd(), {});
        else reemplaza(cursor_, siguiente(cursor_, QTextLayout::SkipWords), {});
    } else if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)) {
        if (hasSelection()) {
            reemplaza(selectionStart(), selectionEnd(), {});
        } else if (cursor_ > 0) {
            // One code point back, as a QTextCursor deletes it.
            int desde = cursor_ - 1;
            // A surrogate pair is removed whole, never half a character.
            if (desde > 0 && texto_.at(desde).isLowSurrogate() && texto_.at(desde - 1).isHighSurrogate()) --desde;
            // A single Backspace may join the previous one into one undo step.
            reemplaza(desde, cursor_, {}, true, true);
        }
    } else if (e->matches(QKeySequence::Delete)) {
        if (hasSelection()) reemplaza(selectionStart(), selectionEnd(), {});
        else if (cursor_ < texto_.size())
            reemplaza(cursor_, siguiente(cursor_, QTextLayout::SkipCharacters), {}, true, true);
    } else if (e->matches(QKeySequence::InsertParagraphSeparator) || e->matches(QKeySequence::InsertLineSeparator)) {
        // Both Enter and Shift+Enter insert a plain '\n'.
        reemplaza(selectionStart(), selectionEnd(), QStringLiteral("\n"), true, true);
    } else if (teclaDeMovimiento(e)) {
    } else {
        const QString t = e->text();
        const Qt::KeyboardModifiers m = e->modifiers();
        // Ctrl is a command unless Alt is held too, as some keyboards send Ctrl+Alt for AltGr.
        const bool control = (m & Qt::ControlModifier) && !(m & Qt::AltModifier);
        if (!t.isEmpty() && !control && (t.at(0).isPrint() || t.at(0) == u'\t') &&
            std::none_of(t.begin(), t.end(),
                         [](QChar c) { return c.category() == QChar::Other_Control && c != u'\t'; })) {
            // Typing over a selection starts its own undo step; typing at a bare caret may join
            // the previous one.
            reemplaza(selectionStart(), selectionEnd(), t, true, !hasSelection());
        } else {
            e->ignore();
            return;
        }
    }
    e->accept();
}

// Applies committed text, with any replacement the input method asks for, then keeps the composed
// text for painting.
void CajaTexto::inputMethodEvent(QInputMethodEvent* e) {
    if (soloLectura_) {
        e->ignore();
        return;
    }
    if (!e->commitString().isEmpty() || e->replacementLength() > 0) {
        int desde = selectionStart(), hasta = selectionEnd();
        if (e->replacementLength() > 0 || e->replacementStart() != 0) {
            // The replacement range is relative to the caret and clamped to the text.
            desde = std::clamp(cursor_ + e->replacementStart(), 0, static_cast<int>(texto_.size()));
            hasta = std::clamp(desde + e->replacementLength(), desde, static_cast<int>(texto_.size()));
        }
        // Only a plain insertion joins the typing run; committed text is normalized like pasted
        // text.
        reemplaza(desde, hasta, normaliza(e->commitString()), true, desde == hasta);
    }
    preedicion_ = e->preeditString();
    // The caret inside the composed text is at its end unless a Cursor attribute says otherwise.
    cursorPreedicion_ = static_cast<int>(preedicion_.size());
    for (const QInputMethodEvent::Attribute& a : e->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) cursorPreedicion_ = a.start;
        else if (a.type == QInputMethodEvent::Selection && e->preeditString().isEmpty())
            setSelection(a.start, a.start + a.length);
    }
    viewport()->update();
    e->accept();
}

QVariant CajaTexto::inputMethodQuery(Qt::InputMethodQuery consulta) const {
    auto* yo = const_cast<CajaTexto*>(this);
    // Start of the caret's paragraph: the positions below are relative to it, as the surrounding
    // text is that paragraph.
    const int parrafo = static_cast<int>(texto_.lastIndexOf(u'\n', cursor_ - 1)) + 1;
    switch (consulta) {
        case Qt::ImEnabled: return !soloLectura_;
        case Qt::ImHints: return QVariant(static_cast<int>(inputMethodHints()));
        // The caret's rectangle in the box's coordinates, not the viewport's.
        case Qt::ImCursorRectangle: return yo->cursorRect(cursor_).translated(viewport()->pos());
        case Qt::ImFont: return font();
        case Qt::ImCursorPosition: return cursor_ - parrafo;
        // An anchor in an earlier paragraph is clamped to the paragraph's start.
        case Qt::ImAnchorPosition: return std::clamp(ancla_ - parrafo, 0, INT_MAX);
        case Qt::ImAbsolutePosition: return cursor_;
        case Qt::ImSurroundingText: {
            qsizetype fin = texto_.indexOf(u'\n', cursor_);
            if (fin < 0) fin = texto_.size();
            return texto_.mid(parrafo, fin - parrafo);
        }
        case Qt::ImCurrentSelection: return selectedText();
        case Qt::ImTextBeforeCursor:
            // At most 1000 characters of the paragraph before the caret.
            return texto_.mid(std::max(parrafo, cursor_ - 1000), cursor_ - std::max(parrafo, cursor_ - 1000));
        case Qt::ImTextAfterCursor: {
            qsizetype fin = texto_.indexOf(u'\n', cursor_);
            if (fin < 0) fin = texto_.size();
            return texto_.mid(cursor_, std::min<qsizetype>(1000, fin - cursor_));
        }
        case Qt::ImReadOnly: return soloLectura_;
        default: return QAbstractScrollArea::inputMethodQuery(consulta);
    }
}

// ---------------------------------------------------------------- Mouse

void CajaTexto::mousePressEvent(QMouseEvent* e) {
    const QPoint punto = e->position().toPoint();
    // A middle click, where there is a primary selection, pastes it at the click point.
    if (e->button() == Qt::MiddleButton && !soloLectura_ && QApplication::clipboard()->supportsSelection()) {
        const QMimeData* datos = QApplication::clipboard()->mimeData(QClipboard::Selection);
        mueve(posicionEn(punto), false);
        insertaDatos(datos);
        return;
    }
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const int p = posicionEn(punto);
    // A press soon after a double click and near it is a triple click.
    const bool triple = QDateTime::currentMSecsSinceEpoch() - tripleClic_ < QApplication::doubleClickInterval() &&
                        (punto - puntoDobleClic_).manhattanLength() < QApplication::startDragDistance();
    if (triple) {
        // The paragraph, as a text box's triple click selects it.
        const int inicio = static_cast<int>(texto_.lastIndexOf(u'\n', p - 1)) + 1;
        qsizetype fin = texto_.indexOf(u'\n', p);
        if (fin < 0) fin = texto_.size();
        setSelection(inicio, static_cast<int>(fin));
        tripleClic_ = 0;
        return;
    }
    // A press inside the selection keeps it: a drag may follow, and a release without one places
    // the caret.
    if (hasSelection() && p >= selectionStart() && p < selectionEnd() && !(e->modifiers() & Qt::ShiftModifier)) {
        posibleArrastre_ = true;
        inicioArrastre_ = punto;
        return;
    }
    seleccionando_ = true;
    // Shift extends the selection to the click point.
    mueve(p, e->modifiers() & Qt::ShiftModifier);
}

void CajaTexto::mouseMoveEvent(QMouseEvent* e) {
    const QPoint punto = e->position().toPoint();
    if (posibleArrastre_ && (e->buttons() & Qt::LeftButton)) {
        // The drag starts only once the mouse moves the system's drag distance.
        if ((punto - inicioArrastre_).manhattanLength() < QApplication::startDragDistance()) return;
        posibleArrastre_ = false;
        auto* arrastre = new QDrag(this);
        arrastre->setMimeData(datosSeleccion());
        const int inicio = selectionStart(), fin = selectionEnd();
        // exec blocks until the drop ends; a read-only box only offers a copy.
        const Qt::DropAction hecho = arrastre->exec(soloLectura_ ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction);
        // Moved elsewhere: the text leaves this box (moved within it, the drop did it all).
        if (hecho == Qt::MoveAction && arrastre->target() != viewport() && !soloLectura_ &&
            selectionStart() == inicio && selectionEnd() == fin)
            reemplaza(inicio, fin, {});
        return;
    }
    if (!seleccionando_ || !(e->buttons() & Qt::LeftButton)) return;
    ultimoRaton_ = punto;
    // Outside the viewport, the autoscroll timer keeps extending the selection while the mouse is
    // still.
    if (!viewport()->rect().contains(punto)) autodesplaza_.start(50, this);
    else autodesplaza_.stop();
    mueve(posicionEn(punto), true);
}

void CajaTexto::mouseReleaseEvent(QMouseEvent* e) {
    autodesplaza_.stop();
    if (posibleArrastre_) {
        posibleArrastre_ = false;
        // A press in the selection that never became a drag places the caret at the release point.
        mueve(posicionEn(e->position().toPoint()), false);
    }
    seleccionando_ = false;
}

void CajaTexto::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    int inicio = 0, fin = 0;
    palabraEn(posicionEn(e->position().toPoint()), &inicio, &fin);
    setSelection(inicio, fin);
    // Time and place of this double click, for the triple-click test in mousePressEvent.
    tripleClic_ = QDateTime::currentMSecsSinceEpoch();
    puntoDobleClic_ = e->position().toPoint();
}

void CajaTexto::wheelEvent(QWheelEvent* e) {
    // As in a read-only QPlainTextEdit, Ctrl and the wheel zoom the text.
    if (soloLectura_ && (e->modifiers() & Qt::ControlModifier)) {
        // One wheel notch is 120 units, one point of font size; a size that would fall to zero or
        // below is refused.
        const qreal paso = e->angleDelta().y() / 120.0;
        QFont f = font();
        if (paso == 0 || f.pointSizeF() + paso <= 0) return;
        f.setPointSizeF(f.pointSizeF() + paso);
        setFont(f);
        return;
    }
    QAbstractScrollArea::wheelEvent(e);
}

void CajaTexto::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // The menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// ---------------------------------------------------------------- Drag and drop

// An enter is the first move.
void CajaTexto::dragEnterEvent(QDragEnterEvent* e) { dragMoveEvent(e); }

// Accepts only non-empty text on an editable box and shows where it would land.
void CajaTexto::dragMoveEvent(QDragMoveEvent* e) {
    if (soloLectura_ || !e->mimeData()->hasText() || e->mimeData()->text().isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    cursorSoltar_ = posicionEn(e->position());
    viewport()->update();
}

void CajaTexto::dragLeaveEvent(QDragLeaveEvent*) {
    cursorSoltar_ = -1;
    viewport()->update();
}

void CajaTexto::dropEvent(QDropEvent* e) {
    cursorSoltar_ = -1;
    if (soloLectura_ || !e->mimeData()->hasText() || e->mimeData()->text().isEmpty()) {
        e->ignore();
        return;
    }
    int destino = posicionEn(e->position());
    const bool propio = e->source() == this;
    // Dropped inside its own selection: nothing moves.
    if (propio && destino >= selectionStart() && destino <= selectionEnd()) {
        e->ignore();  // onto itself: nothing moves
        viewport()->update();
        return;
    }
    e->acceptProposedAction();
    // A move within the box removes the dragged text first. Example: selection [10,15) dropped at
    // 20 lands at 15.
    if (propio && e->dropAction() == Qt::MoveAction) {
        const int inicio = selectionStart(), largo = selectionEnd() - selectionStart();
        reemplaza(inicio, inicio + largo, {});
        if (destino > inicio) destino -= largo;
    }
    mueve(destino, false);
    const int antes = cursor_;
    insertaDatos(e->mimeData());
    // The inserted text ends selected.
    setSelection(antes, cursor_);
}

}  // namespace teselas
