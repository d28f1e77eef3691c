// The passphrase in the window: the dialog itself, and Archivo → Clave... driving
// Codificar, Decodificar, the title and the pixels needed.
#include <QLineEdit>

#include "tests/ui/test_form1.h"
#include "ui/DialogoClave.h"

namespace teselas {
namespace {

namespace fs = std::filesystem;
using Accion = Dialogos::RespuestaClave::Accion;

// Suffix that tituloConClave appends to the window title while a passphrase is set, and strips
// again when the passphrase is taken away.
const QString kSufijo = QStringLiteral(" — con clave");
// Refusal shown alone when the message would not fit even without a passphrase;
// LoQueNoCabeNiSinClaveNoCulpaALaClave checks that nothing else is appended to it.
const QString kNoCabe =
    QStringLiteral("La imagen no tiene el tamaño necesario para codificar el mensaje seleccionado.");
// Sentence appended to kNoCabe, after one space, only when the passphrase's 30 extra symbols are
// what push the message past the picture's capacity.
const QString kPorLaClave = QStringLiteral(
    "Con clave, la imagen guarda además 30 símbolos (la sal y la etiqueta): sin clave el mensaje cabría.");

// The constructor's argument tells whether a passphrase is already set. With false, Quitar clave
// starts disabled; with true, as in conClave below, it starts enabled.
TEST(DialogoClave, ControlesYRespuestas) {
    DialogoClave d(false);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Clave"));
    EXPECT_TRUE(d.isModal());
    auto* clave = d.findChild<QLineEdit*>(QStringLiteral("txtClave"));
    auto* repite = d.findChild<QLineEdit*>(QStringLiteral("txtRepiteClave"));
    ASSERT_TRUE(clave && repite);
    EXPECT_EQ(clave->accessibleName(), QStringLiteral("Clave"));
    EXPECT_EQ(repite->accessibleName(), QStringLiteral("Repita la clave"));
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
    EXPECT_EQ(repite->echoMode(), QLineEdit::Password);
    // Every line edit and push button among the dialog's children must carry an accessible name,
    // not only the named ones. The object name is streamed so that a failure shows which widget
    // lacks one.
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
    auto* aceptar = d.findChild<QPushButton*>(QStringLiteral("cmdAceptar"));
    auto* quitar = d.findChild<QPushButton*>(QStringLiteral("cmdQuitarClave"));
    auto* cancelar = d.findChild<QPushButton*>(QStringLiteral("cmdCancelar"));
    ASSERT_TRUE(aceptar && quitar && cancelar);
    EXPECT_EQ(aceptar->text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(quitar->text(), QStringLiteral("Quitar clave"));
    EXPECT_EQ(cancelar->text(), QStringLiteral("Cancelar"));
    EXPECT_FALSE(quitar->isEnabled()) << "no passphrase to take away";
    auto* aviso = d.findChild<QLabel*>(QStringLiteral("lblAviso"));

    // Aceptar only once both fields hold the same, non-empty text.
    const struct {
        const char* clave;
        const char* repite;
        // aceptable is the expected enabled state of Aceptar; avisa is whether lblAviso shows any
        // text.
        bool aceptable;
        bool avisa;
    } casos[] = {
        {"", "", false, false},
        {"pájaro", "", false, false},
        {"pájaro", "pajaro", false, true},
        {"pájaro", "Pájaro", false, true},
        {"pájaro", "pájaro", true, false},
    };
    // Both fields are set before anything is checked, so the button and the warning are judged on
    // the pair. An empty second field disables Aceptar without a warning. A difference only in
    // accent or only in case both disables it and warns, so the comparison is exact.
    for (const auto& c : casos) {
        clave->setText(QString::fromUtf8(c.clave));
        repite->setText(QString::fromUtf8(c.repite));
        EXPECT_EQ(aceptar->isEnabled(), c.aceptable) << c.clave << "/" << c.repite;
        EXPECT_EQ(aviso->text().isEmpty(), !c.avisa) << c.clave << "/" << c.repite;
    }
    // The last case leaves both fields at "pájaro", so Aceptar is enabled when it is clicked here.
    aceptar->click();
    EXPECT_EQ(d.accion(), DialogoClave::Accion::Aceptar);
    EXPECT_EQ(d.tomaClave().texto(), "pájaro") << "UTF-8 as typed";
    // Checked after both the click and tomaClave, so the typed passphrase no longer sits in the
    // widgets.
    EXPECT_TRUE(clave->text().isEmpty() && repite->text().isEmpty()) << "fields emptied";

    DialogoClave conClave(true);
    auto* quitarAhora = conClave.findChild<QPushButton*>(QStringLiteral("cmdQuitarClave"));
    EXPECT_TRUE(quitarAhora->isEnabled());
    quitarAhora->click();
    EXPECT_EQ(conClave.accion(), DialogoClave::Accion::Quitar);

    // Cancelling with matching text in both fields must still report Cancelar and hand back an
    // empty passphrase, so text typed before cancelling is never taken.
    DialogoClave cancelado(true);
    cancelado.findChild<QLineEdit*>(QStringLiteral("txtClave"))->setText(QStringLiteral("x"));
    cancelado.findChild<QLineEdit*>(QStringLiteral("txtRepiteClave"))->setText(QStringLiteral("x"));
    cancelado.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click();
    EXPECT_EQ(cancelado.accion(), DialogoClave::Accion::Cancelar);
    EXPECT_TRUE(cancelado.tomaClave().vacia());
}

// tituloConClave adds kSufijo at most once, and removes it when asked for no passphrase. A title
// without the suffix passes through unchanged in either case.
TEST(DialogoClave, TituloDeLaVentana) {
    const QString t = QStringLiteral("Teselas");
    EXPECT_EQ(tituloConClave(t, true), t + kSufijo);
    EXPECT_EQ(tituloConClave(t + kSufijo, true), t + kSufijo) << "added once";
    EXPECT_EQ(tituloConClave(t + kSufijo, false), t);
    EXPECT_EQ(tituloConClave(t, false), t);
}

using Form1Clave = Form1Prueba;

TEST_F(Form1Clave, CodificaYDecodificaConLaClave) {
    const std::string foto = ruta("foto.bmp");
    fs::copy_file(std::string(TESELAS_DATOS_PRUEBA) + "/externos/imagemagick-bmp3-100x50.bmp", foto);
    const QString tituloSin = ventana->windowTitle();
    abre(QString::fromStdString(foto));
    teclea(control("Text1"), QStringLiteral("Hola\n¡Ya!"));
    // 704 = 64 × 10 + 64. This is the same rule checked in LongitudYPixelsSiguenAlTecleo: 64
    // pixels per character plus 64.
    EXPECT_EQ(texto("Label13"), QStringLiteral("704"));  // 10 characters (CR LF is two)

    // The queued answer is consumed by the next Archivo → Clave.... dialogosClave records the
    // argument each dialog received, here false because no passphrase was set yet.
    dialogos.respuestasClave.push_back({Accion::Aceptar, "caballo grapa batería"});
    elige("menuArchClave");
    EXPECT_EQ(dialogos.dialogosClave, std::vector<bool>{false});
    EXPECT_EQ(ventana->windowTitle(), tituloSin + kSufijo);
    // 2624 = 64 × (10 + 30) + 64: the 30 symbols of salt and tag are counted like characters.
    EXPECT_EQ(texto("Label13"), QStringLiteral("2624"));  // 30 more symbols

    pulsa("Command1");
    // The streamed text reads mensajes[0] only when the assertion fails, that is, only when a
    // message exists.
    ASSERT_TRUE(dialogos.mensajes.empty()) << dialogos.mensajes[0].texto.toStdString();
    const QString salida = QString::fromStdString(ruta("foto.tmp"));
    ASSERT_TRUE(existe(salida));
    // The order is encode, then Command7 ("Trasladar imagen" to screen readers), then decode. The
    // round trip must give back the typed message.
    pulsa("Command7");
    pulsa("Command2");
    ASSERT_TRUE(dialogos.mensajes.empty());
    // The message comes back in lower case, so the expectation is "hola\n¡ya!" rather than the
    // typed "Hola\n¡Ya!".
    EXPECT_EQ(textoCaja("Text3"), QStringLiteral("hola\n¡ya!"));

    // Another passphrase: refused, Text3 emptied.
    dialogos.respuestasClave.push_back({Accion::Aceptar, "caballo grapa bateria"});
    // The new passphrase differs from the first only by the accent in "batería". The dialog is now
    // built with true, since a passphrase is already set.
    elige("menuArchClave");
    EXPECT_EQ(dialogos.dialogosClave.back(), true);
    EXPECT_EQ(ventana->windowTitle(), tituloSin + kSufijo);
    pulsa("Command2");
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    // A wrong passphrase produces exactly one error, and Text3 is left empty rather than showing
    // what was read.
    EXPECT_EQ(dialogos.mensajes[0].texto, QStringLiteral("La clave no es correcta o el mensaje está dañado."));
    EXPECT_EQ(dialogos.mensajes[0].titulo, QStringLiteral("Error al decodificar"));
    EXPECT_EQ(textoCaja("Text3"), QString());

    // Cancelled: nothing changes.
    elige("menuArchClave");
    // No answer was queued for this choice, and the suffix is still in the title, so the
    // passphrase is still set.
    EXPECT_EQ(ventana->windowTitle(), tituloSin + kSufijo);

    // Taken away: the title and the count are as before, and the picture reads as
    // 40 symbols that mean nothing (fewer shown where a CR LF comes out by chance).
    dialogos.respuestasClave.push_back({Accion::Quitar, {}});
    elige("menuArchClave");
    EXPECT_EQ(ventana->windowTitle(), tituloSin);
    // The count is back to 704: without the passphrase, its 30 symbols no longer count.
    EXPECT_EQ(texto("Label13"), QStringLiteral("704"));
    pulsa("Command2");
    // This is still the single error from before; reading without a passphrase raises no new
    // message.
    EXPECT_EQ(dialogos.mensajes.size(), 1u);
    const QString leido = textoCaja("Text3");
    EXPECT_NE(leido, QStringLiteral("hola\n¡ya!"));
    EXPECT_GE(leido.size(), 30);
    EXPECT_LE(leido.size(), 40);
}

TEST_F(Form1Clave, ConClaveCabenTreintaCaracteresMenos) {
    abre(bmp("foto.bmp", 100, 50));  // 72 tiles: 71 characters, 41 with a passphrase
    dialogos.respuestasClave.push_back({Accion::Aceptar, "x"});
    elige("menuArchClave");
    // 42 characters exceed the 41 allowed with a passphrase but not the 71 allowed without one. So
    // the refusal appends kPorLaClave, and no foto.tmp is written.
    teclea(control("Text1"), QString(42, u'a'));
    pulsa("Command1");
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(dialogos.mensajes[0].texto, kNoCabe + QStringLiteral(" ") + kPorLaClave);
    EXPECT_FALSE(existe(QString::fromStdString(ruta("foto.tmp"))));
    // One Backspace leaves 41 characters, exactly the limit. Encoding then succeeds, writes
    // foto.tmp and adds no message.
    QTest::keyClick(control("Text1"), Qt::Key_Backspace);
    pulsa("Command1");
    EXPECT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_TRUE(existe(QString::fromStdString(ruta("foto.tmp"))));
}

// A message too long even without the passphrase is refused without blaming it.
TEST_F(Form1Clave, LoQueNoCabeNiSinClaveNoCulpaALaClave) {
    abre(bmp("foto.bmp", 100, 50));
    dialogos.respuestasClave.push_back({Accion::Aceptar, "x"});
    elige("menuArchClave");
    // 72 characters exceed even the 71 allowed without a passphrase, so kNoCabe is shown alone.
    teclea(control("Text1"), QString(72, u'a'));
    pulsa("Command1");
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(dialogos.mensajes[0].texto, kNoCabe);
}

// "Longitud máxima del mensaje" counts the passphrase's 30 symbols while there is one:
// never below 0, and -1 still for a picture without a full tile.
TEST_F(Form1Clave, LaLongitudMaximaDescuentaLaClave) {
    // Each row gives Label4 before and after setting the passphrase. 71 − 30 = 41 and 31 − 30 = 1,
    // while 29 − 30 is held at 0. A value of 0 stays 0, and −1 (a picture without a full tile)
    // stays −1.
    const struct {
        int32_t ancho, alto;
        const char* sinClave;
        const char* conClave;
    } casos[] = {
        {100, 50, "71", "41"},  {16, 128, "31", "1"}, {16, 120, "29", "0"},
        {8, 8, "0", "0"},       {5, 5, "-1", "-1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.ancho) + "x" + std::to_string(c.alto));
        // Each iteration starts without a passphrase, because the previous one removed it at its
        // end.
        abre(bmp("foto.bmp", c.ancho, c.alto));
        EXPECT_EQ(texto("Label4"), QString::fromLatin1(c.sinClave));
        dialogos.respuestasClave.push_back({Accion::Aceptar, "x"});
        elige("menuArchClave");
        EXPECT_EQ(texto("Label4"), QString::fromLatin1(c.conClave));
        // Opened while the passphrase is set.
        abre(bmp("foto.bmp", c.ancho, c.alto));
        // Opening a picture while the passphrase is already set must apply the discount at once,
        // not only when the passphrase changes.
        EXPECT_EQ(texto("Label4"), QString::fromLatin1(c.conClave));
        dialogos.respuestasClave.push_back({Accion::Quitar, {}});
        elige("menuArchClave");
        EXPECT_EQ(texto("Label4"), QString::fromLatin1(c.sinClave));
    }
}

// Before any image the label keeps its 0 either way.
TEST_F(Form1Clave, SinImagenLaLongitudMaximaSigueEnCero) {
    // Before any picture is opened, setting a passphrase leaves Label4 at 0 instead of discounting
    // 30 from it.
    dialogos.respuestasClave.push_back({Accion::Aceptar, "x"});
    elige("menuArchClave");
    EXPECT_EQ(texto("Label4"), QStringLiteral("0"));
}

}  // namespace
}  // namespace teselas
