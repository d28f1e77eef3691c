// The real dialogs the program passes to the main window: what they show, in
// Spanish, and what they answer.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>

#include "importa/conversion.h"
#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/ui/guardia_modal.h"
#include "ui/DialogoImportar.h"
#include "ui/DialogosQt.h"
#include "ui/Form1.h"
#include "ui/traducciones.h"

namespace teselas {
namespace {

// Each test gets the Spanish Qt translations, a parent window, the real DialogosQt, a temporary
// folder and a modal guard. `visto_` records that the watched dialog really appeared, so a call
// that returns without showing anything fails the test.
class Form1DialogosQt : public ::testing::Test {
protected:
    void SetUp() override {
        // A null translator means the Spanish catalogue could not be loaded. The test stops there
        // because every expected button text, such as "Aceptar" or "Cancelar", depends on it.
        traductor_ = instalaTraducciones(*QCoreApplication::instance());
        ASSERT_NE(traductor_, nullptr) << "qtbase_es.qm is not installed";
        padre_.setWindowTitle(QStringLiteral("padre"));
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp assertion, so the translator may still be null
        // at this point, hence the check below.
        guardia_.termina();
        if (!traductor_) return;
        QCoreApplication::removeTranslator(traductor_);
        delete traductor_;
    }

    // Runs `mirar` on the dialog of type D once it is up; `mirar` must close it.
    template <class D>
    void alAparecer(std::function<void(D*)> mirar) {
        // The wrapper sets `visto_` before `mirar` runs its checks. Because `mirar` closes the
        // dialog, the blocking call under test then returns.
        guardia_.alAparecer<D>([this, mirar](D* d) {
            visto_ = true;
            mirar(d);
        });
    }

    QTranslator* traductor_ = nullptr;
    QWidget padre_;
    DialogosQt dialogos_;
    bool visto_ = false;
    prueba::CarpetaTemporal carpeta_;
    prueba::GuardiaModal guardia_;
};

TEST_F(Form1DialogosQt, MensajeConSuIconoTituloYBotonAceptar) {
    // Each Dialogos icon is paired with the QMessageBox icon it must become.
    const std::pair<Dialogos::Icono, QMessageBox::Icon> iconos[] = {
        {Dialogos::Icono::Exclamacion, QMessageBox::Warning},
        {Dialogos::Icono::Informacion, QMessageBox::Information},
    };
    for (const auto& [icono, esperado] : iconos) {
        visto_ = false;
        // `esperado` is copied by init-capture, so the lambda holds this iteration's value rather
        // than a binding from the loop.
        alAparecer<QMessageBox>([&, esperado = esperado](QMessageBox* caja) {
            EXPECT_EQ(caja->windowTitle(), QStringLiteral("Zoom imagen"));
            // The two blanks check that the text reaches the box as given, without spaces being
            // collapsed.
            EXPECT_EQ(caja->text(), QStringLiteral("Texto  con dos blancos."));
            EXPECT_EQ(caja->icon(), esperado);
            EXPECT_EQ(caja->parentWidget(), &padre_);
            const QList<QAbstractButton*> botones = caja->buttons();
            ASSERT_EQ(botones.size(), 1);
            // The `&` is removed because a translated button text can carry a mnemonic marker.
            EXPECT_EQ(botones[0]->text().remove(u'&'), QStringLiteral("Aceptar"));
            botones[0]->click();
        });
        dialogos_.mensaje(&padre_, QStringLiteral("Texto  con dos blancos."),
                          QStringLiteral("Zoom imagen"), icono);
        EXPECT_TRUE(visto_);
    }
}

TEST_F(Form1DialogosQt, AbrirMuestraElFiltroYDevuelveLaRutaElegida) {
    const std::string ruta = carpeta_.archivo("imagen.bmp");
    // An empty file is enough for ExistingFile mode to accept the selection.
    std::fclose(std::fopen(ruta.c_str(), "wb"));

    alAparecer<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->parentWidget(), &padre_);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Abrir"));
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        auto* tipos = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(tipos, nullptr);
        // The filter is passed with its pattern twice, yet the combo shows "(*.bmp)" only once.
        EXPECT_EQ(tipos->currentText(), QStringLiteral("Archivos de mapas de bits (*.bmp)"));
        auto* botones = d->findChild<QDialogButtonBox*>();
        ASSERT_NE(botones, nullptr);
        EXPECT_EQ(botones->button(QDialogButtonBox::Cancel)->text().remove(u'&'),
                  QStringLiteral("Cancelar"));
        d->selectFile(QString::fromStdString(ruta));
        // accept is virtual, so the cast still runs QFileDialog's own accept with its checks.
        static_cast<QDialog*>(d)->accept();  // as the accept button does
    });
    const std::optional<QString> elegido = dialogos_.pideArchivoAbrir(
        &padre_, QStringLiteral("Abrir"), QStringLiteral("Archivos de mapas de bits (*.bmp) (*.bmp)"));
    EXPECT_TRUE(visto_);
    ASSERT_TRUE(elegido.has_value());
    EXPECT_EQ(*elegido, QString::fromStdString(ruta));
}

TEST_F(Form1DialogosQt, AbrirCanceladoNoDevuelveNada) {
    // reject is the cancel path, and pideArchivoAbrir must then give nullopt.
    alAparecer<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(dialogos_.pideArchivoAbrir(&padre_, QStringLiteral("Abrir"),
                                         QStringLiteral("Archivos de mapas de bits (*.bmp) (*.bmp)")),
              std::nullopt);
    EXPECT_TRUE(visto_);
}

TEST_F(Form1DialogosQt, GuardarProponeElNombreYNoAnadeExtension) {
    const QString inicial = QString::fromStdString(carpeta_.archivo("imagen.tmp"));
    // The proposed name exists on disk, so it becomes the dialog's initial selection. toLocal8Bit
    // turns it into the form fopen takes.
    std::fclose(std::fopen(inicial.toLocal8Bit().constData(), "wb"));
    // The chosen name has no extension: together with the empty defaultSuffix, the answer must
    // come back exactly as typed.
    const QString elegido = QString::fromStdString(carpeta_.archivo("copia"));

    alAparecer<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Guardar el fichero"));
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        // Overwrite confirmation must stay on; the test after this one relies on it.
        EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(d->defaultSuffix(), QString());
        ASSERT_FALSE(d->selectedFiles().isEmpty());
        EXPECT_EQ(d->selectedFiles().first(), inicial);
        auto* botones = d->findChild<QDialogButtonBox*>();
        ASSERT_NE(botones, nullptr);
        EXPECT_EQ(botones->button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Guardar"));
        d->selectFile(elegido);
        static_cast<QDialog*>(d)->accept();  // as the accept button does
    });
    const std::optional<QString> respuesta =
        dialogos_.pideArchivoGuardar(&padre_, QStringLiteral("Guardar el fichero"), inicial,
                                     QStringLiteral("Archivos de mapas de bits (*.bmp) (*.bmp)"));
    EXPECT_TRUE(visto_);
    ASSERT_TRUE(respuesta.has_value());
    EXPECT_EQ(*respuesta, elegido);
}

// An existing file is given back only after the dialog's own question, in Spanish;
// "No" keeps the dialog up to choose again.
TEST_F(Form1DialogosQt, GuardarSobreUnArchivoExistentePreguntaAntes) {
    const QString existente = QString::fromStdString(carpeta_.archivo("foto.bmp"));
    std::fclose(std::fopen(existente.toLocal8Bit().constData(), "wb"));
    struct Caso {
        QMessageBox::StandardButton respuesta;
        bool devuelve;
    };
    // "No" runs first, then "Yes". `visto_` and `preguntado` are reset for each case.
    for (const Caso caso : {Caso{QMessageBox::No, false}, Caso{QMessageBox::Yes, true}}) {
        SCOPED_TRACE(caso.devuelve);
        visto_ = false;
        bool preguntado = false;
        alAparecer<QFileDialog>([&](QFileDialog* d) {
            d->selectFile(existente);
            // The overwrite question is registered before accept, because the question is modal
            // and opens inside accept.
            alAparecer<QMessageBox>([&](QMessageBox* pregunta) {
                preguntado = true;
                EXPECT_TRUE(pregunta->text().contains(QStringLiteral("foto.bmp")));
                EXPECT_TRUE(pregunta->text().contains(QStringLiteral("ya existe"))) << pregunta->text().toStdString();
                pregunta->button(caso.respuesta)->click();
            });
            static_cast<QDialog*>(d)->accept();  // as the accept button does
            // After "No" the file dialog is still visible. It is cancelled here so
            // pideArchivoGuardar returns, in this case with nothing.
            if (d->isVisible()) d->reject();      // "No": still up, then cancelled
        });
        const std::optional<QString> respuesta = dialogos_.pideArchivoGuardar(
            &padre_, QStringLiteral("Guardar el fichero"), existente,
            QStringLiteral("Archivos de mapas de bits (*.bmp) (*.bmp)"));
        EXPECT_TRUE(preguntado);
        EXPECT_EQ(respuesta.has_value(), caso.devuelve);
        if (respuesta) {
            EXPECT_EQ(*respuesta, existente);
        }
    }
}

}  // namespace
}  // namespace teselas

namespace teselas {
namespace {

// The preview of a picture larger than itself is worked out from a reduced copy; what
// Aceptar writes is still the whole picture converted, byte for byte what
// teselas-cli convert writes with the same choice.
TEST_F(Form1DialogosQt, ImportarEscribeLoMismoQueConvertir) {
    // The 1500 x 1000 picture is larger than the preview, and each channel cycles through 0..255
    // so no two areas are alike.
    QImage foto(1500, 1000, QImage::Format_RGB32);
    for (int y = 0; y < foto.height(); ++y)
        for (int x = 0; x < foto.width(); ++x) foto.setPixel(x, y, qRgb(x % 256, (x + y) % 256, y % 256));
    const std::string png = carpeta_.archivo("foto.png");
    ASSERT_TRUE(foto.save(QString::fromStdString(png)));
    // Default options mean dithering ("tramado"); the second case is a threshold of 100.
    const struct {
        const char* caso;
        OpcionesConversion opciones;
    } casos[] = {
        {"tramado", {}},
        {"umbral 100", {ModoConversion::Umbral, 100}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A fresh window for each case, so the first case's rutaEntrada cannot satisfy the second
        // case's check.
        Form1 ventana(dialogos_);
        alAparecer<DialogoImportar>([&](DialogoImportar* d) {
            // The threshold choice is made through the dialog's own widgets, found by object name,
            // before Aceptar is pressed.
            if (c.opciones.modo == ModoConversion::Umbral) {
                d->findChild<QRadioButton*>(QStringLiteral("umbral"))->click();
                d->findChild<QSlider*>(QStringLiteral("nivelUmbral"))->setValue(c.opciones.umbral);
            }
            d->findChild<QPushButton*>(QStringLiteral("aceptar"))->click();
        });
        // A picture that is not 1-bit makes abreArchivo show DialogoImportar, which the handler
        // above answers.
        ventana.abreArchivo(QString::fromStdString(png));
        EXPECT_TRUE(visto_);
        // Reset so the next case must show its own dialog.
        visto_ = false;
        ASSERT_FALSE(ventana.rutaEntrada().isEmpty());
        const std::string convertida = carpeta_.archivo(std::string("convertida ") + c.caso + ".bmp");
        // The same file is converted directly with the same options, and the two results are
        // compared byte for byte.
        ASSERT_EQ(convierteImagen(png, c.opciones, convertida).error, ErrorImporta::Ninguno);
        EXPECT_EQ(prueba::leeArchivo(ventana.rutaEntrada().toStdString()), prueba::leeArchivo(convertida));
    }
}

}  // namespace
}  // namespace teselas
