// The game's random number generator: its sequence and its range.
#include <gtest/gtest.h>

#include "engine/base/zrand.h"

// The first values of the runtime generator the game's rules expect, seeded with 1.
TEST(Rand, FollowsTheRuntimeSequenceAndRange)
{
    zol_srand(1);
    const int expect[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int v : expect)
        EXPECT_EQ(zol_rand(), v);
    zol_srand(12345);
    for (int i = 0; i < 100000; i++) {
        int v = zol_rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, ZOL_RAND_MAX);
    }
}
