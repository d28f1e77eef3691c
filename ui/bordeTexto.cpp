#include "ui/bordeTexto.h"

#include <QStringEncoder>

#include <new>
#include <string_view>

#include "drivers/texto.h"

namespace teselas {

Mensaje mensajeDesdeTexto(const QString& texto) {
    // A lone surrogate must stay a character no message takes: as a null byte, not the
    // "?" toUtf8 would make of it.
    QStringEncoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::ConvertInvalidToNull | QStringConverter::Flag::Stateless);
    const QByteArray bytes = utf8.encode(texto);
    return mensajeDesdeUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

qint64 longitudMensaje(const QString& texto) {
    // A surrogate pair is one character (a lone half is one too); an LF not right
    // after a CR gains one.
    const QChar* c = texto.constData();
    const qsizetype n = texto.size();
    qint64 longitud = n;
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i].isHighSurrogate() && i + 1 < n && c[i + 1].isLowSurrogate()) {
            --longitud;
            ++i;
        } else if (c[i] == u'\n' && (i == 0 || c[i - 1] != u'\r')) {
            ++longitud;
        }
    }
    return longitud;
}

QString textoDesdeMensaje(const std::u32string& mensaje) {
    // Written in place, CR LF as LF: one pass and no copy of the code points.
    qsizetype unidades = static_cast<qsizetype>(mensaje.size());
    bool retornos = false;
    for (const char32_t c : mensaje) {
        unidades += c > 0xFFFF;
        retornos |= c == U'\r';
    }
    QString texto(unidades, Qt::Uninitialized);
    char16_t* fin = reinterpret_cast<char16_t*>(texto.data());
    char16_t* const inicio = fin;
    if (!retornos && unidades == static_cast<qsizetype>(mensaje.size())) {
        // The usual message: one unit a character, copied in a loop the compiler vectorises.
        for (size_t i = 0; i < mensaje.size(); ++i) inicio[i] = static_cast<char16_t>(mensaje[i]);
        return texto;
    }
    for (size_t i = 0; i < mensaje.size(); ++i) {
        const char32_t c = mensaje[i];
        if (c == U'\r' && i + 1 < mensaje.size() && mensaje[i + 1] == U'\n') continue;
        if (c > 0x10FFFF) {
            *fin++ = QChar::ReplacementCharacter;
        } else if (c > 0xFFFF) {
            *fin++ = QChar::highSurrogate(c);
            *fin++ = QChar::lowSurrogate(c);
        } else {
            *fin++ = static_cast<char16_t>(c);
        }
    }
    texto.truncate(fin - inicio);
    return texto;
}

QString textoDesdeLugares(std::string_view lugares) {
    QString texto(static_cast<qsizetype>(lugares.size()), Qt::Uninitialized);
    if (texto.size() != static_cast<qsizetype>(lugares.size())) throw std::bad_alloc();
    texto.truncate(
        static_cast<qsizetype>(utf16DeLugares(lugares, /*saltosLf=*/true, reinterpret_cast<char16_t*>(texto.data()))));
    return texto;
}

std::string enDisco(const QString& ruta) { return ruta.toStdString(); }

QString desdeDisco(const std::string& ruta) { return QString::fromStdString(ruta); }

}  // namespace teselas
