// The commands that move files and pictures in and out of the two image panes.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "bitmap/filasBMP.h"
#include "bitmap/formatoSalida.h"
#include "bitmap/imagen.h"
#include "bitmap/limites.h"
#include "bitmap/miniatura.h"
#include "bitmap/salida.h"
#include "importa/png.h"
#include "textos/fallos.h"
#include "ui/CajaTexto.h"
#include "ui/Dialogos.h"
#include "ui/Form1.h"
#include "ui/bordeTexto.h"
#include "ui/causaSistema.h"
#include "ui/textos.h"

namespace teselas {
namespace {

using namespace textosVentana;

// Every n-th pixel of a picture, by rows and columns. Qt's own fast scaling works in
// 16.16 fixed point and garbles pictures wider or taller than 32767 pixels.
QImage muestrea(const QImage& imagen, QSize tamano) {
    QImage muestra(tamano, QImage::Format_RGB32);
    const qint64 ancho = imagen.width(), alto = imagen.height();
    for (int y = 0; y < tamano.height(); ++y) {
        const auto origenY = static_cast<int>((2 * y + 1) * alto / (2 * tamano.height()));
        auto* destino = reinterpret_cast<QRgb*>(muestra.scanLine(y));
        for (int x = 0; x < tamano.width(); ++x)
            destino[x] = imagen.pixel(static_cast<int>((2 * x + 1) * ancho / (2 * tamano.width())), origenY);
    }
    return muestra;
}

// Any other picture goes through Qt's readers. Qt charges four bytes a pixel against
// its allocation limit, which would refuse a 1-bit picture of 6000 x 6000 that takes
// one bit a pixel; the engine's memory cap bounds those instead.
std::optional<QImage> leeConQt(const QString& ruta, QSize muestra) {
    QImageReader lector(ruta);
    const QSize tamano = lector.size();
    const bool unBit = lector.imageFormat() == QImage::Format_Mono || lector.imageFormat() == QImage::Format_MonoLSB;
    const int limiteQt = QImageReader::allocationLimit();
    if (unBit && tamano.isValid() && cabeEnMemoria(tamano.width(), tamano.height()))
        QImageReader::setAllocationLimit(0);
    const QImage imagen = lector.read();
    QImageReader::setAllocationLimit(limiteQt);
    if (imagen.isNull()) return std::nullopt;
    if (imagen.width() <= muestra.width() && imagen.height() <= muestra.height()) return imagen;
    return muestrea(imagen, muestra.boundedTo(imagen.size()));
}

// What a pane loaded: whether it shows the picture, and the picture's header record,
// read once from the same open file the picture was drawn from.
struct Cargada {
    bool mostrada = false;
    ErrorBitmap archivo = ErrorBitmap::Ninguno;  // opening the file
    CausaLectura causa = CausaLectura::Ninguna;  // why it could not be opened or read
    CabeceraBMP cabecera;
};

// Loads a file into a pane, stretched to the pane's size; not shown, and the pane
// untouched, when the file cannot be loaded. The pane keeps only what it shows. A
// 1-bit BMP is sampled straight from its rows, at four times the pane's size so that
// the smooth pass still shows fine detail as grey, however large the picture is.
Cargada cargaEnPanel(QLabel* panel, const QString& ruta) {
    const qreal escala = panel->devicePixelRatioF();
    const QSize destino = panel->contentsRect().size() * escala;
    const QSize muestra = destino * 4;
    Cargada r;
    ImagenAbierta abierta = ImagenAbierta::abre(enDisco(ruta));
    r.archivo = abierta.archivo.estado();
    r.causa = abierta.archivo.causa();
    r.cabecera = abierta.cabecera;
    std::optional<Miniatura> miniatura;
    if (const auto lector = LectorFilasBMP::abre(std::move(abierta)))
        miniatura = miniaturaBMP(*lector, muestra.width(), muestra.height());
    QImage imagen;  // may look at miniatura's pixels: declared after it, gone before it
    if (miniatura) {
        // Its rows already are opaque QRgb pixels: read in place, since a fresh copy of
        // a few MiB is page faults that cost more than the sampling itself.
        imagen = QImage(reinterpret_cast<const uchar*>(miniatura->pixeles.data()), miniatura->ancho, miniatura->alto,
                        static_cast<qsizetype>(miniatura->ancho) * 4, QImage::Format_RGB32);
    } else if (std::optional<QImage> leida = leeConQt(ruta, muestra)) {
        imagen = std::move(*leida);
    } else {
        return r;
    }
    QPixmap dibujo = QPixmap::fromImage(imagen.scaled(destino, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    dibujo.setDevicePixelRatio(escala);
    panel->setPixmap(dibujo);
    r.mostrada = true;
    return r;
}

// Why Open cannot use a file: a file that cannot be opened or read is named with
// the system's cause, a header the engine refuses is told in the engine's words.
QString causaApertura(const QString& ruta, ErrorBitmap archivo, CausaLectura causa, ErrorBitmap cabecera) {
    const QString noSeLee =
        aTexto(kAbrirNoSeLee).arg(QDir::toNativeSeparators(ruta), QString::fromUtf8(textos::causaLectura(causa)));
    switch (archivo) {
        case ErrorBitmap::Ninguno: break;
        case ErrorBitmap::DemasiadoGrande: return QString::fromStdString(textos::textoError(archivo));
        default: return noSeLee;
    }
    if (cabecera == ErrorBitmap::NoMonocromo)
        return QString::fromUtf8(textos::kMensajeNoMonocromo) + u' ' + aTexto(kPistaImportar);
    if (const std::string texto = textos::textoError(cabecera); !texto.empty()) return QString::fromStdString(texto);
    return noSeLee;
}

}  // namespace

void Form1::menuAbrirArch_Click() {
    preparaApertura();
    const std::optional<QString> ruta =
        dialogos_.pideArchivoAbrir(this, aTexto(kTituloDialogoAbrir), aTexto(kFiltroBMP));
    if (!ruta || ruta->isEmpty()) return;
    cargaBase(*ruta);
}

void Form1::preparaApertura() {
    Image1->clear();
    muestraValor(Label7, QStringLiteral("0"));
    muestraValor(Label10, QStringLiteral("0"));
    if (!rutaSalida_.isEmpty()) {
        Image2->clear();
        tagImage2_.clear();
        Text3->clear();
        borraSalida();
    }
}

// A file that cannot be shown is never left looking like an empty picture: its
// cause is said, and the earlier paths are kept.
void Form1::cargaBase(const QString& ruta) {
    const Cargada cargada = cargaEnPanel(Image1, ruta);
    if (!cargada.mostrada) {
        dialogos_.mensaje(this, causaApertura(ruta, cargada.archivo, cargada.causa, cargada.cabecera.estado),
                          QString::fromUtf8(kTituloErrorFichero), Dialogos::Icono::Exclamacion);
        return;
    }
    rutaCompleta_ = QFileInfo(ruta).absoluteFilePath();
    rutaEntrada_ = rutaCompleta_;
    cabeceraAbierta_ = cargada.cabecera;
    verificaBMP();
}

// Takes the header record the pane was loaded with: the file is read once.
void Form1::verificaBMP() {
    const CabeceraBMP& cabecera = cabeceraAbierta_;
    switch (cabecera.estado) {
        case ErrorBitmap::Ninguno:
            muestraValor(Label10, cabecera.ancho);
            muestraValor(Label7, cabecera.alto);
            longitudSinClave_ = longitudMaxima(cabecera.ancho, cabecera.alto);
            muestraLongitudMaxima();
            return;
        case ErrorBitmap::NoEsBMP:
            dialogos_.mensaje(this, QString::fromUtf8(textos::kMensajeNoEsBMP), QString::fromUtf8(kTituloErrorFichero),
                              Dialogos::Icono::Exclamacion);
            return;
        case ErrorBitmap::NoMonocromo:
            Image1->clear();
            rutaEntrada_.clear();
            rutaCompleta_.clear();
            dialogos_.mensaje(this, QString::fromUtf8(textos::kMensajeNoMonocromo) + u' ' + aTexto(kPistaImportar),
                              QString::fromUtf8(kTituloErrorFichero), Dialogos::Icono::Exclamacion);
            return;
        case ErrorBitmap::AnchoNoValido:
        case ErrorBitmap::AltoCero:
        case ErrorBitmap::DemasiadoGrande:
            // The labels stay at 0: no command runs on a size the engine refuses.
            dialogos_.mensaje(this, QString::fromStdString(textos::textoError(cabecera.estado)),
                              QString::fromUtf8(kTituloErrorFichero), Dialogos::Icono::Exclamacion);
            return;
        default:  // shown, yet its header could not be read
            dialogos_.mensaje(
                this, causaApertura(rutaCompleta_, ErrorBitmap::Ninguno, CausaLectura::ErrorLectura, cabecera.estado),
                QString::fromUtf8(kTituloErrorFichero), Dialogos::Icono::Exclamacion);
            return;
    }
}

void Form1::ponSalida(const QString& ruta) {
    rutaSalida_ = ruta;
    tagImage2_ = ruta;
    if (!cargaEnPanel(Image2, ruta).mostrada) Image2->clear();
}

void Form1::borraSalida() {
    if (rutaSalida_.isEmpty()) return;
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(enDisco(rutaSalida_)), error);
    rutaSalida_.clear();
}

void Form1::menuArchGuardar_Click() {
    if (rutaSalida_.isEmpty()) {
        dialogos_.mensaje(this, aTexto(kGuardarSinSalida), aTexto(kTituloGuardar), Dialogos::Icono::Exclamacion);
        return;
    }
    const std::optional<QString> destino =
        dialogos_.pideArchivoGuardar(this, aTexto(kTituloDialogoGuardar), rutaSalida_, aTexto(kFiltroGuardar));
    if (!destino || destino->isEmpty()) return;
    // Replacing the base picture would change what the next command reads behind the
    // pane's back; "saving" the output onto itself would write nothing and say nothing.
    const char* sobre = mismoArchivo(enDisco(*destino), enDisco(rutaEntrada_))  ? kGuardarSobreBase
                        : mismoArchivo(enDisco(*destino), enDisco(rutaSalida_)) ? kGuardarSobreSalida
                                                                                : nullptr;
    if (sobre) {
        dialogos_.mensaje(this, aTexto(sobre).arg(QDir::toNativeSeparators(*destino)), aTexto(kTituloGuardar),
                          Dialogos::Icono::Exclamacion);
        return;
    }
    // The bytes of the output file itself, so the copy decodes like the original; or,
    // named .png, its very pixels as a 1-bit PNG.
    const ResultadoEscritura copia = esRutaPng(enDisco(*destino))
                                         ? escribePngDeBMP(enDisco(rutaSalida_), enDisco(*destino))
                                         : copiaArchivoSeguro(enDisco(rutaSalida_), enDisco(*destino));
    if (copia.error == ErrorBitmap::Ninguno) return;
    // An output that cannot be read, or a failed write: each says its cause.
    const bool sinOrigen = copia.error == ErrorBitmap::NoSePuedeLeer;
    const QString texto =
        sinOrigen
            ? aTexto(kGuardarSinOrigen)
                  .arg(QDir::toNativeSeparators(rutaSalida_), QString::fromUtf8(textos::causaLectura(copia.lectura)))
            : aTexto(kGuardarFallido).arg(QDir::toNativeSeparators(*destino), causaSistema(copia.causa));
    dialogos_.mensaje(this, texto, aTexto(kTituloGuardar), Dialogos::Icono::Exclamacion);
}

void Form1::Command6_Click() { menuArchGuardar_Click(); }

void Form1::menuArchSal_Click() {
    borraSalida();
    emit finDelPrograma();
}

void Form1::Command4_Click() {
    Image1->clear();
    Image2->clear();
    tagImage2_.clear();
    rutaEntrada_.clear();
    rutaCompleta_.clear();
    borraSalida();
}

void Form1::Command5_Click() {
    Image2->clear();
    tagImage2_.clear();
    borraSalida();
    Text3->clear();
}

void Form1::Command7_Click() {
    if (tagImage2_.isEmpty()) {
        dialogos_.mensaje(this, aTexto(kNadaQueTrasladar), aTexto(kTituloTrasladar), Dialogos::Icono::Exclamacion);
        return;
    }
    // Loaded first: a file that can no longer be shown leaves both panes as they were.
    if (!cargaEnPanel(Image1, rutaSalida_).mostrada) {
        dialogos_.mensaje(this, aTexto(kSalidaIlegible), aTexto(kTituloTrasladar), Dialogos::Icono::Exclamacion);
        return;
    }
    Image2->clear();
    // From now on the file is the base image's: no command deletes it.
    rutaEntrada_ = rutaSalida_;
    tagImage2_.clear();
    rutaSalida_.clear();
}

// A drop is taken only as a copy: a source that honours "move" would delete the
// user's file once it is dropped.
static bool aceptaComoCopia(QDropEvent* evento) {
    if (!(evento->possibleActions() & Qt::CopyAction)) {
        evento->ignore();
        return false;
    }
    evento->setDropAction(Qt::CopyAction);
    evento->accept();
    return true;
}

QString Form1::imagenArrastrada(const QMimeData* datos) {
    if (!datos || !datos->hasUrls()) return {};
    const QList<QByteArray> formatos = QImageReader::supportedImageFormats();
    for (const QUrl& url : datos->urls()) {
        if (!url.isLocalFile()) continue;
        const QString ruta = url.toLocalFile();
        if (formatos.contains(QFileInfo(ruta).suffix().toLower().toUtf8())) return ruta;
    }
    return {};
}

void Form1::dragEnterEvent(QDragEnterEvent* evento) {
    if (!imagenArrastrada(evento->mimeData()).isEmpty()) aceptaComoCopia(evento);
}

void Form1::dragMoveEvent(QDragMoveEvent* evento) {
    if (!imagenArrastrada(evento->mimeData()).isEmpty()) aceptaComoCopia(evento);
}

void Form1::dropEvent(QDropEvent* evento) {
    const QString ruta = imagenArrastrada(evento->mimeData());
    if (ruta.isEmpty() || !aceptaComoCopia(evento)) return;
    // Opened once the drop has finished, so that the program the file came from is
    // not kept waiting while a message box is up.
    QMetaObject::invokeMethod(
        this, [this, ruta] { abreArchivo(ruta); }, Qt::QueuedConnection);
}

bool Form1::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (!imagenArrastrada(static_cast<QDropEvent*>(evento)->mimeData()).isEmpty()) {
                aceptaComoCopia(static_cast<QDropEvent*>(evento));
                return true;
            }
            break;
        case QEvent::Drop:
            if (!imagenArrastrada(static_cast<QDropEvent*>(evento)->mimeData()).isEmpty()) {
                dropEvent(static_cast<QDropEvent*>(evento));
                return true;
            }
            break;
        default: break;
    }
    return QMainWindow::eventFilter(objeto, evento);
}

}  // namespace teselas
