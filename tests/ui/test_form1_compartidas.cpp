// Archivo → Leer mensaje de una imagen..., and the question before a picture that
// holds a message is imported: pictures shared the way people do, made with Qt.
#include "tests/ui/test_form1.h"

#include <QImage>
#include <QPainter>

namespace teselas {
namespace {

const QString kMensaje = QStringLiteral("nos vemos a las ocho");
const QString kTituloError = QStringLiteral("Error al decodificar");
const QString kPregunta = QStringLiteral("Esta imagen parece contener un mensaje oculto. ¿Leerlo?");

class Form1Compartidas : public Form1Prueba {
protected:
    // The window's own encode of a 200 x 120 picture (or `ancho` wide), re-saved as a
    // chat does.
    QString compartida(const std::string& nombre, int calidad, QRect recorte = {}, int ancho = 200) {
        abre(bmp("base.bmp", ancho, 120));
        control<CajaTexto>("Text1")->setPlainText(kMensaje);
        pulsa("Command1");
        QImage imagen = QImage(ventana->rutaSalida()).convertToFormat(QImage::Format_Grayscale8);
        if (!recorte.isNull()) imagen = imagen.copy(recorte);
        const QString destino = QString::fromStdString(ruta(nombre));
        EXPECT_TRUE(imagen.save(destino, nullptr, calidad));
        return destino;
    }
    void lee(const QString& imagen) {
        dialogos.respuestasAbrir.push_back(imagen);
        elige("menuLeerImagen");
    }
};

TEST_F(Form1Compartidas, UnaCopiaReenviadaLlenaElMensajeOculto) {
    const QString jpeg = compartida("chat.jpg", 60);
    lee(jpeg);
    EXPECT_EQ(textoCaja("Text3"), kMensaje);
    EXPECT_TRUE(dialogos.mensajes.empty());
    // The picture is only read: no base, no output, nothing written beside it.
    EXPECT_TRUE(existe(jpeg));
    EXPECT_EQ(ventana->rutaEntrada(), QString::fromStdString(ruta("base.bmp")));
}

TEST_F(Form1Compartidas, UnRecorteSeReparaConLosDatosDeComprobacion) {
    // Three pixels off the left and the bottom: the first tiles are cut, and the check
    // and repair data put them back. Wide enough for a header copy to fit in a band:
    // a narrower one's copies run over the cut column.
    lee(compartida("recorte.png", -1, QRect(3, 0, 317, 117), 320));
    EXPECT_EQ(textoCaja("Text3"), kMensaje);
    EXPECT_TRUE(dialogos.mensajes.empty());
}

TEST_F(Form1Compartidas, SinDatosDeComprobacionUnRecorteAvisaDeLosMosaicosDudosos) {
    elige("menuArchProteger");
    lee(compartida("recorte.png", -1, QRect(3, 0, 197, 117)));
    EXPECT_EQ(textoCaja("Text3").size(), kMensaje.size());
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    const QString& aviso = dialogos.mensajes[0].texto;
    EXPECT_TRUE(aviso.contains(QStringLiteral("dudoso"))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("no lleva datos de comprobación"))) << aviso.toStdString();
    EXPECT_EQ(dialogos.mensajes[0].titulo, kTituloError);
    EXPECT_EQ(dialogos.mensajes[0].icono, Dialogos::Icono::Exclamacion);
}

TEST_F(Form1Compartidas, UnaFotoSinMensajeLoDiceComoDecodificar) {
    QImage foto(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < foto.height(); ++y)
        for (int x = 0; x < foto.width(); ++x) foto.setPixel(x, y, qRgb(x, y * 2, 90));
    const QString ruta = QString::fromStdString(this->ruta("foto.jpg"));
    ASSERT_TRUE(foto.save(ruta));
    control<CajaTexto>("Text3")->setPlainText(QStringLiteral("antes"));
    lee(ruta);
    EXPECT_EQ(textoCaja("Text3"), QString());
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(dialogos.mensajes[0].texto,
              QStringLiteral("La imagen que desea decodificar no tiene aparentemente ningún mensaje oculto"));
    EXPECT_EQ(dialogos.mensajes[0].titulo, kTituloError);
}

TEST_F(Form1Compartidas, ImportarPreguntaAntesDeTramarUnaImagenConMensaje) {
    const QString jpeg = compartida("chat.jpg", 80);
    // "Sí": read, not dithered.
    dialogos.respuestasAbrir.push_back(jpeg);
    dialogos.respuestasPregunta.push_back(true);
    elige("menuImportar");
    ASSERT_EQ(dialogos.preguntas.size(), 1u);
    EXPECT_EQ(dialogos.preguntas[0].texto, kPregunta);
    EXPECT_EQ(dialogos.preguntas[0].titulo, QStringLiteral("Importar imagen"));
    EXPECT_EQ(textoCaja("Text3"), kMensaje);
    EXPECT_TRUE(dialogos.conversiones.empty());
    // "No": imported as any other picture.
    dialogos.respuestasAbrir.push_back(jpeg);
    dialogos.respuestasPregunta.push_back(false);
    elige("menuImportar");
    EXPECT_EQ(dialogos.preguntas.size(), 2u);
    EXPECT_EQ(dialogos.conversiones.size(), 1u);
    // Imported without a question, as any other picture.
    auto sinPregunta = [&](const QImage& imagen, const std::string& nombre) {
        const QString archivo = QString::fromStdString(ruta(nombre));
        ASSERT_TRUE(imagen.save(archivo));
        const size_t conversiones = dialogos.conversiones.size();
        dialogos.respuestasAbrir.push_back(archivo);
        elige("menuImportar");
        EXPECT_EQ(dialogos.preguntas.size(), 2u) << nombre;
        EXPECT_EQ(dialogos.conversiones.size(), conversiones + 1) << nombre;
    };
    // A picture with no message.
    QImage liso(64, 64, QImage::Format_RGB32);
    liso.fill(qRgb(200, 120, 40));
    sinPregunta(liso, "liso.png");
    // A mosaic with no sure end is still asked about: its check data place it.
    QImage captura(200, 168, QImage::Format_Grayscale8);
    captura.fill(Qt::white);
    QPainter pintor(&captura);
    pintor.drawImage(0, 0, QImage(QString::fromStdString(ruta("chat.jpg"))));
    for (int y = 120; y < 168; y += 8)
        for (int x = 0; x < 200; x += 24) pintor.fillRect(x + 2, y + 2, 3, 3, Qt::black);
    pintor.end();
    const QString archivo = QString::fromStdString(ruta("captura.png"));
    ASSERT_TRUE(captura.save(archivo));
    control<CajaTexto>("Text3")->clear();
    dialogos.respuestasAbrir.push_back(archivo);
    dialogos.respuestasPregunta.push_back(true);
    elige("menuImportar");
    EXPECT_EQ(dialogos.preguntas.size(), 3u);
    EXPECT_EQ(textoCaja("Text3"), kMensaje);
}

}  // namespace
}  // namespace teselas
