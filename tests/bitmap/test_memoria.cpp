// Large buffers: usable to their last byte, zero when fresh, and aligned to huge
// pages when they come from the system.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bitmap/memoria.h"

using namespace teselas;

// The sizes sit on both sides of kMinimoGrande and of the 2 MiB mark (one byte past it, and 5
// MiB). Alignment and zero fill are checked only at or above kMinimoGrande. Writing the first and
// last byte checks that the whole requested size can be used.
TEST(Memoria, BloquesDeTodosLosTamanos) {
    const size_t tamanos[] = {1, 4096, kMinimoGrande - 1, kMinimoGrande, (size_t{2} << 20) + 1, size_t{5} << 20};
    for (const size_t bytes : tamanos) {
        SCOPED_TRACE(bytes);
        Bloque b(bytes);
        ASSERT_NE(b.datos(), nullptr);
        if (bytes >= kMinimoGrande) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(b.datos()) % (size_t{2} << 20), 0u);
            EXPECT_EQ(b.datos()[0], 0);
            EXPECT_EQ(b.datos()[bytes - 1], 0);
        }
        b.datos()[0] = 1;
        b.datos()[bytes - 1] = 2;
        // After the move the source must hold null and the destination must carry the written
        // bytes.
        Bloque movido = std::move(b);
        EXPECT_EQ(b.datos(), nullptr);
        EXPECT_EQ(movido.datos()[bytes - 1], 2);
    }
}

TEST(Memoria, VectorQueCreceAHuecoGrande) {
    std::vector<uint8_t, AsignadorGrande<uint8_t>> v;
    // Pushing 3 MiB one byte at a time makes the vector regrow through AsignadorGrande into large
    // sizes. The stride of 4099 samples pages unevenly, so it checks that the contents survive
    // each regrowth.
    for (size_t i = 0; i < (size_t{3} << 20); ++i) v.push_back(static_cast<uint8_t>(i));
    for (size_t i = 0; i < v.size(); i += 4099) ASSERT_EQ(v[i], static_cast<uint8_t>(i));
}
