/*
 * Pins the random number helpers and the distance estimate to known results, since a seed must
 * give the same sequence on each run.
 */
#include "engine/build.h"
#include "game/frame/game.h"

#include <gtest/gtest.h>

TEST(Random, KrandFromSeventeen) {
    randomseed = 17;
    // Each draw is the seed times 21 plus 1, kept to 16 bits: 17 gives 358, then 7519, then 157900
    // - 131072 = 26828.
    EXPECT_EQ(krand(), 358);
    EXPECT_EQ(krand(), 7519);
    EXPECT_EQ(krand(), 26828);
}

TEST(Random, RangeEdges) {
    randomseed = 17;
    EXPECT_EQ(RandomRange(0), 0);
    EXPECT_EQ(RandomRange(-5), 0);
    EXPECT_EQ(randomseed, 17); // no draw for an empty range
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(RandomRange(1), 0);
    // A seed whose next draw is 65534: the quotient 65538 is held to n - 1.
    for (std::int32_t s = 0; s < 65536; s++) {
        randomseed = s;
        if (((s * 21 + 1) & 0xFFFF) == 65534) {
            EXPECT_EQ(RandomRange(65536), 65535);
            break;
        }
    }
}

TEST(Random, StdRangeStaysInRange) {
    StdSeed(1);
    for (std::int32_t n : {1, 2, 7, 1000, 32767, 65536}) {
        for (int i = 0; i < 2000; i++) {
            std::int32_t r = StdRandomRange(n);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, n);
        }
        EXPECT_LE(StdRand(), 32767);
    }
    EXPECT_EQ(StdRandomRange(0), 0);
}

TEST(Random, Distance) {
    // 100 plus half of 40; the true length is about 107.7.
    EXPECT_EQ(Distance(0, 0, 100, 40), 120);
}
