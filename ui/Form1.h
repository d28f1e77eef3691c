#pragma once
// The main window: every control, the program's state, and the handlers.
#include <QMainWindow>
#include <QString>

#include <optional>
#include <string>

#include "bitmap/cabecera.h"
#include "clave/secretos.h"
#include "drivers/error.h"

class QAction;
class QLabel;
class QLineEdit;
class QMimeData;

namespace teselas {

class CajaTexto;
class CuadroProgreso;
class Dialogos;
struct ImagenGris;
struct ResultadoCompartida;

class Form1 : public QMainWindow {
    Q_OBJECT

public:
    explicit Form1(Dialogos& dialogos, QWidget* parent = nullptr);
    ~Form1() override;

    // The paths in use and the file the encoded pane shows; empty when there is none.
    const QString& rutaCompleta() const { return rutaCompleta_; }
    const QString& rutaEntrada() const { return rutaEntrada_; }
    const QString& rutaSalida() const { return rutaSalida_; }
    const QString& tagImage2() const { return tagImage2_; }

    // A file dropped on the window or named on the command line: a 1-bit BMP opens as
    // Open does once its dialog has given the file, any other picture is imported.
    void abreArchivo(const QString& ruta);

signals:
    // "Salir" has cleaned up and asks the application to end now.
    void finDelPrograma();

protected:
    void closeEvent(QCloseEvent* evento) override;
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dragMoveEvent(QDragMoveEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private slots:
    // Each named in its control's row, or its menu item's, in construyeControles and construyeMenu.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void menuAbrirArch_Click();
    void menuImportar_Click();
    void menuLeerImagen_Click();
    void menuArchGuardar_Click();
    void menuArchClave_Click();
    void menuArchSal_Click();
    void menuAcercaDe_Click();
    void Text1_Change();

private:
    void construyeControles();
    void construyeMenu();
    // Shortcuts, Enter on buttons, the title bar's buttons.
    void instalaConvenciones();

    // Open, in two halves: what happens before the file is known, and the loading.
    void preparaApertura();
    void cargaBase(const QString& ruta);
    void verificaBMP();
    // Converts a picture through the import dialog, writes the BMP and opens it; one
    // that holds an encoded mosaic is offered to be read instead.
    void importaImagen(const QString& ruta);
    // Fills Text3 with the message of a picture read as gray, as Decodificar does,
    // telling the tiles read with doubt.
    void leeMensajeCompartido(const ImagenGris& imagen);
    void muestraCompartida(const ResultadoCompartida& resultado);
    // Text3 gets the message read, or is emptied and the refusal shown; `aviso`, when
    // not empty and without a passphrase, follows the text in a box.
    void muestraLeido(ErrorOrden error, const std::u32string& mensaje, const std::string& aviso);
    // When the picture holds an encoded mosaic, asks whether to read it, and reads it
    // on "Sí"; true then.
    bool ofreceLeer(const ImagenGris& imagen);

    // Shows a freshly written output file in the encoded pane and makes it current.
    void ponSalida(const QString& ruta);
    // Deletes the current output file; a failure is not reported.
    void borraSalida();
    // No encoded output any more: the file deleted, the pane and its tag emptied.
    void descartaSalida();

    // Label4: the base image's capacity less what a passphrase takes.
    void muestraLongitudMaxima();

    // A number that muestraValor wrote into a label; 0 for any other text.
    static qint64 leeValor(const QLabel* etiqueta);

    // A number in one of the value labels, kept readable when it is long.
    void muestraValor(QLabel* etiqueta, qint64 valor);
    void muestraValor(QLabel* etiqueta, const QString& texto);

    // The first local file dropped that is a picture this machine reads.
    static QString imagenArrastrada(const QMimeData* datos);

    Dialogos& dialogos_;

    QString rutaCompleta_;
    QString rutaEntrada_;
    QString rutaSalida_;
    QString tagImage2_;
    CabeceraBMP cabeceraAbierta_;  // the header record of the file Open loaded last
    qint64 longitudSinClave_ = 0;  // its capacity without a passphrase; -1 without a full tile
    std::optional<Clave> clave_;   // for this run only, never saved

    // The controls the handlers use; the others are reached by name.
    QLabel *Label4 = nullptr, *Label7 = nullptr, *Label10 = nullptr, *Label13 = nullptr;
    QLabel *Image1 = nullptr, *Image2 = nullptr, *Image3 = nullptr;
    CuadroProgreso* Picture3 = nullptr;
    CajaTexto *Text1 = nullptr, *Text3 = nullptr;
    QLineEdit* Text2 = nullptr;
    QAction* menuArchProteger = nullptr;  // checkable: whether Codificar adds check and repair data
};

// The Open dialog's filter for every picture this machine reads.
QString filtroImagenes();

// The picture named on the command line (`teselas FOTO.bmp`); empty when none is.
QString archivoInicial(const QStringList& argumentos);

}  // namespace teselas
