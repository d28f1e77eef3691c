// What a desktop user expects of the main window: save errors that are said, drops
// taken only as copies, Enter on a focused button, the standard shortcuts, no
// maximise button, closing from the title bar, and a file named at start.
#include "tests/ui/test_form1.h"
#include "ui/finPorSenales.h"
#include "bitmap/temporal.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>

namespace teselas {
namespace {

// ---------------------------------------------------------------- Save failures

class Form1GuardarFalla : public Form1Prueba {
protected:
    // Whatever a failed Save leaves: one message titled "Guardar imagen" naming the
    // cause, no file at the chosen place or beside it, the state unchanged.
    void compruebaAviso(const QString& destino, const QString& causa) {
        ASSERT_EQ(dialogos.mensajes.size(), 1u);
        const prueba::MensajeMostrado& m = dialogos.mensajes[0];
        EXPECT_EQ(m.titulo, QStringLiteral("Guardar imagen"));
        EXPECT_EQ(m.icono, Dialogos::Icono::Exclamacion);
        EXPECT_EQ(m.padre, ventana.get());
        EXPECT_TRUE(m.texto.startsWith(QStringLiteral("No se ha podido guardar la imagen"))) << m.texto.toStdString();
        EXPECT_TRUE(m.texto.contains(causa)) << m.texto.toStdString();
        EXPECT_FALSE(existe(destino) && std::filesystem::is_regular_file(destino.toStdString()));
        for (const auto& e : std::filesystem::directory_iterator(carpeta.ruta()))
            EXPECT_EQ(e.path().filename().string().rfind(".teselas-", 0), std::string::npos) << e.path();
    }
};

TEST_F(Form1GuardarFalla, CadaFalloDiceQueFalloYPorQue) {
    abre(bmp("base.bmp", 100, 50));
    const QString salida = simulaCodificacion();
    std::filesystem::create_directory(ruta("carpeta"));
    struct Caso {
        const char* nombre;
        std::string destino;
        const char* causa;
    };
    const Caso casos[] = {
        {"carpeta que no existe", ruta("no-existe/copia.bmp"), "no existe"},
        {"nombre de una carpeta", ruta("carpeta"), "carpeta"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        dialogos.mensajes.clear();
        const QString destino = QString::fromStdString(caso.destino);
        dialogos.respuestasGuardar.push_back(destino);
        dialogos.respuestasReemplazar.push_back(true);
        elige("menuArchGuardar");
        compruebaAviso(destino, QString::fromUtf8(caso.causa));
        EXPECT_TRUE(dialogos.mensajes[0].texto.contains(destino));
        EXPECT_EQ(ventana->rutaSalida(), salida);
        EXPECT_TRUE(existe(salida));
    }
}

// Save never replaces the picture open as the base nor the output itself: it says
// so and keeps both files as they were.
TEST_F(Form1GuardarFalla, NuncaSobreLaBaseNiSobreLaSalida) {
    abre(bmp("base.bmp", 100, 50));
    const QString salida = simulaCodificacion();
    const QString base = QString::fromStdString(ruta("base.bmp"));
    struct Caso {
        const char* nombre;
        QString destino;
        const char* causa;
    };
    const Caso casos[] = {
        {"la base", base, "es la imagen abierta como imagen base"},
        {"la salida", salida, "es la propia imagen codificada"},
    };
    const auto antesBase = prueba::leeArchivo(base.toStdString());
    const auto antesSalida = prueba::leeArchivo(salida.toStdString());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        dialogos.mensajes.clear();
        dialogos.respuestasGuardar.push_back(caso.destino);
        dialogos.respuestasReemplazar.push_back(true);
        elige("menuArchGuardar");
        ASSERT_EQ(dialogos.mensajes.size(), 1u);
        EXPECT_EQ(dialogos.mensajes[0].titulo, QStringLiteral("Guardar imagen"));
        EXPECT_TRUE(dialogos.mensajes[0].texto.contains(QString::fromUtf8(caso.causa)))
            << dialogos.mensajes[0].texto.toStdString();
        EXPECT_TRUE(dialogos.mensajes[0].texto.contains(caso.destino));
        EXPECT_EQ(prueba::leeArchivo(base.toStdString()), antesBase);
        EXPECT_EQ(prueba::leeArchivo(salida.toStdString()), antesSalida);
        EXPECT_EQ(ventana->rutaSalida(), salida);
    }
}

// SIGTERM, SIGINT and SIGHUP end the program as Salir: the output goes, a moved one
// stays; the ending runs from the event loop, not inside the handler.
TEST_F(Form1Prueba, UnaSenalDeFinBorraLaSalidaComoSalir) {
    for (const int senal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(senal);
        abre(bmp("base.bmp", 100, 50));
        const QString salida = simulaCodificacion();
        int finales = 0;
        {
            FinPorSenales fin([&] {
                ++finales;
                ventana->close();
            });
            ASSERT_TRUE(fin.activo());
            std::raise(senal);
            EXPECT_EQ(finales, 0) << "ran inside the handler";
            ESPERA_IGUAL(finales, 1);
        }
        EXPECT_FALSE(existe(salida));
        EXPECT_TRUE(existe(QString::fromStdString(ruta("base.bmp"))));
    }
    // Moved to the base pane, the output is the base picture's file: it stays.
    abre(bmp("otra.bmp", 100, 50));
    const QString movida = simulaCodificacion();
    pulsa("Command7");
    bool terminado = false;
    FinPorSenales fin([&] {
        terminado = true;
        ventana->close();
    });
    std::raise(SIGTERM);
    ESPERA_QUE(terminado);
    EXPECT_TRUE(existe(movida));
}

// Where the file system has no unnamed files the output is written to a hidden
// temporary. A signal in the middle of Codificar lets the write end, then ends the
// program as Salir: neither the temporary nor the output stays.
TEST_F(Form1Prueba, UnaSenalAMitadDeCodificarNoDejaElTemporal) {
    soloTemporalesConNombre(true);
    // 16 MiB: long enough to be caught while writing.
    abre(escribe("grande.bmp", prueba::construyeBMPDeBytes({.ancho = 16384, .alto = 8192}, [](int32_t c, int32_t y) {
                     return static_cast<uint8_t>(c * 13 + y * 7);
                 })));
    int finales = 0;
    FinPorSenales fin([&] {
        ++finales;
        ventana->close();
    });
    ASSERT_TRUE(fin.activo());
    auto temporales = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(carpeta.ruta()))
            if (e.path().filename().string().rfind(".teselas-", 0) == 0) ++n;
        return n;
    };
    std::atomic<bool> visto{false}, fuera{false};
    std::thread vigia([&] {
        while (!visto && !fuera) {
            if (temporales() > 0) {
                visto = true;
                kill(getpid(), SIGTERM);
            } else {
                usleep(100);
            }
        }
    });
    control<CajaTexto>("Text1")->setPlainText(QStringLiteral("hola"));
    pulsa("Command1");
    fuera = true;
    vigia.join();
    soloTemporalesConNombre(false);
    ASSERT_TRUE(visto) << "Codificar terminó antes de verlo escribir";
    EXPECT_EQ(finales, 0) << "ran inside the encode";
    ESPERA_IGUAL(finales, 1);
    EXPECT_EQ(temporales(), 0);
    EXPECT_FALSE(existe(QString::fromStdString(ruta("grande.tmp"))));
    EXPECT_TRUE(existe(QString::fromStdString(ruta("grande.bmp"))));
}

// A file size limit stands in for a full disk: the write itself fails half way.
TEST_F(Form1GuardarFalla, UnaEscrituraQueNoCabeNoDejaNada) {
    abre(bmp("base.bmp", 100, 50));
    const QString salida = simulaCodificacion();  // 862 bytes
    const QString destino = QString::fromStdString(ruta("copia.bmp"));
    dialogos.respuestasGuardar.push_back(destino);
    struct rlimit antes {};
    getrlimit(RLIMIT_FSIZE, &antes);
    struct rlimit limite = antes;
    limite.rlim_cur = 512;
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limite);
    elige("menuArchGuardar");
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);
    compruebaAviso(destino, QStringLiteral("tamaño máximo"));
    EXPECT_TRUE(existe(salida));
}

// The output file was removed outside the program: the message says it cannot be read.
TEST_F(Form1GuardarFalla, LaSalidaDesaparecida) {
    abre(bmp("base.bmp", 100, 50));
    const QString salida = simulaCodificacion();
    std::filesystem::remove(salida.toStdString());
    const QString destino = QString::fromStdString(ruta("copia.bmp"));
    dialogos.respuestasGuardar.push_back(destino);
    elige("menuArchGuardar");
    compruebaAviso(destino, QStringLiteral("no existe"));
    EXPECT_EQ(dialogos.mensajes[0].texto,
              QStringLiteral("No se ha podido guardar la imagen: no se puede leer la imagen codificada «%1»: no existe.")
                  .arg(salida));
}

// Read failures say the reading causes, never a writing one.
TEST_F(Form1GuardarFalla, LaSalidaCambiadaPorUnaCarpeta) {
    abre(bmp("base.bmp", 100, 50));
    const QString salida = simulaCodificacion();
    std::filesystem::remove(salida.toStdString());
    std::filesystem::create_directory(salida.toStdString());
    dialogos.respuestasGuardar.push_back(QString::fromStdString(ruta("copia.bmp")));
    elige("menuArchGuardar");
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(
        dialogos.mensajes[0].texto,
        QStringLiteral("No se ha podido guardar la imagen: no se puede leer la imagen codificada «%1»: es una carpeta.")
            .arg(salida));
    EXPECT_FALSE(existe(QString::fromStdString(ruta("copia.bmp"))));
}

TEST_F(Form1GuardarFalla, SinPermisoDeEscritura) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
    abre(bmp("base.bmp", 100, 50));
    simulaCodificacion();
    std::filesystem::create_directory(ruta("cerrada"));
    std::filesystem::permissions(ruta("cerrada"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const QString destino = QString::fromStdString(ruta("cerrada/copia.bmp"));
    dialogos.respuestasGuardar.push_back(destino);
    elige("menuArchGuardar");
    std::filesystem::permissions(ruta("cerrada"), std::filesystem::perms::owner_all);
    compruebaAviso(destino, QStringLiteral("permiso"));
}

// ---------------------------------------------------------------- Drops

// A drop is taken as a copy whatever the source proposes, and refused when the
// source offers no copy: a "move" would let a file manager delete the user's file.
TEST_F(Form1Prueba, SoltarSoloComoCopia) {
    QMimeData datos;
    datos.setUrls({QUrl::fromLocalFile(bmp("foto.bmp", 100, 50))});
    struct Caso {
        Qt::DropActions posibles;
        bool aceptado;
    };
    for (const Caso caso : {Caso{Qt::CopyAction | Qt::MoveAction, true}, Caso{Qt::MoveAction, false},
                            Caso{Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, true}}) {
        SCOPED_TRACE(static_cast<int>(caso.posibles));
        for (QWidget* destino : {static_cast<QWidget*>(ventana.get()), control<CajaTexto>("Text1")->viewport()}) {
            // The source proposes "move" where it can.
            const Qt::DropAction propuesta = caso.posibles & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction;
            QDragEnterEvent entrada(QPoint(5, 5), caso.posibles, &datos, Qt::LeftButton, Qt::NoModifier);
            entrada.setDropAction(propuesta);
            entrada.ignore();
            QApplication::sendEvent(destino, &entrada);
            EXPECT_EQ(entrada.isAccepted(), caso.aceptado);
            if (caso.aceptado) {
                EXPECT_EQ(entrada.dropAction(), Qt::CopyAction);
            }

            QDropEvent soltar(QPointF(5, 5), caso.posibles, &datos, Qt::LeftButton, Qt::NoModifier);
            soltar.setDropAction(propuesta);
            soltar.ignore();
            QApplication::sendEvent(destino, &soltar);
            if (caso.aceptado) {
                EXPECT_TRUE(soltar.isAccepted());
                EXPECT_EQ(soltar.dropAction(), Qt::CopyAction);
            } else {
                EXPECT_FALSE(soltar.isAccepted());
            }
            QApplication::processEvents();
            EXPECT_EQ(ventana->rutaEntrada().isEmpty(), !caso.aceptado);
            control<QPushButton>("Command4")->click();  // back to no picture
        }
    }
}

// ---------------------------------------------------------------- Keyboard

class Form1Teclado : public Form1Prueba {
protected:
    void SetUp() override {
        ventana->show();
        ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    }
};

// Enter and the keypad's Enter press the focused button, as Space does.
TEST_F(Form1Teclado, EnterPulsaElBotonConElFoco) {
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(static_cast<int>(tecla));
        dialogos.mensajes.clear();
        auto* trasladar = control<QPushButton>("Command7");
        trasladar->setFocus();
        QTest::keyClick(trasladar, tecla);
        ASSERT_EQ(dialogos.mensajes.size(), 1u);
        EXPECT_EQ(dialogos.mensajes[0].titulo, QStringLiteral("Trasladar imagen"));
    }
    // Enter in the message box still starts a new line.
    auto* mensaje = control<CajaTexto>("Text1");
    mensaje->setFocus();
    QTest::keyClicks(mensaje, QStringLiteral("ab"));
    QTest::keyClick(mensaje, Qt::Key_Return);
    EXPECT_EQ(textoCaja("Text1"), QStringLiteral("ab\n"));
}

TEST_F(Form1Teclado, AtajosDeAbrirGuardarYSalir) {
    int fin = 0;
    QObject::connect(ventana.get(), &Form1::finDelPrograma, [&fin] { ++fin; });
    const QString base = bmp("base.bmp", 100, 50);
    dialogos.respuestasAbrir.push_back(base);
    QTest::keyClick(ventana.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogos.aperturas.size(), 1u);
    EXPECT_EQ(ventana->rutaEntrada(), base);

    QTest::keyClick(ventana.get(), Qt::Key_S, Qt::ControlModifier);  // nothing to save yet
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(dialogos.mensajes[0].titulo, QStringLiteral("Guardar imagen"));

    const QString salida = simulaCodificacion();
    QTest::keyClick(ventana.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(fin, 1);
    EXPECT_FALSE(existe(salida));
}

// ---------------------------------------------------------------- Window

TEST_F(Form1Prueba, SinBotonDeMaximizar) {
    const Qt::WindowFlags banderas = ventana->windowFlags();
    EXPECT_FALSE(banderas & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(banderas & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(banderas & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(banderas & Qt::WindowTitleHint);
}

// ---------------------------------------------------------------- File named at start

TEST(Form1ArchivoInicial, ElPrimerArgumentoQueNoEsUnaOpcion) {
    struct Caso {
        QStringList argumentos;
        QString archivo;
    };
    const Caso casos[] = {
        {{"teselas"}, {}},
        {{"teselas", "foto.bmp"}, "foto.bmp"},
        {{"teselas", "/ruta con espacios/ñandú.bmp", "otra.bmp"}, "/ruta con espacios/ñandú.bmp"},
        {{"teselas", "--algo", "foto.bmp"}, "foto.bmp"},
        {{"teselas", "--", "-raro.bmp"}, "-raro.bmp"},
        {{"teselas", "--"}, {}},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(archivoInicial(caso.argumentos), caso.archivo) << caso.argumentos.join(u' ').toStdString();
}

// Opened as Open opens the file its dialog gives: no dialog, the same checks.
TEST_F(Form1Prueba, AbrirUnArchivoAlEmpezar) {
    const QString foto = bmp("foto.bmp", 100, 50);
    ventana->abreArchivo(foto);
    EXPECT_TRUE(dialogos.aperturas.empty());
    EXPECT_EQ(texto("Label10"), QStringLiteral("100"));
    EXPECT_EQ(texto("Label7"), QStringLiteral("50"));
    EXPECT_EQ(ventana->rutaEntrada(), foto);
    EXPECT_TRUE(muestraImagen("Image1"));

    // A picture that is not 1-bit goes to the import dialog, as a dropped one does;
    // cancelled there, nothing changes.
    QImage color(8, 8, QImage::Format_RGB32);
    color.fill(Qt::red);
    const QString rutaColor = QString::fromStdString(ruta("color.bmp"));
    color.save(rutaColor, "BMP");
    ventana->abreArchivo(rutaColor);
    EXPECT_EQ(dialogos.conversiones, std::vector<QSize>{QSize(8, 8)});
    EXPECT_TRUE(dialogos.mensajes.empty());
    EXPECT_EQ(ventana->rutaEntrada(), foto);
}

// `teselas falta.bmp` says so rather than starting with an empty pane.
TEST_F(Form1Prueba, UnArchivoQueFaltaAlEmpezarSeDice) {
    const QString falta = QString::fromStdString(ruta("falta.bmp"));
    ventana->abreArchivo(falta);
    ASSERT_EQ(dialogos.mensajes.size(), 1u);
    EXPECT_EQ(dialogos.mensajes[0].texto,
              QStringLiteral("No se puede abrir la imagen «%1»: no existe.").arg(falta));
    EXPECT_EQ(dialogos.mensajes[0].titulo, QStringLiteral("Error en el fichero abierto"));
    EXPECT_EQ(dialogos.mensajes[0].icono, Dialogos::Icono::Exclamacion);
    EXPECT_FALSE(muestraImagen("Image1"));
    EXPECT_EQ(ventana->rutaEntrada(), QString());
}

}  // namespace
}  // namespace teselas
