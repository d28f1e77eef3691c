#pragma once
// A multi-line plain text box that keeps up with a paragraph of a million characters.
// It looks and behaves as a QPlainTextEdit with word wrap at its width, but lays out only
// pieces of a few thousand characters, each starting at a line start: the ones on
// screen or under the caret at once, the rest while the user is idle. An edit lays out
// again only from the line before it to where the old line breaks come back.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <QTextCursor>
#include <QTextLayout>

#include <memory>
#include <vector>

class QMenu;
class QMimeData;

namespace teselas {

class CajaTexto : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CajaTexto(QWidget* padre = nullptr);
    ~CajaTexto() override;

    // As QTextDocument::toPlainText: a no-break space reads as a space.
    QString toPlainText() const;
    // The characters as stored, line breaks as '\n'.
    const QString& texto() const { return texto_; }
    // Replaces the text; the undo history is emptied and the caret goes to the start.
    void setPlainText(const QString& texto);
    void clear() { setPlainText(QString()); }
    // As typed or pasted at the caret, replacing the selection.
    void insertPlainText(const QString& texto);

    bool isReadOnly() const { return soloLectura_; }
    void setReadOnly(bool soloLectura);
    bool tabChangesFocus() const { return tabCambiaFoco_; }
    void setTabChangesFocus(bool cambia) { tabCambiaFoco_ = cambia; }

    int cursorPosition() const { return cursor_; }
    int anchorPosition() const { return ancla_; }
    bool hasSelection() const { return cursor_ != ancla_; }
    int selectionStart() const { return std::min(cursor_, ancla_); }
    int selectionEnd() const { return std::max(cursor_, ancla_); }
    QString selectedText() const;
    // Caret at `posicion`, the selection from `ancla` (clamped to the text).
    void setSelection(int ancla, int posicion);
    void moveCursor(QTextCursor::MoveOperation operacion, QTextCursor::MoveMode modo = QTextCursor::MoveAnchor);

    bool isUndoAvailable() const { return deshechos_ > 0; }
    bool isRedoAvailable() const { return deshechos_ < static_cast<int>(historia_.size()); }

    // Visual lines of the whole text at the current width (lays it all out).
    int lineCount();
    // The caret's rectangle at a position, in viewport coordinates (scrolls nothing).
    QRect cursorRect(int posicion);
    // The position nearest to a point of the viewport.
    int posicionEn(QPointF punto);
    // Characters of the text's visual line holding `posicion`: [inicio, fin).
    void lineaDe(int posicion, int* inicio, int* fin);

    QMenu* createStandardContextMenu();
    QVariant inputMethodQuery(Qt::InputMethodQuery consulta) const override;

public slots:
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();

signals:
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();

protected:
    bool event(QEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void inputMethodEvent(QInputMethodEvent* evento) override;
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dragMoveEvent(QDragMoveEvent* evento) override;
    void dragLeaveEvent(QDragLeaveEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;
    void timerEvent(QTimerEvent* evento) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* evento) override;
    bool focusNextPrevChild(bool siguiente) override;

private:
    // A run of characters inside one paragraph that starts at a visual line start.
    // Laid out, it knows its lines; pending, it holds the rest of a paragraph (or the
    // part up to the next piece still known), its lines estimated.
    struct Tramo {
        int inicio = 0;
        int largo = 0;
        int lineas = 1;
        qreal alto = 0;
        bool dispuesto = false;
        bool finParrafo = false;  // a line break (or the end of the text) follows it
        quint64 id = 0;           // names its cached layout
    };
    struct Cambio {
        int posicion = 0;
        QString quitado;
        QString puesto;
        int cursorAntes = 0, anclaAntes = 0;
    };

    // The edit every change goes through: text, pieces, history, signals.
    void reemplaza(int desde, int hasta, const QString& nuevo, bool enHistoria = true, bool funde = false);
    void aplica(int desde, int hasta, const QString& nuevo);
    // One piece per paragraph of desde..hasta, laid out later; without conSaltos the
    // caller knows the text has no line break, and it is not searched for one.
    void parrafosPendientes(int desde, int hasta, std::vector<Tramo>& salida, bool conSaltos = true) const;

    // Layout.
    qreal anchoLinea() const;
    qreal altoLinea() const;
    int caracteresPorLinea() const;
    void configura(QTextLayout& capa, int inicio, int largo) const;
    bool disponTramo(size_t i);  // false when nothing was pending there
    void disponHasta(size_t i);
    void disponHastaPosicion(int posicion);
    void disponHastaLinea(int linea);
    size_t tramoDe(int posicion) const;  // the piece that shows the caret at `posicion`
    size_t tramoDeLinea(int linea, int* primera) const;
    int primeraLinea(size_t i) const;
    int totalLineas() const;
    QTextLayout* capa(size_t i);
    void olvidaCapas();
    void invalidaTodo();

    // Where things are.
    int lineaGlobal(int posicion);
    QPointF origenTramo(size_t i, int primeraVisible) const;
    void asegura(int posicion);
    void ajustaBarras();
    int lineasVisibles() const;

    // Moves.
    int siguiente(int posicion, QTextLayout::CursorMode modo);
    int anterior(int posicion, QTextLayout::CursorMode modo);
    int inicioLinea(int posicion);
    int finLinea(int posicion);
    int lineaArribaAbajo(int posicion, int cuantas);
    qreal yDeLinea(int linea);  // from the top of the text, without the margin
    qreal altoDeLinea(int linea);
    int pagina(bool abajo);
    void mueve(int posicion, bool extiende, bool guardaX = false);
    bool teclaDeMovimiento(QKeyEvent* evento);
    void palabraEn(int posicion, int* inicio, int* fin);

    void avisaCursor(int cursorAntes, int anclaAntes);
    void reiniciaParpadeo();
    void ponSeleccionX11();
    QMimeData* datosSeleccion() const;
    void insertaDatos(const QMimeData* datos);
    static QString normaliza(const QString& texto);

    QString texto_;
    bool conNbsp_ = false;  // it may hold a no-break space (never cleared by an edit)
    std::vector<Tramo> tramos_;
    quint64 siguienteId_ = 1;
    struct CapaGuardada {
        quint64 id;
        std::unique_ptr<QTextLayout> capa;
    };
    std::vector<CapaGuardada> capas_;  // the most recently used first

    int cursor_ = 0;
    int ancla_ = 0;
    qreal xDeseada_ = -1;
    bool soloLectura_ = false;
    bool tabCambiaFoco_ = false;
    bool cursorVisible_ = false;
    int lineaArriba_ = 0;  // the first line shown

    std::vector<Cambio> historia_;
    int deshechos_ = 0;  // commands of historia_ in force
    bool puedeFundir_ = false;

    QString preedicion_;
    int cursorPreedicion_ = 0;

    QBasicTimer parpadeo_;
    QBasicTimer resto_;         // lays out what is left while the user is idle
    QBasicTimer autodesplaza_;  // while a drag selection is outside the viewport
    QPoint ultimoRaton_;
    bool seleccionando_ = false;
    bool posibleArrastre_ = false;
    QPoint inicioArrastre_;
    int cursorSoltar_ = -1;  // where a drop would insert
    qint64 tripleClic_ = 0;  // when the last double click was, for a triple one
    QPoint puntoDobleClic_;
};

}  // namespace teselas
