/*
 * Builds a window's widgets from a table of Control rows. Each row becomes a Qt widget of its
 * kind, parented to a container named by an earlier row (or to the window), placed at its twip
 * rectangle in pixels, and given its font, accessible texts, pointer destination and handler. A
 * caption label with text records its design left edge, width and point size as dynamic
 * properties. After every row exists, a second pass sets buddies and calls encaja, which widens
 * each caption toward its neighbours, or shrinks its font, to fit its text.
 */
#include "ui/controles.h"

#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <qdrawutil.h>

#include <algorithm>

#include "ui/CajaTexto.h"
#include "ui/CuadroProgreso.h"
#include "ui/VisorBMP.h"
#include "ui/barraEnBandas.h"
#include "ui/medidas.h"

namespace teselas {
namespace {

// Design left edge, width and point size of a caption, kept to fit its text again later.
constexpr const char* kIzquierdaDiseno = "teselasIzquierdaDiseno";
constexpr const char* kAnchoDiseno = "teselasAnchoDiseno";
constexpr const char* kPuntosDiseno = "teselasPuntosDiseno";

// A frame whose etched line runs through the middle of its caption, so that the controls
// placed near its top edge stay clear of the line.
class MarcoGrabado : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    // The etched rectangle starts half a line down, so its top edge crosses the middle of the
    // caption; with a 13-pixel font it starts at y = 6. The title's box is then filled with the
    // window colour so the line does not cross the text.
    void paintEvent(QPaintEvent*) override {
        QPainter pintor(this);
        const QFontMetrics medidas = fontMetrics();
        const QRect caja = rect().adjusted(0, medidas.height() / 2, 0, 0);
        qDrawShadeRect(&pintor, caja, palette(), true, 1, 0);
        if (title().isEmpty()) return;
        // Starts 8 pixels in and is 4 pixels wider than the text, which centred leaves 2 pixels
        // clear on each side.
        const QRect rotulo(8, 0, medidas.horizontalAdvance(title()) + 4, medidas.height());
        pintor.fillRect(rotulo, palette().window());
        pintor.setPen(palette().color(QPalette::WindowText));
        pintor.drawText(rotulo, Qt::AlignCenter, title());
    }
};

// Plain text, so any markup in a caption shows as typed; wrapped captions start at the top,
// one-line ones are centred vertically.
QLabel* etiqueta(QWidget* padre, const QString& texto, Qt::Alignment alineacion, bool variasLineas) {
    auto* e = new QLabel(padre);
    e->setText(texto);
    e->setTextFormat(Qt::PlainText);
    e->setWordWrap(variasLineas);
    e->setAlignment(alineacion | (variasLineas ? Qt::AlignTop : Qt::AlignVCenter));
    return e;
}

CajaTexto* textoVariasLineas(QWidget* padre) {
    auto* t = new CajaTexto(padre);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus out of the box instead of typing a tab character.
    t->setTabChangesFocus(true);
    return t;
}

QWidget* creaControl(const Control& c, QWidget* padre) {
    // A row without text gives an empty QString, never a null pointer read.
    const QString texto = c.texto ? QString::fromUtf8(c.texto) : QString();
    switch (c.tipo) {
        case Tipo::Marco: return new QGroupBox(texto, padre);
        case Tipo::MarcoGrabado: return new MarcoGrabado(texto, padre);
        case Tipo::Etiqueta: return etiqueta(padre, texto, Qt::AlignLeft, false);
        case Tipo::EtiquetaCentrada: return etiqueta(padre, texto, Qt::AlignHCenter, false);
        case Tipo::EtiquetaDerecha: return etiqueta(padre, texto, Qt::AlignRight, false);
        case Tipo::EtiquetaVariasLineas: return etiqueta(padre, texto, Qt::AlignLeft, true);
        case Tipo::Dibujo: {
            auto* d = new QLabel(padre);
            d->setScaledContents(true);
            return d;
        }
        case Tipo::DibujoNatural: {
            auto* d = new QLabel(padre);
            d->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return d;
        }
        case Tipo::DibujoArchivo: {
            auto* d = new VisorBMP(padre);
            d->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return d;
        }
        case Tipo::Panel: {
            auto* p = new QLabel(padre);
            p->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
            p->setScaledContents(true);
            p->setBackgroundRole(QPalette::Base);
            p->setAutoFillBackground(true);
            return p;
        }
        case Tipo::Contenedor: return new QWidget(padre);
        case Tipo::Visor: {
            // A plain widget clips its children; the dark background only shows where
            // there is no picture to cover it.
            auto* v = new QFrame(padre);
            v->setFrameShape(QFrame::NoFrame);
            v->setAutoFillBackground(true);
            v->setBackgroundRole(QPalette::Dark);
            return v;
        }
        case Tipo::Boton: return new QPushButton(texto, padre);
        case Tipo::BotonIcono: {
            auto* b = new QPushButton(padre);
            b->setIcon(QIcon(QString::fromLatin1(c.extras.icono)));
            b->setIconSize(QSize(32, 32));
            return b;
        }
        case Tipo::TextoVariasLineas: return textoVariasLineas(padre);
        case Tipo::TextoLinea: return new QLineEdit(texto, padre);
        case Tipo::Progreso: return new CuadroProgreso(padre);
        case Tipo::BarraVertical: {
            auto* b = new QScrollBar(Qt::Vertical, padre);
            // Only the vertical bar is passed to pintaEnBandas; the horizontal one is left as Qt
            // draws it.
            pintaEnBandas(b);
            return b;
        }
        case Tipo::BarraHorizontal: return new QScrollBar(Qt::Horizontal, padre);
    }
    return nullptr;
}

// Where a caption may grow to the right: up to the next control beside it, or the
// inner edge of its container.
int limiteDerecho(const QWidget* w) {
    const QWidget* padre = w->parentWidget();
    // The limit starts at the container's inner edge: width minus 4 inside a group box, minus 2
    // elsewhere; a 200-pixel group box gives 196.
    int limite = padre->width() - (qobject_cast<const QGroupBox*>(padre) ? 4 : 2);
    const QRect g = w->geometry();
    // Only controls that start at or after the caption's design end count as right neighbours, so
    // one overlapping the design box does not shrink the room.
    const int finDiseno = g.left() + w->property(kAnchoDiseno).toInt();
    for (const QWidget* otro : padre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = otro->geometry();
        // A one-pixel touch in height (a caption over its button) does not count.
        const bool mismaFranja = r.top() < g.bottom() && g.top() < r.bottom();
        // Stops 2 pixels short of the nearest such neighbour: one at x = 120 gives 118.
        if (otro != w && mismaFranja && r.left() >= finDiseno) limite = std::min(limite, r.left() - 2);
    }
    return limite;
}

// Where a caption may grow to the left: down to the previous control beside it, or
// the inner edge of its container.
int limiteIzquierdo(const QWidget* w) {
    const QWidget* padre = w->parentWidget();
    int limite = qobject_cast<const QGroupBox*>(padre) ? 4 : 2;
    const QRect g = w->geometry();
    for (const QWidget* otro : padre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = otro->geometry();
        const bool mismaFranja = r.top() < g.bottom() && g.top() < r.bottom();
        // QRect::right() is the last pixel column, so +3 leaves 2 clear pixels: a neighbour at 10
        // with width 50 has right() 59 and gives 62.
        if (otro != w && mismaFranja && r.right() < g.left()) limite = std::max(limite, r.right() + 3);
    }
    return limite;
}

}  // namespace

void construyeControles(QWidget* ventana, std::span<const Control> controles) {
    QHash<QString, QWidget*> porNombre;
    const auto busca = [&](const char* nombre) {
        // A null name means the window itself; an unknown name yields nullptr, so a container must
        // come earlier in the table than the controls it holds.
        return nombre ? porNombre.value(QString::fromLatin1(nombre)) : ventana;
    };
    for (const Control& c : controles) {
        QWidget* padre = busca(c.contenedor);
        Q_ASSERT(padre);
        QWidget* w = creaControl(c, padre);
        // The objectName is the lookup key for containers, buddies and the second pass; a repeated
        // name replaces the earlier entry in the hash.
        w->setObjectName(QString::fromLatin1(c.nombre));
        w->setGeometry(enPixeles(c.sitio.izquierda, c.sitio.arriba, c.sitio.ancho, c.sitio.alto));
        if (c.fuente.puntos > 0) w->setFont(fuenteDiseno(c.fuente.puntos, c.fuente.negrita));
        if (c.extras.nombreAccesible) w->setAccessibleName(QString::fromUtf8(c.extras.nombreAccesible));
        if (c.extras.descripcion) w->setAccessibleDescription(QString::fromUtf8(c.extras.descripcion));
        // Only labels built with text are fitted later; picture and panel labels keep no design
        // properties.
        if (qobject_cast<QLabel*>(w) && c.texto) {
            w->setProperty(kIzquierdaDiseno, w->x());
            w->setProperty(kAnchoDiseno, w->width());
            // Read after setFont, so it is the row's size or, for 0 points, the inherited one.
            w->setProperty(kPuntosDiseno, w->font().pointSizeF());
        }
        // Stores the new widget in the window's member, if the row names one, before the handler
        // is connected.
        c.extras.destino.asigna(w);
        c.extras.manejador.conecta(w, c.tipo);
        porNombre.insert(w->objectName(), w);
    }
    // Once every control stands where it goes: a caption grows only up to its neighbours.
    for (const Control& c : controles) {
        auto* e = qobject_cast<QLabel*>(busca(c.nombre));
        // A buddy name not yet in the table yields a null buddy.
        if (e && c.extras.companero) e->setBuddy(busca(c.extras.companero));
        // Fitting waits for this pass because the limits look at every sibling; in the first pass
        // a caption would ignore controls that come after it in the table.
        if (e && e->property(kAnchoDiseno).isValid()) encaja(e);
    }
}

void encaja(QLabel* e) {
    const int anchoDiseno = e->property(kAnchoDiseno).toInt();
    const bool centrada = e->alignment() & Qt::AlignHCenter;
    const bool derecha = e->alignment() & Qt::AlignRight;
    // Every fit starts again from the rectangle the caption was drawn in.
    QRect g = e->geometry();
    // Going back to the design rectangle and width keeps repeated calls after a text change from
    // adding growth to growth.
    g.moveLeft(e->property(kIzquierdaDiseno).toInt());
    g.setWidth(anchoDiseno);
    e->setGeometry(g);
    const int derechaDiseno = g.left() + anchoDiseno;
    // Never less than the design width, even when a neighbour already reaches into it.
    int maximo = std::max(anchoDiseno, limiteDerecho(e) - g.left());
    if (centrada) {
        // Around its centre, so that its text stays where it was drawn.
        const int borde = qobject_cast<const QGroupBox*>(e->parentWidget()) ? 4 : 2;
        // A centred caption grows evenly, each side by no more than the room on its left and on
        // its right. At left 10, border 2, design width 100 and maximo 140: min(8, 40) = 8, so
        // maximo becomes 116.
        maximo = anchoDiseno + 2 * std::max(0, std::min(g.left() - borde, maximo - anchoDiseno));
    } else if (derecha) {
        // A right-aligned caption keeps its right edge and grows left, down to its left neighbour.
        maximo = std::max(anchoDiseno, derechaDiseno - limiteIzquierdo(e));
    }
    QFont f = e->font();
    // Restores the design size, so a shrink from an earlier fit does not stay.
    f.setPointSizeF(e->property(kPuntosDiseno).toReal());
    e->setFont(f);
    int ancho = anchoDiseno;
    // A wrapped caption widens one pixel at a time until its wrapped height fits the design height
    // or maximo is reached; its font is never made smaller.
    if (e->wordWrap()) {
        while (ancho < maximo && e->heightForWidth(ancho) > g.height()) ++ancho;
    } else {
        const int necesario = e->sizeHint().width();
        // A left-aligned caption too wide for the room on its right moves left into
        // free space rather than be set smaller.
        if (!centrada && !derecha && necesario > maximo) {
            // Puts the right edge at the right limit: left 50, maximo 100, needed 120 gives 30.
            const int izquierda = g.left() + maximo - necesario;
            // Only if that does not cross the left neighbour; the caption then keeps its design
            // font and returns before any shrinking.
            if (izquierda >= limiteIzquierdo(e)) {
                e->setGeometry(QRect(izquierda, g.top(), necesario, g.height()));
                return;
            }
        }
        // Smaller by 0.25 points at a time, stopping at 6 points even if the text is still too
        // wide.
        while (e->sizeHint().width() > maximo && f.pointSizeF() > 6) {
            f.setPointSizeF(f.pointSizeF() - 0.25);
            e->setFont(f);
        }
        // A text still too wide at 6 points gets width maximo.
        ancho = std::clamp(e->sizeHint().width(), anchoDiseno, maximo);
    }
    if (centrada) {
        // The extra width is split evenly, rounded up: 105 against a design of 100 gives 3 per
        // side, width 106, moved 3 pixels left.
        const int cadaLado = (ancho - anchoDiseno + 1) / 2;
        g.moveLeft(g.left() - cadaLado);
        ancho = anchoDiseno + 2 * cadaLado;
    } else if (derecha) {
        // Keeps the design right edge, so the text stays flush where it was drawn.
        g.moveLeft(derechaDiseno - ancho);
    }
    g.setWidth(ancho);
    e->setGeometry(g);
}

void preparaDialogo(QDialog* dialogo, const char* nombre, const QString& titulo, const char* icono) {
    // The icon below is read from the compiled resources, so they are registered first.
    registraRecursos();
    dialogo->setObjectName(QString::fromLatin1(nombre));
    dialogo->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialogo->setWindowTitle(titulo);
    dialogo->setWindowIcon(QIcon(QString::fromLatin1(icono)));
    // Set on the dialog so that every control built in it inherits the design font.
    dialogo->setFont(fuenteDiseno(8.25));
    dialogo->setModal(true);
}

void Manejador::conecta(QWidget* control, Tipo tipo) const {
    // A row without a handler connects nothing.
    if (!llama_) return;
    switch (tipo) {
        case Tipo::Boton:
        case Tipo::BotonIcono:
            // The cast relies on tipo matching the widget creaControl made for that kind; the
            // window is the context, so the connection ends when it is destroyed.
            QObject::connect(static_cast<QPushButton*>(control), &QPushButton::clicked, ventana_, llama_);
            return;
        case Tipo::BarraVertical:
        case Tipo::BarraHorizontal:
            QObject::connect(static_cast<QScrollBar*>(control), &QScrollBar::valueChanged, ventana_, llama_);
            return;
        case Tipo::TextoVariasLineas:
            QObject::connect(static_cast<CajaTexto*>(control), &CajaTexto::textChanged, ventana_, llama_);
            return;
        // Any other kind given a handler stops the program when the table is built.
        default:
            // Left unconnected it would fail only when a user tries the control.
            qFatal("%s: a control of this kind has no signal for a handler", qPrintable(control->objectName()));
    }
}

}  // namespace teselas
