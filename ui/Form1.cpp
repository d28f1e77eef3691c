/*
 * The main window. The constructor registers resources, then builds the fixed-size client area
 * from a table of controls laid out in design units, then the menus. Table entries with a destino
 * fill the member pointers that the handlers later use. Text1_Change recomputes the message length
 * and the pixels it needs, and muestraLongitudMaxima recomputes the longest message that fits.
 * Both subtract or add the symbols that the current passphrase (clave_) takes. Messages and file
 * prompts go through the injected Dialogos, so tests can stand in for the real dialogs.
 */
#include "ui/Form1.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <iterator>

#include "drivers/comprobaciones.h"
#include "drivers/conClave.h"
#include "ui/CajaTexto.h"
#include "ui/CuadroProgreso.h"
#include "ui/Dialogos.h"
#include "ui/Form2.h"
#include "ui/bordeTexto.h"
#include "ui/controles.h"
#include "ui/medidas.h"
#include "ui/recursos.h"
#include "ui/textos.h"

namespace teselas {
namespace {

using namespace textosVentana;

// The window's default font, and the one most captions have.
constexpr Fuente kNegrita{8.25, true};
constexpr Fuente kNormal{8.25, false};
// The larger bold face is used for the two pane titles, and kGrande for the two message boxes.
constexpr Fuente kTitulo{9.75, true};
constexpr Fuente kGrande{18, false};

// Renders the embedded SVG onto a white 456×456 picture; when the SVG is invalid, the result is an
// empty pixmap.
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
    // Resources are registered first, because the window icon and the button icons below are
    // loaded from them.
    registraRecursos();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(aTexto(kPrograma) + aTexto(kSeparadorTitulo) + aTexto(kCurso));
    setWindowIcon(QIcon(QString::fromLatin1(recursos::kLlave)));
    construyeControles();
    construyeMenu();
    instalaConvenciones();
    // The client area keeps its size; the menu bar sits above it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setAcceptDrops(true);
    // Text1 exists only after construyeControles, and it receives the first keystrokes.
    Text1->setFocus();
}

Form1::~Form1() = default;

void Form1::construyeControles() {
    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("cliente"));
    // The client area's fixed size is the design rectangle of 14865×10425 units, converted by
    // enPixeles.
    cliente->setFixedSize(enPixeles(0, 0, 14865, 10425).size());
    cliente->setFont(fuenteDiseno(kNegrita.puntos, kNegrita.negrita));
    setCentralWidget(cliente);

    // The value labels are read as their value; what the value is goes in the description.
    // Each command button has its caption above it.
    // One row a control, as the design lays them out.
    // clang-format off
    const Control controles[] = {
        // Data of the base image.
        {Tipo::Marco, "Frame1", nullptr, {240, 600, 3855, 3255}, nullptr, kNormal},
        {Tipo::Etiqueta, "Label5", "Frame1", {360, 360, 1815, 255}, kDatosImagenBase, kNormal},
        {Tipo::Etiqueta, "Label6", "Frame1", {360, 720, 375, 255}, kAlto, kNormal},
        {Tipo::Etiqueta, "Label7", "Frame1", {1200, 720, 495, 255}, kAltoInicial, kNormal,
         {.destino = Label7, .descripcion = kAltoImagenBase}},
        {Tipo::Etiqueta, "Label8", "Frame1", {1920, 720, 495, 255}, kPixels, kNormal},
        {Tipo::Etiqueta, "Label9", "Frame1", {360, 1080, 615, 255}, kAncho, kNormal},
        {Tipo::Etiqueta, "Label10", "Frame1", {1200, 1080, 495, 255}, kAnchoInicial, kNormal,
         {.destino = Label10, .descripcion = kAnchoImagenBase}},
        {Tipo::Etiqueta, "Label11", "Frame1", {1920, 1080, 495, 255}, kPixels, kNormal},
        {Tipo::EtiquetaVariasLineas, "Label12", "Frame1", {360, 1680, 1815, 495}, kPixelsNecesarios, kNormal},
        {Tipo::Etiqueta, "Label13", "Frame1", {2280, 1800, 1095, 255}, kCero, kNormal,
         {.destino = Label13, .descripcion = kPixelsNecesarios}},
        {Tipo::EtiquetaVariasLineas, "Label3", "Frame1", {360, 2520, 1575, 495}, kLongitudMaxima, kNormal},
        {Tipo::Etiqueta, "Label4", "Frame1", {2280, 2640, 615, 255}, kCero, kNormal,
         {.destino = Label4, .descripcion = kLongitudMaxima}},

        // Decoration.
        {Tipo::Marco, "Frame2", nullptr, {960, 4200, 2175, 2535}, nullptr, kNormal},
        {Tipo::Dibujo, "Image3", "Frame2", {120, 240, 1935, 2175}, nullptr, {}, {.destino = Image3}},

        // The two image panes with their title strips.
        {Tipo::Marco, "Frame3", nullptr, {5160, 0, 3135, 615}, nullptr, kNormal},
        {Tipo::Etiqueta, "Label14", "Frame3", {840, 240, 1455, 255}, kRotuloImagenBase, kTitulo},
        {Tipo::Contenedor, "Picture1", nullptr, {4440, 720, 4575, 4815}, nullptr, {},
         {.descripcion = kImagenBase}},
        {Tipo::Panel, "Image1", "Picture1", {0, 0, 4575, 4815}, nullptr, {},
         {.destino = Image1, .descripcion = kImagenBase}},
        {Tipo::Marco, "Frame4", nullptr, {10920, 0, 3135, 615}, nullptr, kNormal},
        {Tipo::Etiqueta, "Label15", "Frame4", {600, 240, 2055, 255}, kRotuloImagenSalida, kTitulo},
        {Tipo::Contenedor, "Picture2", nullptr, {10200, 720, 4455, 4815}, nullptr, {},
         {.descripcion = kImagenSalida}},
        {Tipo::Panel, "Image2", "Picture2", {0, 0, 4455, 4815}, nullptr, {},
         {.destino = Image2, .descripcion = kImagenSalida}},

        // The row of command buttons.
        {Tipo::Etiqueta, "Label18", nullptr, {4440, 5760, 855, 255}, kRotuloCodificar, kNegrita,
         {.companero = "Command1"}},
        {Tipo::Etiqueta, "Label19", nullptr, {5760, 5760, 1095, 255}, kRotuloDecodificar, kNegrita,
         {.companero = "Command2"}},
        {Tipo::Etiqueta, "Label22", nullptr, {7440, 5760, 1575, 255}, kRotuloLimpiarImagenes, kNegrita,
         {.companero = "Command4"}},
        {Tipo::Etiqueta, "Label20", nullptr, {9960, 5760, 615, 255}, kRotuloZoom, kNegrita,
         {.companero = "Command3"}},
        {Tipo::Etiqueta, "Label23", nullptr, {11040, 5760, 2295, 255}, kLimpiarImagenCodificada, kNegrita,
         {.companero = "Command5"}},
        {Tipo::Etiqueta, "Label21", nullptr, {13800, 5760, 615, 255}, kGrabar, kNegrita,
         {.companero = "Command6"}},
        {Tipo::BotonIcono, "Command1", nullptr, {4560, 6000, 615, 615}, nullptr, {},
         {.manejador = {this, &Form1::Command1_Click}, .nombreAccesible = kCodificar,
          .icono = recursos::kCandadoCerrado}},
        {Tipo::BotonIcono, "Command2", nullptr, {6000, 6000, 615, 615}, nullptr, {},
         {.manejador = {this, &Form1::Command2_Click}, .nombreAccesible = kDecodificar,
          .icono = recursos::kCandadoAbierto}},
        {Tipo::BotonIcono, "Command4", nullptr, {7920, 6000, 615, 615}, nullptr, {},
         {.manejador = {this, &Form1::Command4_Click}, .nombreAccesible = kLimpiarImagenes,
          .icono = recursos::kPapelera}},
        {Tipo::BotonIcono, "Command3", nullptr, {9960, 6000, 615, 615}, nullptr, {},
         {.manejador = {this, &Form1::Command3_Click}, .nombreAccesible = kZoom,
          .icono = recursos::kOjo}},
        {Tipo::BotonIcono, "Command5", nullptr, {11880, 6000, 615, 615}, nullptr, {},
         {.manejador = {this, &Form1::Command5_Click}, .nombreAccesible = kLimpiarImagenCodificada,
          .icono = recursos::kPapelera}},
        {Tipo::BotonIcono, "Command6", nullptr, {13800, 6000, 615, 615}, nullptr, {},
         {.manejador = {this, &Form1::Command6_Click}, .nombreAccesible = kGrabar,
          .icono = recursos::kDisquete}},
        {Tipo::BotonIcono, "Command7", nullptr, {9240, 2640, 735, 615}, nullptr, {},
         {.manejador = {this, &Form1::Command7_Click}, .nombreAccesible = kTrasladarImagen,
          .icono = recursos::kFlechaIzquierda}},

        // The message area.
        {Tipo::Etiqueta, "Label16", nullptr, {720, 7080, 1695, 255}, kRotuloMensajeACodificar, kNormal,
         {.companero = "Text1"}},
        {Tipo::TextoVariasLineas, "Text1", nullptr, {720, 7440, 5175, 2895}, nullptr, kGrande,
         {.destino = Text1, .manejador = {this, &Form1::Text1_Change}, .nombreAccesible = kMensajeACodificar}},
        {Tipo::Etiqueta, "Label2", nullptr, {3240, 7080, 1575, 255}, kLongitudMensaje, kNormal,
         {.companero = "Text2"}},
        {Tipo::TextoLinea, "Text2", nullptr, {5040, 7080, 855, 285}, kCero, kNormal,
         {.destino = Text2, .nombreAccesible = kLongitudMensaje}},
        {Tipo::Progreso, "Picture3", nullptr, {6240, 7680, 2295, 375}, nullptr, {},
         {.destino = Picture3, .descripcion = kProgreso}},
        {Tipo::Etiqueta, "Label17", nullptr, {8880, 7080, 1695, 255}, kMensajeOculto, kNormal,
         {.companero = "Text3"}},
        {Tipo::TextoVariasLineas, "Text3", nullptr, {8880, 7440, 5295, 2895}, nullptr, kGrande,
         {.destino = Text3, .nombreAccesible = kMensajeOculto}},
    };
    // clang-format on
    teselas::construyeControles(cliente, controles);

    // Image3 was assigned through its destino when the table was built; it is filled here with the
    // rendered drawing.
    Image3->setPixmap(dibujoDecorativo());
    // Text2 and Text3 only display values the program computes, so typing in them is blocked.
    Text2->setReadOnly(true);
    Text3->setReadOnly(true);

    const char* const ordenTab[] = {"Text1",    "Command1", "Command2", "Command4", "Command3",
                                    "Command5", "Command6", "Command7", "Text2",    "Text3"};
    const auto control = [cliente](const char* nombre) {
        return cliente->findChild<QWidget*>(QString::fromLatin1(nombre));
    };
    // Each consecutive pair is linked in turn, so the ten names make nine setTabOrder calls,
    // running from Text1 to Text3.
    for (size_t i = 1; i < std::size(ordenTab); ++i) setTabOrder(control(ordenTab[i - 1]), control(ordenTab[i]));

    // A picture file dropped on a text box opens like one dropped anywhere else.
    Text1->viewport()->installEventFilter(this);
    // The filter goes on the viewports because those are the widgets that receive mouse and drop
    // events inside a text box.
    Text3->viewport()->installEventFilter(this);
}

void Form1::construyeMenu() {
    // The helper is generic, so it serves both QMenu and the menu bar. It names the action for
    // lookup, connects its trigger to a Form1 slot and returns the action.
    const auto anade = [this](auto* menu, const char* nombre, const char* texto, void (Form1::*manejador)()) {
        QAction* accion = menu->addAction(aTexto(texto));
        accion->setObjectName(QString::fromLatin1(nombre));
        connect(accion, &QAction::triggered, this, manejador);
        return accion;
    };
    QMenu* menuArch = menuBar()->addMenu(aTexto(kMenuArchivo));
    menuArch->setObjectName(QStringLiteral("menuArch"));
    anade(menuArch, "menuAbrirArch", kMenuAbrir, &Form1::menuAbrirArch_Click);
    anade(menuArch, "menuImportar", kMenuImportar, &Form1::menuImportar_Click);
    anade(menuArch, "menuLeerImagen", kMenuLeerImagen, &Form1::menuLeerImagen_Click);
    anade(menuArch, "menuArchGuardar", kMenuGuardar, &Form1::menuArchGuardar_Click);
    anade(menuArch, "menuArchClave", kMenuClave, &Form1::menuArchClave_Click);
    // Checked at every start: the program keeps no settings. Read by Codificar only.
    menuArchProteger = menuArch->addAction(aTexto(kMenuProteger));
    menuArchProteger->setObjectName(QStringLiteral("menuArchProteger"));
    menuArchProteger->setCheckable(true);
    menuArchProteger->setChecked(true);
    menuArch->addSeparator()->setObjectName(QStringLiteral("menuArchcSep1"));
    anade(menuArch, "menuArchSal", kMenuSalir, &Form1::menuArchSal_Click);
    // Acerca de is a direct item on the menu bar, not a drop-down menu.
    anade(menuBar(), "menuAcercaDe", kMenuAcercaDe, &Form1::menuAcercaDe_Click);
}

// A number is shown by way of its decimal text, so both overloads end in encaja.
void Form1::muestraValor(QLabel* etiqueta, qint64 valor) { muestraValor(etiqueta, QString::number(valor)); }

void Form1::muestraValor(QLabel* etiqueta, const QString& texto) {
    etiqueta->setText(texto);
    encaja(etiqueta);
}

qint64 Form1::leeValor(const QLabel* etiqueta) {
    bool esNumero = false;
    // Text that is not a number reads as 0. For example, "123" gives 123 and "abc" gives 0.
    const qint64 valor = etiqueta->text().toLongLong(&esNumero);
    return esNumero ? valor : 0;
}

void Form1::muestraLongitudMaxima() {
    // -1 still means no full tile; with one, nothing fits once the passphrase's symbols
    // take it all, and the label says 0.
    const qint64 extra = simbolosDeClave(clave_ ? &*clave_ : nullptr);
    const qint64 n = longitudSinClave_;
    // For example, n = -1 is shown as -1; with n = 10 and extra = 4 the label shows 6, and with
    // extra = 12 it shows 0.
    muestraValor(Label4, n < 0 ? n : std::max<qint64>(0, n - extra));
}

void Form1::Text1_Change() {
    // Runs on every edit: Text2 receives the length, and Label13 the pixels needed for that length
    // plus the passphrase's symbols.
    const qint64 longitud = longitudMensaje(Text1->toPlainText());
    Text2->setText(QString::number(longitud));
    muestraValor(Label13, pixelsNecesarios(longitud, simbolosDeClave(clave_ ? &*clave_ : nullptr)));
}

void Form1::menuAcercaDe_Click() {
    // The about box lives on the stack and runs modally until it is closed.
    Form2 acercaDe(this);
    acercaDe.exec();
}

}  // namespace teselas
