#pragma once
// Looking up a window's controls by name, and waiting for what the event loop does
// later.
#include <QObject>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace teselas::prueba {

// The child of that name and type. A control that is missing fails the test here, with
// its name, instead of crashing it on a null pointer further on.
template <class T = QWidget>
T* hijo(const QObject& padre, const char* nombre = nullptr) {
    T* w = nombre ? padre.findChild<T*>(QString::fromLatin1(nombre)) : padre.findChild<T*>();
    if (!w)
        throw std::runtime_error(std::string("no child ") + (nombre ? nombre : "") + " of type " +
                                 T::staticMetaObject.className());
    return w;
}

}  // namespace teselas::prueba

// QTRY_VERIFY and QTRY_COMPARE report to QtTest's own log, which a GoogleTest run does
// not read: a failure would pass unseen. These wait the same way (QTest::qWaitFor,
// up to five seconds) and fail the GoogleTest test.
#define ESPERA_QUE(condicion) \
    EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condicion); })) << #condicion
#define ESPERA_IGUAL(valor, esperado)                                     \
    do {                                                                  \
        (void)QTest::qWaitFor([&] { return (valor) == (esperado); });     \
        EXPECT_EQ(valor, esperado);                                       \
    } while (false)
