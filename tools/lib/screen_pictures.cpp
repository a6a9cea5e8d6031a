/*
 * Draws 320 x 200 screens, a set of fighter poses and four animated cut-scenes from simple shapes,
 * and fills a bank of instrument records by formula. Screens start from a gradient or flat colour
 * and are painted back to front, so later shapes cover earlier ones. The fighter tiles also copy
 * part of the bonus background, which ties their look to that picture. Cut-scene frames are
 * collected as raw pixels and encoded together with one palette.
 */
#include "tools/lib/screen_pictures.h"

#include "tools/lib/anm.h"
#include "tools/lib/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sample {
namespace {

// Moves the colour index evenly from top at row 0 to bottom at row 199, rounding towards top. From
// blood + 15 to blood + 4, row 100 gives -1100 / 199 = -5, so blood + 10.
Image gradient(int top, int bottom, int steps) {
    Image img(320, 200, top);
    for (int y = 0; y < 200; ++y)
        img.fill_rect(0, y, 320, 1, top + (bottom - top) * y / 199 * steps / std::max(1, steps));
    return img;
}

void centred_text(Image& img, int y, const char* text, int colour, int scale) {
    draw_text(img, (320 - text_width(text, scale)) / 2, y, text, colour, scale, colour::black);
}

// Stamps a square at each step along the longer axis, so the stroke has no gaps at any slope. When
// both ends are the same point n is 0; max(1, n) avoids dividing by zero and one square is drawn.
void line(Image& img, int x0, int y0, int x1, int y1, int c, int thick) {
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i) {
        int x = x0 + (x1 - x0) * i / std::max(1, n), y = y0 + (y1 - y0) * i / std::max(1, n);
        img.fill_rect(x - thick / 2, y - thick / 2, thick, thick, c);
    }
}

Image logo() {
    Image img = gradient(colour::blood + 15, colour::blood + 4, 1);
    img.disc(160, 90, 60, colour::red + 4);
    img.disc(160, 90, 52, colour::blood + 14);
    centred_text(img, 70, "QXMD", colour::yellow + 2, 6);
    centred_text(img, 170, "A SAMPLE DATA PRODUCTION", colour::grey + 6, 1);
    return img;
}

Image advertisement() {
    Image img = gradient(colour::blue + 14, colour::blue + 4, 1);
    for (int x = 0; x < 320; x += 40)
        line(img, x, 0, x + 60, 200, colour::blue + 10, 2);
    centred_text(img, 60, "PLAY ONLINE", colour::yellow + 2, 3);
    centred_text(img, 110, "ANY NIGHT OF THE WEEK", colour::grey + 4, 1);
    return img;
}

Image stats_background() {
    Image img = gradient(colour::steel + 26, colour::steel + 14, 1);
    img.fill_rect(12, 80, 296, 100, colour::steel + 28);
    img.frame(12, 80, 296, 100, colour::steel + 8);
    return img;
}

// A dusk sky over far hills and a meadow. The grass stays below the statistics' last line (the kills
// at y 130) and its blades are short under the line at the bottom, so the text reads on it.
Image bonus_background() {
    Image img(320, 200, colour::blue + 12);
    for (int y = 0; y < 146; ++y)
        img.fill_rect(0, y, 320, 1, colour::blue + 12 - y / 16);
    for (int x = 0; x < 320; ++x) {
        // The height stays between 6 and 16 rows. Column 0 gives 6 + 48 / 6 + 0 = 14, so its hill
        // fills rows 132 to 145 and meets the meadow at 146.
        int hill = 6 + std::abs((x * 5) % 97 - 48) / 6 + (x / 37) % 3;
        img.fill_rect(x, 146 - hill, 1, hill, colour::green + 13);
    }
    img.fill_rect(0, 146, 320, 54, colour::green + 10);
    for (int y = 146; y < 200; y += 6)
        img.fill_rect(0, y, 320, 1, colour::green + 11);
    for (int x = 3; x < 320; x += 11) {
        // Tops vary from row 148 to 152, so no blade reaches below row 162.
        int top = 148 + (x * 7) % 5;
        line(img, x, top + 10, x + 2, top, colour::green + 6, 1);
        line(img, x + 4, top + 9, x + 3, top + 2, colour::green + 8, 1);
    }
    // This strip lies partly inside the box copied into the fighter tiles (x 158 to 221, y 86 to
    // 157), so a change here changes those tiles as well.
    img.fill_rect(150, 150, 70, 6, colour::brown + 10);
    img.fill_rect(150, 150, 70, 1, colour::brown + 6);
    return img;
}

// The fighter: a body of lines, his arms and a leg set by a pose, drawn into 64 x 72 with the
// floor at its bottom, over the part of the bonus screen's background he stands on (the screen draws
// him unmasked, with his top left corner at 158, 86).
struct Pose {
    // Arm offsets are measured from the neck and leg offsets from the hip, with y growing
    // downwards. A positive lean shifts the figure right.
    int arm_x, arm_y, other_x, other_y, leg_x, leg_y, lean;
};

Image fighter(const Pose& p, const Image& background) {
    Image img(64, 72, transparent_colour);
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 64; ++x)
            img.set(x, y, background.at(158 + x, 86 + y));
    const int body = colour::player + 6, skin = colour::orange + 4;
    // The hip takes half the lean and the neck all of it, which tilts the body: a lean of 3 puts
    // the hip at 33 and the neck at 35.
    int hip_x = 32 + p.lean / 2, hip_y = 44, neck_x = 32 + p.lean, neck_y = 20;
    line(img, hip_x, hip_y, neck_x, neck_y, body, 5);
    img.disc(neck_x, neck_y - 8, 6, skin);
    line(img, neck_x, neck_y + 2, neck_x + p.arm_x, neck_y + p.arm_y, body, 3);
    line(img, neck_x, neck_y + 2, neck_x + p.other_x, neck_y + p.other_y, body, 3);
    img.disc(neck_x + p.arm_x, neck_y + p.arm_y, 2, skin);
    // The standing leg always ends on row 71, the bottom row, whatever the pose; only the other
    // leg follows it.
    line(img, hip_x, hip_y, hip_x - 8, 71, body, 4);
    line(img, hip_x, hip_y, hip_x + p.leg_x, hip_y + p.leg_y, body, 4);
    return img;
}

// 5121 rest and the start of the punch, to 5135; the kick 5136-5150; the grab 5151-5160.
Pose figure_pose(int number) {
    if (number <= 5135) {
        // The reach grows by 2 a tile, jumps from 4 to 8 at 5124 and stops at 26 from 5133. The
        // body leans in from 5127.
        int k = number - 5121;
        int reach = k < 3 ? 2 * k : std::min(26, 8 + 2 * (k - 3));
        return Pose{6 + reach, 10 - reach / 3, -6, 14, 8, 27, k > 5 ? 3 : 0};
    }
    if (number <= 5150) {
        int k = number - 5136;
        // Each tile moves the foot 3 out and 3 up until lift is 24 at 5144, taking the leg from
        // (8, 27) to (32, 3) while the body leans back by up to 4.
        int lift = std::min(24, 3 * k);
        return Pose{8, 12, -8, 12, 8 + lift, 27 - lift, -lift / 6};
    }
    int k = number - 5151;
    // Both arms go out together, 4 a tile, and hold at 20 from 5156 on.
    int reach = std::min(20, 4 * k);
    return Pose{8 + reach, 14, 6 + reach, 20, 8, 27, reach / 4};
}

// A cut-scene: a sky that darkens, a shape that moves across, and the caption.
Bytes cutscene(int frames, int sky, int shape, const char* caption, int kind) {
    std::vector<Bytes> pictures;
    const Palette& pal = sample_palette();
    // 256 colours of three components. The cast keeps eight bits, so a component must be at most
    // 63 (giving 252); 64 would wrap to 0.
    Bytes palette(768);
    for (int i = 0; i < 768; ++i)
        palette[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(pal[static_cast<std::size_t>(i)] * 4);
    for (int f = 0; f < frames; ++f) {
        Image img = gradient(sky + 14 - std::min(10, f * 10 / frames), sky + 2, 1);
        // The shape goes from x 20 in the first frame to x 300 in the last; max guards a scene of
        // one frame.
        int x = 20 + 280 * f / std::max(1, frames - 1);
        switch (kind) {
        case 0:
            img.disc(160, 100, 10 + f * 3 % 60, colour::yellow + 2);
            break;
        case 1:
            // Twelve discs trail to the left, 14 apart, shrinking from radius 9 to 4. Adding f to
            // s in the sine makes the wave run along the body as it moves.
            for (int s = 0; s < 12; ++s)
                img.disc(x - s * 14, 110 + static_cast<int>(18 * std::sin((f + s) * 0.6)), 9 - s / 2, shape);
            break;
        case 2:
            img.disc(x, 130, 34, shape), img.disc(x, 82, 14, colour::orange + 4);
            break;
        default:
            // The figure sinks a row each frame and jumps back every eighth, and a bar lights the
            // top for 4 frames in every 16.
            img.fill_rect(x - 16, 60 + f % 8, 32, 120, shape);
            img.disc(x, 50 + f % 8, 16, shape);
            if (f % 16 < 4) img.fill_rect(0, 0, 320, 6, colour::yellow + 1);
            break;
        }
        // Painted after the shape because the tall figure of the default case reaches below row
        // 170 and would otherwise run into the caption.
        img.fill_rect(0, 170, 320, 30, colour::black);
        centred_text(img, 180, caption, colour::grey + 4, 1);
        pictures.push_back(img.pixels);
    }
    return encode_anm(palette, pictures, 15);
}

} // namespace

std::vector<Tile> make_screen_pictures() {
    std::vector<Tile> t;
    t.push_back(Tile{2325, logo(), 0});
    t.push_back(Tile{5109, advertisement(), 0});
    t.push_back(Tile{5114, stats_background(), 0});
    t.push_back(Tile{5120, bonus_background(), 0});
    const Image background = bonus_background();
    // Tiles are added in rising number order, each number once, as the full tile list is kept.
    for (int n = 5121; n <= 5160; ++n)
        t.push_back(Tile{n, fighter(figure_pose(n), background), 0});
    return t;
}

Files make_cutscenes() {
    return {
        {"qx.anm", cutscene(20, colour::blood, colour::yellow + 2, "FAR FROM HOME, A STORM GATHERS", 0)},
        {"qxend.anm", cutscene(70, colour::blue, colour::green + 4, "THE SERPENT FALLS", 1)},
        {"sumocinm.anm", cutscene(64, colour::orange, colour::brown + 6, "THE GIANT IS BEATEN", 2)},
        {"zfcin.anm", cutscene(124, colour::purple, colour::steel + 10, "THE LAST GUARDIAN SLEEPS", 3)},
    };
}

// Gives 256 records of 13 bytes, 3328 in all, with no header. The varying bytes repeat every 32
// records: record 37 matches record 5, with level 0x15, attack 0xF6, wave 1 and feedback byte
// 0x07.
Bytes make_timbre_bank() {
    Bytes bank;
    for (int i = 0; i < 256; ++i) {
        // modulator and carrier: characteristic, level, attack/decay, sustain/release, wave; then
        // feedback/connection and a transpose and velocity byte
        const std::uint8_t attack = static_cast<std::uint8_t>(0xF0 | ((i % 8) + 1));
        const std::uint8_t voice[13] = {0x21,
                                        0x21,
                                        static_cast<std::uint8_t>(0x10 + i % 32),
                                        0x00,
                                        attack,
                                        0xF2,
                                        0x44,
                                        0x55,
                                        static_cast<std::uint8_t>(i % 4),
                                        0x00,
                                        static_cast<std::uint8_t>(0x06 | (i % 2)),
                                        0x00,
                                        0x00};
        bank.insert(bank.end(), voice, voice + 13);
    }
    return bank;
}

} // namespace sample
