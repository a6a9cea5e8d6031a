/*
 * Draws the menus' banners, boxes, cursors and full-screen pages into palette-indexed images and
 * returns them as numbered tiles. Each helper builds one image by value; make_menu_pictures pairs
 * it with a tile number and, on request, with offsets from top_left. Patterns come from integer
 * arithmetic on coordinates, so each run gives the same tiles. Colours are a ramp's start plus a
 * step, larger being darker. Drawing order matters, since later shapes cover earlier ones.
 */
#include "tools/lib/menu_pictures.h"

#include "tools/lib/palette.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace sample {
namespace {

// Offsets that put a picture's origin at its top-left corner (the menus draw these without the
// top-left flag), packed into the animation word as signed bytes.
std::int32_t top_left(const Image& img) {
    // Going through a signed and then an unsigned byte keeps a negative offset from spilling into
    // the bits above its own. A 130 x 12 picture gives -65 and -6, stored as 191 and 250, so the
    // word is 0xFABF00. Half the size must not exceed 128, or the offset wraps.
    auto x = static_cast<std::uint8_t>(static_cast<std::int8_t>(-img.width / 2));
    auto y = static_cast<std::uint8_t>(static_cast<std::int8_t>(-img.height / 2));
    return x << 8 | y << 16;
}

Image panel(int w, int h, int fill, int edge_light, int edge_dark) {
    Image img(w, h, fill);
    img.fill_rect(0, 0, w, 1, edge_light);
    img.fill_rect(0, 0, 1, h, edge_light);
    // The dark edges go on last, so they own the top-right and bottom-left corners.
    img.fill_rect(0, h - 1, w, 1, edge_dark);
    img.fill_rect(w - 1, 0, 1, h, edge_dark);
    return img;
}

Image banner(int w, int h, const char* text, int scale) {
    Image img = panel(w, h, colour::blood + 10, colour::red + 2, colour::blood + 15);
    for (int y = 2; y < h - 2; y += 2)
        img.fill_rect(1, y, w - 2, 1, colour::blood + 12);
    int tw = text_width(text, scale);
    draw_text(img, (w - tw) / 2, (h - 7 * scale) / 2, text, colour::yellow + 2, scale, colour::blood + 15);
    return img;
}

Image check_box(bool on) {
    Image img = panel(10, 10, colour::grey + 24, colour::grey + 6, colour::grey + 28);
    if (on)
        for (int i = 0; i < 4; ++i) {
            // Two strokes, each two pixels thick: a short one falling from (2, 4) to (5, 6) and a
            // long one rising from (4, 7) to (8, 4).
            img.set(2 + i, 5 + i / 2, colour::green + 2);
            img.set(2 + i, 4 + i / 2, colour::green + 2);
            img.set(4 + i, 7 - i, colour::green + 2);
            img.set(5 + i, 7 - i, colour::green + 2);
        }
    return img;
}

// The slider: rounded ends, a groove of steps and a knob as wide as a step.
Image slider_end(bool left) {
    Image img(4, 8, transparent_colour);
    // Rows 1 to 6 match the step's body so that the pieces join; the outer column is a pixel
    // shorter at both ends.
    img.fill_rect(left ? 1 : 0, 1, 3, 6, colour::steel + 8);
    img.fill_rect(left ? 0 : 3, 2, 1, 4, colour::steel + 8);
    return img;
}
Image slider_step() {
    Image img(6, 8, transparent_colour);
    img.fill_rect(0, 1, 6, 6, colour::steel + 8);
    img.fill_rect(0, 3, 6, 2, colour::steel + 26);
    img.set(5, 2, colour::steel + 14);
    return img;
}
Image slider_knob() {
    Image img(6, 8, transparent_colour);
    img.fill_rect(1, 0, 4, 8, colour::yellow + 4);
    img.fill_rect(2, 1, 2, 6, colour::yellow + 1);
    return img;
}

// The cursor beside the selected item: a throwing star.
Image menu_cursor() {
    Image img(16, 16, transparent_colour);
    for (int i = 0; i < 8; ++i) {
        // Each arm widens every second pixel, from 1 at the tip to 4 near the centre; 15 - i
        // mirrors it to the opposite side.
        int w = i / 2 + 1;
        img.fill_rect(8 - w / 2, i, w, 1, colour::steel + 4);
        img.fill_rect(8 - w / 2, 15 - i, w, 1, colour::steel + 4);
        img.fill_rect(i, 8 - w / 2, 1, w, colour::steel + 4);
        img.fill_rect(15 - i, 8 - w / 2, 1, w, colour::steel + 4);
    }
    img.disc(8, 8, 2, colour::grey + 20);
    return img;
}

Image text_cursor(int frame) {
    Image img(6, 14, transparent_colour);
    // Frames 0 to 6 give 9, 6, 3, 0, 3, 6, 9, so the cursor is brightest at frame 3.
    int bright = std::abs(3 - frame) * 3;
    img.fill_rect(1, 1, 4, 12, colour::yellow + bright);
    return img;
}

Image selection_bar() {
    Image img(130, 12, colour::blood + 6);
    img.frame(0, 0, 130, 12, colour::red + 2);
    return img;
}

Image slot_box() {
    Image img = panel(138, 134, colour::grey + 26, colour::grey + 12, colour::grey + 30);
    // Lines at y 14, 27 and on to 118 make ten rows, with 12 pixels clear between two lines, the
    // height of selection_bar.
    for (int i = 1; i < 10; ++i)
        img.fill_rect(2, 1 + 13 * i, 134, 1, colour::grey + 22);
    return img;
}

Image thumbnail_frame() {
    Image img(170, 110, transparent_colour);
    // Four nested one-pixel frames, darker inward, leave a 162 x 102 opening, just larger than
    // empty_slot.
    for (int k = 0; k < 4; ++k)
        img.frame(k, k, 170 - 2 * k, 110 - 2 * k, colour::steel + 4 + 4 * k);
    return img;
}

Image empty_slot() {
    Image img(160, 100, colour::grey + 28);
    for (int y = 0; y < 100; ++y)
        for (int x = (y * 3) % 16; x < 160; x += 16)
            img.set(x, y, colour::grey + 24);
    return img;
}

// ---- The six picture pages of "Cool Stuff"

Image sky(int top, int bottom) {
    Image img(320, 200, top);
    // Dividing by 199 makes the last row exactly bottom. The blend steps through palette indices,
    // not colours: sunset_valley runs from 130 down to 122, passing from the orange ramp into the
    // red one at 127.
    for (int y = 0; y < 200; ++y)
        img.fill_rect(0, y, 320, 1, top + (bottom - top) * y / 199);
    return img;
}

void mountains(Image& img, int base, int colour_base, int seed) {
    for (int x = 0; x < 320; ++x) {
        // Fine jags, blocks 23 wide and slopes 90 wide add up to the height. For x = 0 and seed 3
        // it is 40 + 0 + 27 - 22 = 45, so with base 170 the column starts at y 125.
        int h = 40 + (x * seed / 7 % 53) / 2 + ((x / 23 + seed) % 5) * 9 - std::abs((x % 90) - 45) / 2;
        img.fill_rect(x, base - h, 1, h + 200, colour_base + std::min(15, (x + seed) % 7 + h / 12));
    }
}

Image night_harbor() {
    Image img = sky(colour::blue + 15, colour::blue + 8);
    // Multiplying by 97 and 53 scatters the stars without a random generator, all above y 110.
    for (int i = 0; i < 90; ++i)
        img.set((i * 97) % 320, (i * 53) % 110, colour::grey + 1 + i % 4);
    img.disc(250, 40, 14, colour::yellow + 1);
    // A second disc bites the moon into a crescent. Its colour is the sky's own at y 36: 191 - 7 *
    // 36 / 199 = 190.
    img.disc(256, 36, 12, colour::blue + 14);
    img.fill_rect(0, 150, 320, 50, colour::blue + 12);
    for (int y = 152; y < 200; y += 5)
        for (int x = (y * 7) % 24; x < 320; x += 24)
            img.fill_rect(x, y, 8, 1, colour::blue + 6);
    // Top and height change by the same amount, so every building ends at the waterline, y 150.
    for (int b = 0; b < 5; ++b)
        img.fill_rect(20 + b * 64, 120 - b % 3 * 14, 30, 30 + b % 3 * 14, colour::grey + 26);
    return img;
}

Image sunset_valley() {
    Image img = sky(colour::orange + 2, colour::red + 10);
    img.disc(160, 120, 30, colour::yellow + 1);
    mountains(img, 170, colour::brown, 3);
    return img;
}

Image temple_steps() {
    Image img = sky(colour::aqua + 4, colour::aqua + 12);
    for (int s = 0; s < 8; ++s)
        img.fill_rect(40 + s * 15, 60 + s * 17, 240 - s * 30, 17, colour::steel + 4 + s * 2);
    return img;
}

Image bamboo() {
    Image img = sky(colour::green + 12, colour::green + 6);
    for (int i = 0; i < 14; ++i) {
        int x = 10 + i * 23, w = 6 + i % 3;
        img.fill_rect(x, 0, w, 200, colour::green + 2 + i % 4);
        // The first joint's height varies from stalk to stalk, so the joints don't line up across
        // the picture.
        for (int y = 20 + i * 7 % 30; y < 200; y += 38)
            img.fill_rect(x - 1, y, w + 2, 2, colour::green + 10);
    }
    return img;
}

Image storm_sea() {
    Image img = sky(colour::grey + 22, colour::grey + 12);
    for (int y = 110; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            img.set(x, y, colour::blue + 6 + ((x / 9 + y / 3 + (x * y) / 301) % 7));
    for (int y = 0; y < 100; y += 2)
        img.set(200 + y / 3 + (y % 6), y, colour::yellow + 1);
    return img;
}

// A credits page: its backdrop darkened behind a framed panel, a title and lines of text with shadows.
Image credits_page(Image img, const char* title, std::initializer_list<const char*> lines) {
    // Every other pixel in a checkerboard turns dark, which dims the backdrop but keeps it
    // recognisable under the text.
    for (int y = 40; y < 184; ++y)
        for (int x = 24; x < 296; ++x)
            img.set(x, y, (x + y) % 2 ? colour::grey + 29 : img.at(x, y));
    img.frame(24, 40, 272, 144, colour::yellow + 6);
    img.frame(25, 41, 270, 142, colour::grey + 28);
    draw_text(img, (320 - text_width(title, 3)) / 2, 12, title, colour::yellow + 2, 3, colour::black);
    // Lines are 16 apart and the panel ends at y 183, so at most eight fit.
    int y = 56;
    for (const char* line : lines) {
        draw_text(img, (320 - text_width(line, 1)) / 2, y, line, colour::grey + 2, 1, colour::black);
        y += 16;
    }
    return img;
}

Image closing_page() {
    Image img = sky(colour::blood + 14, colour::blood + 6);
    const char* lines[3] = {"QXMD", "THANKS FOR PLAYING", "MORE LEVELS SOON"};
    const int scales[3] = {6, 2, 1};
    int y = 40;
    for (int i = 0; i < 3; ++i) {
        int w = text_width(lines[i], scales[i]);
        draw_text(img, (320 - w) / 2, y, lines[i], colour::yellow + 2, scales[i], colour::blood + 15);
        // Glyphs are 7 * scale tall plus a gap of 20, which puts the three lines at y 40, 102 and
        // 136.
        y += 7 * scales[i] + 20;
    }
    return img;
}

} // namespace

std::vector<Tile> make_menu_pictures() {
    std::vector<Tile> t;
    // Numbers must stay unique here: make_tiles stores the tiles by number, so a repeated one
    // would replace the earlier picture. The offsets are worked out before the image is moved into
    // its tile.
    auto add = [&t](int number, Image img, bool origin_top_left = false) {
        std::int32_t anm = origin_top_left ? top_left(img) : 0;
        t.push_back(Tile{number, std::move(img), anm});
    };
    add(2366, banner(200, 24, "QXMD", 2));
    add(2427, banner(300, 16, "", 1));
    add(2915, banner(160, 18, "LOAD GAME", 1));
    add(2916, banner(160, 18, "SAVE GAME", 1));
    add(2816, check_box(false));
    add(2817, check_box(true));
    add(2846, slider_end(true));
    add(2847, slider_step());
    add(2848, slider_end(false));
    add(2849, slider_knob());
    add(2870, menu_cursor());
    for (int f = 0; f < 7; ++f)
        add(2440 + f, text_cursor(f));
    add(2918, selection_bar(), true);
    add(2919, thumbnail_frame(), true);
    add(2922, empty_slot(), true);
    add(2924, slot_box(), true);
    add(5262, night_harbor());
    add(5261, sunset_valley());
    add(4979, temple_steps());
    // The credits' two pages, which "Cool Stuff" shows too.
    add(5111, credits_page(bamboo(), "CREDITS",
                           {"THE SAMPLE EPISODE", "", "LEVELS LAID OUT IN CODE",
                            "PICTURES DRAWN BY THE SAMPLE TOOL", "SOUNDS AND SONGS MADE FROM CODE", "",
                            "PRESS ESCAPE FOR THE MENU"}));
    add(5118, credits_page(storm_sea(), "THE EPISODE",
                           {"CANAL DISTRICT", "COUNTING HOUSE", "ROPE BRIDGE", "FIRE MOUNTAIN", "",
                            "THE SERPENT, THE SUMO AND THE ZILLA", "ARE BEATEN"}));
    add(5113, closing_page());
    return t;
}

} // namespace sample
