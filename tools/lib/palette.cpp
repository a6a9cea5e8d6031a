/*
 * Builds the 256-colour palette from a table of ramps and derives the lookup tables for shading
 * and translucency from a palette. Both tables work out the wanted colour in 8-bit components and
 * ask nearest_colour for the closest entry. The palette itself holds 6-bit components, hence the
 * shifts by 2 and the factors of 4.
 */
#include "tools/lib/palette.h"

#include <climits>

namespace sample {
namespace {

struct Ramp {
    int first, count;
    int r, g, b;    // brightest
    int dr, dg, db; // darkest
};

// Together the ramps fill entries 1 to 254 without overlap, leaving 0 and 255 to build_palette.
constexpr Ramp ramps[] = {
    {colour::grey, 31, 252, 252, 252, 8, 8, 8},     {colour::brown, 32, 236, 196, 148, 28, 16, 8},
    {colour::steel, 32, 200, 208, 224, 16, 20, 28}, {colour::blood, 16, 160, 24, 16, 24, 0, 0},
    {colour::red, 16, 252, 72, 56, 56, 4, 4},       {colour::orange, 16, 252, 168, 64, 64, 24, 4},
    {colour::green, 16, 140, 252, 120, 4, 40, 4},   {colour::yellow, 16, 252, 244, 120, 60, 48, 4},
    {colour::blue, 16, 136, 168, 252, 4, 8, 56},    {colour::player, 32, 176, 236, 252, 4, 24, 40},
    {colour::purple, 16, 232, 152, 252, 36, 8, 48}, {colour::aqua, 15, 160, 252, 236, 4, 44, 48},
};

int lerp(int a, int b, int i, int n) {
    // Both ends are exact, and the test on n avoids a division by zero. Grey at i = 15 of 31 gives
    // 252 - 244 * 15 / 30 = 130, stored as 32.
    return n > 1 ? a + (b - a) * i / (n - 1) : a;
}

Palette build_palette() {
    // Zeroing the array makes entry 0 black and leaves the transparent entry's green at 0.
    Palette pal{};
    for (const Ramp& r : ramps)
        for (int i = 0; i < r.count; ++i) {
            std::uint8_t* p = &pal[(r.first + i) * 3];
            p[0] = static_cast<std::uint8_t>(lerp(r.r, r.dr, i, r.count) >> 2);
            p[1] = static_cast<std::uint8_t>(lerp(r.g, r.dg, i, r.count) >> 2);
            p[2] = static_cast<std::uint8_t>(lerp(r.b, r.db, i, r.count) >> 2);
        }
    pal[transparent_colour * 3 + 0] = 63; // magenta, so a stray transparent pixel shows
    pal[transparent_colour * 3 + 2] = 63;
    return pal;
}

} // namespace

const Palette& sample_palette() {
    // Built on the first call and then shared by all callers.
    static const Palette pal = build_palette();
    return pal;
}

std::uint8_t nearest_colour(const Palette& pal, int r, int g, int b) {
    int best = 0, best_d = INT_MAX;
    // Stopping before 255 keeps the transparent entry from being chosen.
    for (int c = 0; c < 255; ++c) {
        int dr = pal[c * 3] * 4 - r, dg = pal[c * 3 + 1] * 4 - g, db = pal[c * 3 + 2] * 4 - b;
        // Green differences weigh most and blue least; on a tie the lowest index wins.
        int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (d < best_d) {
            best_d = d;
            best = c;
        }
    }
    return static_cast<std::uint8_t>(best);
}

Bytes make_shade_tables(const Palette& pal) {
    Bytes t(shade_count * 256);
    for (int s = 0; s < shade_count; ++s)
        for (int c = 0; c < 256; ++c) {
            // The transparent index must survive shading, and nearest_colour can't return it.
            if (c == transparent_colour) {
                t[s * 256 + c] = transparent_colour;
                continue;
            }
            // Shade 0 keeps full brightness and shade 31 keeps 1/32: a component of 252 becomes
            // 126 at shade 16.
            int k = shade_count - s;
            t[s * 256 + c] =
                nearest_colour(pal, pal[c * 3] * 4 * k / shade_count, pal[c * 3 + 1] * 4 * k / shade_count,
                               pal[c * 3 + 2] * 4 * k / shade_count);
        }
    return t;
}

Bytes make_translucency(const Palette& pal) {
    Bytes t(65536);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const std::uint8_t* pa = &pal[a * 3];
            const std::uint8_t* pb = &pal[b * 3];
            // The mean of two 6-bit values times 4 is their sum times 2, so swapping a and b gives
            // the same entry.
            t[a * 256 + b] =
                nearest_colour(pal, (pa[0] + pb[0]) * 2, (pa[1] + pb[1]) * 2, (pa[2] + pb[2]) * 2);
        }
    return t;
}

} // namespace sample
