/*
 * Checks the engine's integer arithmetic against independent results: exact table values, the
 * host's floating-point sine, and the compiler's 128-bit division. Hand-picked cases cover signs,
 * zero and the edges of 32, 64 and 128 bits, and random loops cover the ranges between. The
 * generators have fixed seeds, so a failure can be repeated. Angles run 2048 to the full turn, and
 * 16384 stands for 1.0 in the sine table.
 */
#include "engine/build.h"
#include "engine/wide_divide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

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
    // INT32_MIN is there because its negation does not fit 32 bits. The last case has a slope of
    // 0.414, the tangent of 22.5 degrees, which is 128 of 2048 steps. The origin has no direction
    // and gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(getangle(c.x, c.y), c.angle) << c.x << "," << c.y;
    // A quarter turn further on, the sine table holds the cosine, so the pair is the x and y of
    // direction a; the mask wraps the index.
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
        // Together with the check above this pins r as the floor. The square is taken in 128 bits
        // because for INT64_MAX, whose root is 3037000499, the square of r + 1 no longer fits 64.
        EXPECT_GT((static_cast<__int128>(r) + 1) * (r + 1), static_cast<__int128>(n)) << n;
    }
    EXPECT_EQ(ksqrt(-5), 0);
}

TEST(EngineMaths, RotatePointAndFixedPoint) {
    std::int32_t x, y;
    // A quarter turn about (100, 100) carries the point 100 to the right of it to 100 further
    // along y.
    rotatepoint(100, 100, 200, 100, 512, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    rotatepoint(0, 0, 1000, 0, 1024, &x, &y);
    EXPECT_EQ(x, -1000);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(mulscale16(65536 * 3, 5), 15);
    EXPECT_EQ(mulscale14(-16384, 7), -7);
    EXPECT_EQ(divscale16(1, 2), 32768);
    // Dividing by zero gives the largest value instead of trapping.
    EXPECT_EQ(divscale16(5, 0), INT32_MAX);
    EXPECT_EQ(dmulscale14(16384, 3, 16384, 4), 7);
    // The product is 2^33, so it must be held in more than 32 bits before the division by 16
    // brings it to 2^29.
    EXPECT_EQ(scale(1 << 30, 8, 16), 1 << 29);
}

// The renderer's two-step m x n / d gives the 128-bit quotient, truncated toward zero, at every sign
// and where its 64-bit steps do not fit.
TEST(EngineMaths, MulDivIsTheWideQuotient) {
    using engine::mul_div;
    // The reference multiplies in 128 bits and truncates toward zero: -5 * 1000003 / 7 is -714287,
    // not -714288. It holds as long as the product itself fits 128 bits.
    auto wide = [](std::int64_t m, __int128 n, __int128 d) { return static_cast<__int128>(m) * n / d; };
    const std::int64_t big = INT64_MAX;
    struct Case {
        std::int64_t m;
        __int128 n, d;
    } cases[] = {{1 << 30, 7, 3},
                 {1 << 30, -7, 3},
                 {1 << 30, 7, -3},
                 {1 << 30, -7, -3},
                 {-5, 1000003, 7},
                 {0, 123, 4},
                 {5, 0, -4},
                 {1, INT64_MIN, 1},
                 {3, big, 2},
                 {big, big, 5},
                 {2, -big, big},
                 {1 << 30, 1, (std::int64_t{1} << 40) + 1},
                 {9, static_cast<__int128>(big) * 4, 3},
                 {7, 11, static_cast<__int128>(big) * 2}};
    for (const Case& c : cases)
        EXPECT_TRUE(mul_div(c.m, c.n, c.d) == wide(c.m, c.n, c.d)) << c.m;
    std::mt19937_64 random(24);
    for (int i = 0; i < 100000; ++i) {
        // Choosing the widths at random gives small and large operands equal weight; plain 64-bit
        // values would nearly all be huge.
        int mbits = static_cast<int>(random() % 34), nbits = static_cast<int>(random() % 63),
            dbits = static_cast<int>(random() % 40);
        auto value = [&](int bits) {
            // Yields bits + 1 random bits shifted down by half of 2^bits, so both signs occur: for
            // 3 bits, 0..15 becomes -4..11.
            return static_cast<std::int64_t>(random() >> (63 - bits)) - (std::int64_t{1} << bits) / 2;
        };
        std::int64_t m = value(mbits), n = value(nbits), d = value(dbits);
        if (d == 0) continue;
        ASSERT_TRUE(mul_div(m, n, d) == wide(m, n, d)) << m << " " << n << " " << d;
    }
}

// The narrow divide gives the 128-bit quotient at every sign, where its quotient just fits 64 bits and
// where it or the divisor does not.
TEST(EngineMaths, NarrowDivideIsTheWideQuotient) {
    const __int128 big = INT64_MAX, two64 = static_cast<__int128>(1) << 64;
    // (3 * 2^64 - 1) / 3 is 2^64 - 1, the largest quotient of 64 unsigned bits, and one more in
    // the numerator gives 2^64, which no longer fits. The divisors 2^64 + 1 and -2^65 are
    // themselves too wide.
    struct Case {
        __int128 n, d;
    } cases[] = {{7, 3},
                 {-7, 3},
                 {7, -3},
                 {-7, -3},
                 {0, 5},
                 {two64 * 3 - 1, 3},
                 {two64 * 3, 3},
                 {-(two64 * 3) + 1, 3},
                 {two64 * 5 + 12345, -big},
                 {big * big, big},
                 {big * 2, two64 + 1},
                 {-(big * big), -(two64 * 2)}};
    for (const Case& c : cases)
        EXPECT_TRUE(engine::div_narrow(c.n, c.d) == c.n / c.d) << static_cast<std::int64_t>(c.d);
    std::mt19937_64 random(26);
    for (int i = 0; i < 100000; ++i) {
        __int128 n = (static_cast<__int128>(static_cast<std::int64_t>(random())) << (random() % 63)) ^
                     static_cast<__int128>(random());
        // The signed shift keeps the sign and varies the size, so divisors range from full width
        // down to -1 and 0; zero is skipped below.
        auto d = static_cast<std::int64_t>(random()) >> (random() % 63);
        if (d == 0) continue;
        ASSERT_TRUE(engine::div_narrow(n, d) == n / d) << d;
    }
}

// Division by a reciprocal gives the quotient of the divide, at both ends of the ranges, for
// numerators wider than 64 bits and in mul_div.
TEST(EngineMaths, ReciprocalGivesTheQuotient) {
    using engine::Reciprocal;
    const std::int64_t big = INT64_MAX;
    // The divisors are all positive. Numerators of big and big - 1 over big lie on either side of
    // the step from 0 to 1, and 2^62 + 1 over 2^31 + 1 leaves a remainder of just 2, where a small
    // error in the reciprocal would show. -7 / 2 must give -3.
    struct Case {
        __int128 n;
        std::int64_t d;
    } cases[] = {{0, 1},
                 {-1, 1},
                 {big, 1},
                 {INT64_MIN, 1},
                 {big, big},
                 {-big, big},
                 {big - 1, big},
                 {INT64_MIN, big},
                 {INT64_MIN, 3},
                 {-7, 2},
                 {7, 2},
                 {(std::int64_t{1} << 62) + 1, (std::int64_t{1} << 31) + 1},
                 {static_cast<__int128>(big) * 9, 7},
                 {-static_cast<__int128>(big) * 9, 7}};
    for (const Case& c : cases)
        EXPECT_TRUE(Reciprocal(c.d).quotient(c.n) == c.n / c.d) << c.d;
    std::mt19937_64 random(25);
    for (int i = 0; i < 100000; ++i) {
        int dbits = static_cast<int>(random() % 63);
        auto n = static_cast<std::int64_t>(random());
        // Gives dbits + 1 random bits, at most 63, so the divisor stays positive; setting the
        // lowest bit keeps it from being zero.
        std::int64_t d = static_cast<std::int64_t>(random() >> (64 - dbits - 1)) | 1;
        Reciprocal r(d);
        ASSERT_EQ(r.quotient(n), n / d) << n << " " << d;
        auto m = static_cast<std::int64_t>(random() >> 40) - (std::int64_t{1} << 23);
        // Shifting n varies the numerator's size down to 0 or -1, while m spans -2^23 to 2^23 - 1.
        __int128 nd = n >> (random() % 63);
        // The reference is the overload that takes a plain divisor, which has its own test above.
        ASSERT_TRUE(engine::mul_div(m, nd, r) == engine::mul_div(m, nd, static_cast<__int128>(d)))
            << m << " " << d;
    }
}
