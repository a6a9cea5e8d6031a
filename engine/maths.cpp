// The sine table, angles, square roots and rotation, in integers only.
#include "engine/build.h"

#include <array>
#include <cstring>

namespace {

using i128 = __int128;

// sin(a * pi / 1024) * 16384 rounded, by its Taylor series in 2^60 fixed point at compile time.
constexpr std::int16_t sine_of(int a) {
    constexpr i128 one = static_cast<i128>(1) << 60;
    constexpr i128 pi = static_cast<i128>(3622009729038561421LL); // pi * 2^60
    const i128 x = pi * a / 1024;
    i128 term = x, sum = x;
    for (int k = 1; k < 16; ++k) {
        term = -term * x / one * x / one / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return static_cast<std::int16_t>((sum * 16384 + one / 2) / one);
}

constexpr std::array<std::int16_t, 2048> make_sines() {
    std::array<std::int16_t, 2048> t{};
    for (int a = 0; a <= 512; ++a) {
        t[a] = sine_of(a);
        t[1024 - a] = t[a];
    }
    for (int a = 0; a < 1024; ++a)
        t[a + 1024] = static_cast<std::int16_t>(-t[a]);
    return t;
}

constexpr std::array<std::int16_t, 2048> sines = make_sines();
static_assert(sines[512] == 16384 && sines[0] == 0 && sines[256] == sines[768]);

const bool sines_ready = [] {
    std::memcpy(sintable, sines.data(), sizeof(sintable));
    return true;
}();

// |error| of angle a against the direction (x, y), 0 <= y <= x: proportional to the sine of the gap.
std::int64_t gap(int a, std::int64_t x, std::int64_t y) {
    std::int64_t d = y * sines[(a + 512) & 2047] - x * sines[a];
    return d < 0 ? -d : d;
}

// The angle 0..256 nearest to the direction (x, y) with 0 <= y <= x, x > 0.
int first_octant(std::int64_t x, std::int64_t y) {
    int lo = 0, hi = 256; // largest a with sin(a) * x <= y * cos(a)
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (sines[mid] * x <= y * sines[(mid + 512) & 2047])
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo < 256 && gap(lo + 1, x, y) < gap(lo, x, y) ? lo + 1 : lo;
}

} // namespace

int getangle(std::int32_t xvect, std::int32_t yvect) {
    std::int64_t x = xvect, y = yvect;
    if (x == 0 && y == 0) return 0;
    int turn = 0; // rotate into x > 0, y >= 0 by quarter turns
    while (!(x > 0 && y >= 0)) {
        std::int64_t t = x;
        x = y;
        y = -t;
        turn += 512;
    }
    int a = y <= x ? first_octant(x, y) : 512 - first_octant(y, x);
    return (a + turn) & 2047;
}

std::int64_t ksqrt(std::int64_t num) {
    if (num <= 0) return 0;
    std::uint64_t n = static_cast<std::uint64_t>(num), root = 0;
    std::uint64_t bit = 1ULL << 62;
    while (bit > n)
        bit >>= 2;
    while (bit != 0) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<std::int64_t>(root);
}

void rotatepoint(std::int32_t xpivot, std::int32_t ypivot, std::int32_t x, std::int32_t y, std::int16_t daang,
                 std::int32_t* x2, std::int32_t* y2) {
    std::int32_t dx = x - xpivot, dy = y - ypivot;
    std::int32_t c = sintable[(daang + 512) & 2047], s = sintable[daang & 2047];
    *x2 = xpivot + dmulscale14(dx, c, -dy, s);
    *y2 = ypivot + dmulscale14(dy, c, dx, s);
}
