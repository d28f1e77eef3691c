#pragma once
// One way to build a window: a table with a row per control (kind, name, container,
// twip rectangle, text, font, handler), read by construyeControles.
#include <QObject>
#include <QtGlobal>

#include <functional>
#include <span>

class QDialog;
class QLabel;
class QString;
class QWidget;

namespace teselas {

enum class Tipo {
    Marco,                 // QGroupBox; the text is its title
    MarcoGrabado,          // a QGroupBox whose etched line runs through the middle of its title
    Etiqueta,              // one-line caption, left aligned
    EtiquetaCentrada,      // one-line caption, centred
    EtiquetaDerecha,       // one-line caption, right aligned
    EtiquetaVariasLineas,  // caption wrapped into its box, from the top
    Dibujo,                // a picture stretched to the control
    DibujoNatural,         // a picture at its own size, from the top left corner
    DibujoArchivo,         // VisorBMP: as DibujoNatural, a 1-bit BMP read from its file as it shows
    Panel,                 // an image pane: sunken, white, its picture stretched to it
    Contenedor,            // a plain widget that holds others
    Visor,                 // a dark, borderless area that clips the picture inside it
    Boton,                 // push button with a text
    BotonIcono,            // push button with a 32 x 32 icon and no text
    TextoVariasLineas,     // CajaTexto: multi-line text box with its vertical bar always shown
    TextoLinea,            // one-line text box
    Progreso,              // CuadroProgreso
    BarraVertical,
    BarraHorizontal,
};

// Left, top, width and height in twips.
struct RectTwips {
    int izquierda = 0;
    int arriba = 0;
    int ancho = 0;
    int alto = 0;
};

// The design font at this size; 0 points keeps the container's font.
struct Fuente {
    qreal puntos = 0;
    bool negrita = false;
};

// Where the builder leaves a control the window keeps a pointer to.
class Destino {
public:
    Destino() = default;
    template <class W>
    Destino(W*& puntero)  // NOLINT: converting, so that a row just names the member
        : puntero_(&puntero), asigna_([](void* p, QObject* w) { *static_cast<W**>(p) = qobject_cast<W*>(w); }) {}

    void asigna(QObject* w) const {
        if (asigna_) asigna_(puntero_, w);
    }

private:
    void* puntero_ = nullptr;
    void (*asigna_)(void*, QObject*) = nullptr;
};

// The window's member function a control runs, on the signal its kind has: a button's
// click, a scroll bar's new value, a multi-line text box's new text. The row names the
// member itself, so that a handler that is missing or misspelt does not compile.
class Manejador {
public:
    Manejador() = default;
    template <class V>
    Manejador(V* ventana, void (V::*metodo)())
        : ventana_(ventana), llama_([ventana, metodo] { (ventana->*metodo)(); }) {}

    // Connects the handler to the control's signal; a kind without one is a mistake in the table.
    void conecta(QWidget* control, Tipo tipo) const;

private:
    QObject* ventana_ = nullptr;
    std::function<void()> llama_;
};

// What only some controls have.
struct Extras {
    Destino destino = {};
    Manejador manejador = {};
    const char* nombreAccesible = nullptr;
    const char* descripcion = nullptr;  // accessible description
    const char* companero = nullptr;    // the control a caption names (its buddy)
    const char* icono = nullptr;        // resource path of a button's icon
};

struct Control {
    Tipo tipo;
    const char* nombre;      // objectName
    const char* contenedor;  // objectName of the container; nullptr: the window's area
    RectTwips sitio;
    const char* texto = nullptr;  // UTF-8
    Fuente fuente = {};
    Extras extras = {};
};

// Creates the controls in the table's order (the order Tab follows unless the window
// says otherwise), places each at its rectangle inside its container, connects its
// handler, and fits every caption to its text.
void construyeControles(QWidget* ventana, std::span<const Control> controles);

// What the About and Zoom windows share: a fixed-size modal dialog with a title bar
// and a close button, in the design font.
void preparaDialogo(QDialog* dialogo, const char* nombre, const QString& titulo, const char* icono);

// Fits a caption built from a table to its current text: with a fallback font a text
// may need a few pixels more than the box it was laid out for, so the caption grows
// (to the right, then left into free space; around its centre when centred; to the
// left when right aligned) as far as it may, and keeps its design size; only a text
// that does not fit even then is set a little smaller.
void encaja(QLabel* etiqueta);

}  // namespace teselas
