// The second thread of a long run: one job at a time, in order, failures handed back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bitmap/enParalelo.h"

namespace {

using teselas::TrabajoEnParalelo;

// Each job starts only after the one before has ended, whatever their lengths, and
// the destructor waits for the last.
TEST(TrabajoEnParalelo, UnoTrasOtroEnOrden) {
    std::vector<int> hechos;
    std::atomic<int> enMarcha{0};
    bool solapados = false;
    {
        TrabajoEnParalelo trabajo;
        for (int i = 0; i < 20; ++i) {
            trabajo.encarga([&, i] {
                solapados = solapados || enMarcha.fetch_add(1) != 0;
                if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                hechos.push_back(i);
                enMarcha.fetch_sub(1);
            });
        }
    }
    EXPECT_FALSE(solapados);
    ASSERT_EQ(hechos.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(hechos[i], i);
}

// What a job throws comes out of the next wait, once; the thread goes on working.
TEST(TrabajoEnParalelo, ElFalloSaleAlEsperar) {
    TrabajoEnParalelo trabajo;
    trabajo.encarga([] { throw std::runtime_error("fallo"); });
    EXPECT_THROW(trabajo.espera(), std::runtime_error);
    EXPECT_NO_THROW(trabajo.espera());
    bool hecho = false;
    trabajo.encarga([&] { hecho = true; });
    trabajo.espera();
    EXPECT_TRUE(hecho);
}

}  // namespace
