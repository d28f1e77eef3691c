// The modal-dialog guard of the window tests: whatever a test gets wrong about a dialog,
// exec() returns and the test fails, saying why.
#include <QDialog>
#include <QMessageBox>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/ui/guardia_modal.h"

namespace teselas {
namespace {

using prueba::GuardiaModal;

// One row of the table: how the test arms the guard, how many times the dialog is then run, and
// the parts of the failure messages the guard must report, in order; an empty list means the guard
// must report nothing.
struct Caso {
    const char* nombre;
    std::function<void(GuardiaModal&)> espera;
    int veces;  // how many times the dialog is run
    std::vector<const char*> fallos;  // a part of each failure expected, in order
};

// Each case runs against its own dialog while a spy captures every failure, so the expected
// failures do not fail this test; afterwards the dialog must be closed and the captured messages
// must match the case's list.
TEST(GuardiaModal, NingunDialogoSeQuedaAbierto) {
    const Caso casos[] = {
        {"bien mirado", [](GuardiaModal& g) { g.alAparecer<QDialog>([](QDialog* d) { d->accept(); }); }, 1, {}},
        {"puede no venir", [](GuardiaModal& g) { g.siAparece<QDialog>([](QDialog* d) { d->accept(); }); }, 0, {}},
        {"nadie lo espera", [](GuardiaModal&) {}, 1, {"nobody waiting"}},
        {"se espera otro", [](GuardiaModal& g) { g.alAparecer<QMessageBox>([](QMessageBox* m) { m->accept(); }); },
         1, {"nobody waiting", "no QMessageBox came up"}},
        {"nunca viene", [](GuardiaModal& g) { g.alAparecer<QDialog>([](QDialog* d) { d->accept(); }); }, 0,
         {"no QDialog came up"}},
        {"viene otra vez", [](GuardiaModal& g) { g.alAparecer<QDialog>([](QDialog* d) { d->accept(); }); }, 2,
         {"nobody waiting"}},
        {"la mirada no lo cierra", [](GuardiaModal& g) { g.alAparecer<QDialog>([](QDialog*) {}); }, 1,
         {"was left open"}},
        {"la mirada falla antes de cerrarlo",
         [](GuardiaModal& g) {
             g.alAparecer<QDialog>([](QDialog* d) {
                 // The pointer is never null, so this assertion fails and returns from the
                 // callback before accept(); the guard must then report the message and also find
                 // the dialog still open.
                 ASSERT_EQ(d, nullptr) << "expected";
                 d->accept();
             });
         },
         1, {"expected", "was left open"}},
        {"la mirada lanza",
         [](GuardiaModal& g) {
             // The callback throws instead of closing the dialog; the guard is expected to report
             // the exception's text and then the open dialog.
             g.alAparecer<QDialog>([](QDialog*) { throw std::runtime_error("no child Command1"); });
         },
         1, {"no child Command1", "was left open"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QDialog dialogo;
        dialogo.setWindowTitle(QStringLiteral("dialogo"));
        ::testing::TestPartResultArray resultados;
        {
            ::testing::ScopedFakeTestPartResultReporter espia(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &resultados);
            // Declared after the spy, so it is destroyed first and anything it reports on the way
            // out is still captured.
            GuardiaModal guardia;
            caso.espera(guardia);
            // With zero runs the armed expectation is never met; with two runs the second exec
            // finds nothing left to handle it.
            for (int vez = 0; vez < caso.veces; ++vez) dialogo.exec();
            // Called while the spy is active, so failures reported when the guard settles land in
            // the captured results.
            guardia.termina();
        }
        EXPECT_FALSE(dialogo.isVisible());
        // The count is asserted first so the index into the case's list below stays in range.
        ASSERT_EQ(resultados.size(), static_cast<int>(caso.fallos.size()));
        for (int i = 0; i < resultados.size(); ++i)
            EXPECT_NE(std::string(resultados.GetTestPartResult(i).message()).find(caso.fallos[i]), std::string::npos)
                << resultados.GetTestPartResult(i).message();
    }
}

// A dialog that stays up without running its own loop is closed when the guard settles.
TEST(GuardiaModal, UnDialogoMostradoSeCierraAlTerminar) {
    QDialog dialogo;
    dialogo.setModal(true);
    ::testing::TestPartResultArray resultados;
    {
        ::testing::ScopedFakeTestPartResultReporter espia(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &resultados);
        GuardiaModal guardia;
        // Shown modal with show() instead of exec(), so no dialog loop runs and no callback gets
        // the dialog; processEvents lets it come up before the guard settles, and the guard must
        // then close it and report one failure.
        dialogo.show();
        QCoreApplication::processEvents();
        guardia.termina();
    }
    EXPECT_FALSE(dialogo.isVisible());
    ASSERT_EQ(resultados.size(), 1);
    EXPECT_NE(std::string(resultados.GetTestPartResult(0).message()).find("was still open"), std::string::npos);
}

}  // namespace
}  // namespace teselas
