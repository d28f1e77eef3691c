// Encode, decode and zoom driven through the window with fake dialogs: the refusals,
// the files on disk, what the panes, the boxes and the progress box show, and the
// run errors (a base file gone, an output that cannot be written).
#include "tests/support/por_ruta.h"
#include "tests/ui/test_form1.h"

#include <QCursor>
#include <QScrollBar>

#include <algorithm>
#include <map>
#include <numeric>

#include "bitmap/imagen.h"
#include "bitmap/matriz.h"
#include "bitmap/salida.h"
#include "codec/relleno.h"
#include "compartidas/malla.h"
#include "compartidas/verificacion.h"
#include "drivers/codificacion.h"
#include "textos/fallos.h"
#include "tests/support/forma_codificada.h"
#include "ui/CuadroProgreso.h"
#include "ui/Form3.h"

namespace teselas {
namespace {

namespace fs = std::filesystem;

const QString kTituloCodificar = QStringLiteral("Codificar mensaje");
const QString kTituloErrorDecodificar = QStringLiteral("Error al decodificar");
const QString kCodSinImagen = QStringLiteral(
    "No hay cargada ninguna imagen que se pueda usar para incluir el mensaje. Cargue una");
const QString kCodTamanoMinimo = QStringLiteral(
    "La imagen no tiene el tamaño mínimo necesario para codificar un símbolo.  El tamaño "
    "mínimo es 8x8");
const QString kCodNoCabe =
    QStringLiteral("La imagen no tiene el tamaño necesario para codificar el mensaje seleccionado.");
const QString kCodSinMensaje = QStringLiteral("No hay ningún mensaje para codificar.");
// %1: the first character that cannot be hidden and its position.
const QString kCodCaracterInvalido = QStringLiteral(
    "El mensaje que ha introducido contiene algún carácter que no se puede codificar. "
    "El primero es %1. Se pueden usar: abcdefghijklmnñopqrstuvwxyz 0123456789 , . ; : ¿ ? ¡ ! "
    "+ - * / = ( ) & % $ @ < > [ ], el espacio y el salto de línea; las mayúsculas y las "
    "vocales con tilde se guardan en minúscula y sin tilde.");
const QString kDecSinImagen =
    QStringLiteral("No hay cargada ninguna imagen que pueda incluir un mensaje. Cargue una");
const QString kDecTamanoMinimo = QStringLiteral(
    "La imagen no tiene el tamaño mínimo necesario para contener al menos un símbolo de "
    "nuestro entorno.  El tamaño mínimo es 8x8");
const QString kDecSinMensaje =
    QStringLiteral("La imagen que desea decodificar no tiene aparentemente ningún mensaje oculto");
const QString kNadaQueAmpliar = QStringLiteral(
    "No existe ninguna imagen en la ventana de Imagen Codificada. No se puede hacer un zoom a "
    "la nada.");
const QString kZoomPequena = QStringLiteral(
    "El zoom sólo está disponible para imágenes que midan al menos 100 pixels de alto o de "
    "ancho.");

const QRgb kBarra = qRgb(63, 63, 192);
const QRgb kBlanco = qRgb(255, 255, 255);

// Everything a command may change, to tell a refusal that changed nothing.
struct Estado {
    QString rutaCompleta, rutaEntrada, rutaSalida, tag;
    QString alto, ancho, maximo, pixels, texto1, longitud, texto3;
    bool base = false, salida = false;
    std::map<std::string, std::string> archivos;  // name -> bytes, "<carpeta>" for folders
};

void esperaIgual(const Estado& a, const Estado& b) {
    EXPECT_EQ(a.rutaCompleta, b.rutaCompleta);
    EXPECT_EQ(a.rutaEntrada, b.rutaEntrada);
    EXPECT_EQ(a.rutaSalida, b.rutaSalida);
    EXPECT_EQ(a.tag, b.tag);
    EXPECT_EQ(a.alto, b.alto);
    EXPECT_EQ(a.ancho, b.ancho);
    EXPECT_EQ(a.maximo, b.maximo);
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(a.texto1, b.texto1);
    EXPECT_EQ(a.longitud, b.longitud);
    EXPECT_EQ(a.texto3, b.texto3);
    EXPECT_EQ(a.base, b.base);
    EXPECT_EQ(a.salida, b.salida);
    EXPECT_TRUE(a.archivos == b.archivos) << "files on disk changed";
}

class Form1Mensajes : public Form1Prueba {
public:
    // A 1-bit BMP of random pixels, opened.
    QString abreAleatoria(const std::string& nombre, int32_t ancho, int32_t alto, uint32_t semilla = 3) {
        const QString ruta = escribe(nombre, prueba::construyeBMPAleatorio({.ancho = ancho, .alto = alto}, semilla));
        abre(ruta);
        return ruta;
    }
    void ponMensaje(const QString& mensaje) { control<CajaTexto>("Text1")->setPlainText(mensaje); }
    void ponOculto(const QString& texto) { control<CajaTexto>("Text3")->setPlainText(texto); }
    CuadroProgreso* progreso() const { return control<CuadroProgreso>("Picture3"); }

    // The one message box a command showed, checked and forgotten.
    void esperaMensaje(const QString& texto, const QString& titulo,
                       Dialogos::Icono icono = Dialogos::Icono::Exclamacion) {
        ASSERT_EQ(dialogos.mensajes.size(), 1u);
        EXPECT_EQ(dialogos.mensajes[0].texto, texto);
        EXPECT_EQ(dialogos.mensajes[0].titulo, titulo);
        EXPECT_EQ(dialogos.mensajes[0].icono, icono);
        EXPECT_EQ(dialogos.mensajes[0].padre, ventana.get());
        dialogos.mensajes.clear();
    }
    void esperaSinMensajes() {
        for (const auto& m : dialogos.mensajes) ADD_FAILURE() << m.texto.toStdString();
        dialogos.mensajes.clear();
    }

    void esperaSinSalida() {
        EXPECT_EQ(ventana->rutaSalida(), QString());
        EXPECT_EQ(ventana->tagImage2(), QString());
        EXPECT_FALSE(muestraImagen("Image2"));
    }

    Estado estado() const {
        Estado e{ventana->rutaCompleta(), ventana->rutaEntrada(), ventana->rutaSalida(), ventana->tagImage2(),
                 texto("Label7"), texto("Label10"), texto("Label4"), texto("Label13"),
                 textoCaja("Text1"), textoCaja("Text2"), textoCaja("Text3"),
                 muestraImagen("Image1"), muestraImagen("Image2"), {}};
        for (const auto& entrada : fs::directory_iterator(carpeta.ruta())) {
            const std::vector<uint8_t> bytes =
                entrada.is_directory() ? std::vector<uint8_t>{} : prueba::leeArchivo(entrada.path().string());
            e.archivos[entrada.path().filename().string()] =
                entrada.is_directory() ? "<carpeta>" : std::string(bytes.begin(), bytes.end());
        }
        return e;
    }
    std::vector<std::string> nombresEnCarpeta() const {
        std::vector<std::string> nombres;
        for (const auto& entrada : fs::directory_iterator(carpeta.ruta()))
            nombres.push_back(entrada.path().filename().string());
        std::sort(nombres.begin(), nombres.end());
        return nombres;
    }

    // Clicks Zoom; while the zoom window is up `mira` looks at it, then "Cerrar" closes
    // it. True when it opened.
    bool zoom(const std::function<void(Form3&)>& mira = {}) {
        bool abierta = false;
        guardia.siAparece<Form3>([&](Form3* ventanaZoom) {
            abierta = true;
            EXPECT_EQ(ventanaZoom->parentWidget(), ventana.get());
            EXPECT_TRUE(ventanaZoom->isModal());
            if (mira) mira(*ventanaZoom);
            prueba::hijo<QPushButton>(*ventanaZoom, "Command1")->click();
        });
        pulsa("Command3");
        guardia.termina();
        return abierta;
    }
};

// Counts the progress box's paints while a command runs, with the percentage each shows.
class EspiaProgreso : public QObject {
public:
    explicit EspiaProgreso(CuadroProgreso* cuadro) : cuadro_(cuadro) { cuadro->installEventFilter(this); }
    ~EspiaProgreso() override { cuadro_->removeEventFilter(this); }

    std::vector<int> porcentajes;
    std::function<void()> alPintar;  // runs inside the command, at every paint

    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::Paint) {
            porcentajes.push_back(cuadro_->ultimoPorcentaje().value_or(-1));
            if (alPintar) alPintar();
        }
        return false;
    }

private:
    CuadroProgreso* cuadro_;
};

// The 100 picture: every pixel bar colour, the caption white on it.
void esperaCien(const CuadroProgreso& cuadro) {
    const QImage& imagen = cuadro.imagen();
    ASSERT_FALSE(imagen.isNull());
    int blancos = 0, otros = 0, izquierda = imagen.width(), derecha = -1;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const QRgb p = imagen.pixel(x, y) | 0xFF000000u;
            if (p == kBlanco) {
                ++blancos;
                izquierda = std::min(izquierda, x);
                derecha = std::max(derecha, x);
            } else if (p != kBarra) {
                ++otros;
            }
        }
    EXPECT_EQ(cuadro.ultimoPorcentaje(), 100);
    EXPECT_EQ(otros, 0) << "only bar and white caption";
    EXPECT_GT(blancos, 20);
    EXPECT_LE(std::abs((izquierda + derecha) / 2 - imagen.width() / 2), 2) << "caption centred";
}

// ---------------------------------------------------------------- the whole road

using Form1Camino = Form1Mensajes;

TEST_F(Form1Camino, AbrirTeclearCodificarTrasladarYDecodificar) {
    const std::string foto = ruta("foto.bmp");
    fs::copy_file(std::string(TESELAS_DATOS_PRUEBA) + "/externos/imagemagick-bmp3-100x50.bmp", foto);
    const std::vector<uint8_t> original = prueba::leeArchivo(foto);
    ventana->show();
    abre(QString::fromStdString(foto));
    ASSERT_EQ(texto("Label4"), QStringLiteral("71"));

    teclea(control("Text1"), QStringLiteral("Hola, MAÑANA\n¿Vienes? ¡Ven, Ángel!"));
    // Folding changes neither the length nor the pixels needed.
    EXPECT_EQ(textoCaja("Text2"), QStringLiteral("35"));
    EXPECT_EQ(texto("Label13"), QStringLiteral("2304"));
    pulsa("Command1");
    esperaSinMensajes();

    // The output sits beside the image, ends in .tmp, and is what the pane shows.
    const QString salida = QString::fromStdString(ruta("foto.tmp"));
    EXPECT_EQ(ventana->rutaSalida(), salida);
    EXPECT_EQ(ventana->tagImage2(), salida);
    ASSERT_TRUE(existe(salida));
    EXPECT_TRUE(muestraImagen("Image2"));
    EXPECT_EQ(prueba::defectosDeForma(original, prueba::leeArchivo(salida.toStdString()), 100, 50), "");
    EXPECT_EQ(prueba::leeArchivo(foto), original) << "the opened image is never written";
    // The rest of the window is as it was.
    EXPECT_EQ(ventana->rutaEntrada(), QString::fromStdString(foto));
    EXPECT_EQ(texto("Label7"), QStringLiteral("50"));
    EXPECT_EQ(texto("Label10"), QStringLiteral("100"));
    EXPECT_EQ(textoCaja("Text1"), QStringLiteral("Hola, MAÑANA\n¿Vienes? ¡Ven, Ángel!"));
    esperaCien(*progreso());

    pulsa("Command7");
    ASSERT_EQ(ventana->rutaEntrada(), salida);
    pulsa("Command2");
    esperaSinMensajes();
    EXPECT_EQ(textoCaja("Text3"), QStringLiteral("hola, mañana\n¿vienes? ¡ven, angel!"));
    EXPECT_TRUE(existe(salida)) << "the moved file is the base image now";
    esperaCien(*progreso());
}

TEST_F(Form1Camino, CodificarDosVecesBorraLaPrimeraSalidaAntesDelRecorrido) {
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    abreAleatoria("foto.bmp", 64, 64);
    ponMensaje(QStringLiteral("primero"));
    pulsa("Command1");
    const QString salida = ventana->rutaSalida();
    ASSERT_TRUE(existe(salida));
    const std::vector<uint8_t> primera = prueba::leeArchivo(salida.toStdString());

    ponMensaje(QStringLiteral("segundo"));
    EspiaProgreso espia(progreso());
    int vistosDuranteElRecorrido = 0;
    espia.alPintar = [&] {
        EXPECT_FALSE(existe(salida));
        EXPECT_FALSE(muestraImagen("Image2"));
        EXPECT_EQ(ventana->tagImage2(), QString());
        EXPECT_EQ(ventana->rutaSalida(), QString());
        ++vistosDuranteElRecorrido;
    };
    pulsa("Command1");
    esperaSinMensajes();
    EXPECT_GT(vistosDuranteElRecorrido, 0);
    EXPECT_EQ(ventana->rutaSalida(), salida);
    EXPECT_EQ(ventana->tagImage2(), salida);
    EXPECT_TRUE(muestraImagen("Image2"));
    EXPECT_NE(prueba::leeArchivo(salida.toStdString()), primera);
    EXPECT_EQ(nombresEnCarpeta(), (std::vector<std::string>{"foto.bmp", "foto.tmp"}));
}

// Sizes the header once could not give: a tall narrow image and a top-down one
// show their size and capacity on Open and carry a message there and back.
TEST_F(Form1Camino, TamanosNuevosIdaYVuelta) {
    const struct {
        int32_t ancho, alto;
        const char *etiquetaAlto, *capacidad;
    } casos[] = {{16, 40000, "40000", "9999"}, {40000, 16, "16", "9999"}, {100, -50, "50", "71"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ancho << " x " << c.alto);
        const std::string nombre = "foto" + std::to_string(c.ancho) + ".bmp";
        const QString base = abreAleatoria(nombre, c.ancho, c.alto);
        const std::vector<uint8_t> original = prueba::leeArchivo(base.toStdString());
        EXPECT_EQ(texto("Label10"), QString::number(c.ancho));
        EXPECT_EQ(texto("Label7"), QString::fromLatin1(c.etiquetaAlto));
        EXPECT_EQ(texto("Label4"), QString::fromLatin1(c.capacidad));
        ponMensaje(QStringLiteral("arriba y abajo"));
        pulsa("Command1");
        esperaSinMensajes();
        const QString salida = ventana->rutaSalida();
        ASSERT_TRUE(existe(salida));
        // The header, a negative height included, is kept as it is.
        const std::vector<uint8_t> codificada = prueba::leeArchivo(salida.toStdString());
        ASSERT_EQ(codificada.size(), original.size());
        EXPECT_TRUE(std::equal(original.begin(), original.begin() + 62, codificada.begin()));
        pulsa("Command7");
        pulsa("Command2");
        esperaSinMensajes();
        EXPECT_EQ(textoCaja("Text3"), QStringLiteral("arriba y abajo"));
    }
}

// Decoding an image that already carries a message, right after an encode.
TEST_F(Form1Camino, DecodificarTrasCodificarBorraLaSalidaUnaSolaVez) {
    const std::string base = ruta("abc.bmp");
    fs::copy_file(std::string(TESELAS_DATOS_PRUEBA) + "/dorado-20x20-abc.bmp", base);
    abre(QString::fromStdString(base));
    ponMensaje(QStringLiteral("xy"));
    pulsa("Command1");
    const QString salida = ventana->rutaSalida();
    ASSERT_TRUE(existe(salida));

    pulsa("Command2");
    esperaSinMensajes();
    EXPECT_EQ(textoCaja("Text3"), QStringLiteral("abc")) << "the base image is decoded, not the output";
    EXPECT_FALSE(existe(salida));
    esperaSinSalida();

    // A file of that name made since then is not the program's to delete.
    prueba::escribeArchivo(salida.toStdString(), {1, 2, 3});
    pulsa("Command2");
    EXPECT_EQ(textoCaja("Text3"), QStringLiteral("abc"));
    EXPECT_TRUE(existe(salida));
    EXPECT_TRUE(existe(QString::fromStdString(base)));
}

// ---------------------------------------------------------------- protection for sharing

using Form1Proteccion = Form1Mensajes;

// Checked, the tiles after the terminator carry check and repair data a reader finds
// and confirms; unchecked, they are only random filler. The message itself reads the
// same either way, with a passphrase too.
TEST_F(Form1Proteccion, LaOpcionDecideQueLlevanLosMosaicosTrasElTerminador) {
    const QString base = abreAleatoria("foto.bmp", 160, 120);
    QAction* proteger = control<QAction>("menuArchProteger");
    for (const bool conClave : {false, true}) {
        if (conClave) {
            dialogos.respuestasClave.push_back({Dialogos::RespuestaClave::Accion::Aceptar, "caballo grapa"});
            elige("menuArchClave");
        }
        for (const bool protegido : {true, false}) {
            SCOPED_TRACE(testing::Message() << (conClave ? "con clave" : "sin clave") << ", "
                                            << (protegido ? "protegido" : "sin proteger"));
            abre(base);
            ponMensaje(QStringLiteral("para compartir"));
            // As a user does: the menu item toggles, from checked at start.
            if (proteger->isChecked() != protegido) elige("menuArchProteger");
            ASSERT_EQ(proteger->isChecked(), protegido);
            pulsa("Command1");
            esperaSinMensajes();

            ImagenAbierta salida = ImagenAbierta::abre(ventana->rutaSalida().toStdString());
            const MatrizLeida leida = leeMatrizImagen(salida);
            ASSERT_EQ(leida.error, ErrorBitmap::Ninguno);
            const std::optional<Verificada> verificada = verificaMalla(mallaDeMatriz(leida.matriz, 160, 120), 0);
            if (protegido) {
                ASSERT_TRUE(verificada);
                EXPECT_TRUE(verificada->confirmada);
                EXPECT_EQ(verificada->ficha.sellado, conClave);
            } else {
                EXPECT_FALSE(verificada);
            }

            pulsa("Command7");
            pulsa("Command2");
            esperaSinMensajes();
            EXPECT_EQ(textoCaja("Text3"), QStringLiteral("para compartir"));
        }
    }
}

// ---------------------------------------------------------------- refusals

struct CasoRechazo {
    const char* nombre;
    std::function<void(Form1Mensajes&)> prepara;
    const char* boton;
    QString texto;
};

void PrintTo(const CasoRechazo& caso, std::ostream* salida) { *salida << caso.nombre; }

class Form1Rechazos : public Form1Mensajes, public ::testing::WithParamInterface<CasoRechazo> {};

// An image with an encoded output already there, so that a refusal can be seen to keep it.
void conSalida(Form1Mensajes& f, const QString& mensaje) {
    f.abreAleatoria("foto.bmp", 100, 50);
    f.ponMensaje(QStringLiteral("antes"));
    f.pulsa("Command1");
    ASSERT_FALSE(f.ventana->rutaSalida().isEmpty());
    f.ponMensaje(mensaje);
}

const CasoRechazo kRechazos[] = {
    {"CodificarSinImagenNiMensaje", [](Form1Mensajes&) {}, "Command1", kCodSinImagen},
    {"CodificarTrasLimpiarImagenes",
     [](Form1Mensajes& f) {
         conSalida(f, QStringLiteral("hola"));
         f.pulsa("Command4");
     },
     "Command1", kCodSinImagen},
    {"CodificarSieteDeAlto",
     [](Form1Mensajes& f) {
         f.abreAleatoria("a.bmp", 2000, 7);
         f.ponMensaje(QStringLiteral("#"));  // the size is checked before the characters
     },
     "Command1", kCodTamanoMinimo},
    {"CodificarSieteDeAncho",
     [](Form1Mensajes& f) {
         f.abreAleatoria("a.bmp", 7, 2000);
         f.ponMensaje(QStringLiteral("a"));
     },
     "Command1", kCodTamanoMinimo},
    // A cancelled Open leaves the old paths but shows 0 x 0.
    {"CodificarTrasCancelarAbrir",
     [](Form1Mensajes& f) {
         f.abreAleatoria("a.bmp", 100, 50);
         f.elige("menuAbrirArch");
         f.ponMensaje(QStringLiteral("a"));
     },
     "Command1", kCodTamanoMinimo},
    {"CodificarOchoPorOcho",
     [](Form1Mensajes& f) {
         f.abreAleatoria("a.bmp", 8, 8);
         f.ponMensaje(QStringLiteral("a"));
     },
     "Command1", kCodNoCabe},
    // 15 x 15 has 225 pixels, enough for 128, but only one full tile.
    {"CodificarQuincePorQuince",
     [](Form1Mensajes& f) {
         f.abreAleatoria("a.bmp", 15, 15);
         f.ponMensaje(QStringLiteral("a"));
     },
     "Command1", kCodNoCabe},
    {"CodificarMensajeDemasiadoLargo", [](Form1Mensajes& f) { conSalida(f, QString(72, u'a')); },
     "Command1", kCodNoCabe},
    {"CodificarSinMensaje", [](Form1Mensajes& f) { conSalida(f, QString()); }, "Command1",
     kCodSinMensaje},
    {"CodificarAlmohadilla", [](Form1Mensajes& f) { conSalida(f, QStringLiteral("uno # dos")); },
     "Command1", kCodCaracterInvalido.arg(QStringLiteral("«#», en la posición 5"))},
    // The line break before it counts two, as in Text2.
    {"CodificarEuro", [](Form1Mensajes& f) { conSalida(f, QStringLiteral("Qué\nprecio: 5€")); },
     "Command1", kCodCaracterInvalido.arg(QStringLiteral("«€», en la posición 15"))},
    // Half of a surrogate pair, as a broken paste leaves it: a character no message takes.
    {"CodificarMitadDeUnPar", [](Form1Mensajes& f) { conSalida(f, QStringLiteral("ab") + QChar(0xD800)); },
     "Command1", kCodCaracterInvalido.arg(QStringLiteral("«\uFFFD», en la posición 3"))},
    {"DecodificarSinImagen", [](Form1Mensajes& f) { f.ponOculto(QStringLiteral("viejo")); }, "Command2",
     kDecSinImagen},
    {"DecodificarSieteDeAlto",
     [](Form1Mensajes& f) {
         f.abreAleatoria("a.bmp", 64, 7);
         f.ponOculto(QStringLiteral("viejo"));
     },
     "Command2", kDecTamanoMinimo},
    {"DecodificarTrasCancelarAbrir",
     [](Form1Mensajes& f) {
         f.abreAleatoria("a.bmp", 100, 50);
         f.elige("menuAbrirArch");
         f.ponOculto(QStringLiteral("viejo"));
     },
     "Command2", kDecTamanoMinimo},
};

TEST_P(Form1Rechazos, MuestraSuMensajeYNoCambiaNada) {
    const CasoRechazo& caso = GetParam();
    caso.prepara(*this);
    dialogos.mensajes.clear();
    const bool decodificar = std::string_view(caso.boton) == "Command2";
    Estado esperado = estado();
    if (decodificar) esperado.texto3.clear();  // emptied on every click, before any check
    const std::optional<int> porcentaje = progreso()->ultimoPorcentaje();

    pulsa(caso.boton);

    esperaMensaje(caso.texto, kTituloCodificar);
    esperaIgual(estado(), esperado);
    EXPECT_EQ(progreso()->ultimoPorcentaje(), porcentaje) << "no walk ran";
}

INSTANTIATE_TEST_SUITE_P(Form1, Form1Rechazos, ::testing::ValuesIn(kRechazos),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- sizes and capacity

struct CasoCapacidad {
    const char* nombre;
    int32_t ancho, alto;
    QString mensaje;  // with "\n" for a line break
    bool cabe;
};

void PrintTo(const CasoCapacidad& caso, std::ostream* salida) { *salida << caso.nombre; }

class Form1Capacidad : public Form1Mensajes, public ::testing::WithParamInterface<CasoCapacidad> {};

// Characters from the whole alphabet, n of them.
QString mensajeDe(int n) {
    const QString letras = QStringLiteral("abcdefghijklmnñopqrstuvwxyz0123456789 ,.;:¿?¡!+-*/=()&%$@<>[]");
    QString mensaje;
    for (int i = 0; i < n; ++i) mensaje += letras[i % letras.size()];
    return mensaje;
}

// The same with a line break in place of every 50th character.
QString lineasDe(int n) {
    QString mensaje = mensajeDe(n);
    for (int i = 49; i < n; i += 50) mensaje[i] = u'\n';
    return mensaje;
}

const CasoCapacidad kCapacidades[] = {
    // 4 full tiles: 3 characters and the terminator.
    {"VeintePorVeinteJusto", 20, 20, QStringLiteral("abc"), true},
    {"VeintePorVeinteUnoDeMas", 20, 20, QStringLiteral("abcd"), false},
    // A line break takes two tiles.
    {"SaltoDeLineaJusto", 20, 20, QStringLiteral("a\n"), true},
    {"SaltoDeLineaUnoDeMas", 20, 20, QStringLiteral("ab\n"), false},
    // 256 byte columns, the last index an 8-bit value would hold.
    {"DosMilCuarentaYOchoDeAnchoJusto", 2048, 16, mensajeDe(511), true},
    {"DosMilCuarentaYOchoDeAnchoUnoDeMas", 2048, 16, mensajeDe(512), false},
    // Beyond what 16-bit values held: 8750 tiles in one band, or 8750 bands.
    {"SetentaMilDeAncho", 70000, 8, mensajeDe(8749), true},
    {"SetentaMilDeAlto", 8, 70000, mensajeDe(300) + QStringLiteral("\nfin"), true},
    {"BordesParcialesSeSaltan", 23, 17, mensajeDe(3), true},
    // 262 144 tiles: a paragraph of a quarter of a million characters, pasted in one go.
    {"UnParrafoDeCuartoDeMillonJusto", 2048, 8192, mensajeDe(262143), true},
    {"UnParrafoDeCuartoDeMillonUnoDeMas", 2048, 8192, mensajeDe(262144), false},
    // 100 000 characters in 2000 lines: each break is two tiles.
    {"DosMilLineas", 2048, 8192, lineasDe(100000), true},
};

TEST_P(Form1Capacidad, ElMensajeJustoVuelveEnteroYUnoMasSeNiega) {
    const CasoCapacidad& caso = GetParam();
    abreAleatoria("foto.bmp", caso.ancho, caso.alto);
    ponMensaje(caso.mensaje);
    EXPECT_EQ(textoCaja("Text2"), QString::number(caso.mensaje.size() + caso.mensaje.count(u'\n')));
    pulsa("Command1");
    if (!caso.cabe) {
        esperaMensaje(kCodNoCabe, kTituloCodificar);
        esperaSinSalida();
        EXPECT_EQ(nombresEnCarpeta(), std::vector<std::string>{"foto.bmp"});
        return;
    }
    esperaSinMensajes();
    ASSERT_TRUE(existe(ventana->rutaSalida()));
    EXPECT_TRUE(muestraImagen("Image2"));
    pulsa("Command7");
    pulsa("Command2");
    esperaSinMensajes();
    EXPECT_EQ(textoCaja("Text3"), caso.mensaje);
    EXPECT_EQ(progreso()->ultimoPorcentaje(), 100);
}

INSTANTIATE_TEST_SUITE_P(Form1, Form1Capacidad, ::testing::ValuesIn(kCapacidades),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- decoding what was not encoded

using Form1Decodificar = Form1Mensajes;

TEST_F(Form1Decodificar, UnaImagenNuncaCodificadaParaConSuMensaje) {
    abre(bmp("negra.bmp", 64, 64, 0));
    ponMensaje(QStringLiteral("hola"));
    pulsa("Command1");
    const QString salida = ventana->rutaSalida();
    ASSERT_TRUE(existe(salida));
    ponOculto(QStringLiteral("viejo"));

    pulsa("Command2");
    esperaMensaje(kDecSinMensaje, kTituloErrorDecodificar);
    EXPECT_EQ(textoCaja("Text3"), QString());
    // The output had already been discarded when the walk stopped.
    EXPECT_FALSE(existe(salida));
    esperaSinSalida();
    EXPECT_EQ(ventana->rutaEntrada(), QString::fromStdString(ruta("negra.bmp")));
}

TEST_F(Form1Decodificar, SinTerminadorSeMuestraLoLeidoSinAviso) {
    // Three characters in an image with two full tiles: only "ab" fits, no terminator.
    const QString base = bmp("corta.bmp", 16, 8, 1);
    MatrizPixeles matriz(8, 2);
    FuenteSemilla fuente(5);
    codificaMatriz(matriz, matriz, 16, 8, U"abc", {}, fuente);
    ASSERT_EQ(prueba::escribeMatrizBMP(matriz, base.toStdString(), base.toStdString()), ErrorBitmap::Ninguno);
    abre(base);
    pulsa("Command2");
    esperaSinMensajes();
    EXPECT_EQ(textoCaja("Text3"), QStringLiteral("ab"));
}

// A tile with a second odd pixel still reads as some character: the text is shown,
// then a warning, as teselas-cli decode gives.
TEST_F(Form1Decodificar, MosaicosDanadosSeAvisanTrasElTexto) {
    abre(bmp("base.bmp", 64, 8, 1));
    ponMensaje(QStringLiteral("hola"));
    pulsa("Command1");
    const std::string salida = ventana->rutaSalida().toStdString();
    std::vector<uint8_t> bytes = prueba::leeArchivo(salida);
    const uint32_t datos = bytes[10] | (bytes[11] << 8) | (bytes[12] << 16) | (uint32_t{bytes[13]} << 24);
    bytes[datos] ^= 0x80;  // one pixel of the first tile
    prueba::escribeArchivo(salida, bytes);
    pulsa("Command7");
    pulsa("Command2");
    EXPECT_FALSE(textoCaja("Text3").isEmpty());
    esperaMensaje(QStringLiteral("Hay mosaicos dañados antes del final del mensaje: lo mostrado puede tener "
                                 "caracteres cambiados o perdidos."),
                  kTituloErrorDecodificar);
}

// ---------------------------------------------------------------- errors during a run

struct CasoErrorRun {
    const char* nombre;
    // Opens an image and sets things up so that the run fails.
    std::function<void(Form1Mensajes&)> prepara;
    const char* boton;
    const char* texto;
    QString titulo;
    std::vector<std::string> quedan;  // the folder afterwards
};

void PrintTo(const CasoErrorRun& caso, std::ostream* salida) { *salida << caso.nombre; }

class Form1ErroresEnMarcha : public Form1Mensajes, public ::testing::WithParamInterface<CasoErrorRun> {};

// The base image replaced after Open by one of another size: the labels no
// longer describe the file.
void cambiaBase(Form1Mensajes& f) {
    f.abreAleatoria("foto.bmp", 100, 50);
    f.ponMensaje(QStringLiteral("hola"));
    prueba::escribeArchivo(f.ruta("otra.bmp"), prueba::construyeBMPAleatorio({.ancho = 64, .alto = 64}, 8));
    fs::rename(f.ruta("otra.bmp"), f.ruta("foto.bmp"));
}

void borraBase(Form1Mensajes& f) {
    conSalida(f, QStringLiteral("hola"));
    fs::remove(f.ruta("foto.bmp"));
}

const CasoErrorRun kErroresEnMarcha[] = {
    {"CodificarConLaBaseBorrada", borraBase, "Command1", textos::kNoSeLeeBase, kTituloCodificar, {}},
    // A folder where the output file goes: the file cannot be put in place, and the
    // message says so, naming the cause in the words Save uses for it.
    {"CodificarSinPoderEscribirLaSalida",
     [](Form1Mensajes& f) {
         f.abreAleatoria("foto.bmp", 100, 50);
         fs::create_directory(f.ruta("foto.tmp"));
         f.ponMensaje(QStringLiteral("hola"));
     },
     "Command1",
     "No se ha podido escribir la imagen codificada: ese nombre es el de una carpeta. No se ha "
     "creado ningún archivo.",
     kTituloCodificar, {"foto.bmp", "foto.tmp"}},
    {"CodificarConLaBaseCambiada", cambiaBase, "Command1", textos::kBaseCambiada, kTituloCodificar,
     {"foto.bmp"}},
    {"DecodificarConLaBaseBorrada", borraBase, "Command2", textos::kNoSeLeeBase, kTituloErrorDecodificar, {}},
    {"DecodificarConLaBaseCambiada", cambiaBase, "Command2", textos::kBaseCambiada,
     kTituloErrorDecodificar, {"foto.bmp"}},
};

TEST_P(Form1ErroresEnMarcha, AvisaYQuedaSinSalida) {
    const CasoErrorRun& caso = GetParam();
    caso.prepara(*this);
    dialogos.mensajes.clear();
    ponOculto(QStringLiteral("viejo"));
    const Estado antes = estado();

    pulsa(caso.boton);

    esperaMensaje(QString::fromUtf8(caso.texto), caso.titulo);
    esperaSinSalida();
    EXPECT_EQ(nombresEnCarpeta(), caso.quedan) << "no output, no half file";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Nothing else changed.
    Estado despues = estado();
    Estado esperado = antes;
    esperado.rutaSalida = despues.rutaSalida;
    esperado.tag = despues.tag;
    esperado.salida = despues.salida;
    esperado.archivos = despues.archivos;
    if (std::string_view(caso.boton) == "Command2") esperado.texto3.clear();
    esperaIgual(despues, esperado);
    if (fs::is_directory(ruta("foto.tmp"))) {
        EXPECT_TRUE(fs::is_empty(ruta("foto.tmp")));
    }
}

INSTANTIATE_TEST_SUITE_P(Form1, Form1ErroresEnMarcha, ::testing::ValuesIn(kErroresEnMarcha),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- progress during a run

using Form1Progreso = Form1Mensajes;

// The walk runs on the window's thread: the box is painted during the click, once for
// each new percentage, under a busy cursor, and no input is taken meanwhile.
TEST_F(Form1Progreso, LaBarraAvanzaDuranteElRecorridoYNadaMasSeAtiende) {
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    // 201 full bands: every percentage from 0 to 100.
    abreAleatoria("alta.bmp", 8, 8 * 201 + 3);
    ponMensaje(QStringLiteral("alto"));
    auto* texto1 = control<CajaTexto>("Text1");

    std::vector<int> esperados(101);
    std::iota(esperados.begin(), esperados.end(), 0);
    for (const char* boton : {"Command1", "Command2"}) {
        SCOPED_TRACE(boton);
        if (std::string_view(boton) == "Command2") pulsa("Command7");
        texto1->moveCursor(QTextCursor::End);
        EspiaProgreso espia(progreso());
        bool cursorOcupado = true;
        bool entradaAtendida = false;
        espia.alPintar = [&] {
            const QCursor* cursor = QApplication::overrideCursor();
            cursorOcupado = cursorOcupado && cursor && cursor->shape() == Qt::WaitCursor;
            if (espia.porcentajes.size() == 1) {
                QApplication::postEvent(texto1, new QKeyEvent(QEvent::KeyPress, Qt::Key_X,
                                                              Qt::NoModifier, QStringLiteral("x")));
            }
            entradaAtendida = entradaAtendida || texto1->toPlainText() != QStringLiteral("alto");
        };
        pulsa(boton);
        esperaSinMensajes();
        EXPECT_EQ(espia.porcentajes, esperados);
        EXPECT_TRUE(cursorOcupado);
        EXPECT_FALSE(entradaAtendida) << "input taken during the walk";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        esperaCien(*progreso());
        // The key pressed meanwhile is handled once the command is over.
        ESPERA_IGUAL(texto1->toPlainText(), QStringLiteral("altox"));
        texto1->setPlainText(QStringLiteral("alto"));
    }
    EXPECT_EQ(textoCaja("Text3"), QStringLiteral("alto"));
}

// ---------------------------------------------------------------- zoom

using Form1Zoom = Form1Mensajes;

TEST_F(Form1Zoom, SinImagenCodificadaSeNiega) {
    const auto niega = [&] {
        EXPECT_FALSE(zoom());
        esperaMensaje(kNadaQueAmpliar, QStringLiteral("Zoom imagen"));
    };
    niega();  // nothing opened

    abreAleatoria("foto.bmp", 300, 200);
    niega();
    ponMensaje(QStringLiteral("hola"));
    pulsa("Command1");
    pulsa("Command2");  // discards the output
    dialogos.mensajes.clear();
    niega();
    pulsa("Command1");
    pulsa("Command5");
    niega();
}

struct CasoZoom {
    const char* nombre;
    int32_t ancho, alto;
    bool abre;
    bool barraHorizontal, barraVertical;
};

void PrintTo(const CasoZoom& caso, std::ostream* salida) { *salida << caso.nombre; }

class Form1ZoomTamanos : public Form1Mensajes, public ::testing::WithParamInterface<CasoZoom> {};

const CasoZoom kZooms[] = {
    {"MayorQueElVisor", 1200, 800, true, true, true},
    {"MenorQueElVisor", 300, 200, true, false, false},
    {"AltaYEstrecha", 400, 900, true, false, true},
    {"AnchaYBaja", 1200, 40, true, true, false},
    {"NoventaYNueve", 99, 99, false, false, false},
    {"CienDeAncho", 100, 8, true, false, false},
    {"CienDeAlto", 8, 100, true, false, false},
    {"SetentaMilDeAncho", 70000, 8, true, true, false},
};

TEST_P(Form1ZoomTamanos, AbreSoloSiUnLadoLlegaACienYSeAjusta) {
    const CasoZoom& caso = GetParam();
    abre(bmp("foto.bmp", caso.ancho, caso.alto, 1));
    ponMensaje(QStringLiteral("a"));
    pulsa("Command1");
    ASSERT_FALSE(ventana->rutaSalida().isEmpty());
    const Estado antes = estado();

    const bool abierta = zoom([&](Form3& z) {
        EXPECT_TRUE(z.imagenCargada());
        auto* dibujo = prueba::hijo<QLabel>(z, "Image1");
        auto* visor = prueba::hijo<QWidget>(z, "Picture1");
        auto* horizontal = prueba::hijo<QScrollBar>(z, "HScroll1");
        auto* vertical = prueba::hijo<QScrollBar>(z, "VScroll1");
        EXPECT_EQ(dibujo->size(), QSize(caso.ancho, caso.alto)) << "natural size";
        EXPECT_EQ(horizontal->isVisible(), caso.barraHorizontal);
        EXPECT_EQ(vertical->isVisible(), caso.barraVertical);
        // The bars sit against the viewport as it was fitted, inside the window.
        EXPECT_EQ(vertical->geometry().topLeft(), visor->geometry().topRight() + QPoint(1, 0));
        EXPECT_EQ(horizontal->geometry().topLeft(), visor->geometry().bottomLeft() + QPoint(0, 1));
        if (caso.barraVertical) {
            EXPECT_LE(vertical->geometry().right(), z.width() - 1);
        }
        if (!caso.barraHorizontal) {
            EXPECT_EQ(visor->width(), caso.ancho);
        }
        if (!caso.barraVertical) {
            EXPECT_EQ(visor->height(), caso.alto);
        }
    });

    EXPECT_EQ(abierta, caso.abre);
    if (caso.abre)
        esperaSinMensajes();
    else
        esperaMensaje(kZoomPequena, QStringLiteral("Zoom"), Dialogos::Icono::Informacion);
    esperaIgual(estado(), antes);
    EXPECT_TRUE(ventana->findChildren<Form3*>().isEmpty() || !ventana->findChild<Form3*>()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Form1, Form1ZoomTamanos, ::testing::ValuesIn(kZooms),
                         [](const auto& info) { return std::string(info.param.nombre); });

// An OS/2 bitmap, as netpbm writes it, through the window: its header and palette
// stay as they were, and the message comes back.
TEST_F(Form1Camino, UnaImagenOS2DeIdaYVuelta) {
    const std::string foto = ruta("hola.bmp");
    fs::copy_file(std::string(TESELAS_DATOS_PRUEBA) + "/externos/netpbm-os2-42x24.bmp", foto);
    const std::vector<uint8_t> original = prueba::leeArchivo(foto);
    ventana->show();
    abre(QString::fromStdString(foto));
    ASSERT_EQ(texto("Label4"), QStringLiteral("14"));
    teclea(control("Text1"), QStringLiteral("¡Hola, OS/2!"));
    pulsa("Command1");
    esperaSinMensajes();
    const QString salida = QString::fromStdString(ruta("hola.tmp"));
    ASSERT_EQ(ventana->rutaSalida(), salida);
    EXPECT_TRUE(muestraImagen("Image2"));
    const std::vector<uint8_t> codificada = prueba::leeArchivo(salida.toStdString());
    ASSERT_EQ(codificada.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + prueba::desplazamientoDe(original), codificada.begin()));
    esperaCien(*progreso());
    pulsa("Command7");
    pulsa("Command2");
    esperaSinMensajes();
    EXPECT_EQ(textoCaja("Text3"), QStringLiteral("¡hola, os/2!"));
}

}  // namespace
}  // namespace teselas
