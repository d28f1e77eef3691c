// Archivo → Importar imagen... and dropped pictures, through the fake dialogs: the
// BMP written beside the picture, the window afterwards, and the refusals.
#include "tests/ui/test_form1.h"

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <set>
#include <tuple>

#include "tests/support/imagemagick.h"
#include "tests/support/imagenes_prueba.h"

namespace teselas {
namespace {

namespace fs = std::filesystem;

// Title expected on every import refusal, whichever way the picture arrived: menu, drop or command
// line.
const QString kTituloImportar = QStringLiteral("Importar imagen");

// Adds to Form1Prueba a way to make a two-tone picture and a way to run Importar imagen with
// queued answers for the fake Open and conversion dialogs.
class Form1Importar : public Form1Prueba {
protected:
    // A 64 x 40 picture: black on the left half, white on the right, by ImageMagick.
    QString foto(const std::string& nombre = "foto.png") {
        const std::string ruta = this->ruta(nombre);
        // Two 32 x 40 canvases joined side by side by +append give 64 x 40. EXPECT rather than
        // ASSERT, so a failed run is reported and the test goes on.
        EXPECT_EQ(prueba::imagemagick({"-size", "32x40", "xc:black", "-size", "32x40", "xc:white", "+append", ruta})
                      .codigo,
                  0);
        return QString::fromStdString(ruta);
    }
    void importa(const QString& ruta, std::optional<OpcionesConversion> respuesta) {
        // Both answers are queued before the menu item is chosen, because the window asks the fake
        // dialogs while the item runs. std::nullopt as the conversion answer stands for Cancelar
        // there.
        dialogos.respuestasAbrir.push_back(ruta);
        dialogos.respuestasConversion.push_back(respuesta);
        elige("menuImportar");
    }
    // Pixel of the BMP written, as a person sees it: true white.
    static bool blanco(const QString& bmp, int x, int y) { return QImage(bmp).pixelColor(x, y).lightness() > 128; }
};

TEST_F(Form1Importar, TramadoYUmbralEscribenElBmpYLoAbren) {
    // Each case gives the conversion options and the expected lightness of a pixel in the black
    // half and one in the white half.
    const struct {
        const char* nombre;
        OpcionesConversion opciones;
        bool izquierdaBlanca, derechaBlanca;
    } casos[] = {
        {"tramado", {}, false, true},
        {"umbral 128", {ModoConversion::Umbral, 128}, false, true},
        {"umbral 0: todo blanco", {ModoConversion::Umbral, 0}, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The folder is emptied and made again so that every case finds foto.bmp free; otherwise
        // the second case would get foto-1.bmp.
        fs::remove_all(carpeta.ruta() + "/");
        fs::create_directory(carpeta.ruta());
        // A BMP is opened and encoded first, so that the import can be seen to remove that earlier
        // output and clear Text3.
        abre(bmp("anterior.bmp", 16, 16));
        const QString salidaAnterior = simulaCodificacion();
        const QString png = foto();
        // The picture's bytes are kept to show that importing never writes to the source.
        const auto original = prueba::leeArchivo(png.toStdString());
        importa(png, c.opciones);

        // The streamed text runs only when the check fails, so back() is never called on an empty
        // list.
        EXPECT_TRUE(dialogos.mensajes.empty()) << dialogos.mensajes.back().texto.toStdString();
        ASSERT_FALSE(dialogos.aperturas.empty());
        // The Open dialog's filter must offer picture formats, not only BMP.
        EXPECT_TRUE(dialogos.aperturas.back().filtro.contains(QStringLiteral("*.png")));
        EXPECT_TRUE(dialogos.aperturas.back().filtro.contains(QStringLiteral("*.jpg")));
        // The conversion dialog is told the picture's size: 64 x 40.
        EXPECT_EQ(dialogos.conversiones.back(), QSize(64, 40));
        // The BMP is written beside the picture, with the same stem and a .bmp extension.
        const QString bmpEscrito = QString::fromStdString(ruta("foto.bmp"));
        // Opened as Open opens: paths, labels, pane; the old output gone.
        EXPECT_EQ(ventana->rutaCompleta(), bmpEscrito);
        EXPECT_EQ(ventana->rutaEntrada(), bmpEscrito);
        EXPECT_EQ(texto("Label10"), QStringLiteral("64"));
        EXPECT_EQ(texto("Label7"), QStringLiteral("40"));
        // This agrees with 64/8 × 40/8 = 40 full 8-pixel tiles less one for the terminator, the
        // same count as 71 for 100 x 50 in the window's other checks.
        EXPECT_EQ(texto("Label4"), QStringLiteral("39"));
        EXPECT_TRUE(muestraImagen("Image1"));
        EXPECT_FALSE(muestraImagen("Image2"));
        EXPECT_FALSE(existe(salidaAnterior));
        EXPECT_EQ(textoCaja("Text3"), QString());
        // x = 3 lies in the black half and x = 60 in the white half, both at mid-height.
        EXPECT_EQ(blanco(bmpEscrito, 3, 20), c.izquierdaBlanca);
        EXPECT_EQ(blanco(bmpEscrito, 60, 20), c.derechaBlanca);
        EXPECT_EQ(prueba::leeArchivo(png.toStdString()), original);
        // Cleared so that the next case's first check sees only its own messages.
        dialogos.mensajes.clear();
    }
}

TEST_F(Form1Importar, UnNombreOcupadoNoSeSustituyeYLaImagenSeCodifica) {
    const QString png = foto();
    // Two bytes that are not a BMP; they only take the name, and they must survive the import
    // unchanged.
    escribe("foto.bmp", {'y', 'a'});
    importa(png, OpcionesConversion{});
    // With foto.bmp taken, the import writes to the next free name, foto-1.bmp.
    EXPECT_EQ(ventana->rutaCompleta(), QString::fromStdString(ruta("foto-1.bmp")));
    EXPECT_EQ(prueba::leeArchivo(ruta("foto.bmp")), (std::vector<uint8_t>{'y', 'a'}));
    // Encoding the imported image must then work, and its output takes the imported BMP's stem:
    // foto-1.tmp.
    control<CajaTexto>("Text1")->setPlainText(QStringLiteral("Qué tal"));
    pulsa("Command1");
    EXPECT_TRUE(dialogos.mensajes.empty());
    EXPECT_TRUE(existe(QString::fromStdString(ruta("foto-1.tmp"))));
}

TEST_F(Form1Importar, CancelarOErrorNoCambianNada) {
    abre(bmp("base.bmp", 100, 50));
    const QString png = foto();
    // A .png holding text and an empty .jpg: both names look like pictures, but neither can be
    // read.
    escribe("texto.png", {'h', 'o', 'l', 'a'});
    escribe("vacia.jpg", {});
    // Snapshot of the window state; the tuples are compared element by element at the end.
    const auto antes = [&] {
        return std::make_tuple(ventana->rutaCompleta(), ventana->rutaEntrada(), texto("Label10"), texto("Label7"),
                               texto("Label4"), muestraImagen("Image1"));
    };
    const auto estado = antes();
    const auto archivos = [&] {
        std::set<std::string> r;
        for (const auto& e : fs::directory_iterator(carpeta.ruta())) r.insert(e.path().filename().string());
        return r;
    };
    const auto enCarpeta = archivos();

    importa(png, std::nullopt);  // "Cancelar" in the import dialog
    // The picture was read, so the conversion dialog appeared exactly once before being cancelled.
    EXPECT_EQ(dialogos.conversiones.size(), 1u);
    // With no conversion answer left, a conversion dialog shown by mistake would find nothing
    // queued. The count stays at 1.
    dialogos.respuestasConversion.clear();
    elige("menuImportar");  // "Cancelar" in the Open dialog
    EXPECT_EQ(dialogos.conversiones.size(), 1u);
    EXPECT_TRUE(dialogos.mensajes.empty());

    const struct {
        QString archivo, mensaje;
    } errores[] = {
        {QString::fromStdString(ruta("texto.png")),
         QStringLiteral("El archivo no es una imagen en un formato que Teselas sepa leer (PNG, JPEG, GIF, BMP, TIFF, WebP, PBM, PGM o PPM).")},
        {QString::fromStdString(ruta("vacia.jpg")),
         QStringLiteral("El archivo no es una imagen en un formato que Teselas sepa leer (PNG, JPEG, GIF, BMP, TIFF, WebP, PBM, PGM o PPM).")},
        {QString::fromStdString(ruta("falta.png")),
         QStringLiteral("No se puede abrir la imagen: el archivo no existe o no se tiene permiso para leerlo.")},
    };
    for (const auto& e : errores) {
        // A conversion answer is queued each time but must go unused; it is cleared afterwards so
        // it cannot feed a later step.
        importa(e.archivo, OpcionesConversion{});
        ASSERT_EQ(dialogos.mensajes.size(), 1u) << e.archivo.toStdString();
        EXPECT_EQ(dialogos.mensajes[0].titulo, kTituloImportar);
        EXPECT_EQ(dialogos.mensajes[0].texto, e.mensaje);
        dialogos.mensajes.clear();
        dialogos.respuestasConversion.clear();
    }
    EXPECT_EQ(dialogos.conversiones.size(), 1u) << "no dialog for a file that cannot be read";
    EXPECT_EQ(antes(), estado);
    EXPECT_EQ(archivos(), enCarpeta);
}

TEST_F(Form1Importar, SoltarUnaFotoLaImportaYSoltarUnBmpDeColorTambien) {
    const struct {
        std::string nombre;
        std::vector<std::string> receta;
    } casos[] = {
        {"soltada.png", {"rose:"}},
        {"color.bmp", {"rose:", "-type", "TrueColor", "BMP3:"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::vector<std::string> args = c.receta;
        // A recipe that ends in a format prefix gets the path joined to it: "BMP3:" becomes
        // "BMP3:<path>". A lone "rose:" gets the path pushed as its output instead.
        if (args.back().back() == ':' && args.size() > 1) args.back() += ruta(c.nombre);
        else args.push_back(ruta(c.nombre));
        ASSERT_EQ(prueba::imagemagick(args).codigo, 0);
        const QString imagen = QString::fromStdString(ruta(c.nombre));
        // Dropped pictures also go through the conversion dialog, so its answer is queued first.
        dialogos.respuestasConversion.push_back(OpcionesConversion{ModoConversion::Umbral, 100});
        QMimeData datos;
        datos.setUrls({QUrl::fromLocalFile(imagen)});
        QDragEnterEvent entrada(QPoint(5, 5), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        // Qt events start out accepted, so ignore() is needed for isAccepted() to show that the
        // window itself accepted the drag.
        entrada.ignore();
        QApplication::sendEvent(ventana.get(), &entrada);
        EXPECT_TRUE(entrada.isAccepted());
        QDropEvent soltar(QPointF(5, 5), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ventana.get(), &soltar);
        // Runs any work the drop left queued before the results are checked.
        QApplication::processEvents();

        EXPECT_TRUE(dialogos.aperturas.empty()) << "no Open dialog for a dropped file";
        EXPECT_EQ(dialogos.conversiones.back(), QSize(70, 46));
        EXPECT_TRUE(dialogos.mensajes.empty());
        // color.bmp is a colour BMP, so it is imported rather than opened; its own name is taken,
        // so the result is color-1.bmp.
        const std::string esperado = c.nombre == "color.bmp" ? "color-1.bmp" : "soltada.bmp";
        EXPECT_EQ(ventana->rutaCompleta(), QString::fromStdString(ruta(esperado)));
        EXPECT_EQ(texto("Label10"), QStringLiteral("70"));
        EXPECT_EQ(texto("Label7"), QStringLiteral("46"));
    }
}

// A 48-megapixel phone photo (8000 x 6000) is within the 67,108,864 pixels the
// window promises: it imports like any other.
TEST_F(Form1Importar, FotoDe48MegapixelsSeImporta) {
    const std::string foto = ruta("movil.jpg");
    // A JPEG of 8000 × 6000 = 48,000,000 pixels, under the 67,108,864 limit.
    ASSERT_TRUE(prueba::escribeFoto(foto, "jpeg", 8000, 6000));
    importa(QString::fromStdString(foto), OpcionesConversion{ModoConversion::Umbral, 128});
    // The message is read only on failure, when the list is not empty.
    EXPECT_TRUE(dialogos.mensajes.empty()) << dialogos.mensajes[0].texto.toStdString();
    ASSERT_EQ(dialogos.conversiones.size(), 1u);
    EXPECT_EQ(dialogos.conversiones.back(), QSize(8000, 6000));
    EXPECT_EQ(ventana->rutaCompleta(), QString::fromStdString(ruta("movil.bmp")));
    EXPECT_EQ(texto("Label10"), QStringLiteral("8000"));
    EXPECT_EQ(texto("Label7"), QStringLiteral("6000"));
    EXPECT_TRUE(muestraImagen("Image1"));
}

// A cut JPEG and a picture whose header claims more than 67,108,864 pixels are
// refused in the "Importar imagen" box with the command line's cause, by the menu,
// a drop or the command line alike: no conversion dialog, no file, nothing opened.
TEST_F(Form1Importar, CortadaODemasiadoGrandeSeRechazanEnImportarImagen) {
    // A real image is opened first so the state snapshot has values that a refusal could disturb.
    abre(bmp("base.bmp", 100, 50));
    const std::string cortada = ruta("cortada.jpg"), enorme = ruta("enorme.png");
    ASSERT_TRUE(prueba::escribeFoto(cortada, "jpeg", 400, 300));
    // The JPEG is cut to half its size, so its data ends early.
    prueba::recorta(cortada, static_cast<int64_t>(fs::file_size(cortada)) / 2);
    // The header claims 100000 × 100000 = 10,000,000,000 pixels, far over 8192 × 8192.
    ASSERT_TRUE(prueba::escribeCabeceraEnorme(enorme, "png", 100000, 100000));
    const auto estado = [&] {
        return std::make_tuple(ventana->rutaCompleta(), ventana->rutaEntrada(), texto("Label10"), texto("Label7"),
                               muestraImagen("Image1"));
    };
    const auto antes = estado();
    const auto enCarpeta = [&] {
        std::set<std::string> r;
        for (const auto& e : fs::directory_iterator(carpeta.ruta())) r.insert(e.path().filename().string());
        return r;
    };
    const auto archivos = enCarpeta();
    const struct {
        std::string archivo;
        QString mensaje;
    } casos[] = {
        {cortada, QStringLiteral("La imagen está incompleta: el archivo termina antes que los datos de la imagen.")},
        {enorme, QStringLiteral("La imagen es demasiado grande para convertirla: tiene más de 67 108 864 pixels (8192 × 8192).")},
    };
    for (const auto& c : casos) {
        // Each cause is tried through all three routes; every one must give exactly one message
        // with the same text.
        for (const char* via : {"menú", "soltar", "línea de órdenes"}) {
            SCOPED_TRACE(c.archivo + " " + via);
            const QString imagen = QString::fromStdString(c.archivo);
            // Queued but must stay unused: the refusal comes before the conversion dialog.
            dialogos.respuestasConversion.push_back(OpcionesConversion{});
            if (std::string(via) == "menú") {
                dialogos.respuestasAbrir.push_back(imagen);
                elige("menuImportar");
            } else if (std::string(via) == "soltar") {
                QMimeData datos;
                datos.setUrls({QUrl::fromLocalFile(imagen)});
                QDragEnterEvent entrada(QPoint(5, 5), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
                // Unlike the drop test above, acceptance of the drag is not checked here; only the
                // outcome of the drop is.
                QApplication::sendEvent(ventana.get(), &entrada);
                QDropEvent soltar(QPointF(5, 5), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(ventana.get(), &soltar);
                QApplication::processEvents();
            } else {
                // abreArchivo is the path a picture named when the program starts takes.
                ventana->abreArchivo(imagen);
            }
            ASSERT_EQ(dialogos.mensajes.size(), 1u);
            EXPECT_EQ(dialogos.mensajes[0].titulo, kTituloImportar);
            EXPECT_EQ(dialogos.mensajes[0].texto, c.mensaje);
            EXPECT_TRUE(dialogos.conversiones.empty()) << "no conversion dialog";
            dialogos.mensajes.clear();
            dialogos.respuestasConversion.clear();
            EXPECT_EQ(estado(), antes);
            EXPECT_EQ(enCarpeta(), archivos);
        }
    }
}

// `teselas foto.png` takes the dropped picture's path: imported, then opened.
TEST_F(Form1Importar, NombradaAlEmpezarSeImportaComoSoltada) {
    // A red 64 x 40 colour image saved as BMP: a colour BMP is imported like any other picture.
    QImage color(64, 40, QImage::Format_RGB32);
    color.fill(Qt::red);
    const QString rutaColor = QString::fromStdString(ruta("color.bmp"));
    ASSERT_TRUE(color.save(rutaColor, "BMP"));
    const struct {
        QString imagen;
        std::string esperado;
    } casos[] = {{foto("foto.png"), "foto.bmp"}, {rutaColor, "color-1.bmp"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        dialogos.respuestasConversion.push_back(OpcionesConversion{ModoConversion::Umbral, 100});
        ventana->abreArchivo(c.imagen);
        // A named picture never shows the Open dialog.
        EXPECT_TRUE(dialogos.aperturas.empty());
        EXPECT_EQ(dialogos.conversiones.back(), QSize(64, 40));
        EXPECT_TRUE(dialogos.mensajes.empty()) << dialogos.mensajes[0].texto.toStdString();
        EXPECT_EQ(ventana->rutaCompleta(), QString::fromStdString(ruta(c.esperado)));
        EXPECT_EQ(texto("Label10"), QStringLiteral("64"));
        EXPECT_EQ(texto("Label7"), QStringLiteral("40"));
    }
    // One conversion dialog for each case, no more.
    EXPECT_EQ(dialogos.conversiones.size(), 2u);
}

}  // namespace
}  // namespace teselas
