// 8-bit pictures in the sample palette, drawn row by row and handed to the tile writer by column.
#pragma once

#include "tools/lib/bytes.h"

#include <string_view>

namespace sample {

struct Image {
    int width = 0, height = 0;
    Bytes pixels; // row-major

    Image() = default;
    Image(int w, int h, std::uint8_t fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

    void set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(c);
    }
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void fill_rect(int x, int y, int w, int h, int c);
    void frame(int x, int y, int w, int h, int c);
    void disc(int cx, int cy, int r, int c);
    // Column-major, pixel (x, y) at x * height + y, as tiles are stored.
    Bytes columns() const;
};

// Width of a text drawn with draw_text at the scale, 1 pixel between characters.
int text_width(std::string_view text, int scale);
// Draws the text with its top-left at (x, y); shadow < 0 draws none.
void draw_text(Image& img, int x, int y, std::string_view text, int colour, int scale, int shadow);

} // namespace sample
