// Open, Save, Exit, the two clear buttons, Move and dropped files, driven through
// the window with fake dialogs; checks what the user sees and the files on disk.
#include "tests/ui/test_form1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace teselas {
namespace {

// The exact filter string the open dialog must be given; it is compared in full with what the fake
// dialog records.
const QString kFiltro = QStringLiteral("Archivos de mapas de bits (*.bmp) (*.bmp)");
// The save dialog's filter: the same BMP entry as for opening, followed by a PNG entry.
const QString kFiltroGuardar = QStringLiteral("Archivos de mapas de bits (*.bmp) (*.bmp);;Imagen PNG (*.png)");
// The title expected on every error message that opening a file can raise, whether the file came
// from the dialog or was dropped.
const QString kTituloError = QStringLiteral("Error en el fichero abierto");
const QString kNoEsBMP = QStringLiteral("Error. El archivo no es correcto.");
const QString kNoMonocromo = QStringLiteral(
    "Error. Sólo las imágenes en blanco y negro del formato BMP son válidas. Para usar otra "
    "imagen, conviértala con «Archivo → Importar imagen...».");
const QString kAnchoNoValido = QStringLiteral(
    "Error. La cabecera de la imagen indica un ancho de cero o negativo: el archivo está dañado.");
const QString kAltoCero =
    QStringLiteral("Error. La cabecera de la imagen indica un alto de cero: el archivo está dañado.");
// Expected for a header whose sizes pass the zero and sign checks but would need more memory than
// the cap.
const QString kDemasiadoGrande = QStringLiteral(
    "La imagen es demasiado grande: su matriz de pixels superaría el límite de 512 MiB de memoria.");
const QString kGuardarSinSalida = QStringLiteral("No puede guardar un archivo que no existe.");
const QString kNadaQueTrasladar = QStringLiteral("No hay ninguna imagen que trasladar de ventana.");
const QString kSalidaIlegible = QStringLiteral(
    "No se puede cargar la imagen codificada: el archivo ya no existe o está dañado.");

// Reads the whole file, so a saved copy can be compared byte for byte with the file it came from.
std::vector<uint8_t> bytesDe(const QString& ruta) { return prueba::leeArchivo(ruta.toStdString()); }

// ---------------------------------------------------------------- Open

enum class Rutas { Elegida, Vacias, Anteriores };

// One opening scenario: how the chosen file is made, and what the labels, the base pane, the two
// paths and the message box must show afterwards.
struct CasoApertura {
    // Used both as the suffix of the generated test name and by PrintTo, so it must be unique and
    // made only of letters, digits and underscores.
    const char* nombre;
    std::function<QString(Form1Prueba&)> archivo;  // writes the file the dialog returns
    // The expected text of Label10; `alto` below is the expected text of Label7.
    const char* ancho;
    const char* alto;
    // In every case that gives a number, the expected value follows floor(width/8) ×
    // floor(height/8) − 1: 100 × 50 gives 12 × 6 − 1 = 71, 5 × 5 gives 0 × 0 − 1 = -1, 70000 × 8
    // gives 8750 × 1 − 1 = 8749.
    const char* longitudMaxima;  // "previa": what the earlier image left
    // Whether Image1 still shows a picture afterwards; some refused files (the PNG cases) are
    // still shown.
    bool imagenVisible;
    // Elegida: both paths become the chosen file; Vacias: both become empty; Anteriores: both keep
    // naming the image opened first.
    Rutas rutas;
    QString mensaje;             // empty: none; %1 stands for the file's path
};

// Lets googletest print a failing parameter by its name instead of dumping the struct's raw bytes.
void PrintTo(const CasoApertura& caso, std::ostream* salida) { *salida << caso.nombre; }

// Each entry of kAperturas runs as its own test with a fresh window, temporary folder and set of
// fake dialogs.
class Form1Abrir : public Form1Prueba, public ::testing::WithParamInterface<CasoApertura> {};

// Writes a BMP built by construyeBMPAleatorio with the given options; the cases that use it vary
// the format fields (bit depth, header size), not the picture.
QString conOpciones(Form1Prueba& f, const std::string& nombre, prueba::OpcionesBMP opciones) {
    return f.escribe(nombre, prueba::construyeBMPAleatorio(opciones, 7));
}

// A 16 x 600 file with one header field set to `valor`.
QString conCampo(Form1Prueba& f, size_t posicion, int32_t valor) {
    // The 16 × 600 base is valid, so any refusal comes only from the one field overwritten next.
    std::vector<uint8_t> b = prueba::construyeBMPAleatorio({.ancho = 16, .alto = 600}, 3);
    // Stores `valor` little-endian over four bytes, as BMP header fields are stored; a negative
    // value goes in as its two's-complement bytes, e.g. -16 becomes F0 FF FF FF. Offset 18 is the
    // width field and 22 the height field of the standard 40-byte info header that follows the
    // 14-byte file header.
    for (int i = 0; i < 4; ++i) b[posicion + i] = static_cast<uint8_t>(static_cast<uint32_t>(valor) >> (8 * i));
    return f.escribe("a.bmp", b);
}

// A real 40 × 30 red picture in PNG format, so the check sees valid image data that is not a BMP.
QString foto(Form1Prueba& f, const std::string& nombre) {
    // RGB32 keeps the picture in colour, so it cannot pass as a black-and-white image.
    QImage dibujo(40, 30, QImage::Format_RGB32);
    dibujo.fill(Qt::red);
    const QString ruta = QString::fromStdString(f.ruta(nombre));
    // The format is forced to PNG, so a name ending in ".bmp" still gets PNG bytes and the window
    // must look at the content rather than the extension.
    dibujo.save(ruta, "PNG");
    return ruta;
}

// The first image opened in every case is 16 × 24, whose Label4 value is 2 × 3 − 1 = 5; "previa"
// expects that 5 to remain.
const CasoApertura kAperturas[] = {
    {"Monocromo100x50", [](Form1Prueba& f) { return f.bmp("a.bmp", 100, 50); },
     "100", "50", "71", true, Rutas::Elegida, {}},
    {"Monocromo5x5", [](Form1Prueba& f) { return f.bmp("a.bmp", 5, 5); },
     "5", "5", "-1", true, Rutas::Elegida, {}},
    {"Monocromo8x8", [](Form1Prueba& f) { return f.bmp("a.bmp", 8, 8); },
     "8", "8", "0", true, Rutas::Elegida, {}},
    {"Ancho70000", [](Form1Prueba& f) { return f.bmp("a.bmp", 70000, 8); },
     "70000", "8", "8749", true, Rutas::Elegida, {}},
    {"OchoBits",
     [](Form1Prueba& f) { return conOpciones(f, "a.bmp", {.ancho = 20, .alto = 20, .bitsPorPixel = 8}); },
     "0", "0", "previa", false, Rutas::Vacias, kNoMonocromo},
    {"VeinticuatroBits",
     [](Form1Prueba& f) { return conOpciones(f, "a.bmp", {.ancho = 20, .alto = 20, .bitsPorPixel = 24}); },
     "0", "0", "previa", false, Rutas::Vacias, kNoMonocromo},
    {"PngConSuNombre", [](Form1Prueba& f) { return foto(f, "foto.png"); },
     "0", "0", "previa", true, Rutas::Elegida, kNoEsBMP},
    {"PngLlamadoBmp", [](Form1Prueba& f) { return foto(f, "foto.bmp"); },
     "0", "0", "previa", true, Rutas::Elegida, kNoEsBMP},
    // 1 bit a pixel, but more than Qt's allocation limit at four bytes a pixel.
    {"PngDeUnBitGrande",
     [](Form1Prueba& f) {
         // 6000 × 6000 is 36 million pixels: 144,000,000 bytes at four bytes a pixel, but only 750
         // bytes a row in this one-bit format.
         QImage dibujo(6000, 6000, QImage::Format_Mono);
         // Every pixel is set to colour index 0, so the picture is uniform.
         dibujo.fill(0);
         const QString ruta = QString::fromStdString(f.ruta("grande.png"));
         dibujo.save(ruta, "PNG");
         return ruta;
     },
     "0", "0", "previa", true, Rutas::Elegida, kNoEsBMP},
    // Sizes are the header's signed 32-bit fields, up to the memory cap.
    {"Ancho40000", [](Form1Prueba& f) { return f.bmp("a.bmp", 40000, 16); },
     "40000", "16", "9999", true, Rutas::Elegida, {}},
    {"Alto40000", [](Form1Prueba& f) { return f.bmp("a.bmp", 16, 40000); },
     "16", "40000", "9999", true, Rutas::Elegida, {}},
    // Rows stored top-down: a negative height, shown as the positive row count.
    {"FilasDeArribaAbajo", [](Form1Prueba& f) { return f.bmp("a.bmp", 100, -50); },
     "100", "50", "71", true, Rutas::Elegida, {}},
    // Refused sizes are said, with the labels at 0; a file whose picture cannot be
    // shown keeps the earlier paths.
    {"MasAllaDelLimiteDeMemoria", [](Form1Prueba& f) { return conCampo(f, 18, 16744447); },
     "0", "0", "previa", true, Rutas::Elegida, kDemasiadoGrande},
    {"AnchoCero", [](Form1Prueba& f) { return conCampo(f, 18, 0); },
     "0", "0", "previa", false, Rutas::Anteriores, kAnchoNoValido},
    {"AnchoNegativo", [](Form1Prueba& f) { return conCampo(f, 18, -16); },
     "0", "0", "previa", false, Rutas::Anteriores, kAnchoNoValido},
    {"AltoCero", [](Form1Prueba& f) { return conCampo(f, 22, 0); },
     "0", "0", "previa", false, Rutas::Anteriores, kAltoCero},
    // A file that cannot be used is said, never shown as an empty picture.
    {"NoEsUnaImagen",
     [](Form1Prueba& f) { return f.escribe("a.bmp", {'B', 'M', 1, 2, 3, 4}); },
     "0", "0", "previa", false, Rutas::Anteriores, kNoEsBMP},
    {"BytesAlAzar",
     [](Form1Prueba& f) {
         // A fixed, repeatable run of 300 bytes computed from the index, so the failure is the
         // same on every run.
         std::vector<uint8_t> bytes(300);
         for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 151 + 7);
         return f.escribe("a.bmp", bytes);
     },
     "0", "0", "previa", false, Rutas::Anteriores, kNoEsBMP},
    // Its pixels cut short: not even Qt can show it.
    {"OchoBitsIlegible",
     [](Form1Prueba& f) {
         // An 8-bit file cut to 40 bytes keeps the bit-count field (bytes 28 and 29), so the
         // expected message is the one about colour depth, not the one for a file that is not a
         // BMP.
         std::vector<uint8_t> b = prueba::construyeBMPAleatorio({.ancho = 20, .alto = 20, .bitsPorPixel = 8}, 5);
         // Fewer bytes than the 14-byte file header plus the 40-byte info header, so no pixel data
         // and no palette remain.
         b.resize(40);
         return f.escribe("a.bmp", b);
     },
     "0", "0", "previa", false, Rutas::Anteriores, kNoMonocromo},
    // A file that cannot be read: its path and the system's cause, in Spanish.
    {"NoExiste", [](Form1Prueba& f) { return QString::fromStdString(f.ruta("no.bmp")); },
     "0", "0", "previa", false, Rutas::Anteriores,
     QStringLiteral("No se puede abrir la imagen «%1»: no existe.")},
    {"ATravesDeUnArchivo",
     [](Form1Prueba& f) { return f.bmp("a.bmp", 8, 8) + QStringLiteral("/b.bmp"); },
     "0", "0", "previa", false, Rutas::Anteriores,
     QStringLiteral("No se puede abrir la imagen «%1»: no existe.")},
    {"UnaCarpeta",
     [](Form1Prueba& f) {
         // A folder named with a .bmp ending, so the extension cannot hide that the path names a
         // directory.
         std::filesystem::create_directory(f.ruta("carpeta.bmp"));
         return QString::fromStdString(f.ruta("carpeta.bmp"));
     },
     "0", "0", "previa", false, Rutas::Anteriores,
     QStringLiteral("No se puede abrir la imagen «%1»: es una carpeta.")},
    // OS/2 1.x: a 12-byte header with 16-bit sizes.
    {"Os2_41x23",
     [](Form1Prueba& f) { return conOpciones(f, "a.bmp", {.ancho = 41, .alto = 23, .tamanoInfo = 12}); },
     "41", "23", "9", true, Rutas::Elegida, {}},
    {"Os2_65535x8",
     [](Form1Prueba& f) { return conOpciones(f, "a.bmp", {.ancho = 65535, .alto = 8, .tamanoInfo = 12}); },
     "65535", "8", "8190", true, Rutas::Elegida, {}},
    // Its two-entry palette is too short for Qt to show it either.
    {"Os2_OchoBits",
     [](Form1Prueba& f) {
         // An OS/2 header (12 bytes) with 8 bits a pixel; the expected outcome keeps the earlier
         // paths and says the image is not black and white.
         return conOpciones(f, "a.bmp", {.ancho = 20, .alto = 20, .tamanoInfo = 12, .bitsPorPixel = 8});
     },
     "0", "0", "previa", false, Rutas::Anteriores, kNoMonocromo},
};

// Opens an earlier image first, then the case's file, and compares every visible result and both
// stored paths against the case.
TEST_P(Form1Abrir, MuestraLasMedidasORechaza) {
    const CasoApertura& caso = GetParam();
    // An image opened before, so that what is kept can be told from what is reset.
    const QString anterior = bmp("anterior.bmp", 16, 24);
    // Without a first image, a kept value and a reset value could both be 0 or empty and could not
    // be told apart.
    abre(anterior);
    // 16 × 24 gives 2 × 3 − 1 = 5; the "previa" expectation depends on this.
    ASSERT_EQ(texto("Label4"), QStringLiteral("5"));

    // Built only after the earlier image is open, so both files share the temporary folder.
    const QString elegida = caso.archivo(*this);
    abre(elegida);

    // Each call to abre queues one answer and opens the dialog once, so two recorded openings mean
    // no extra dialog appeared.
    ASSERT_EQ(dialogos.aperturas.size(), 2u);
    EXPECT_EQ(dialogos.aperturas.back().filtro, kFiltro);
    EXPECT_EQ(dialogos.aperturas.back().padre, ventana.get());
    EXPECT_EQ(texto("Label10"), QString::fromLatin1(caso.ancho));
    EXPECT_EQ(texto("Label7"), QString::fromLatin1(caso.alto));
    const std::string_view longitud(caso.longitudMaxima);
    // "previa" means Label4 must still show 5 from the earlier image; any other string is the
    // exact expected text.
    EXPECT_EQ(texto("Label4"), longitud == "previa" ? QStringLiteral("5") : QString::fromLatin1(caso.longitudMaxima));
    EXPECT_EQ(muestraImagen("Image1"), caso.imagenVisible);
    // Turns the case's choice into the path both accessors must return: the chosen file, the
    // earlier file or an empty string.
    const QString rutas = caso.rutas == Rutas::Elegida ? elegida
                          : caso.rutas == Rutas::Anteriores ? anterior
                                                            : QString();
    EXPECT_EQ(ventana->rutaCompleta(), rutas);
    EXPECT_EQ(ventana->rutaEntrada(), rutas);
    if (caso.mensaje.isEmpty()) {
        // The streamed text is built only when the check fails, that is when the list is not
        // empty, so index 0 exists there.
        EXPECT_TRUE(dialogos.mensajes.empty()) << dialogos.mensajes[0].texto.toStdString();
    } else {
        ASSERT_EQ(dialogos.mensajes.size(), 1u);
        // Only messages holding %1 get the chosen path, which is how the "cannot open" texts are
        // compared with the full path.
        const QString esperado =
            caso.mensaje.contains(QStringLiteral("%1")) ? caso.mensaje.arg(elegida) : caso.mensaje;
        EXPECT_EQ(dialogos.mensajes[0].texto, esperado);
        EXPECT_EQ(dialogos.mensajes[0].titulo, kTituloError);
        EXPECT_EQ(dialogos.mensajes[0].icono, Dialogos::Icono::Exclamacion);
        EXPECT_EQ(dialogos.mensajes[0].padre, ventana.get());
    }
}

// The name generator gives each test the case's name, e.g. Form1/Form1Abrir.AnchoCero/…, instead
// of a number.
INSTANTIATE_TEST_SUITE_P(Form1, Form1Abrir, ::testing::ValuesIn(kAperturas),
                         [](const auto& info) { return std::string(info.param.nombre); });

using Form1Apertura = Form1Prueba;

// Opening a second image replaces the first in the base pane; the encoded pane stays empty because
// nothing was encoded.
TEST_F(Form1Apertura, LaImagenAbiertaSeVeEnElPanelBase) {
    abre(bmp("blanca.bmp", 100, 50, 1));
    EXPECT_EQ(QColor(centroDe("Image1")), QColor(Qt::white));
    abre(bmp("negra.bmp", 100, 50, 0));
    EXPECT_EQ(QColor(centroDe("Image1")), QColor(Qt::black));
    EXPECT_FALSE(muestraImagen("Image2"));
}

// An OS/2 palette has 3-byte entries: which one is white is read from there.
TEST_F(Form1Apertura, UnaImagenOS2SeVeConSuPaleta) {
    // The pixels are always bit 0; only the palette order changes, so the colour shown depends on
    // reading the three-byte OS/2 palette.
    for (const bool invertida : {false, true}) {
        const prueba::OpcionesBMP o{.ancho = 41, .alto = 23, .tamanoInfo = 12, .paletaInvertida = invertida};
        // The file name only labels the expected colour; with the palette inverted, index 0 should
        // show white.
        abre(escribe(invertida ? "blanca.bmp" : "negra.bmp", prueba::construyeBMP(o, [](int32_t, int32_t) { return 0; })));
        EXPECT_TRUE(dialogos.mensajes.empty());
        EXPECT_EQ(QColor(centroDe("Image1")), invertida ? QColor(Qt::white) : QColor(Qt::black));
    }
}

// Each size is opened and every pixel of the shown picture is checked, so a scaling step that
// mixes in any other colour fails.
TEST_F(Form1Apertura, UnaImagenMuyAnchaOMuyAltaSeVeEntera) {
    // Beyond 32767 pixels Qt's own fast scaling garbles a picture.
    for (const QSize tamano : {QSize(40000, 16), QSize(16, 40000), QSize(16744447, 1)}) {
        // Tags any failure with the width of the size being tested.
        SCOPED_TRACE(tamano.width());
        abre(bmp("negra.bmp", tamano.width(), tamano.height(), 0));
        ASSERT_TRUE(muestraImagen("Image1"));
        const QImage dibujo = control<QLabel>("Image1")->pixmap().toImage();
        int noNegros = 0;
        for (int y = 0; y < dibujo.height(); ++y)
            for (int x = 0; x < dibujo.width(); ++x) noNegros += dibujo.pixelColor(x, y) != Qt::black;
        EXPECT_EQ(noNegros, 0);
    }
}

// No answer is queued, so the fake open dialog comes back cancelled.
TEST_F(Form1Apertura, CancelarAlEmpezarDejaCerosYNadaMas) {
    elige("menuAbrirArch");
    EXPECT_EQ(dialogos.aperturas.size(), 1u);
    EXPECT_EQ(texto("Label7"), QStringLiteral("0"));
    EXPECT_EQ(texto("Label10"), QStringLiteral("0"));
    // Label4 shows 0 when nothing was ever opened, not the -1 that the size formula would give for
    // 0 × 0.
    EXPECT_EQ(texto("Label4"), QStringLiteral("0"));
    EXPECT_FALSE(muestraImagen("Image1"));
    EXPECT_EQ(ventana->rutaCompleta(), QString());
    EXPECT_TRUE(dialogos.mensajes.empty());
}

// Cancelling after an encode still clears the output, the panes and the decoded text, and does so
// before the dialog is shown.
TEST_F(Form1Apertura, CancelarTrasCodificarBorraLaSalidaAntesDelDialogo) {
    const QString base = bmp("base.bmp", 100, 50);
    abre(base);
    const QString salida = simulaCodificacion();
    ASSERT_TRUE(muestraImagen("Image2"));
    ASSERT_TRUE(existe(salida));

    bool borradaAntes = false;
    // The hook runs while the dialog is up, so it captures the state before the user answers;
    // checking only at the end would also pass if clearing happened after the dialog.
    dialogos.alMostrarDialogo = [&] {
        borradaAntes = !existe(salida) && !muestraImagen("Image1") && !muestraImagen("Image2");
    };
    elige("menuAbrirArch");  // cancelled

    EXPECT_TRUE(borradaAntes);
    EXPECT_FALSE(existe(salida));
    EXPECT_TRUE(existe(base));
    EXPECT_FALSE(muestraImagen("Image1"));
    EXPECT_FALSE(muestraImagen("Image2"));
    EXPECT_EQ(ventana->tagImage2(), QString());
    EXPECT_EQ(ventana->rutaSalida(), QString());
    EXPECT_EQ(textoCaja("Text3"), QString());
    EXPECT_EQ(texto("Label7"), QStringLiteral("0"));
    EXPECT_EQ(texto("Label10"), QStringLiteral("0"));
    // Label7 and Label10 drop to 0, but Label4 keeps the 71 of the 100 × 50 image.
    EXPECT_EQ(texto("Label4"), QStringLiteral("71"));
    // The paths still name the image opened before.
    EXPECT_EQ(ventana->rutaCompleta(), base);
    EXPECT_EQ(ventana->rutaEntrada(), base);
    EXPECT_TRUE(dialogos.mensajes.empty());
}

// Both a large valid picture and a header that claims more than its data holds are opened and
// measured.
TEST_F(Form1Apertura, UnaImagenGrandeDeUnBitSeAbre) {
    // Qt's default allocation limit would refuse this picture.
    abre(bmp("grande.bmp", 8500, 6000));
    EXPECT_TRUE(muestraImagen("Image1"));
    EXPECT_EQ(texto("Label10"), QStringLiteral("8500"));
    EXPECT_EQ(texto("Label7"), QStringLiteral("6000"));
    // 8500/8 = 1062 and 6000/8 = 750, giving 796499.
    EXPECT_EQ(texto("Label4"), QString::number(1062 * 750 - 1));

    // Beyond what Qt's BMP reader takes at all; the pixel rows the file lacks read as 0.
    std::vector<uint8_t> cabecera =
        prueba::construyeBMP({.ancho = 8, .alto = 8}, [](int32_t, int32_t) { return 0; });
    // The 8 × 8 header's width and height fields held 8, whose two upper bytes are zero, so
    // writing the two low bytes makes each field 20000.
    for (const int campo : {18, 22}) {
        cabecera[campo] = 20000 & 0xFF;
        cabecera[campo + 1] = 20000 >> 8;
    }
    // The file still holds only the 8 × 8 pixel data, yet it must open without a message.
    abre(escribe("enorme.bmp", cabecera));
    EXPECT_TRUE(muestraImagen("Image1"));
    EXPECT_EQ(texto("Label10"), QStringLiteral("20000"));
    // 20000/8 = 2500 in each direction, giving 6249999.
    EXPECT_EQ(texto("Label4"), QString::number(2500 * 2500 - 1));
    EXPECT_TRUE(dialogos.mensajes.empty());
}

// ---------------------------------------------------------------- Save

// The menu entry and the button do the same.
class Form1Guardar : public Form1Prueba, public ::testing::WithParamInterface<const char*> {
protected:
    // The parameter picks the button or the menu entry, so every Save test runs once through each.
    void guarda() {
        if (std::string_view(GetParam()) == "Command6")
            pulsa("Command6");
        else
            elige("menuArchGuardar");
    }
};

// Without an encode, Save only shows a message; the save dialog is never opened.
TEST_P(Form1Guardar, SinImagenCodificadaSeNiega) {
    abre(bmp("base.bmp", 100, 50));
    guarda();
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(dialogos.mensajes[0].texto, kGuardarSinSalida);
    EXPECT_EQ(dialogos.mensajes[0].titulo, QStringLiteral("Guardar imagen"));
    EXPECT_EQ(dialogos.mensajes[0].icono, Dialogos::Icono::Exclamacion);
    EXPECT_EQ(dialogos.mensajes[0].padre, ventana.get());
    EXPECT_TRUE(dialogos.guardados.empty());
}

// The dialog proposes the output's own path; the copy must be byte-identical, and the output, its
// pane and its path must stay as they were.
TEST_P(Form1Guardar, EscribeLosBytesDeLaSalidaSinCambiarNada) {
    abre(bmp("base.bmp", 100, 50));
    const QString salida = simulaCodificacion();
    const QString destino = QString::fromStdString(ruta("copia.bmp"));
    dialogos.respuestasGuardar.push_back(destino);
    guarda();

    ASSERT_EQ(dialogos.guardados.size(), 1u);
    EXPECT_EQ(dialogos.guardados[0].titulo, QStringLiteral("Guardar el fichero"));
    EXPECT_EQ(dialogos.guardados[0].nombreInicial, salida);
    EXPECT_EQ(dialogos.guardados[0].filtro, kFiltroGuardar);
    EXPECT_EQ(dialogos.guardados[0].padre, ventana.get());
    EXPECT_EQ(bytesDe(destino), bytesDe(salida));
    EXPECT_TRUE(existe(salida));
    EXPECT_EQ(ventana->rutaSalida(), salida);
    EXPECT_EQ(ventana->tagImage2(), salida);
    EXPECT_TRUE(muestraImagen("Image2"));
    EXPECT_TRUE(dialogos.mensajes.empty());
}

// An upper-case ".PNG" name still gets PNG bytes, so the extension is matched regardless of case.
TEST_P(Form1Guardar, UnNombrePngGuardaLosMismosPixelsEnUnPngDeUnBit) {
    abre(bmp("base.bmp", 100, 50));
    const QString salida = simulaCodificacion();
    const QString destino = QString::fromStdString(ruta("copia.PNG"));
    dialogos.respuestasGuardar.push_back(destino);
    guarda();

    EXPECT_TRUE(dialogos.mensajes.empty());
    // The format is forced when reading, so the check proves the bytes are PNG and not just the
    // file name.
    const QImage png(destino, "png");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.format(), QImage::Format_Mono);
    // Both pictures are converted to RGB32 so their pixels are compared, not their storage
    // formats.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), QImage(salida).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(ventana->rutaSalida(), salida);
}

// The two values are the two object names that guarda tells apart.
INSTANTIATE_TEST_SUITE_P(Form1, Form1Guardar, ::testing::Values("menuArchGuardar", "Command6"));

using Form1Grabar = Form1Prueba;

// An existing file, the base image's own included, is replaced only after the
// dialog's question; "No" leaves it as it was.
TEST_F(Form1Grabar, ReemplazaSoloTrasLaPreguntaYNoAnadeExtension) {
    // Both an unrelated file and the opened base image are tried, and each must be left untouched
    // when the user answers "No".
    const QString base = bmp("base.bmp", 100, 50);
    abre(base);
    const QString salida = simulaCodificacion();
    const std::vector<uint8_t> bytesBase = bytesDe(base);
    // No extension on purpose: the final save must write to exactly this name.
    const QString existente = escribe("ocupado", {1, 2, 3});
    for (const QString& destino : {existente, base}) {
        SCOPED_TRACE(destino.toStdString());
        const std::vector<uint8_t> antes = bytesDe(destino);
        dialogos.respuestasGuardar.push_back(destino);
        // Each attempt queues its own "No", so every attempt must reach the replace question to
        // use it up.
        dialogos.respuestasReemplazar.push_back(false);
        elige("menuArchGuardar");
        ASSERT_FALSE(dialogos.preguntasReemplazar.empty());
        // The question must name the file that would be replaced.
        EXPECT_EQ(dialogos.preguntasReemplazar.back(), destino);
        EXPECT_EQ(bytesDe(destino), antes);
    }
    // The base image must also be intact after both refusals.
    EXPECT_EQ(bytesDe(base), bytesBase);

    dialogos.respuestasGuardar.push_back(existente);
    dialogos.respuestasReemplazar.push_back(true);
    elige("menuArchGuardar");
    EXPECT_EQ(bytesDe(existente), bytesDe(salida));
    // The file gets no ".bmp" added: the name chosen in the dialog is used as it stands.
    EXPECT_FALSE(existe(existente + QStringLiteral(".bmp")));
    EXPECT_TRUE(dialogos.mensajes.empty());
}

// The output is saved onto itself after a "Yes"; its bytes must stay the same, with nothing
// emptied or cut short.
TEST_F(Form1Grabar, SobreLaPropiaSalidaLaDejaIntacta) {
    abre(bmp("base.bmp", 100, 50));
    const QString salida = simulaCodificacion();
    const std::vector<uint8_t> antes = bytesDe(salida);
    dialogos.respuestasGuardar.push_back(salida);  // the name the dialog proposes, accepted
    dialogos.respuestasReemplazar.push_back(true);
    elige("menuArchGuardar");
    EXPECT_EQ(bytesDe(salida), antes);
}

TEST_F(Form1Grabar, CanceladoONombreVacioNoEscribeNada) {
    abre(bmp("base.bmp", 100, 50));
    simulaCodificacion();
    // Counts the folder's entries, so any file the save creates under any name shows up.
    const auto archivos = [&] {
        return std::distance(std::filesystem::directory_iterator(carpeta.ruta()),
                             std::filesystem::directory_iterator());
    };
    const auto antes = archivos();
    elige("menuArchGuardar");                         // cancelled
    dialogos.respuestasGuardar.push_back(QString());  // accepted with no name
    elige("menuArchGuardar");
    // Both attempts reached the dialog; neither the cancel nor the empty name wrote a file.
    EXPECT_EQ(dialogos.guardados.size(), 2u);
    EXPECT_EQ(archivos(), antes);
    EXPECT_TRUE(dialogos.mensajes.empty());
}

// ---------------------------------------------------------------- Exit, Clear, Move

using Form1Comandos = Form1Prueba;

TEST_F(Form1Comandos, SalirBorraLaSalidaYPideTerminar) {
    // Counts the emissions of finDelPrograma; exactly one is expected.
    int fin = 0;
    QObject::connect(ventana.get(), &Form1::finDelPrograma, [&fin] { ++fin; });
    const QString base = bmp("base.bmp", 100, 50);
    abre(base);
    const QString salida = simulaCodificacion();
    // The output written by the encode goes; the opened base image stays.
    elige("menuArchSal");
    EXPECT_EQ(fin, 1);
    EXPECT_FALSE(existe(salida));
    EXPECT_TRUE(existe(base));
}

TEST_F(Form1Comandos, SalirSinSalidaSoloTermina) {
    int fin = 0;
    QObject::connect(ventana.get(), &Form1::finDelPrograma, [&fin] { ++fin; });
    const QString base = bmp("base.bmp", 100, 50);
    abre(base);
    // With no encode there is nothing to delete, and no message appears.
    elige("menuArchSal");
    EXPECT_EQ(fin, 1);
    EXPECT_TRUE(existe(base));
    EXPECT_TRUE(dialogos.mensajes.empty());
}

// Closing from the title bar cleans up like "Salir": the output goes, the opened
// picture and a moved output (now the base image's file) stay.
TEST_F(Form1Comandos, CerrarLaVentanaBorraLaSalidaComoSalir) {
    const QString base = bmp("base.bmp", 100, 50);
    abre(base);
    const QString salida = simulaCodificacion();
    ventana->show();
    // close() returning true means the close was allowed and its cleanup ran.
    EXPECT_TRUE(ventana->close());
    EXPECT_FALSE(existe(salida));
    EXPECT_TRUE(existe(base));
    EXPECT_EQ(ventana->rutaSalida(), QString());

    // Assigning a new window destroys the old one; the fixture's fake dialogs are shared, so their
    // records carry over.
    ventana = std::make_unique<Form1>(dialogos);
    abre(base);
    const QString trasladada = simulaCodificacion();
    // After the move the output is the base image's file, so closing must keep it.
    pulsa("Command7");
    ventana->show();
    EXPECT_TRUE(ventana->close());
    EXPECT_TRUE(existe(trasladada));
    EXPECT_TRUE(existe(base));
}

TEST_F(Form1Comandos, LimpiarImagenesVaciaLosPanelesYBorraLaSalida) {
    const QString base = bmp("base.bmp", 100, 50);
    abre(base);
    const QString salida = simulaCodificacion();
    // The labels are not reset, so the sizes of the cleared image are still shown.
    pulsa("Command4");
    EXPECT_FALSE(muestraImagen("Image1"));
    EXPECT_FALSE(muestraImagen("Image2"));
    EXPECT_EQ(ventana->tagImage2(), QString());
    EXPECT_EQ(ventana->rutaEntrada(), QString());
    EXPECT_EQ(ventana->rutaCompleta(), QString());
    EXPECT_EQ(ventana->rutaSalida(), QString());
    EXPECT_FALSE(existe(salida));
    EXPECT_TRUE(existe(base));
    // The labels and the decoded text stay.
    EXPECT_EQ(texto("Label10"), QStringLiteral("100"));
    EXPECT_EQ(texto("Label7"), QStringLiteral("50"));
    EXPECT_EQ(texto("Label4"), QStringLiteral("71"));
    EXPECT_EQ(textoCaja("Text3"), QStringLiteral("mensaje anterior"));
    EXPECT_TRUE(dialogos.mensajes.empty());
}

TEST_F(Form1Comandos, LimpiarImagenCodificadaBorraLaSalidaYElTextoOculto) {
    const QString base = bmp("base.bmp", 100, 50);
    abre(base);
    const QString salida = simulaCodificacion();
    // Clears only the encoded side; the base image and its path stay.
    pulsa("Command5");
    EXPECT_FALSE(muestraImagen("Image2"));
    EXPECT_EQ(ventana->tagImage2(), QString());
    EXPECT_EQ(ventana->rutaSalida(), QString());
    EXPECT_EQ(textoCaja("Text3"), QString());
    EXPECT_FALSE(existe(salida));
    EXPECT_TRUE(muestraImagen("Image1"));
    EXPECT_EQ(ventana->rutaEntrada(), base);

    // With the output gone, Save refuses just as when no encode was done.
    elige("menuArchGuardar");
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(dialogos.mensajes[0].texto, kGuardarSinSalida);
}

TEST_F(Form1Comandos, UnaSalidaYaBorradaFueraSeOlvidaEnSilencio) {
    // Each command gets its own encode, and its output file is removed from outside the window
    // before the command runs.
    for (const char* orden : {"Command5", "Command4", "menuAbrirArch", "menuArchSal"}) {
        SCOPED_TRACE(orden);
        // Rewrites and reopens base.bmp each time, so every pass starts from the same image.
        abre(bmp("base.bmp", 100, 50));
        const QString salida = simulaCodificacion();
        std::filesystem::remove(salida.toStdString());
        // The object names tell menu actions from buttons; the open dialog gets no answer here, so
        // it comes back cancelled.
        if (std::string_view(orden).starts_with("menu"))
            elige(orden);
        else
            pulsa(orden);
        // Each command drops the stale path without raising any message.
        EXPECT_EQ(ventana->rutaSalida(), QString());
        EXPECT_TRUE(dialogos.mensajes.empty());
    }
}

TEST_F(Form1Comandos, TrasladarSinImagenCodificadaSeNiega) {
    const QString base = bmp("base.bmp", 100, 50);
    abre(base);
    // Nothing was encoded, so the move is refused and the base image and its path stay.
    pulsa("Command7");
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(dialogos.mensajes[0].texto, kNadaQueTrasladar);
    EXPECT_EQ(dialogos.mensajes[0].titulo, QStringLiteral("Trasladar imagen"));
    EXPECT_EQ(dialogos.mensajes[0].icono, Dialogos::Icono::Exclamacion);
    EXPECT_EQ(dialogos.mensajes[0].padre, ventana.get());
    EXPECT_TRUE(muestraImagen("Image1"));
    EXPECT_EQ(ventana->rutaEntrada(), base);
}

TEST_F(Form1Comandos, TrasladarHaceDeLaSalidaLaImagenBase) {
    const QString base = bmp("base.bmp", 100, 50);
    abre(base);
    // The base is all black, so the later white center proves that the encoded picture took its
    // place.
    ASSERT_EQ(QColor(centroDe("Image1")), QColor(Qt::black));
    const QString salida = simulaCodificacion();
    pulsa("Command7");

    EXPECT_TRUE(dialogos.mensajes.empty());
    EXPECT_EQ(QColor(centroDe("Image1")), QColor(Qt::white)) << "the encoded picture";
    EXPECT_FALSE(muestraImagen("Image2"));
    EXPECT_EQ(ventana->rutaEntrada(), salida);
    // The full path keeps the file first opened, while the input path now names the moved output.
    EXPECT_EQ(ventana->rutaCompleta(), base);
    EXPECT_EQ(ventana->rutaSalida(), QString());
    EXPECT_EQ(ventana->tagImage2(), QString());
    // The labels are not changed by the move: they still describe the 100 × 50 image.
    EXPECT_EQ(texto("Label4"), QStringLiteral("71"));
    EXPECT_EQ(textoCaja("Text3"), QStringLiteral("mensaje anterior"));

    // A second move finds no output left and is refused.
    pulsa("Command7");
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(dialogos.mensajes[0].texto, kNadaQueTrasladar);

    // The moved file is the base image's now: nothing deletes it.
    pulsa("Command5");
    pulsa("Command4");
    elige("menuArchSal");
    EXPECT_TRUE(existe(salida));
    EXPECT_TRUE(existe(base));
}

// Opening another image afterwards does not bring back an output to move.
TEST_F(Form1Comandos, TrasladarTrasLimpiarSeNiegaAunqueHayaNuevaBase) {
    abre(bmp("base.bmp", 100, 50));
    simulaCodificacion();
    pulsa("Command4");
    pulsa("Command7");
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(dialogos.mensajes[0].texto, kNadaQueTrasladar);

    const QString nueva = bmp("nueva.bmp", 16, 16);
    abre(nueva);
    pulsa("Command7");
    ASSERT_EQ(dialogos.mensajes.size(), 2u);
    EXPECT_EQ(dialogos.mensajes[1].texto, kNadaQueTrasladar);
    EXPECT_TRUE(muestraImagen("Image1"));
    EXPECT_EQ(ventana->rutaEntrada(), nueva);
}

TEST_F(Form1Comandos, TrasladarUnaSalidaQueYaNoSePuedeCargarAvisaYNoCambiaNada) {
    const QString base = bmp("base.bmp", 100, 50);
    abre(base);
    // First the output is removed, then it is replaced by three bytes that cannot be read as an
    // image; in both passes the move must warn and change nothing.
    for (const bool borrada : {true, false}) {
        SCOPED_TRACE(borrada ? "removed" : "overwritten");
        // Clearing the recorded messages lets each pass expect exactly one.
        dialogos.mensajes.clear();
        const QString salida = simulaCodificacion();
        if (borrada)
            std::filesystem::remove(salida.toStdString());
        else
            escribe(std::filesystem::path(salida.toStdString()).filename().string(), {'B', 'M', 0});
        pulsa("Command7");
        ASSERT_EQ(dialogos.mensajes.size(), 1u);
        EXPECT_EQ(dialogos.mensajes[0].texto, kSalidaIlegible);
        EXPECT_EQ(dialogos.mensajes[0].titulo, QStringLiteral("Trasladar imagen"));
        EXPECT_EQ(dialogos.mensajes[0].icono, Dialogos::Icono::Exclamacion);
        // The base pane is still black and the encoded pane still shown, so nothing was swapped.
        EXPECT_EQ(QColor(centroDe("Image1")), QColor(Qt::black));
        EXPECT_TRUE(muestraImagen("Image2"));
        EXPECT_EQ(ventana->rutaEntrada(), base);
        EXPECT_EQ(ventana->rutaSalida(), salida);
        EXPECT_EQ(ventana->tagImage2(), salida);
    }
}

// ---------------------------------------------------------------- Dropped files

class Form1Arrastrar : public Form1Prueba {
protected:
    // Both events point at this object, so it must outlive them; keeping it as a fixture member
    // does that.
    QMimeData datos;

    // Sends a drag-enter and returns whether the widget accepted it.
    bool entra(QWidget* destino) {
        QDragEnterEvent entrada(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &datos, Qt::LeftButton,
                                Qt::NoModifier);
        // Qt events start out accepted, so the flag is cleared first; otherwise isAccepted would
        // be true even if the widget ignored the drag.
        entrada.ignore();
        QApplication::sendEvent(destino, &entrada);
        return entrada.isAccepted();
    }
    void suelta(QWidget* destino) {
        QDropEvent soltar(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &datos, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(destino, &soltar);
        // Runs any events the drop queued, so the checks see their effect.
        QApplication::processEvents();
    }
};

// Dropping opens the file like Open but without its dialog, and first clears the previous output
// and decoded text.
TEST_F(Form1Arrastrar, SoltarUnBmpLoAbreComoAbrir) {
    abre(bmp("anterior.bmp", 16, 16));
    const QString salida = simulaCodificacion();
    const QString nueva = bmp("nueva.bmp", 100, 50);
    datos.setUrls({QUrl::fromLocalFile(nueva)});
    ASSERT_TRUE(entra(ventana.get()));
    suelta(ventana.get());

    // The only recorded opening is the one abre made earlier.
    EXPECT_TRUE(dialogos.aperturas.size() == 1u) << "no dialog for a dropped file";
    EXPECT_EQ(texto("Label10"), QStringLiteral("100"));
    EXPECT_EQ(texto("Label7"), QStringLiteral("50"));
    EXPECT_EQ(texto("Label4"), QStringLiteral("71"));
    EXPECT_TRUE(muestraImagen("Image1"));
    EXPECT_EQ(ventana->rutaCompleta(), nueva);
    EXPECT_EQ(ventana->rutaEntrada(), nueva);
    EXPECT_FALSE(existe(salida));
    EXPECT_FALSE(muestraImagen("Image2"));
    EXPECT_EQ(textoCaja("Text3"), QString());
}

// Drops land on the text box's viewport, which is the widget that receives them.
TEST_F(Form1Arrastrar, SoltarSobreElMensajeAbreLaImagenYNoEscribeLaRuta) {
    const QString nueva = bmp("NUEVA.BMP", 100, 50);
    datos.setUrls({QUrl::fromLocalFile(nueva)});
    // The text form of the same data carries the path, which must not end up typed into the box.
    datos.setText(nueva);
    QWidget* caja = control<CajaTexto>("Text1")->viewport();
    ASSERT_TRUE(entra(caja));
    suelta(caja);
    EXPECT_EQ(ventana->rutaEntrada(), nueva);
    EXPECT_EQ(textoCaja("Text1"), QString());
}

// The drag-enter already refuses a non-image file and a remote URL; a local file with a .bmp name
// is accepted and then checked as Open would check it.
TEST_F(Form1Arrastrar, SoloSeAceptanImagenesLocales) {
    // Pictures of other formats are accepted too (and imported): a text file is not.
    const QString notas = escribe("notas.txt", {'h', 'o', 'l', 'a'});
    datos.setUrls({QUrl::fromLocalFile(notas)});
    EXPECT_FALSE(entra(ventana.get()));
    datos.setUrls({QUrl(QStringLiteral("https://example.org/imagen.bmp"))});
    EXPECT_FALSE(entra(ventana.get()));

    // A bad file with the right name is treated as Open treats it.
    const QString falsa = escribe("falsa.bmp", {'B', 'M'});
    datos.setUrls({QUrl::fromLocalFile(falsa)});
    // The drag is accepted on the name alone; the content is checked only after the drop.
    ASSERT_TRUE(entra(ventana.get()));
    suelta(ventana.get());
    // Nothing was open before, so the paths and labels stay empty or 0 after the refusal.
    EXPECT_EQ(ventana->rutaEntrada(), QString());
    EXPECT_EQ(texto("Label10"), QStringLiteral("0"));
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(dialogos.mensajes[0].texto, kNoEsBMP);
    EXPECT_EQ(dialogos.mensajes[0].titulo, kTituloError);
}

}  // namespace
}  // namespace teselas
