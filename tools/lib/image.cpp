/*
 * Draws filled shapes and proportional bitmap text into a palette picture and converts its rows to
 * column order. Drawing ends in Image::set, which drops pixels outside the picture, so shapes and
 * text may overhang the edges. Text passes from draw_text to draw_glyph, which paints each lit
 * font bit as a scale-sized square.
 */
#include "tools/lib/image.h"

#include "tools/lib/font.h"

namespace sample {

void Image::fill_rect(int x, int y, int w, int h, int c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, c);
}

void Image::frame(int x, int y, int w, int h, int c) {
    fill_rect(x, y, w, 1, c);
    fill_rect(x, y + h - 1, w, 1, c);
    fill_rect(x, y, 1, h, c);
    fill_rect(x + w - 1, y, 1, h, c);
}

void Image::disc(int cx, int cy, int r, int c) {
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            if (i * i + j * j <= r * r) set(cx + i, cy + j, c);
}

Bytes Image::columns() const {
    Bytes out(pixels.size());
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            out[static_cast<std::size_t>(x) * height + y] = pixels[static_cast<std::size_t>(y) * width + x];
    return out;
}

int text_width(std::string_view text, int scale) {
    int w = 0;
    for (char ch : text) {
        int first, last;
        glyph_span(static_cast<std::uint8_t>(ch), &first, &last);
        // A glyph lit from column 1 to 3 takes (3 - 1 + 2) * 2 = 8 pixels at scale 2, gap
        // included. draw_text must advance by the same amounts.
        w += ch == ' ' ? 3 * scale : (last - first + 2) * scale;
    }
    return w > 0 ? w - scale : 0;
}

namespace {

void draw_glyph(Image& img, int x, int y, int code, int colour, int scale) {
    const std::uint8_t* rows = glyph_rows(code);
    int first, last;
    glyph_span(code, &first, &last);
    for (int gy = 0; gy < glyph_height; ++gy)
        for (int gx = first; gx <= last; ++gx)
            if (rows[gy] & (1 << (glyph_width - 1 - gx)))
                img.fill_rect(x + (gx - first) * scale, y + gy * scale, scale, scale, colour);
}

} // namespace

void draw_text(Image& img, int x, int y, std::string_view text, int colour, int scale, int shadow) {
    for (char ch : text) {
        int code = static_cast<std::uint8_t>(ch), first, last;
        glyph_span(code, &first, &last);
        if (ch == ' ') {
            x += 3 * scale;
            continue;
        }
        // The shadow goes first so that the glyph covers it; its offset stays 1 pixel at any
        // scale.
        if (shadow >= 0) draw_glyph(img, x + 1, y + 1, code, shadow, scale);
        draw_glyph(img, x, y, code, colour, scale);
        x += (last - first + 2) * scale;
    }
}

} // namespace sample
