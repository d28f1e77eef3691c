// The main window as it opens: layout, texts, fonts, access for assistive tools,
// the menu, and the counters that follow the message box.
#include "tests/ui/test_form1.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStyle>
#include <iterator>

#include "ui/CuadroProgreso.h"
#include "ui/Form2.h"
#include "ui/medidas.h"

namespace teselas {
namespace {

// One row per control: its object name, the object name of its parent widget, and its designed
// rectangle in twips. The test below converts the rectangle to pixels with kTwipsPorPixel.
struct Colocacion {
    const char* nombre;
    const char* contenedor;  // nullptr: the window's client area
    int izquierda, arriba, ancho, alto;  // twips
};

// Every control where the window was drawn, in twips.
const Colocacion kColocaciones[] = {
    {"Frame1", nullptr, 240, 600, 3855, 3255},   {"Label5", "Frame1", 360, 360, 1815, 255},
    {"Label6", "Frame1", 360, 720, 375, 255},    {"Label7", "Frame1", 1200, 720, 495, 255},
    {"Label8", "Frame1", 1920, 720, 495, 255},   {"Label9", "Frame1", 360, 1080, 615, 255},
    {"Label10", "Frame1", 1200, 1080, 495, 255}, {"Label11", "Frame1", 1920, 1080, 495, 255},
    {"Label12", "Frame1", 360, 1680, 1815, 495}, {"Label13", "Frame1", 2280, 1800, 1095, 255},
    {"Label3", "Frame1", 360, 2520, 1575, 495},  {"Label4", "Frame1", 2280, 2640, 615, 255},
    {"Frame2", nullptr, 960, 4200, 2175, 2535},  {"Image3", "Frame2", 120, 240, 1935, 2175},
    {"Frame3", nullptr, 5160, 0, 3135, 615},     {"Label14", "Frame3", 840, 240, 1455, 255},
    {"Picture1", nullptr, 4440, 720, 4575, 4815}, {"Image1", "Picture1", 0, 0, 4575, 4815},
    {"Frame4", nullptr, 10920, 0, 3135, 615},    {"Label15", "Frame4", 600, 240, 2055, 255},
    {"Picture2", nullptr, 10200, 720, 4455, 4815}, {"Image2", "Picture2", 0, 0, 4455, 4815},
    {"Command1", nullptr, 4560, 6000, 615, 615}, {"Label18", nullptr, 4440, 5760, 855, 255},
    {"Command2", nullptr, 6000, 6000, 615, 615}, {"Label19", nullptr, 5760, 5760, 1095, 255},
    {"Command4", nullptr, 7920, 6000, 615, 615}, {"Label22", nullptr, 7440, 5760, 1575, 255},
    {"Command3", nullptr, 9960, 6000, 615, 615}, {"Label20", nullptr, 9960, 5760, 615, 255},
    {"Command5", nullptr, 11880, 6000, 615, 615}, {"Label23", nullptr, 11040, 5760, 2295, 255},
    {"Command6", nullptr, 13800, 6000, 615, 615}, {"Label21", nullptr, 13800, 5760, 615, 255},
    {"Command7", nullptr, 9240, 2640, 735, 615}, {"Label16", nullptr, 720, 7080, 1695, 255},
    {"Text1", nullptr, 720, 7440, 5175, 2895},   {"Label2", nullptr, 3240, 7080, 1575, 255},
    {"Text2", nullptr, 5040, 7080, 855, 285},    {"Picture3", nullptr, 6240, 7680, 2295, 375},
    {"Label17", nullptr, 8880, 7080, 1695, 255}, {"Text3", nullptr, 8880, 7440, 5295, 2895},
};

using Form1Ventana = Form1Prueba;

// The window is shown and exposed first, so that layout has run before any geometry is read.
TEST_F(Form1Ventana, CadaControlEnSuSitioYLaVentanaDeTamanoFijo) {
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    EXPECT_EQ(ventana->centralWidget()->size(), QSize(991, 695));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(ventana->minimumSize(), ventana->maximumSize());
    // The outer height exceeds the client area's 695 pixels because the menu bar is added above
    // it.
    EXPECT_GT(ventana->height(), 695) << "the menu bar sits above the client area";

    for (const Colocacion& c : kColocaciones) {
        SCOPED_TRACE(c.nombre);
        QWidget* w = control(c.nombre);
        ASSERT_NE(w, nullptr);
        // A null contenedor means the control sits directly on the central widget.
        const QWidget* contenedor = c.contenedor ? control(c.contenedor) : ventana->centralWidget();
        EXPECT_EQ(w->parentWidget(), contenedor);
        // Each twip value is divided by kTwipsPorPixel with integer division, so any remainder is
        // dropped, alike for position and size.
        const QRect disenado(c.izquierda / kTwipsPorPixel, c.arriba / kTwipsPorPixel, c.ancho / kTwipsPorPixel,
                             c.alto / kTwipsPorPixel);
        // Vertical position and height must match exactly for every control, labels included.
        EXPECT_EQ(w->y(), disenado.y());
        EXPECT_EQ(w->height(), disenado.height());
        // A caption may grow, to the right and then to the left into free space, when
        // the fallback font is wider than the one the window was drawn for; nothing
        // else moves or changes size.
        if (std::string_view(c.nombre).starts_with("Label")) {
            // A label may start left of its designed x and end right of its designed right edge,
            // but it may never shrink inside them.
            EXPECT_LE(w->x(), disenado.x());
            EXPECT_GE(w->geometry().right(), disenado.right());
        } else {
            EXPECT_EQ(w->pos(), disenado.topLeft());
            EXPECT_EQ(w->width(), disenado.width());
        }
    }
}

// The rectangle a control actually paints: a label only its text.
QRect ocupado(const QWidget* w) {
    const auto* e = qobject_cast<const QLabel*>(w);
    // Anything other than a plain text label counts its whole geometry: another widget, a label
    // with a pixmap, an empty label or a framed label.
    if (!e || !e->pixmap().isNull() || e->text().isEmpty() || e->frameWidth() > 0) return w->geometry();
    // The label's alignment, plus word wrap when set, decides where the style places the text
    // inside contentsRect.
    const int banderas = int(e->alignment()) | (e->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect texto = w->style()->itemTextRect(e->fontMetrics(), e->contentsRect(), banderas,
                                                 true, e->text());
    // The text rectangle is in the label's own coordinates. Translating it by pos() moves it into
    // the parent's coordinates, where the siblings' geometry() lives.
    return texto.translated(w->pos());
}

// Walks the tree down from contenedor, checking each visible, named child only against its direct
// siblings. Hidden or unnamed widgets are skipped, both as the widget checked and as the other
// side of an overlap.
void compruebaLegible(QWidget* contenedor) {
    const QList<QWidget*> hijos = contenedor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : hijos) {
        if (!w->isVisible() || w->objectName().isEmpty()) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        // geometry() is in the container's coordinates, like rect(), so this requires the child to
        // lie wholly inside its container.
        EXPECT_TRUE(contenedor->rect().contains(w->geometry())) << "cut by its container";
        if (auto* e = qobject_cast<QLabel*>(w); e && !e->text().isEmpty()) {
            // A wrapping label must fit its text's height at its current width, and a single-line
            // label must fit its preferred width. Either kind must also be at least one font line
            // high.
            if (e->wordWrap())
                EXPECT_LE(e->heightForWidth(e->width()), e->height());
            else
                EXPECT_LE(e->sizeHint().width(), e->width());
            EXPECT_LE(e->fontMetrics().height(), e->height());
        }
        // Each pair is compared twice, once from each side, using the painted rectangles from
        // ocupado.
        for (QWidget* otro : hijos) {
            if (otro == w || !otro->isVisible() || otro->objectName().isEmpty()) continue;
            EXPECT_FALSE(ocupado(w).intersects(ocupado(otro))) << "overlaps "
                                                               << otro->objectName().toStdString();
        }
        // The child is checked in turn as a container of its own children.
        compruebaLegible(w);
    }
}

TEST_F(Form1Ventana, NadaSeSolapaNiQuedaCortado) {
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    compruebaLegible(ventana->centralWidget());
}

// Showing the window gives the labels their final sizes before compruebaLegible measures them.
TEST_F(Form1Ventana, LosNumerosLargosCabenJuntoASuUnidad) {
    ventana->show();
    // The widest value the header can hold, on a picture of one row.
    abre(bmp("ancha.bmp", 16744447, 1));
    // Label10 shows the width (its description is "Ancho de la imagen base"), so this one-row
    // picture puts the longest number in it.
    ASSERT_EQ(texto("Label10"), QStringLiteral("16744447"));
    compruebaLegible(ventana->centralWidget());
}

// Until a picture is opened, the height and width labels show N and M, every count is 0 and every
// path is empty. Only Image3 shows a picture, and the progress box holds no percentage yet.
TEST_F(Form1Ventana, EstadoAlAbrir) {
    EXPECT_EQ(texto("Label7"), QStringLiteral("N"));
    EXPECT_EQ(texto("Label10"), QStringLiteral("M"));
    EXPECT_EQ(texto("Label4"), QStringLiteral("0"));
    EXPECT_EQ(texto("Label13"), QStringLiteral("0"));
    EXPECT_EQ(textoCaja("Text2"), QStringLiteral("0"));
    EXPECT_EQ(textoCaja("Text1"), QString());
    EXPECT_EQ(textoCaja("Text3"), QString());
    EXPECT_FALSE(muestraImagen("Image1"));
    EXPECT_FALSE(muestraImagen("Image2"));
    EXPECT_TRUE(muestraImagen("Image3"));
    EXPECT_TRUE(control<CuadroProgreso>("Picture3")->ultimoPorcentaje() == std::nullopt);
    EXPECT_EQ(ventana->rutaCompleta(), QString());
    EXPECT_EQ(ventana->rutaEntrada(), QString());
    EXPECT_EQ(ventana->rutaSalida(), QString());
    EXPECT_EQ(ventana->tagImage2(), QString());

    // Focus starts in the message box to encode, the one text box that is not read-only.
    EXPECT_EQ(ventana->focusWidget(), control("Text1"));
    EXPECT_FALSE(control<CajaTexto>("Text1")->isReadOnly());
    EXPECT_TRUE(control<QLineEdit>("Text2")->isReadOnly());
    EXPECT_TRUE(control<CajaTexto>("Text3")->isReadOnly());
    EXPECT_EQ(control<CajaTexto>("Text1")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(control<CajaTexto>("Text3")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(control<QLabel>("Image1")->hasScaledContents());
    EXPECT_TRUE(control<QLabel>("Image2")->hasScaledContents());

    EXPECT_FALSE(ventana->windowTitle().isEmpty());
    EXPECT_FALSE(ventana->windowIcon().pixmap(32).isNull());
}

// Captions live in separate labels. So group boxes have no title, and buttons have no text, only a
// 32 by 32 icon that must not be empty.
TEST_F(Form1Ventana, TextosDeLasEtiquetasYBotonesConSuIcono) {
    const std::pair<const char*, const char*> textos[] = {
        {"Label5", "Datos de la imagen base"},
        {"Label6", "Alto"},
        {"Label8", "pixels"},
        {"Label9", "Ancho"},
        {"Label11", "pixels"},
        {"Label12", "Pixels necesarios para codificar el mensaje"},
        {"Label3", "Longitud máxima del mensaje"},
        {"Label14", "Imagen Base"},
        {"Label15", "Imagen de Salida"},
        {"Label18", " Codificar"},
        {"Label19", " Decodificar"},
        {"Label22", " Limpiar imágenes"},
        {"Label20", " Zoom"},
        {"Label23", "Limpiar imagen codificada"},
        {"Label21", "Grabar"},
        {"Label16", "Mensaje a codificar"},
        {"Label2", "Longitud del mensaje"},
        {"Label17", "Mensaje oculto"},
    };
    // Expected texts are read as UTF-8 because several captions carry accented letters.
    for (const auto& [nombre, esperado] : textos)
        EXPECT_EQ(texto(nombre), QString::fromUtf8(esperado)) << nombre;
    // These two long captions wrap onto two lines; their designed height of 495 twips, against 255
    // for one-line labels, leaves room for that.
    EXPECT_TRUE(control<QLabel>("Label12")->wordWrap());
    EXPECT_TRUE(control<QLabel>("Label3")->wordWrap());
    for (const char* frame : {"Frame1", "Frame2", "Frame3", "Frame4"})
        EXPECT_EQ(control<QGroupBox>(frame)->title(), QString()) << frame;

    for (const char* boton :
         {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command7"}) {
        auto* b = control<QPushButton>(boton);
        EXPECT_EQ(b->text(), QString()) << boton;
        EXPECT_EQ(b->iconSize(), QSize(32, 32)) << boton;
        EXPECT_FALSE(b->icon().pixmap(32).isNull()) << boton;
    }
}

// The expected family is MS Sans Serif where it is installed; otherwise it is whatever family Qt
// resolves for the generic sans-serif. Every listed control must resolve to that same family.
TEST_F(Form1Ventana, FuentesDeCadaControl) {
    const QString familia = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
                                ? QStringLiteral("MS Sans Serif")
                                : QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
    struct Fuente {
        const char* nombre;
        qreal puntos;
        bool negrita;
    };
    const Fuente fuentes[] = {
        {"cliente", 8.25, true},  {"Picture3", 8.25, true}, {"Label18", 8.25, true},
        {"Label21", 8.25, true},  {"Frame1", 8.25, false},  {"Label5", 8.25, false},
        {"Label7", 8.25, false},  {"Label16", 8.25, false}, {"Label17", 8.25, false},
        {"Label14", 9.75, true},  {"Label15", 9.75, true},  {"Text1", 18, false},
        {"Text3", 18, false},
    };
    for (const Fuente& f : fuentes) {
        SCOPED_TRACE(f.nombre);
        const QFont fuente = control(f.nombre)->font();
        // Sizes are compared exactly, so they must be set to these values, not to rounded ones.
        EXPECT_EQ(fuente.pointSizeF(), f.puntos);
        EXPECT_EQ(fuente.bold(), f.negrita);
        EXPECT_EQ(QFontInfo(fuente).family(), familia);
    }
    // The menu keeps the desktop's own font.
    EXPECT_FALSE(ventana->menuBar()->font().bold());
    // No caption is set smaller to fit, on the window as it is shown.
    ventana->show();
    QApplication::processEvents();
    // After showing and processing events, every label with text, nested ones included, must still
    // be at one of the two designed sizes, so no caption has been shrunk to fit.
    for (QLabel* e : ventana->centralWidget()->findChildren<QLabel*>()) {
        if (e->text().isEmpty()) continue;
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_TRUE(e->font().pointSizeF() == 8.25 || e->font().pointSizeF() == 9.75);
    }
}

// Starting at Text1, the focus chain is followed, skipping widgets without Tab focus. Each stop
// must be the next listed name, so any Tab-focusable widget in between makes the check fail.
TEST_F(Form1Ventana, OrdenDeTabulacion) {
    const char* orden[] = {"Text1", "Command1", "Command2", "Command4", "Command3",
                           "Command5", "Command6"};
    QWidget* actual = control(orden[0]);
    for (size_t i = 1; i < std::size(orden); ++i) {
        do actual = actual->nextInFocusChain();
        while (!(actual->focusPolicy() & Qt::TabFocus));
        EXPECT_EQ(actual->objectName(), QString::fromLatin1(orden[i]));
    }
    // A Tab in a message box moves on instead of typing a character no message can hold.
    EXPECT_TRUE(control<CajaTexto>("Text1")->tabChangesFocus());
}

TEST_F(Form1Ventana, NombresYDescripcionesParaLectoresDePantalla) {
    // The interface is queried afresh at each use, so the null check below guards the reads that
    // follow.
    auto interfaz = [&](const char* nombre) {
        return QAccessible::queryAccessibleInterface(control(nombre));
    };
    const std::pair<const char*, const char*> nombres[] = {
        {"Command1", "Codificar"},
        {"Command2", "Decodificar"},
        {"Command4", "Limpiar imágenes"},
        {"Command3", "Zoom"},
        {"Command5", "Limpiar imagen codificada"},
        {"Command6", "Grabar"},
        {"Command7", "Trasladar imagen"},
        {"Text1", "Mensaje a codificar"},
        {"Text2", "Longitud del mensaje"},
        {"Text3", "Mensaje oculto"},
    };
    for (const auto& [nombre, esperado] : nombres) {
        ASSERT_NE(interfaz(nombre), nullptr) << nombre;
        EXPECT_EQ(interfaz(nombre)->text(QAccessible::Name), QString::fromUtf8(esperado)) << nombre;
    }
    const std::pair<const char*, const char*> descripciones[] = {
        {"Label7", "Alto de la imagen base"},
        {"Label10", "Ancho de la imagen base"},
        {"Label13", "Pixels necesarios para codificar el mensaje"},
        {"Label4", "Longitud máxima del mensaje"},
        {"Picture1", "Imagen base"},
        {"Picture2", "Imagen de salida"},
        {"Picture3", "Progreso"},
    };
    // Value labels, the picture areas and the progress box carry a description of what they show,
    // since their accessible name is their changing content.
    for (const auto& [nombre, esperado] : descripciones) {
        ASSERT_NE(interfaz(nombre), nullptr) << nombre;
        EXPECT_EQ(interfaz(nombre)->text(QAccessible::Description), QString::fromUtf8(esperado))
            << nombre;
    }
    // A value label is read as its value.
    EXPECT_EQ(interfaz("Label7")->text(QAccessible::Name), QStringLiteral("N"));
    // Opening a 100 × 50 picture makes Label4 show 71, and its accessible name follows that value.
    abre(bmp("base.bmp", 100, 50));
    EXPECT_EQ(interfaz("Label4")->text(QAccessible::Name), QStringLiteral("71"));
}

// The bar holds Archivo, which has a submenu, and Acerca de, a plain action with no menu; their
// access keys are Alt+A and Alt+C.
TEST_F(Form1Ventana, MenuConSusTeclasDeAcceso) {
    const QList<QAction*> barra = ventana->menuBar()->actions();
    ASSERT_EQ(barra.size(), 2);
    EXPECT_EQ(barra[0]->text(), QStringLiteral("&Archivo"));
    EXPECT_EQ(barra[0]->menu()->objectName(), QStringLiteral("menuArch"));
    EXPECT_EQ(barra[1]->text(), QStringLiteral("A&cerca de"));
    EXPECT_EQ(barra[1]->objectName(), QStringLiteral("menuAcercaDe"));
    EXPECT_EQ(barra[1]->menu(), nullptr);
    EXPECT_EQ(QKeySequence::mnemonic(barra[0]->text()), QKeySequence(Qt::ALT | Qt::Key_A));
    EXPECT_EQ(QKeySequence::mnemonic(barra[1]->text()), QKeySequence(Qt::ALT | Qt::Key_C));

    // Every item of Archivo, in order; an empty text is the separator.
    const struct {
        const char* nombre;
        const char* texto;
    } items[] = {
        {"menuAbrirArch", "&Abrir..."},   {"menuImportar", "&Importar imagen..."},
        {"menuLeerImagen", "&Leer mensaje de una imagen..."},
        {"menuArchGuardar", "&Guardar"},  {"menuArchClave", "&Clave..."},
        {"menuArchProteger", "&Proteger el mensaje para compartirlo"},
        {"menuArchcSep1", ""},            {"menuArchSal", "&Salir "},
    };
    const QList<QAction*> archivo = barra[0]->menu()->actions();
    ASSERT_EQ(archivo.size(), static_cast<qsizetype>(std::size(items)));
    // Mnemonics of the non-separator items are gathered in a set; if two items shared one, the set
    // would end up smaller than conTecla.
    QSet<QKeySequence> teclas;
    int conTecla = 0;
    for (qsizetype i = 0; i < archivo.size(); ++i) {
        EXPECT_EQ(archivo[i]->objectName(), QString::fromLatin1(items[i].nombre));
        EXPECT_EQ(archivo[i]->text(), QString::fromLatin1(items[i].texto));
        // A separator is expected exactly where the table's text is empty.
        EXPECT_EQ(archivo[i]->isSeparator(), *items[i].texto == '\0');
        // Only the protection is an option, and it starts checked: nothing is remembered.
        const bool opcion = archivo[i]->objectName() == QStringLiteral("menuArchProteger");
        EXPECT_EQ(archivo[i]->isCheckable(), opcion) << items[i].nombre;
        EXPECT_EQ(archivo[i]->isChecked(), opcion) << items[i].nombre;
        if (archivo[i]->isSeparator()) continue;
        teclas.insert(QKeySequence::mnemonic(archivo[i]->text()));
        ++conTecla;
    }
    EXPECT_EQ(teclas.size(), conTecla) << "no access key is used twice in the menu";
    // The standard shortcuts beside the access keys, shown in the menu; no others.
    const QKeySequence atajos[] = {QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence(), QKeySequence(),
                                   QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(),
                                   QKeySequence(),                     QKeySequence(),
                                   QKeySequence(Qt::CTRL | Qt::Key_Q)};
    // atajos runs parallel to items: Ctrl+O for Abrir, Ctrl+S for Guardar and Ctrl+Q for Salir.
    // Every other item, the separator included, has an empty sequence.
    for (qsizetype i = 0; i < archivo.size(); ++i)
        EXPECT_EQ(archivo[i]->shortcut(), atajos[i]) << items[i].nombre;
    EXPECT_TRUE(barra[1]->shortcut().isEmpty());
}

// The dialog is opened twice in a row, so the second pass checks that the first dialog, once
// closed, left nothing behind.
TEST_F(Form1Ventana, AcercaDeSeAbreModalSobreLaVentana) {
    for (int vez = 0; vez < 2; ++vez) {
        bool modal = false;
        // The callback runs when the Form2 appears. It records whether it is modal and the active
        // modal widget, checks its parent and title, then rejects it so that elige can return.
        guardia.alAparecer<Form2>([&](Form2* acerca) {
            modal = acerca->isModal() && QApplication::activeModalWidget() == acerca;
            EXPECT_EQ(acerca->parentWidget(), ventana.get());
            EXPECT_FALSE(acerca->windowTitle().isEmpty());
            acerca->reject();
        });
        elige("menuAcercaDe");
        guardia.termina();  // fails here if it did not open
        EXPECT_TRUE(modal);
        // Unloaded when it closes.
        ESPERA_QUE(ventana->findChildren<Form2*>().isEmpty());
    }
}

using Form1Texto = Form1Prueba;

// For any non-empty text, Label13 is 64 × length + 64: 1 → 128, 10 → 704, 6 → 448, 2 → 192, 3 →
// 256.
TEST_F(Form1Texto, LongitudYPixelsSiguenAlTecleo) {
    struct Caso {
        const char* tecleado;
        const char* longitud;
        const char* pixels;
    };
    const Caso casos[] = {
        {"a", "1", "128"},
        {"abcdefghij", "10", "704"},
        {"ab\ncd", "6", "448"},  // the line break counts as CR + LF
        {"\n", "2", "192"},
        {"ñ¿¡", "3", "256"},     // characters, not bytes
        {"#", "1", "128"},       // counted as typed; whether it can be hidden is for the encoder
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        // The box is cleared at the start of each case, so the cases do not add to each other.
        auto* texto1 = control<CajaTexto>("Text1");
        texto1->clear();
        teclea(texto1, QString::fromUtf8(c.tecleado));
        EXPECT_EQ(texto1->toPlainText(), QString::fromUtf8(c.tecleado));
        EXPECT_EQ(textoCaja("Text2"), QString::fromLatin1(c.longitud));
        EXPECT_EQ(texto("Label13"), QString::fromLatin1(c.pixels));
    }
}

TEST_F(Form1Texto, BorrarDevuelveLosContadores) {
    auto* texto1 = control<CajaTexto>("Text1");
    teclea(texto1, QStringLiteral("ab\n"));
    ASSERT_EQ(textoCaja("Text2"), QStringLiteral("4"));
    // Removing the line break takes the length from 4 to 2, and Label13 to 64 × 2 + 64 = 192.
    QTest::keyClick(texto1, Qt::Key_Backspace);  // the line break goes as one key press, two characters
    EXPECT_EQ(textoCaja("Text2"), QStringLiteral("2"));
    EXPECT_EQ(texto("Label13"), QStringLiteral("192"));

    // Once the box is empty, both counters fall to 0. Label13 is 0, not 64, so the extra 64
    // applies only to a non-empty message.
    QTest::keyClick(texto1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(texto1, Qt::Key_Delete);
    EXPECT_EQ(texto1->toPlainText(), QString());
    EXPECT_EQ(textoCaja("Text2"), QStringLiteral("0"));
    EXPECT_EQ(texto("Label13"), QStringLiteral("0"));
}

TEST_F(Form1Texto, PegarCuentaComoTeclear) {
    auto* texto1 = control<CajaTexto>("Text1");
    // "uno\r\ndos\ntres" counts 3 + 2 + 3 + 2 + 4 = 14: the pasted CR LF and the bare line feed
    // each count as two, like a typed line break. That gives 64 × 14 + 64 = 960.
    texto1->insertPlainText(QStringLiteral("uno\r\ndos\ntres"));
    EXPECT_EQ(textoCaja("Text2"), QStringLiteral("14"));
    EXPECT_EQ(texto("Label13"), QString::number(64 * 14 + 64));
    // A character beyond the first 65 536 is two UTF-16 units and one character.
    texto1->insertPlainText(QStringLiteral("\U0001F600"));
    EXPECT_EQ(textoCaja("Text2"), QStringLiteral("15"));
}

// Keys sent to the read-only boxes change neither the boxes nor the counters derived from Text1.
TEST_F(Form1Texto, LasCajasDeSoloLecturaNoAceptanTecleo) {
    teclea(control("Text2"), QStringLiteral("9x"));
    teclea(control("Text3"), QStringLiteral("hola\n"));
    EXPECT_EQ(textoCaja("Text2"), QStringLiteral("0"));
    EXPECT_EQ(textoCaja("Text3"), QString());
    EXPECT_EQ(texto("Label13"), QStringLiteral("0"));
}

}  // namespace
}  // namespace teselas
