// The sample palette: colour ramps at the ranges the game's colour remaps expect, the 32 shade
// tables and the translucency table.
#pragma once

#include "tools/lib/bytes.h"

#include <array>
#include <cstdint>

namespace sample {

constexpr int shade_count = 32;
constexpr std::uint8_t transparent_colour = 255;

// Ramps, brightest first. The remaps move whole ramps onto others, so their bounds are fixed.
namespace colour {
constexpr int black = 0;
constexpr int grey = 1;     // 1-31, white to black
constexpr int brown = 32;   // 32-63
constexpr int steel = 64;   // 64-95
constexpr int blood = 96;   // 96-111
constexpr int red = 112;    // 112-127
constexpr int orange = 128; // 128-143
constexpr int green = 144;  // 144-159
constexpr int yellow = 160; // 160-175
constexpr int blue = 176;   // 176-191
constexpr int player = 192; // 192-223, the colour the player colours replace
constexpr int purple = 224; // 224-239
constexpr int aqua = 240;   // 240-254
} // namespace colour

using Palette = std::array<std::uint8_t, 768>; // 6-bit red, green, blue

const Palette& sample_palette();
// The nearest colour to an 8-bit triple, never the transparent one.
std::uint8_t nearest_colour(const Palette& pal, int r, int g, int b);
// shade_count tables of 256: shade s darkens toward black.
Bytes make_shade_tables(const Palette& pal);
// 256 x 256: entry a * 256 + b is a over b, half and half.
Bytes make_translucency(const Palette& pal);

} // namespace sample
