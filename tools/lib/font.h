// A 5 x 7 bitmap font of our own for the characters "!" to "~".
#pragma once

#include <cstdint>

namespace sample {

constexpr int glyph_width = 5, glyph_height = 7;

// Row bits of a character, bit 4 leftmost; all zero for characters outside "!".."~".
const std::uint8_t* glyph_rows(int code);
// The first and last lit column (0-4) of a character; a blank character gives 0, 0.
void glyph_span(int code, int* first, int* last);

} // namespace sample
