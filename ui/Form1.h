#pragma once
// The main window: every control, the program's state, and the handlers.
#include <QMainWindow>
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QPushButton;

namespace teselas {

class CuadroProgreso;
class Dialogos;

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

    // Opens a picture as Open does once its dialog has given the file: a file dropped
    // on the window or named on the command line.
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
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void menuAbrirArch_Click();
    void menuArchGuardar_Click();
    void menuArchSal_Click();
    void menuAcercaDe_Click();
    void Text1_Change();

private:
    friend class Form1Prueba;

    void construyeControles();
    void construyeMenu();
    // Shortcuts, Enter on buttons, the title bar's buttons.
    void instalaConvenciones();

    // Open, in two halves: what happens before the file is known, and the loading.
    void preparaApertura();
    void cargaBase(const QString& ruta);
    void verificaBMP();

    // Shows a freshly written output file in the encoded pane and makes it current.
    void ponSalida(const QString& ruta);
    // Deletes the current output file; a failure is not reported.
    void borraSalida();
    // No encoded output any more: the file deleted, the pane and its tag emptied.
    void descartaSalida();

    // A number that muestraValor wrote into a label; 0 for any other text.
    static qint64 leeValor(const QLabel* etiqueta);

    // A number in one of the value labels, kept readable when it is long.
    void muestraValor(QLabel* etiqueta, qint64 valor);
    void muestraValor(QLabel* etiqueta, const QString& texto);

    static QString bmpArrastrado(const QMimeData* datos);

    Dialogos& dialogos_;

    QString rutaCompleta_;
    QString rutaEntrada_;
    QString rutaSalida_;
    QString tagImage2_;

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Label23 = nullptr;
    QWidget* Picture1 = nullptr;
    QWidget* Picture2 = nullptr;
    CuadroProgreso* Picture3 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPlainTextEdit* Text3 = nullptr;
    QAction* menuAbrirArch = nullptr;
    QAction* menuArchGuardar = nullptr;
    QAction* menuArchcSep1 = nullptr;
    QAction* menuArchSal = nullptr;
    QAction* menuAcercaDe = nullptr;
};

// The picture named on the command line (`teselas FOTO.bmp`); empty when none is.
QString archivoInicial(const QStringList& argumentos);

}  // namespace teselas
