#pragma once
// Dialogs for the window tests: they record what the window showed and answer as
// the test says. A file dialog with no answer queued is cancelled.
#include <QFileInfo>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <optional>
#include <vector>

#include "ui/Dialogos.h"

namespace teselas::prueba {

struct MensajeMostrado {
    QPointer<QWidget> padre;
    QString texto;
    QString titulo;
    Dialogos::Icono icono;
};

struct DialogoArchivo {
    QPointer<QWidget> padre;
    QString titulo;
    QString nombreInicial;
    QString filtro;
};

class DialogosFalsos : public Dialogos {
public:
    std::vector<MensajeMostrado> mensajes;
    std::vector<DialogoArchivo> aperturas;
    std::vector<DialogoArchivo> guardados;
    std::deque<std::optional<QString>> respuestasAbrir;
    std::deque<std::optional<QString>> respuestasGuardar;
    // Sizes of the pictures the import dialog was shown for, and its answers.
    std::vector<QSize> conversiones;
    std::deque<std::optional<OpcionesConversion>> respuestasConversion;
    // The Save dialog's question before it returns an existing file: the files it was
    // asked about, and the answers (true: replace). With no answer queued it is "No",
    // and the dialog counts as cancelled.
    std::vector<QString> preguntasReemplazar;
    std::deque<bool> respuestasReemplazar;
    // Runs while a file dialog is up, to look at what the window has done before it.
    std::function<void()> alMostrarDialogo;
    // The passphrase dialog: what it was told (a passphrase in use or not) and the
    // answers to give, in turn; with none queued it is cancelled.
    struct RespuestaClaveFalsa {
        RespuestaClave::Accion accion;
        std::string clave;  // with Aceptar
    };
    std::vector<bool> dialogosClave;
    // Yes/no questions asked, and the answers (true: "Sí"); with none queued, "No".
    std::vector<MensajeMostrado> preguntas;
    std::deque<bool> respuestasPregunta;
    std::deque<RespuestaClaveFalsa> respuestasClave;

    void mensaje(QWidget* padre, const QString& texto, const QString& titulo,
                 Icono icono) override {
        mensajes.push_back({padre, texto, titulo, icono});
    }

    std::optional<QString> pideArchivoAbrir(QWidget* padre, const QString& titulo,
                                            const QString& filtro) override {
        aperturas.push_back({padre, titulo, {}, filtro});
        return responde(respuestasAbrir);
    }

    std::optional<QString> pideArchivoGuardar(QWidget* padre, const QString& titulo,
                                              const QString& nombreInicial,
                                              const QString& filtro) override {
        guardados.push_back({padre, titulo, nombreInicial, filtro});
        std::optional<QString> nombre = responde(respuestasGuardar);
        if (nombre && !nombre->isEmpty() && QFileInfo::exists(*nombre)) {
            preguntasReemplazar.push_back(*nombre);
            const bool reemplazar = !respuestasReemplazar.empty() && respuestasReemplazar.front();
            if (!respuestasReemplazar.empty()) respuestasReemplazar.pop_front();
            if (!reemplazar) return std::nullopt;
        }
        return nombre;
    }

    RespuestaClave pideClave(QWidget*, bool hayClave) override {
        dialogosClave.push_back(hayClave);
        RespuestaClave r;
        if (respuestasClave.empty()) return r;
        r.accion = respuestasClave.front().accion;
        if (r.accion == RespuestaClave::Accion::Aceptar) r.clave = Clave(respuestasClave.front().clave);
        respuestasClave.pop_front();
        return r;
    }

    bool pregunta(QWidget* padre, const QString& texto, const QString& titulo) override {
        preguntas.push_back({padre, texto, titulo, Icono::Informacion});
        if (respuestasPregunta.empty()) return false;
        const bool si = respuestasPregunta.front();
        respuestasPregunta.pop_front();
        return si;
    }

    std::optional<OpcionesConversion> pideConversion(QWidget*, const ImagenGris& imagen) override {
        conversiones.push_back(QSize(imagen.ancho, imagen.alto));
        if (respuestasConversion.empty()) return std::nullopt;
        const std::optional<OpcionesConversion> respuesta = respuestasConversion.front();
        respuestasConversion.pop_front();
        return respuesta;
    }

private:
    std::optional<QString> responde(std::deque<std::optional<QString>>& respuestas) {
        if (alMostrarDialogo) alMostrarDialogo();
        if (respuestas.empty()) return std::nullopt;
        // Taken apart rather than copied whole: GCC 12 warns, wrongly, about copying an
        // optional QString out of a deque.
        const bool cancelado = !respuestas.front().has_value();
        QString respuesta = respuestas.front().value_or(QString());
        respuestas.pop_front();
        if (cancelado) return std::nullopt;
        return respuesta;
    }
};

}  // namespace teselas::prueba
