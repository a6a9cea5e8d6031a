/*
 * Integer estimates of distance, and an arc tangent, each worked out from the arguments alone. The
 * quick distances weigh the largest axis against the others with shifts, while the HP one takes a
 * real square root. The arc tangent finds the octant of the direction and adds or subtracts a
 * ratio within it.
 */
#include "utility/mathutil.h"

#include <utility>

namespace {

std::int32_t Abs32(std::int32_t v) {
    return v < 0 ? -v : v;
} // wraps for INT32_MIN, as the original does

// Bit-pair square root steps: refines root and remainder from `bit` downward.
void SqrtSteps(std::uint64_t& root, std::uint64_t& rem, std::uint64_t bit) {
    for (; bit; bit >>= 2) {
        if (rem >= root + bit) {
            rem -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
    }
}

std::uint32_t Square16(std::int32_t v) {
    return static_cast<std::uint32_t>((static_cast<std::int64_t>(v) * v + 0x8000) >> 16);
}

} // namespace

std::int32_t FindDistance2D(std::int32_t x, std::int32_t y) {
    x = Abs32(x);
    y = Abs32(y);
    if (!y) return x;
    if (!x) return y;
    if (y > x) std::swap(x, y);
    // For 300 and 400, x is 400 and t is 450, giving 400 - 12 - 3 + 112 + 7 = 504 against a true
    // 500.
    std::int32_t t = y + (y >> 1);
    return x - (x >> 5) - (x >> 7) + (t >> 2) + (t >> 6);
}

std::int32_t FindDistance3D(std::int32_t x, std::int32_t y, std::int32_t z) {
    x = Abs32(x);
    y = Abs32(y);
    z = Abs32(z);
    if (x < y) std::swap(x, y);
    if (x < z) std::swap(x, z);
    std::int32_t t = y + z;
    return x - (x >> 4) + (t >> 2) + (t >> 3);
}

std::int32_t FindDistance3D_HP(std::int32_t x, std::int32_t y, std::int32_t z) {
    std::uint32_t sum = Square16(x >> 5) + Square16(y >> 5) + Square16(z >> 5);
    std::uint64_t root = 0, rem = sum;
    SqrtSteps(root, rem, 0x40000000u);
    // Carries the root on for eight binary places: 8192 on one axis gives sum 1, root 1, then 256,
    // and 8192 after the last shift.
    root <<= 16;
    rem <<= 16; // 64 bits: the remainder may need 17 bits before the shift
    SqrtSteps(root, rem, 0x4000u);
    return static_cast<std::int32_t>(root << 5);
}

std::int32_t ArcTangentAppx(std::int32_t dx, std::int32_t dy) {
    if (!dx && !dy) return 0;
    std::int64_t ax = dx < 0 ? -static_cast<std::int64_t>(dx) : dx;
    std::int64_t ay = dy < 0 ? -static_cast<std::int64_t>(dy) : dy;
    bool xmajor = ax >= ay;
    // The larger side divides, so r stays within 0 to 65536 and the divisor is not zero. Equal
    // positive sides give 65536, which ends as 256, an eighth of the circle.
    std::int64_t r = xmajor ? (ay << 16) / ax : (ax << 16) / ay;
    std::int64_t a;
    if (dx >= 0 && dy >= 0)
        a = xmajor ? r : 131072 - r;
    else if (dx >= 0)
        a = xmajor ? 524288 - r : 393216 + r;
    else if (dy >= 0)
        a = xmajor ? 262144 - r : 131072 + r;
    else
        a = xmajor ? 262144 + r : 393216 - r;
    return static_cast<std::int32_t>(((a * 256 + 0x8000) >> 16) & 2047);
}
