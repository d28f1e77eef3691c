#include "ui/Form1.h"

#include <QAction>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSvgRenderer>
#include <algorithm>

#include "drivers/comprobaciones.h"
#include "ui/CuadroProgreso.h"
#include "ui/Dialogos.h"
#include "ui/Form2.h"
#include "ui/bordeTexto.h"
#include "ui/medidas.h"
#include "ui/recursos.h"

namespace teselas {
namespace {

// Positions and sizes are laid out in twips.
QRect twips(int izquierda, int arriba, int ancho, int alto) {
    return enPixeles(izquierda, arriba, ancho, alto);
}

QFont fuente(qreal puntos, bool negrita) { return fuenteDiseno(puntos, negrita); }

// The window's default font, and the one most captions have.
QFont negrita() { return fuenteDiseno(8.25, true); }
QFont normal() { return fuenteDiseno(8.25, false); }

// Design width and point size of a label, kept to fit its text again later.
constexpr const char* kAnchoDiseno = "teselasAnchoDiseno";
constexpr const char* kPuntosDiseno = "teselasPuntosDiseno";
constexpr const char* kIzquierdaDiseno = "teselasIzquierdaDiseno";

template <class W>
W* crea(QWidget* padre, const char* nombre, const QRect& geometria) {
    auto* w = new W(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    w->setGeometry(geometria);
    return w;
}

QLabel* creaEtiqueta(QWidget* padre, const char* nombre, const QString& texto,
                     const QRect& geometria, const QFont& f, bool variasLineas = false) {
    auto* e = crea<QLabel>(padre, nombre, geometria);
    e->setText(texto);
    e->setTextFormat(Qt::PlainText);
    e->setFont(f);
    e->setWordWrap(variasLineas);
    e->setAlignment(Qt::AlignLeft | (variasLineas ? Qt::AlignTop : Qt::AlignVCenter));
    e->setProperty(kAnchoDiseno, geometria.width());
    e->setProperty(kIzquierdaDiseno, geometria.left());
    e->setProperty(kPuntosDiseno, f.pointSizeF());
    return e;
}

QGroupBox* creaMarco(QWidget* padre, const char* nombre, const QRect& geometria) {
    auto* m = crea<QGroupBox>(padre, nombre, geometria);
    m->setFont(normal());
    return m;
}

QPushButton* creaBoton(QWidget* padre, const char* nombre, const QRect& geometria,
                       const char* icono, const QString& nombreAccesible) {
    auto* b = crea<QPushButton>(padre, nombre, geometria);
    b->setIcon(QIcon(QString::fromLatin1(icono)));
    b->setIconSize(QSize(32, 32));
    b->setAccessibleName(nombreAccesible);
    return b;
}

// An image control: shows whatever picture it gets stretched to its own size.
QLabel* creaImagen(QWidget* padre, const char* nombre, const QRect& geometria,
                   const QString& descripcion) {
    auto* imagen = crea<QLabel>(padre, nombre, geometria);
    imagen->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    imagen->setScaledContents(true);
    imagen->setBackgroundRole(QPalette::Base);
    imagen->setAutoFillBackground(true);
    imagen->setAccessibleDescription(descripcion);
    return imagen;
}

// Where a control may grow to the right: up to the next control beside it, or the
// inner edge of its container.
int limiteDerecho(const QWidget* w) {
    const QWidget* padre = w->parentWidget();
    int limite = padre->width() - (qobject_cast<const QGroupBox*>(padre) ? 4 : 2);
    const QRect g = w->geometry();
    const int finDiseno = g.left() + w->property(kAnchoDiseno).toInt();
    for (const QWidget* otro : padre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = otro->geometry();
        // A one-pixel touch in height (a caption over its button) does not count.
        const bool mismaFranja = r.top() < g.bottom() && g.top() < r.bottom();
        if (otro != w && mismaFranja && r.left() >= finDiseno) limite = std::min(limite, r.left() - 2);
    }
    return limite;
}

// Where a control may grow to the left: down to the previous control beside it, or
// the inner edge of its container.
int limiteIzquierdo(const QWidget* w, const QRect& g) {
    const QWidget* padre = w->parentWidget();
    int limite = qobject_cast<const QGroupBox*>(padre) ? 4 : 2;
    for (const QWidget* otro : padre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = otro->geometry();
        const bool mismaFranja = r.top() < g.bottom() && g.top() < r.bottom();
        if (otro != w && mismaFranja && r.right() < g.left()) limite = std::max(limite, r.right() + 3);
    }
    return limite;
}

// With a fallback font a text may need a few pixels more than the box it was laid
// out for: the label grows to the right as far as it may, then to the left into
// free space, so that a caption keeps its design size; only a number too long for
// all of that is set a little smaller.
void encaja(QLabel* e) {
    const int anchoDiseno = e->property(kAnchoDiseno).toInt();
    QRect g = e->geometry();
    g.moveLeft(e->property(kIzquierdaDiseno).toInt());
    g.setWidth(anchoDiseno);
    const int maximo = std::max(anchoDiseno, limiteDerecho(e) - g.left());
    QFont f = e->font();
    f.setPointSizeF(e->property(kPuntosDiseno).toReal());
    e->setFont(f);
    if (e->wordWrap()) {
        int ancho = anchoDiseno;
        while (ancho < maximo && e->heightForWidth(ancho) > g.height()) ++ancho;
        g.setWidth(ancho);
    } else {
        const int necesario = e->sizeHint().width();
        if (necesario > maximo) {
            const int izquierda = g.left() + maximo - necesario;
            if (izquierda >= limiteIzquierdo(e, g)) {
                e->setGeometry(QRect(izquierda, g.top(), necesario, g.height()));
                return;
            }
        }
        while (e->sizeHint().width() > maximo && f.pointSizeF() > 6) {
            f.setPointSizeF(f.pointSizeF() - 0.25);
            e->setFont(f);
        }
        g.setWidth(std::clamp(e->sizeHint().width(), anchoDiseno, maximo));
    }
    e->setGeometry(g);
}

QPixmap dibujoDecorativo() {
    QSvgRenderer svg(QString::fromLatin1(recursos::kDecorativa));
    if (!svg.isValid()) return {};
    QImage imagen(456, 456, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    svg.render(&pintor);
    return QPixmap::fromImage(imagen);
}

}  // namespace

Form1::Form1(Dialogos& dialogos, QWidget* parent) : QMainWindow(parent), dialogos_(dialogos) {
    registraRecursos();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Form2::tituloPrograma() + QStringLiteral(" - Programación, 2026-27"));
    setWindowIcon(QIcon(QString::fromLatin1(recursos::kLlave)));
    construyeControles();
    construyeMenu();
    instalaConvenciones();
    // The client area keeps its size; the menu bar sits above it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setAcceptDrops(true);
    Text1->setFocus();
}

Form1::~Form1() = default;

void Form1::construyeControles() {
    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("cliente"));
    cliente->setFixedSize(twips(0, 0, 14865, 10425).size());
    cliente->setFont(negrita());
    setCentralWidget(cliente);

    // Data of the base image.
    Frame1 = creaMarco(cliente, "Frame1", twips(240, 600, 3855, 3255));
    Label5 = creaEtiqueta(Frame1, "Label5", QStringLiteral("Datos de la imagen base"),
                          twips(360, 360, 1815, 255), normal());
    Label6 = creaEtiqueta(Frame1, "Label6", QStringLiteral("Alto"), twips(360, 720, 375, 255), normal());
    Label7 = creaEtiqueta(Frame1, "Label7", QStringLiteral("N"), twips(1200, 720, 495, 255), normal());
    Label8 = creaEtiqueta(Frame1, "Label8", QStringLiteral("pixels"), twips(1920, 720, 495, 255), normal());
    Label9 = creaEtiqueta(Frame1, "Label9", QStringLiteral("Ancho"), twips(360, 1080, 615, 255), normal());
    Label10 = creaEtiqueta(Frame1, "Label10", QStringLiteral("M"), twips(1200, 1080, 495, 255), normal());
    Label11 = creaEtiqueta(Frame1, "Label11", QStringLiteral("pixels"), twips(1920, 1080, 495, 255), normal());
    Label12 = creaEtiqueta(Frame1, "Label12",
                           QStringLiteral("Pixels necesarios para codificar el mensaje"),
                           twips(360, 1680, 1815, 495), normal(), true);
    Label13 = creaEtiqueta(Frame1, "Label13", QStringLiteral("0"), twips(2280, 1800, 1095, 255), normal());
    Label3 = creaEtiqueta(Frame1, "Label3", QStringLiteral("Longitud máxima del mensaje"),
                          twips(360, 2520, 1575, 495), normal(), true);
    Label4 = creaEtiqueta(Frame1, "Label4", QStringLiteral("0"), twips(2280, 2640, 615, 255), normal());
    // The value labels are read as their value; what the value is goes in the description.
    Label7->setAccessibleDescription(QStringLiteral("Alto de la imagen base"));
    Label10->setAccessibleDescription(QStringLiteral("Ancho de la imagen base"));
    Label13->setAccessibleDescription(QStringLiteral("Pixels necesarios para codificar el mensaje"));
    Label4->setAccessibleDescription(QStringLiteral("Longitud máxima del mensaje"));

    // Decoration.
    Frame2 = creaMarco(cliente, "Frame2", twips(960, 4200, 2175, 2535));
    Image3 = crea<QLabel>(Frame2, "Image3", twips(120, 240, 1935, 2175));
    Image3->setScaledContents(true);
    Image3->setPixmap(dibujoDecorativo());

    // The two image panes with their title strips.
    const QFont titulo = fuente(9.75, true);
    Frame3 = creaMarco(cliente, "Frame3", twips(5160, 0, 3135, 615));
    Label14 = creaEtiqueta(Frame3, "Label14", QStringLiteral("Imagen Base"), twips(840, 240, 1455, 255), titulo);
    Picture1 = crea<QWidget>(cliente, "Picture1", twips(4440, 720, 4575, 4815));
    Picture1->setAccessibleDescription(QStringLiteral("Imagen base"));
    Image1 = creaImagen(Picture1, "Image1", twips(0, 0, 4575, 4815), QStringLiteral("Imagen base"));
    Frame4 = creaMarco(cliente, "Frame4", twips(10920, 0, 3135, 615));
    Label15 = creaEtiqueta(Frame4, "Label15", QStringLiteral("Imagen de Salida"),
                           twips(600, 240, 2055, 255), titulo);
    Picture2 = crea<QWidget>(cliente, "Picture2", twips(10200, 720, 4455, 4815));
    Picture2->setAccessibleDescription(QStringLiteral("Imagen de salida"));
    Image2 = creaImagen(Picture2, "Image2", twips(0, 0, 4455, 4815), QStringLiteral("Imagen de salida"));

    // The row of command buttons, each with its caption above it.
    Label18 = creaEtiqueta(cliente, "Label18", QStringLiteral(" Codificar"), twips(4440, 5760, 855, 255), negrita());
    Label19 = creaEtiqueta(cliente, "Label19", QStringLiteral(" Decodificar"), twips(5760, 5760, 1095, 255), negrita());
    Label22 = creaEtiqueta(cliente, "Label22", QStringLiteral(" Limpiar imágenes"), twips(7440, 5760, 1575, 255), negrita());
    Label20 = creaEtiqueta(cliente, "Label20", QStringLiteral(" Zoom"), twips(9960, 5760, 615, 255), negrita());
    Label23 = creaEtiqueta(cliente, "Label23", QStringLiteral("Limpiar imagen codificada"),
                           twips(11040, 5760, 2295, 255), negrita());
    Label21 = creaEtiqueta(cliente, "Label21", QStringLiteral("Grabar"), twips(13800, 5760, 615, 255), negrita());
    Command1 = creaBoton(cliente, "Command1", twips(4560, 6000, 615, 615), recursos::kCandadoCerrado,
                         QStringLiteral("Codificar"));
    Command2 = creaBoton(cliente, "Command2", twips(6000, 6000, 615, 615), recursos::kCandadoAbierto,
                         QStringLiteral("Decodificar"));
    Command4 = creaBoton(cliente, "Command4", twips(7920, 6000, 615, 615), recursos::kPapelera,
                         QStringLiteral("Limpiar imágenes"));
    Command3 = creaBoton(cliente, "Command3", twips(9960, 6000, 615, 615), recursos::kOjo,
                         QStringLiteral("Zoom"));
    Command5 = creaBoton(cliente, "Command5", twips(11880, 6000, 615, 615), recursos::kPapelera,
                         QStringLiteral("Limpiar imagen codificada"));
    Command6 = creaBoton(cliente, "Command6", twips(13800, 6000, 615, 615), recursos::kDisquete,
                         QStringLiteral("Grabar"));
    Command7 = creaBoton(cliente, "Command7", twips(9240, 2640, 735, 615), recursos::kFlechaIzquierda,
                         QStringLiteral("Trasladar imagen"));
    Label18->setBuddy(Command1);
    Label19->setBuddy(Command2);
    Label22->setBuddy(Command4);
    Label20->setBuddy(Command3);
    Label23->setBuddy(Command5);
    Label21->setBuddy(Command6);

    // The message area.
    const QFont grande = fuente(18, false);
    Label16 = creaEtiqueta(cliente, "Label16", QStringLiteral("Mensaja a codificar"),
                           twips(720, 7080, 1695, 255), normal());
    Text1 = crea<QPlainTextEdit>(cliente, "Text1", twips(720, 7440, 5175, 2895));
    Text1->setFont(grande);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setTabChangesFocus(true);
    Text1->setAccessibleName(QStringLiteral("Mensaje a codificar"));
    Label16->setBuddy(Text1);
    Label2 = creaEtiqueta(cliente, "Label2", QStringLiteral("Longitud del mensaje"),
                          twips(3240, 7080, 1575, 255), normal());
    Text2 = crea<QLineEdit>(cliente, "Text2", twips(5040, 7080, 855, 285));
    Text2->setFont(normal());
    Text2->setText(QStringLiteral("0"));
    Text2->setReadOnly(true);
    Text2->setAccessibleName(QStringLiteral("Longitud del mensaje"));
    Label2->setBuddy(Text2);
    Picture3 = crea<CuadroProgreso>(cliente, "Picture3", twips(6240, 7680, 2295, 375));
    Picture3->setAccessibleDescription(QStringLiteral("Progreso"));
    Label17 = creaEtiqueta(cliente, "Label17", QStringLiteral("Mensaje oculto"),
                           twips(8880, 7080, 1695, 255), normal());
    Text3 = crea<QPlainTextEdit>(cliente, "Text3", twips(8880, 7440, 5295, 2895));
    Text3->setFont(grande);
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text3->setTabChangesFocus(true);
    Text3->setReadOnly(true);
    Text3->setAccessibleName(QStringLiteral("Mensaje oculto"));
    Label17->setBuddy(Text3);

    for (QLabel* e : cliente->findChildren<QLabel*>())
        if (e->property(kAnchoDiseno).isValid()) encaja(e);

    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command4);
    setTabOrder(Command4, Command3);
    setTabOrder(Command3, Command5);
    setTabOrder(Command5, Command6);
    setTabOrder(Command6, Command7);
    setTabOrder(Command7, Text2);
    setTabOrder(Text2, Text3);

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Text1, &QPlainTextEdit::textChanged, this, &Form1::Text1_Change);

    // A picture file dropped on a text box opens like one dropped anywhere else.
    Text1->viewport()->installEventFilter(this);
    Text3->viewport()->installEventFilter(this);
}

void Form1::construyeMenu() {
    QMenu* menuArch = menuBar()->addMenu(QStringLiteral("&Archivo"));
    menuArch->setObjectName(QStringLiteral("menuArch"));
    menuAbrirArch = menuArch->addAction(QStringLiteral("&Abrir..."));
    menuAbrirArch->setObjectName(QStringLiteral("menuAbrirArch"));
    menuArchGuardar = menuArch->addAction(QStringLiteral("&Guardar"));
    menuArchGuardar->setObjectName(QStringLiteral("menuArchGuardar"));
    menuArchcSep1 = menuArch->addSeparator();
    menuArchcSep1->setObjectName(QStringLiteral("menuArchcSep1"));
    menuArchSal = menuArch->addAction(QStringLiteral("&Salir "));
    menuArchSal->setObjectName(QStringLiteral("menuArchSal"));
    menuAcercaDe = menuBar()->addAction(QStringLiteral("A&cerca de"));
    menuAcercaDe->setObjectName(QStringLiteral("menuAcercaDe"));

    connect(menuAbrirArch, &QAction::triggered, this, &Form1::menuAbrirArch_Click);
    connect(menuArchGuardar, &QAction::triggered, this, &Form1::menuArchGuardar_Click);
    connect(menuArchSal, &QAction::triggered, this, &Form1::menuArchSal_Click);
    connect(menuAcercaDe, &QAction::triggered, this, &Form1::menuAcercaDe_Click);
}

void Form1::muestraValor(QLabel* etiqueta, qint64 valor) {
    muestraValor(etiqueta, QString::number(valor));
}

void Form1::muestraValor(QLabel* etiqueta, const QString& texto) {
    etiqueta->setText(texto);
    encaja(etiqueta);
}

qint64 Form1::leeValor(const QLabel* etiqueta) {
    bool esNumero = false;
    const qint64 valor = etiqueta->text().toLongLong(&esNumero);
    return esNumero ? valor : 0;
}

void Form1::Text1_Change() {
    const auto longitud = static_cast<qint64>(mensajeDesdeTexto(Text1->toPlainText()).size());
    Text2->setText(QString::number(longitud));
    muestraValor(Label13, pixelsNecesarios(longitud));
}

void Form1::menuAcercaDe_Click() {
    Form2 acercaDe(this);
    acercaDe.exec();
}

}  // namespace teselas
