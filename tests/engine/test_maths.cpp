#include "engine/build.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EngineMaths, SineTableHasExactQuartersAndHalfTurnSymmetry) {
    EXPECT_EQ(sintable[0], 0);
    EXPECT_EQ(sintable[512], 16384);
    EXPECT_EQ(sintable[1024], 0);
    EXPECT_EQ(sintable[1536], -16384);
    for (int a = 0; a < 1024; ++a)
        ASSERT_EQ(sintable[a + 1024], -sintable[a]) << a;
    for (int a = 0; a < 2048; ++a) // checked against the host's sine, never used by the engine
        ASSERT_NEAR(sintable[a], std::lround(16384.0 * std::sin(a * M_PI / 1024.0)), 1) << a;
}

TEST(EngineMaths, GetAngleOnAxesDiagonalsAndBetween) {
    struct Case {
        std::int32_t x, y;
        int angle;
    } cases[] = {{100, 0, 0},   {0, 100, 512},        {-100, 0, 1024}, {0, -100, 1536},
                 {50, 50, 256}, {-7, 7, 768},         {-9, -9, 1280},  {3, -3, 1792},
                 {0, 0, 0},     {INT32_MIN, 0, 1024}, {16384, 1, 0},   {1000, 414, 128}};
    for (const Case& c : cases)
        EXPECT_EQ(getangle(c.x, c.y), c.angle) << c.x << "," << c.y;
    for (int a = 0; a < 2048; a += 7) // the angle of a table direction is that angle
        EXPECT_EQ(getangle(sintable[(a + 512) & 2047], sintable[a]), a) << a;
}

TEST(EngineMaths, KsqrtIsTheFloorOfTheRoot) {
    const std::int64_t values[] = {0,
                                   1,
                                   2,
                                   3,
                                   4,
                                   15,
                                   16,
                                   17,
                                   99,
                                   100,
                                   65535,
                                   65536,
                                   1LL << 31,
                                   (1LL << 31) - 1,
                                   46340LL * 46340,
                                   46341LL * 46341 - 1,
                                   1LL << 40,
                                   (1LL << 62) + 12345,
                                   INT64_MAX};
    for (std::int64_t n : values) {
        std::int64_t r = ksqrt(n);
        EXPECT_LE(r * r, n) << n;
        EXPECT_GT((static_cast<__int128>(r) + 1) * (r + 1), static_cast<__int128>(n)) << n;
    }
    EXPECT_EQ(ksqrt(-5), 0);
}

TEST(EngineMaths, RotatePointAndFixedPoint) {
    std::int32_t x, y;
    rotatepoint(100, 100, 200, 100, 512, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    rotatepoint(0, 0, 1000, 0, 1024, &x, &y);
    EXPECT_EQ(x, -1000);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(mulscale16(65536 * 3, 5), 15);
    EXPECT_EQ(mulscale14(-16384, 7), -7);
    EXPECT_EQ(divscale16(1, 2), 32768);
    EXPECT_EQ(divscale16(5, 0), INT32_MAX);
    EXPECT_EQ(dmulscale14(16384, 3, 16384, 4), 7);
    EXPECT_EQ(scale(1 << 30, 8, 16), 1 << 29);
}
