#pragma once
// A main window with fake dialogs in a temporary folder, and the moves a user makes.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/bmp_prueba.h"
#include "tests/support/carpeta_temporal.h"
#include "tests/ui/dialogos_falsos.h"
#include "tests/ui/guardia_modal.h"
#include "tests/ui/hijo.h"
#include "ui/CajaTexto.h"
#include "ui/Form1.h"

namespace teselas {

class Form1Prueba : public ::testing::Test {
public:
    prueba::CarpetaTemporal carpeta;
    prueba::DialogosFalsos dialogos;
    // A modal dialog the window opens is looked at through it, and never blocks the run.
    prueba::GuardiaModal guardia;
    std::unique_ptr<Form1> ventana = std::make_unique<Form1>(dialogos);

    template <class T = QWidget>
    T* control(const char* nombre) const {
        return prueba::hijo<T>(*ventana, nombre);
    }
    QString texto(const char* etiqueta) const { return control<QLabel>(etiqueta)->text(); }
    QString textoCaja(const char* caja) const {
        if (auto* varias = ventana->findChild<CajaTexto*>(QString::fromLatin1(caja)))
            return varias->toPlainText();
        return control<QWidget>(caja)->property("text").toString();
    }
    bool muestraImagen(const char* imagen) const {
        return !control<QLabel>(imagen)->pixmap().isNull();
    }
    // Colour in the middle of a pane's picture.
    QRgb centroDe(const char* imagen) const {
        const QImage dibujo = control<QLabel>(imagen)->pixmap().toImage();
        return dibujo.pixel(dibujo.width() / 2, dibujo.height() / 2);
    }

    void elige(const char* accion) { control<QAction>(accion)->trigger(); }
    void pulsa(const char* boton) { control<QPushButton>(boton)->click(); }
    void abre(const QString& ruta) {
        dialogos.respuestasAbrir.push_back(ruta);
        elige("menuAbrirArch");
    }

    std::string ruta(const std::string& nombre) const { return carpeta.archivo(nombre); }
    QString escribe(const std::string& nombre, const std::vector<uint8_t>& bytes) const {
        prueba::escribeArchivo(ruta(nombre), bytes);
        return QString::fromStdString(ruta(nombre));
    }
    // A 1-bit BMP of one colour: bit 0 (black with the usual palette) or bit 1 (white).
    QString bmp(const std::string& nombre, int32_t ancho, int32_t alto, int bit = 0) const {
        prueba::OpcionesBMP opciones;
        opciones.ancho = ancho;
        opciones.alto = alto;
        return escribe(nombre, prueba::construyeBMP(opciones, [bit](int32_t, int32_t) { return bit; }));
    }

    // What an encode leaves behind: an output file beside the opened image shown in the
    // encoded pane and a decoded text. The file is then replaced by an all-white picture
    // (the base is all black), so that a pane that loads it again shows which it is.
    QString simulaCodificacion() {
        control<CajaTexto>("Text1")->setPlainText(QStringLiteral("a"));
        pulsa("Command1");
        const QString rutaSalida = ventana->rutaSalida();
        EXPECT_FALSE(rutaSalida.isEmpty());
        bmp(std::filesystem::path(rutaSalida.toStdString()).filename().string(), 100, 50, 1);
        control<CajaTexto>("Text3")->setPlainText(QStringLiteral("mensaje anterior"));
        return rutaSalida;
    }

    static bool existe(const QString& ruta) { return std::filesystem::exists(ruta.toStdString()); }

    // Typing as on a keyboard; "\n" is the Enter key. QTest types ASCII only: a letter
    // such as "ñ" goes as the text of a key it does not know, as a keyboard layout sends it.
    static void teclea(QWidget* caja, const QString& texto) {
        QString ascii;
        const auto escribeAscii = [&] {
            QTest::keyClicks(caja, ascii);
            ascii.clear();
        };
        for (const QChar c : texto) {
            if (c.unicode() >= 32 && c.unicode() < 127) {
                ascii += c;
                continue;
            }
            escribeAscii();
            if (c == u'\n')
                QTest::keyClick(caja, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, caja, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        escribeAscii();
    }
};

}  // namespace teselas
