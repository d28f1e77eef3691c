#include "ui/Form2.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <qdrawutil.h>

#include <algorithm>

#include "ui/medidas.h"
#include "ui/recursos.h"
#include "ui/textosEscritorio.h"

namespace teselas {

namespace {

QLabel* etiqueta(QWidget* contenedor, const char* nombre, const QString& texto, QRect sitio,
                 Qt::Alignment alineacion) {
    auto* label = new QLabel(texto, contenedor);
    label->setObjectName(QLatin1String(nombre));
    label->setGeometry(sitio);
    label->setAlignment(alineacion | Qt::AlignVCenter);
    // A font wider than the one the layout was drawn for must not cut the text: the label
    // grows just enough, around its centre when centred, to the right otherwise.
    const int necesario = label->fontMetrics().horizontalAdvance(texto);
    if (necesario > sitio.width()) {
        const int extra = necesario - sitio.width();
        if (alineacion & Qt::AlignHCenter)
            sitio.adjust(-extra / 2, 0, extra - extra / 2, 0);
        else if (alineacion & Qt::AlignRight)
            sitio.adjust(-extra, 0, 0, 0);
        else
            sitio.adjust(0, 0, extra, 0);
        label->setGeometry(sitio);
    }
    return label;
}

// A frame whose etched line runs through the middle of its caption, so that the controls
// placed near its top edge stay clear of the line.
class Marco : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter pintor(this);
        const QFontMetrics medidas = fontMetrics();
        const QRect caja = rect().adjusted(0, medidas.height() / 2, 0, 0);
        qDrawShadeRect(&pintor, caja, palette(), true, 1, 0);
        if (title().isEmpty())
            return;
        const QRect rotulo(8, 0, medidas.horizontalAdvance(title()) + 4, medidas.height());
        pintor.fillRect(rotulo, palette().window());
        pintor.setPen(palette().color(QPalette::WindowText));
        pintor.drawText(rotulo, Qt::AlignCenter, title());
    }
};

QGroupBox* marco(QWidget* contenedor, const char* nombre, const QString& titulo, QRect sitio) {
    auto* grupo = new Marco(titulo, contenedor);
    grupo->setObjectName(QLatin1String(nombre));
    grupo->setGeometry(sitio);
    return grupo;
}

// The decorative picture at the size of its control, square as it was drawn and
// centred in the control, which is a little taller than wide.
QPixmap decoracion(QSize tamano, qreal escala) {
    QPixmap dibujo(tamano * escala);
    dibujo.setDevicePixelRatio(escala);
    dibujo.fill(Qt::transparent);
    QSvgRenderer svg(QString::fromLatin1(recursos::kDecorativa));
    const qreal lado = std::min(tamano.width(), tamano.height());
    QPainter pintor(&dibujo);
    svg.render(&pintor, QRectF((tamano.width() - lado) / 2, (tamano.height() - lado) / 2, lado, lado));
    return dibujo;
}

}  // namespace

QString Form2::tituloPrograma() { return QStringLiteral("Teselas"); }

Form2::Form2(QWidget* parent) : QDialog(parent) {
    registraRecursos();
    setObjectName(QStringLiteral("Form2"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Acerca de ") + tituloPrograma());
    setWindowIcon(QIcon(QString::fromLatin1(recursos::kInterrogacion)));
    setFont(fuenteDiseno(8.25));
    setModal(true);

    // The client area sits at 5130, 3000 twips from the screen's corner.
    const QRect cliente = enPixeles(5130, 3000, 5940, 5040);
    setGeometry(cliente);
    setFixedSize(cliente.size());

    // Created first so that it is first in the tab order and takes the focus.
    Command1 = new QPushButton(QStringLiteral("Aceptar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAccessibleName(QStringLiteral("Aceptar"));
    Command1->setGeometry(enPixeles(2400, 4200, 1335, 495));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);

    Frame3 = marco(this, "Frame3", QString(), enPixeles(240, 240, 1455, 1815));
    Image1 = new QLabel(Frame3);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(enPixeles(120, 240, 1215, 1455));
    Image1->setPixmap(decoracion(Image1->size(), devicePixelRatioF()));

    const auto centro = Qt::AlignHCenter;
    const auto izquierda = Qt::AlignLeft;
    Frame2 = marco(this, "Frame2", QString(), enPixeles(1920, 240, 3735, 1815));
    Label1 = etiqueta(Frame2, "Label1", QStringLiteral("Teselas: mensajes ocultos"),
                      enPixeles(360, 240, 3135, 255), centro);
    Label8 = etiqueta(Frame2, "Label8", QStringLiteral("en mosaicos"),
                      enPixeles(1320, 480, 1215, 255), centro);
    Label2 = etiqueta(Frame2, "Label2", QStringLiteral("versión 1.0"),
                      enPixeles(1440, 840, 855, 255), centro);
    Label3 = etiqueta(Frame2, "Label3", QStringLiteral("Programación, 2026-27"),
                      enPixeles(840, 1080, 2055, 255), centro);
    Label4 = etiqueta(Frame2, "Label4", QStringLiteral("Equipo Teselas"),
                      enPixeles(1560, 1440, 735, 255), centro);

    // The credits: each role, right-aligned against the middle, and who did it.
    Frame1 = marco(this, "Frame1", QStringLiteral("Realizado por"), enPixeles(240, 2400, 5415, 1455));
    const auto derecha = Qt::AlignRight;
    struct Credito {
        const char* rol;
        const char* autor;
        const QString& texto;
        int arriba;
    };
    const Credito creditos[] = {
        {"Label5", "Label9", textos::kCreditoDiseno, 360},
        {"Label6", "Label10", textos::kCreditoProgramacion, 660},
        {"Label7", "Label11", textos::kCreditoPruebas, 960},
    };
    QLabel* roles[3];
    for (int i = 0; i < 3; ++i) {
        const Credito& c = creditos[i];
        roles[i] = etiqueta(Frame1, c.rol, c.texto, enPixeles(240, c.arriba, 2415, 255), derecha);
        etiqueta(Frame1, c.autor, textos::kCreditoAutor, enPixeles(2880, c.arriba, 2295, 255), izquierda);
    }
    Label5 = roles[0];
    Label6 = roles[1];
    Label7 = roles[2];

    Command1->setFocus(Qt::OtherFocusReason);
}

void Form2::Command1_Click() { accept(); }

}  // namespace teselas
