/*
 * Loads qtbase_es from Qt's translations folder and installs it, or leaves the application
 * unchanged when loading fails.
 */
#include "ui/traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace teselas {

QTranslator* instalaTraducciones(QCoreApplication& aplicacion) {
    auto* traductor = new QTranslator(&aplicacion);
    if (!traductor->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Freed now, or the application, as parent, would keep the unused translator until it
        // ends.
        delete traductor;
        return nullptr;
    }
    QCoreApplication::installTranslator(traductor);
    return traductor;
}

}  // namespace teselas
