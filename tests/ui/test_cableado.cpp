// Every control with a handler reaches it: its signal, fired as a user fires it, does
// what that handler does and no other.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <functional>

#include "textos/fallos.h"
#include "tests/ui/test_form1.h"
#include "ui/Form2.h"
#include "ui/Form3.h"
#include "ui/textos.h"

namespace teselas {
namespace {

// A click, a menu choice, a new text or a new bar position, by the control's kind.
void dispara(QObject* control) {
    // The first matching kind wins; a text box gets "abc", three characters, which the Text1 case
    // sees as 3 in Text2, and a bar moves by 40, so Form3's HScroll1 case expects Image1 at x =
    // -40.
    if (auto* boton = qobject_cast<QAbstractButton*>(control))
        boton->click();
    else if (auto* accion = qobject_cast<QAction*>(control))
        accion->trigger();
    else if (auto* texto = qobject_cast<CajaTexto*>(control))
        texto->setPlainText(QStringLiteral("abc"));
    else if (auto* barra = qobject_cast<QScrollBar*>(control))
        barra->setValue(barra->value() + 40);
    else
        ADD_FAILURE() << "no way to fire " << control->metaObject()->className();
}

// Adds only a record of signals and dialog looks to the shared window fixture, so a case can tell
// which handler ran.
class Form1Cableado : public Form1Prueba {
public:
    QStringList vistos;  // windows and signals the window brought about
};

using Comprobacion = std::function<void(Form1Cableado&)>;

// The one message the window showed.
Comprobacion muestra(const char* titulo, const char* texto) {
    // An ASSERT inside the lambda ends only the lambda, so a count other than one stops before
    // mensajes[0] is read.
    return [=](Form1Cableado& f) {
        ASSERT_EQ(f.dialogos.mensajes.size(), 1u);
        EXPECT_EQ(f.dialogos.mensajes[0].titulo, QString::fromUtf8(titulo));
        EXPECT_EQ(f.dialogos.mensajes[0].texto, QString::fromUtf8(texto));
    };
}

// Each case names a control, an optional setup run before the records are cleared, and the check
// of what firing that control must have done.
TEST_F(Form1Cableado, CadaControlLlegaASuManejador) {
    struct Caso {
        const char* control;
        Comprobacion prepara;
        Comprobacion efecto;
    };
    const Caso casos[] = {
        {"Command1", {}, muestra(textosVentana::kTituloCodificar, textos::kCodSinImagen)},
        {"Command2", {}, muestra(textosVentana::kTituloCodificar, textos::kDecSinImagen)},
        {"Command3", {}, muestra(textosVentana::kTituloZoomImagen, textosVentana::kNadaQueAmpliar)},
        {"Command4", [](Form1Cableado& f) { f.abre(f.bmp("base.bmp", 16, 16)); },
         [](Form1Cableado& f) {
             // With a picture opened in setup, firing Command4 must leave Image1 showing nothing
             // and no input path.
             EXPECT_FALSE(f.muestraImagen("Image1"));
             EXPECT_TRUE(f.ventana->rutaEntrada().isEmpty());
         }},
        {"Command5",
         [](Form1Cableado& f) {
             f.abre(f.bmp("base.bmp", 16, 16));
             // A simulated encoding first, so that Command5 finding Image2 and Text3 empty while
             // Image1 stays means something.
             f.simulaCodificacion();
         },
         [](Form1Cableado& f) {
             EXPECT_FALSE(f.muestraImagen("Image2"));
             EXPECT_EQ(f.textoCaja("Text3"), QString());
             EXPECT_TRUE(f.muestraImagen("Image1"));
         }},
        {"Command6", {}, muestra(textosVentana::kTituloGuardar, textosVentana::kGuardarSinSalida)},
        {"Command7", {}, muestra(textosVentana::kTituloTrasladar, textosVentana::kNadaQueTrasladar)},
        {"Text1", {}, [](Form1Cableado& f) { EXPECT_EQ(f.textoCaja("Text2"), QStringLiteral("3")); }},
        {"menuAbrirArch", {},
         [](Form1Cableado& f) {
             ASSERT_EQ(f.dialogos.aperturas.size(), 1u);
             EXPECT_EQ(f.dialogos.aperturas[0].filtro, QString::fromUtf8(textosVentana::kFiltroBMP));
             EXPECT_EQ(f.dialogos.aperturas[0].titulo, QStringLiteral("Abrir"));
         }},
        {"menuImportar", {},
         [](Form1Cableado& f) {
             ASSERT_EQ(f.dialogos.aperturas.size(), 1u);
             // Import uses a list of image formats, not the BMP filter that Open uses.
             EXPECT_TRUE(f.dialogos.aperturas[0].filtro.startsWith(QStringLiteral("Imágenes (")));
             // Its own title: not taken for Open.
             EXPECT_EQ(f.dialogos.aperturas[0].titulo, QStringLiteral("Importar imagen"));
         }},
        {"menuLeerImagen", {},
         [](Form1Cableado& f) {
             ASSERT_EQ(f.dialogos.aperturas.size(), 1u);
             EXPECT_TRUE(f.dialogos.aperturas[0].filtro.startsWith(QStringLiteral("Imágenes (")));
             EXPECT_EQ(f.dialogos.aperturas[0].titulo, QStringLiteral("Leer mensaje de una imagen"));
         }},
        {"menuArchGuardar", {}, muestra(textosVentana::kTituloGuardar, textosVentana::kGuardarSinSalida)},
        {"menuArchClave", {}, [](Form1Cableado& f) { EXPECT_EQ(f.dialogos.dialogosClave.size(), 1u); }},
        {"menuArchSal",
         [](Form1Cableado& f) {
             // The lambda holds f by reference; the connection ends when the next case replaces
             // ventana and so destroys this sender.
             QObject::connect(f.ventana.get(), &Form1::finDelPrograma, [&f] { f.vistos << QStringLiteral("finDelPrograma"); });
         },
         [](Form1Cableado& f) { EXPECT_EQ(f.vistos, QStringList{QStringLiteral("finDelPrograma")}); }},
        {"menuAcercaDe",
         [](Form1Cableado& f) {
             // Registered before firing, since a modal dialog holds dispara inside its own event
             // loop; the look must close it, or GuardiaModal reports it as left open.
             f.guardia.alAparecer<Form2>([&f](Form2* acerca) {
                 f.vistos << QStringLiteral("Form2");
                 acerca->reject();
             });
         },
         [](Form1Cableado& f) { EXPECT_EQ(f.vistos, QStringList{QStringLiteral("Form2")}); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.control);
        // A fresh window per case: assigning destroys the previous one, so no state or connection
        // carries over.
        ventana = std::make_unique<Form1>(dialogos);
        if (caso.prepara) caso.prepara(*this);
        // Cleared after prepara so that only what dispara brings about is checked.
        dialogos.mensajes.clear();
        dialogos.aperturas.clear();
        vistos.clear();
        dispara(control<QObject>(caso.control));
        // Before the check: a Form2 waited for that never came fails here, and any modal dialog
        // still up is closed.
        guardia.termina();
        caso.efecto(*this);
    }
}

// Shown with show(), not exec(), so the click returns at once and visibility and result can be
// read right after.
TEST(Form2Cableado, AceptarCierraLaVentana) {
    Form2 acerca(nullptr);
    acerca.show();
    dispara(prueba::hijo<QAbstractButton>(acerca, "Command1"));
    EXPECT_FALSE(acerca.isVisible());
    EXPECT_EQ(acerca.result(), QDialog::Accepted);
}

// Each case opens the same 2000 by 1500 bitmap, larger than the viewport so both scroll bars have
// room to move.
TEST(Form3Cableado, CadaControlLlegaASuManejador) {
    prueba::CarpetaTemporal carpeta;
    prueba::OpcionesBMP opciones;
    opciones.ancho = 2000;  // wider and taller than the viewport: both bars in use
    opciones.alto = 1500;
    const std::string ruta = carpeta.archivo("salida.tmp");
    prueba::escribeArchivo(ruta, prueba::construyeBMP(opciones, [](int32_t, int32_t) { return 1; }));

    struct Caso {
        const char* control;
        std::function<void(Form3&)> efecto;
    };
    const Caso casos[] = {
        {"HScroll1", [](Form3& v) { EXPECT_EQ(prueba::hijo<QLabel>(v, "Image1")->pos(), QPoint(-40, 0)); }},
        {"VScroll1", [](Form3& v) { EXPECT_EQ(prueba::hijo<QLabel>(v, "Image1")->pos(), QPoint(0, -40)); }},
        {"Command1", [](Form3& v) { EXPECT_EQ(v.result(), QDialog::Accepted); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.control);
        // A new Form3 per case, so one bar's earlier move does not shift Image1 along the other
        // axis.
        Form3 zoom(QString::fromStdString(ruta), nullptr);
        ASSERT_TRUE(zoom.imagenCargada());
        dispara(prueba::hijo<QObject>(zoom, caso.control));
        caso.efecto(zoom);
    }
}

}  // namespace
}  // namespace teselas
