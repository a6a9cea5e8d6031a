#include "tools/lib/pictures.h"
#include "tools/lib/menu_pictures.h"
#include "tools/lib/screen_pictures.h"
#include "tools/lib/state_pictures.h"

#include "tools/lib/art_style.h"

#include "game/front/border.h"
#include "tools/lib/palette.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace sample {
namespace {

using TileMap = std::map<int, Tile>;

void put(TileMap& tiles, int number, Image img, std::int32_t picanm = 0) {
    tiles[number] = Tile{number, std::move(img), picanm};
}

// A glyph tile: the character's own width plus one column, the given scale, a dark shadow.
Image glyph_tile(int code, int scale, int colour, int shadow) {
    char text[2] = {static_cast<char>(code), 0};
    int w = text_width(text, scale) + 1, h = 7 * scale + 1;
    Image img(w, h, transparent_colour);
    draw_text(img, 0, 0, text, colour, scale, shadow);
    return img;
}

// The weapon summary's '/', digits and ':' in 3x5 cells (rows of three pixels), so that an entry
// fits its column and row.
Image summary_glyph(int code, int colour) {
    static constexpr const char* shapes[12] = {"001001010100100", "111101101101111", "010110010010111",
                                               "111001111100111", "111001111001111", "101101111001001",
                                               "111100111001111", "111100111101111", "111001001001001",
                                               "111101111101111", "111101111001111", "000010000010000"};
    Image img(3, 5, transparent_colour);
    const char* shape = shapes[code - '/'];
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            if (shape[y * 3 + x] == '1') img.set(x, y, colour);
    return img;
}

void add_fonts(TileMap& t) {
    for (int c = 33; c <= 126; ++c) {
        put(t, 4575 + c, glyph_tile(c, 1, colour::player + 2, colour::player + 28)); // large and menu font
        put(t, 2897 + c, glyph_tile(c, 1, colour::player + 4, -1));                  // small font
    }
    for (int d = 0; d <= 9; ++d) {
        put(t, 3636 + d, glyph_tile('0' + d, 1, colour::yellow + 2, colour::blood + 12)); // panel digits
        put(t, 3732 + d, glyph_tile('0' + d, 2, colour::yellow + 1, colour::blood + 14)); // menu large
    }
    const int summary[3] = {colour::grey + 2, colour::yellow + 2, colour::grey + 10};
    for (int f = 0; f < 3; ++f)
        for (int c = '/'; c <= ':'; ++c)
            put(t, 3601 + 12 * f + c - 48, summary_glyph(c, summary[f]));
    for (int c = 'A'; c <= 'Z'; ++c)
        put(t, 3641 + c, glyph_tile(c, 2, colour::yellow + 1, colour::blood + 14));
}

Image bricks(int base, int mortar, std::uint32_t seed) {
    Image img(64, 64, mortar);
    Random r(seed);
    for (int row = 0; row < 8; ++row)
        for (int col = -1; col < 4; ++col) {
            int x = col * 16 + (row & 1) * 8;
            img.fill_rect(x + 1, row * 8 + 1, 15, 7, base + r.range(6));
        }
    return img;
}

Image noise(int base, int spread, std::uint32_t seed) {
    Image img(64, 64, base);
    Random r(seed);
    for (auto& p : img.pixels)
        p = static_cast<std::uint8_t>(base + r.range(spread));
    return img;
}

Image planks(int base) {
    Image img = noise(base + 4, 3, 3);
    for (int x = 0; x < 64; x += 16)
        img.fill_rect(x, 0, 1, 64, base + 14);
    return img;
}

Image labelled(int w, int h, int background, std::string_view label) {
    Image img(w, h, background);
    img.frame(0, 0, w, h, colour::grey + 2);
    int tw = text_width(label, 1);
    draw_text(img, std::max(1, (w - tw) / 2), std::max(1, (h - 7) / 2), label, colour::grey + 1, 1,
              colour::grey + 28);
    return img;
}

Image waves(int base, int phase) {
    Image img(64, 64, base);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.set(x, y, base + (((x + y * 2 + phase * 8) / 6 + (x * y / 97)) % 6));
    return img;
}

Image switch_plate(int lamp) {
    Image img(32, 32, colour::steel + 10);
    img.frame(0, 0, 32, 32, colour::steel + 24);
    img.disc(16, 16, 8, lamp);
    img.disc(14, 14, 2, colour::grey + 1);
    return img;
}

// A tank seen from above, its front east (the texture's u), to lie on a deck of 64 x 64 texels: the
// tracks' treads along both sides, the hull's plates with the engine's grille behind, the turret with
// its hatch and the gun reaching the front edge.
Image tank_deck() {
    Image img(64, 64, colour::grey + 26);
    for (int x = 0; x < 64; x += 4) {
        img.fill_rect(x, 1, 3, 10, colour::grey + 16);
        img.fill_rect(x, 53, 3, 10, colour::grey + 16);
    }
    img.fill_rect(0, 12, 64, 40, colour::steel + 16);
    img.fill_rect(2, 14, 60, 36, colour::steel + 10);
    img.fill_rect(54, 14, 8, 36, colour::steel + 14); // the sloped front plate
    for (int y = 18; y < 48; y += 4)
        img.fill_rect(4, y, 8, 2, colour::grey + 24); // the grille
    for (int y = 16; y <= 46; y += 30)
        for (int x = 16; x < 54; x += 8)
            img.set(x, y, colour::steel + 20);
    img.disc(30, 32, 13, outline_colour);
    img.disc(30, 32, 12, colour::steel + 14);
    img.disc(30, 32, 10, colour::steel + 6);
    img.disc(26, 32, 4, outline_colour);
    img.disc(26, 32, 3, colour::steel + 18);
    img.fill_rect(42, 30, 22, 5, outline_colour);
    img.fill_rect(42, 31, 22, 3, colour::steel + 12);
    img.fill_rect(60, 29, 4, 7, outline_colour);
    return img;
}

// A tank's track seen from the side: tread links over the road wheels, readable at any height shown.
Image tank_track() {
    Image img(64, 64, colour::grey + 27);
    for (int x = 0; x < 64; x += 8)
        img.fill_rect(x + 1, 0, 5, 64, colour::grey + 18);
    for (int y = 8; y < 64; y += 16)
        for (int x = 8; x < 64; x += 16) {
            img.disc(x, y, 5, colour::grey + 22);
            img.disc(x, y, 2, colour::grey + 12);
        }
    return img;
}

void add_textures(TileMap& t) {
    put(t, pic::wall, noise(colour::steel + 8, 4, 1));
    put(t, pic::brick, bricks(colour::red + 4, colour::grey + 20, 2));
    put(t, pic::stone, bricks(colour::steel + 6, colour::steel + 20, 4));
    put(t, pic::wood, planks(colour::brown + 8));
    Image metal = noise(colour::steel + 12, 3, 5);
    for (int y = 4; y < 64; y += 16)
        for (int x = 4; x < 64; x += 16)
            metal.disc(x, y, 1, colour::grey + 4);
    put(t, pic::metal, metal);
    Image checker(64, 64, colour::grey + 8);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (((x / 16) ^ (y / 16)) & 1) checker.set(x, y, colour::grey + 16);
    put(t, pic::floor_tiles, checker);
    put(t, pic::grass, noise(colour::green + 6, 5, 6));
    put(t, 153, noise(colour::green + 4, 5, 6)); // the grass the bunnies graze on
    put(t, pic::ceiling, noise(colour::grey + 14, 3, 7));
    Image door = planks(colour::brown + 4);
    door.fill_rect(0, 12, 64, 4, colour::steel + 18);
    door.fill_rect(0, 48, 64, 4, colour::steel + 18);
    draw_text(door, 18, 28, "DOOR", colour::yellow + 2, 1, colour::grey + 28);
    put(t, pic::door, door);
    Image lift = metal;
    for (int y = 0; y < 64; y += 8)
        lift.fill_rect(0, y, 64, 1, colour::yellow + 4);
    put(t, pic::lift, lift);
    put(t, pic::step, noise(colour::brown + 16, 4, 8));
    put(t, pic::exit_sign, labelled(64, 64, colour::green + 10, "EXIT"));
    put(t, pic::tank_deck, tank_deck());
    put(t, pic::tank_track, tank_track());
    Image sky(256, 128, colour::blue);
    Random r(9);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            sky.set(x, y, colour::blue + std::min(15, y / 9));
    for (int i = 0; i < 14; ++i)
        sky.disc(r.range(256), 10 + r.range(60), 4 + r.range(6), colour::grey + 3);
    put(t, pic::sky, sky);
    // Animated liquids: eight frames, engine animation kind 1 (forward), speed 3.
    for (int f = 0; f < 8; ++f) {
        std::int32_t anim = f == 0 ? (7 | (1 << 6) | (3 << 24)) : 0;
        put(t, pic::water + f, waves(colour::aqua + 4, f), anim);
        put(t, pic::lava + f, waves(colour::orange, f), anim);
    }
    Image mirror(64, 64, colour::steel + 2);
    for (int i = 0; i < 64; ++i)
        mirror.fill_rect(i, 0, 1, 64, colour::steel + 1 + ((i / 8) & 1) * 3);
    mirror.frame(0, 0, 64, 64, colour::steel + 20);
    put(t, pic::mirror, mirror);
    const int switches[] = {551, 553, 561, 563, 565, 567, 569, 571, 573, 575, 577, 579, 581, 583, 2470};
    for (int off : switches) {
        put(t, off, switch_plate(colour::red + 2));
        put(t, off + 1, switch_plate(colour::green + 2));
    }
    put(t, 558, switch_plate(colour::yellow + 2));
    put(t, 559, switch_plate(colour::yellow + 6));
    put(t, 560, switch_plate(colour::grey + 20));
}

struct Range {
    int first, last, body;
};

// The actors' picture ranges, as the art memory report lists them.
constexpr Range actor_ranges[] = {
    {800, 811, colour::yellow + 4},   {817, 819, colour::steel + 4},    {820, 854, colour::purple + 2},
    {960, 1016, colour::green + 4},   {1300, 1314, colour::green + 4},  {1024, 1175, colour::player + 4},
    {1320, 1396, colour::brown + 10}, {1400, 1440, colour::red + 4},    {4260, 4266, colour::red + 4},
    {1441, 1450, colour::orange + 4}, {4267, 4312, colour::orange + 4}, {1469, 1497, colour::blood + 4},
    {1504, 1518, colour::blood + 4},  {1580, 1644, colour::steel + 2},  {2000, 2019, colour::brown + 4},
    {2040, 2043, colour::brown + 4},  {2050, 2057, colour::purple + 6}, {2070, 2083, colour::aqua + 2},
    {2121, 2137, colour::yellow + 8}, {2211, 2227, colour::green + 8},  {2540, 2546, colour::steel + 14},
    {4090, 4093, colour::blue + 4},   {4096, 4239, colour::player + 4}, {4320, 4427, colour::blue + 2},
    {4430, 4479, colour::purple + 4}, {4490, 4544, colour::yellow + 6}, {5023, 5026, colour::orange + 8},
    {5032, 5035, colour::orange + 8},
};

const std::map<int, Shown>& shown_pictures() {
    static const std::map<int, Shown> shown = game_state_pictures();
    return shown;
}

int actor_ramp(int n) {
    for (const Range& r : actor_ranges)
        if (n >= r.first && n <= r.last) return r.body;
    return colour::player + 4;
}

// A picture as the state tables show it, else a plate; w x h.
Image drawn(int n, int w, int h) {
    auto it = shown_pictures().find(n);
    return it != shown_pictures().end() ? state_picture(n, it->second, actor_ramp(n), w, h)
                                        : object_picture(n, w, h);
}

// An actor's picture no table shows yet stands in the rotation and frame its place in the range gives.
void add_actors(TileMap& t) {
    for (const Range& r : actor_ranges)
        for (int n = r.first; n <= r.last; ++n) {
            Shown standing{Look::figure, Pose::stand, (n - r.first) % 5, (n - r.first) / 5, 1};
            auto it = shown_pictures().find(n);
            put(t, n,
                it != shown_pictures().end() ? state_picture(n, it->second, r.body, 40, 64)
                                             : figure_picture(r.body, standing));
        }
}

struct Sized {
    int number, width, height;
};

// Screens, menu pieces, status bar and markers the game draws at fixed places.
constexpr Sized screen_pictures[] = {
    {5119, 320, 200}, {2920, 320, 10},  {2375, 62, 8},    {2376, 32, 8},   {2402, 26, 26},
    {2392, 12, 12},   {2393, 12, 12},   {2394, 12, 12},   {2395, 12, 12},  {2448, 12, 12},
    {2449, 12, 12},   {2458, 12, 12},   {2459, 12, 12},   {2434, 320, 48}, {pic::st1, 16, 16},
    {5115, 320, 200}, {5116, 320, 200}, {5117, 320, 200},
};

// Picture numbers the game's code names that have no shape of their own yet. The see-through plane
// 2356 and its blank 2357 have no pixels: the engine draws nothing for them, so the room drawn
// beyond shows through.
constexpr int named_pictures[] = {
    182,  307,  320,  341,  342,  343,  389,  396,  399,  443,  446,  512,  515,  521,  528,  537,
    548,  584,  594,  623,  716,  720,  764,  772,  776,  780,  794,  890,  897,  900,  1210, 1397,
    1398, 1600, 1718, 1721, 1748, 1753, 1765, 1766, 1767, 1769, 1770, 1771, 1773, 1774, 1775, 1777,
    1778, 1779, 1846, 1847, 1850, 1852, 1859, 2049, 2152, 2305, 2309, 2310, 2311, 2312, 2313, 2314,
    2315, 2316, 2355, 2403, 2467, 2490, 2492, 2500, 2503, 2519, 2526, 2531, 2533, 3038, 3042, 3123,
    3127, 3133, 3138, 3143, 3157, 3240, 3277, 3280, 3300, 3760, 3771, 3780, 3795, 3840, 3864, 3911,
    3924, 3947, 3948, 3968, 4050, 4051, 4070, 4077, 4550, 4596, 4597, 5115, 5117, 5162, 5406, 5407,
    5408, 6000, 6001, 6002, 6003, 6004, 6005, 6006, 6007,
};

// The panel's substitutes: throwing stars as darts, bloody star.
constexpr int panel_substitutes[] = {2138, 2510, 2511, 2512, 2513, 2514, 2515, 2516, 2517, 2518};

// Every picture the state tables show that no range above covers.
void add_state_pictures(TileMap& t) {
    for (const auto& [n, shown] : shown_pictures())
        if (!t.count(n)) put(t, n, state_picture(n, shown, colour::player + 4, 40, 64));
}

// ---- The weapons in the hands, drawn close up: the design's top (the weapon and the hand on it)
// twice as large, each picture placed by its offsets so that its bottom row is the screen's bottom row
// at rest. The whole of it then shows on the full screen, and a holstered weapon, which the game moves
// down by its picture's height, is out of sight. The heights stay those the rise and hide were timed
// with; the widths are free but for the hothead's, whose hide reads it. The rail gun's pictures keep
// their size and place: its rest pictures are the fireball's, and the others are the launch pictures
// of missiles.

struct HandPlace {
    Held held;
    int rest_y, width, x_offset; // the family's rest height, the picture's width, a shift to the left
    bool in_place = false;       // keeps its size and no offsets
};
constexpr HandPlace hand_places[] = {
    {Held::rail, 200, 40, 0, true}, {Held::bolt, 200, 40, 0, true}, {Held::shotgun, 200, 80, 0},
    {Held::uzi, 208, 80, 0},        {Held::launcher, 205, 80, 0},   {Held::grenade, 200, 80, 0},
    {Held::mine, 200, 80, 0},       {Held::hothead, 200, 40, 0},    {Held::heart, 212, 80, 0},
    {Held::sword, 200, 80, 60},     {Held::fist, 200, 80, 30},      {Held::star, 208, 80, 0},
    {Held::chops, 200, 80, 0},
};
// The hothead's attack picture is the star's at its launch: it keeps its size and place.
constexpr int hand_pictures_shared[] = {2049};

// The animation word's x and y offsets, signed bytes.
std::int32_t offsets(int x, int y) {
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(x)) << 8 |
           static_cast<std::uint8_t>(static_cast<std::int8_t>(y)) << 16;
}

const HandPlace* hand_place(Held held) {
    for (const HandPlace& p : hand_places)
        if (p.held == held) return &p;
    return nullptr;
}

void add_hand_pictures(TileMap& t) {
    for (const auto& [n, shown] : shown_pictures()) {
        const HandPlace* place = shown.look == Look::hand ? hand_place(shown.held) : nullptr;
        if (!place || std::ranges::count(hand_pictures_shared, n) || !t.count(n)) continue;
        int h = t[n].image.height, w = h < 64 ? place->width * 4 / 5 : place->width;
        std::int32_t placed = place->in_place ? 0 : offsets(place->x_offset, place->rest_y - 200 + h / 2);
        put(t, n, hand_picture(shown, w, h, 2), placed);
    }
}

// The pieces the panel draws over a weapon, at the offsets it gives from the weapon's point: each is
// centred by its own offsets (the panel's offset minus the piece's place in the close-up picture).

// The shotgun's drum magazine seen from behind.
Image drum_piece(int w, int h) {
    Image img(w, h, transparent_colour);
    const int metal = colour::steel + 8;
    img.disc(w / 2, h / 2, h / 2 - 1, tone(metal, 2));
    img.disc(w / 2 - 2, h / 2 - 2, h / 2 - 4, tone(metal, 1));
    img.disc(w / 2 - 3, h / 2 - 3, 2, tone(metal, 0));
    img.disc(w / 2, h / 2, 2, colour::grey + 25);
    return img;
}

// A rocket's nose in the tube seen from behind, or the nuke's yellow head with its dark marks.
Image warhead_piece(int w, int h, bool nuke) {
    Image img(w, h, transparent_colour);
    int cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    img.disc(cx, cy, r, nuke ? colour::yellow + 4 : colour::steel + 10);
    img.disc(cx - 2, cy - 2, r / 2, nuke ? colour::yellow + 1 : colour::steel + 4);
    if (nuke)
        for (auto [dx, dy] : {std::pair{0, -4}, {-4, 3}, {4, 3}})
            img.disc(cx + dx, cy + dy, 2, colour::grey + 27);
    else
        img.disc(cx, cy, r / 3, colour::red + 2);
    return img;
}

// The sight on the tube's side: a dark box with a green lens.
Image sight_piece(int w, int h) {
    Image img(w, h, colour::grey + 24);
    img.fill_rect(0, 0, w, 2, colour::grey + 16);
    img.fill_rect(3, 3, w - 6, h - 5, colour::green + 2);
    img.fill_rect(3, 3, 2, 2, colour::grey + 1);
    return img;
}

// The heat-seeker's charge: one lit bar for each step.
Image heat_piece(int w, int h, int steps) {
    Image img(w, h, colour::grey + 26);
    for (int i = 0; i < 5; ++i)
        img.fill_rect(1 + i * 3, 1, 2, h - 2, i < steps ? colour::orange + 1 : colour::grey + 22);
    return img;
}

// The uzi's clip; flashing, its top catches the light; empty, it is dark.
Image clip_piece(int w, int h, int look) {
    Image img(w, h, tone(colour::steel + 8, look == 2 ? 2 : 1));
    img.fill_rect(0, 0, w / 3, h, tone(colour::steel + 8, look == 2 ? 1 : 0));
    if (look == 1) img.fill_rect(0, 0, w, 3, colour::yellow + 1);
    return img;
}

void add_hand_pieces(TileMap& t) {
    // The shotgun's drum under its barrels; the launcher's rocket or nuke in the tube's mouth, its
    // sight and the seeker's charge on its sides; the left uzi's clip, whose offsets are mirrored with
    // the left uzi.
    const struct {
        int number;
        Image image;
        int x_offset, y_offset;
    } pieces[] = {{2078, drum_piece(28, 20), 28, 11},          {2075, warhead_piece(20, 20, false), 29, 1},
                  {2076, warhead_piece(20, 20, true), 65, 18}, {2077, sight_piece(12, 10), 47, 14},
                  {2040, clip_piece(12, 20, 0), -32, -47},     {2042, clip_piece(12, 20, 1), -32, -47},
                  {2043, clip_piece(12, 20, 2), -14, -82}};
    for (const auto& p : pieces) {
        Image img = p.image;
        outline(img);
        put(t, p.number, img, offsets(p.x_offset, p.y_offset));
    }
    for (int n = 2084; n <= 2088; ++n) {
        Image img = heat_piece(16, 10, 2089 - n);
        outline(img);
        put(t, n, img, offsets(96, -22));
    }
}

// Pictures the panel draws in place of a hand picture: the bloody blades, fists and star, the
// automatic shotgun and the darts; each is the picture it stands for, the bloody ones with blood on.
void add_hand_substitutes(TileMap& t) {
    const struct {
        int number, of;
        bool bloody;
    } substitutes[] = {{4090, 2080, true},  {4091, 2081, true}, {4092, 2082, true}, {4093, 2083, true},
                       {4051, 4050, true},  {4077, 4070, true}, {4074, 4071, true}, {4075, 4072, true},
                       {4076, 4073, true},  {2138, 2130, true}, {2518, 2130, true}, {2226, 2211, false},
                       {2225, 2212, false}, {2227, 2213, false}};
    for (const auto& s : substitutes) {
        Tile copy = t.at(s.of);
        for (int y = 0; y < copy.image.height / 2 && s.bloody; ++y)
            for (int x = 0; x < copy.image.width; ++x)
                if (copy.image.at(x, y) != transparent_colour && (x * 7 + y * 13) % 11 < 3)
                    copy.image.set(x, y, colour::blood + 4 + (x + y) % 3 * 2);
        put(t, s.number, copy.image, copy.picanm);
    }
    for (int n = 2510; n <= 2517; ++n)
        put(t, n, t.at(n - 2510 + 2130).image, t.at(n - 2510 + 2130).picanm);
}

// The screen-border pictures the options choose among: stone blocks in a different colour each.
void add_border_tiles(TileMap& t) {
    const int bases[] = {colour::steel + 4, colour::brown + 6, colour::grey + 8, colour::blue + 2,
                         colour::green + 2};
    int k = 0;
    for (std::int16_t n : BorderTest)
        if (!t.count(n)) {
            int base = bases[k % 5];
            put(t, n, bricks(base, base + 10, static_cast<std::uint32_t>(n)));
            ++k;
        }
}

// The status bar: a steel panel with inset boxes where the panel draws health, armour, the weapons,
// ammunition, the inventory and the keys.
Image status_bar() {
    Image img(320, 48, colour::steel + 14);
    img.fill_rect(0, 0, 320, 2, colour::steel + 6);
    img.fill_rect(0, 46, 320, 2, colour::steel + 24);
    // Health, armour, the weapon summary, ammunition, inventory and keys, around the boxes' blanks.
    const int boxes[][2] = {{16, 35}, {55, 35}, {93, 99}, {196, 37}, {237, 36}, {276, 40}};
    for (const auto& b : boxes) {
        img.fill_rect(b[0], 6, b[1], 36, colour::steel + 26);
        img.frame(b[0] - 1, 5, b[1] + 2, 38, colour::steel + 8);
    }
    return img;
}

// The menu backdrop: dark bands under the program's name.
Image title_screen() {
    Image img(320, 200, colour::black);
    for (int y = 0; y < 200; ++y)
        img.fill_rect(0, y, 320, 1, colour::blood + std::min(15, 4 + std::abs(y - 80) / 8));
    const char* name = "QXMD";
    draw_text(img, (320 - text_width(name, 6)) / 2, 40, name, colour::yellow + 2, 6, colour::blood + 15);
    return img;
}

// The three help pages list the keys to play with (the configuration's defaults).
Image help_page(int page) {
    static constexpr const char* lines[3][9] = {
        {"MOVING", "Arrows  walk and turn", "Shift  run", "Alt  strafe   , .  sidestep",
         "A  jump   Z  crouch", "PgUp PgDn  look   Home End  aim", "Space  open doors, press switches",
         "Tab  map", ""},
        {"FIGHTING", "Ctrl  fire", "1 - 0  choose a weapon", "; '  previous, next weapon", "ScrLck  holster",
         "Enter  use item   [ ]  choose item", "M  medkit   N  night vision", "S G F C  bombs, caltrops", ""},
        {"THE GAME", "Esc  menu", "F1  these pages", "F2  save   F3  load", "- =  screen size",
         "Swim down with Z, up with A", "Find keys for locked doors", "Find the exit switch", ""},
    };
    Image img(320, 200, colour::blue + 14);
    img.frame(4, 4, 312, 192, colour::yellow + 6);
    draw_text(img, (320 - text_width(lines[page][0], 3)) / 2, 14, lines[page][0], colour::yellow + 2, 3,
              colour::black);
    for (int i = 1; i < 9 && lines[page][i][0]; ++i)
        draw_text(img, 40, 46 + i * 16, lines[page][i], colour::grey + 2, 1, colour::black);
    return img;
}

// A key's small picture in the status bar's keys box.
Image key_icon(int ramp) {
    Image img(12, 12, transparent_colour);
    img.disc(3, 6, 2, ramp);
    img.fill_rect(5, 5, 6, 2, ramp);
    img.fill_rect(9, 7, 2, 2, ramp);
    return img;
}

// The screens, strips and boxes the game draws at fixed places.
Image screen_picture(int n, int w, int h) {
    switch (n) {
    case 5115:
    case 5116:
    case 5117:
        return help_page(n - 5115);
    case 2392:
        return key_icon(colour::red + 2);
    case 2393:
        return key_icon(colour::green + 2);
    case 2394:
        return key_icon(colour::blue + 2);
    case 2395:
        return key_icon(colour::yellow + 2);
    case 2448:
        return key_icon(colour::yellow + 6);
    case 2449:
        return key_icon(colour::grey + 4);
    case 2458:
        return key_icon(colour::orange + 6);
    case 2459:
        return key_icon(colour::blood + 2);
    case pic::st1: {
        Image img(w, h, transparent_colour);
        for (int i = 0; i < 8; ++i)
            img.fill_rect(8 - i, i, 2 * i, 1, colour::purple + 4),
                img.fill_rect(8 - i, 15 - i, 2 * i, 1, colour::purple + 4);
        return img;
    }
    default:
        break;
    }
    Image img(w, h, colour::steel + 22); // the console's back, the frag bar and its boxes
    for (int y = 0; y < h; ++y)
        img.fill_rect(0, y, w, 1, colour::steel + 18 + (y * 8) / std::max(h, 1));
    img.frame(0, 0, w, h, colour::steel + 8);
    return img;
}

// The blanks a status-bar box is cleared with before its number is drawn: the boxes' own colour.
constexpr Sized status_blanks[] = {{2401, 34, 24}, {2404, 36, 24}, {2405, 36, 6}, {2406, 30, 6}};

void add_placeholders(TileMap& t) {
    for (const Sized& s : screen_pictures)
        put(t, s.number, screen_picture(s.number, s.width, s.height));
    for (const Sized& s : status_blanks)
        put(t, s.number, Image(s.width, s.height, colour::steel + 26));
    put(t, 2434, status_bar());
    put(t, 2324, title_screen());
    for (int n : named_pictures)
        if (!t.count(n)) put(t, n, drawn(n, 32, 32));
    for (int n : panel_substitutes)
        if (!t.count(n)) put(t, n, drawn(n, 32, 32));
}

// ---- The old mill's pictures: glass and its cracked pane, breakable things whole and broken, the
// stages of a user breakable, key locks shut and open, and the pictures the parental lock swaps.

// A pane: see-through but for its frame and two light streaks; cracked, jagged shards at the frame.
Image glass(bool cracked) {
    Image img(64, 64, transparent_colour);
    img.frame(0, 0, 64, 64, colour::steel + 6);
    img.frame(1, 1, 62, 62, colour::steel + 12);
    if (!cracked) {
        for (int i = 0; i < 36; ++i) {
            img.set(12 + i, 48 - i, colour::aqua + 1);
            img.set(20 + i, 52 - i, colour::aqua + 3);
        }
        return img;
    }
    Random r(11);
    for (int k = 2; k < 62; ++k) {
        int depth = 2 + r.range(14);
        for (int d = 2; d < depth; ++d) {
            img.set(k, d, colour::aqua + 4);
            img.set(k, 63 - d, colour::aqua + 4);
            img.set(d, k, colour::aqua + 4);
            img.set(63 - d, k, colour::aqua + 4);
        }
    }
    return img;
}

// A thing standing on the floor, 32 wide and 40 high; broken, its top is gone and splinters lie round.
Image standing_thing(int base, bool broken, int cracks) {
    Image img(32, 40, transparent_colour);
    int top = broken ? 22 : 2;
    img.fill_rect(2, top, 28, 40 - top, base + 6);
    img.frame(2, top, 28, 40 - top, base + 14);
    for (int c = 0; c < cracks; ++c)
        for (int y = top + 2; y < 38; ++y)
            img.set(8 + c * 7 + ((y / 3) & 1), y, colour::grey + 26);
    if (broken)
        for (int x = 3; x < 30; x += 4)
            img.fill_rect(x, top - 2 - (x % 5), 2, 3, base + 10);
    return img;
}

// A lock plate: a lamp in the lock's colour, red while shut, green once open; a code lock shut for
// good shows a dark lamp.
Image lock_plate(int plate, int lamp) {
    Image img(32, 32, plate);
    img.frame(0, 0, 32, 32, colour::grey + 24);
    img.fill_rect(12, 14, 8, 12, colour::grey + 22);
    img.disc(16, 8, 4, lamp);
    return img;
}

Image poster(bool gore) {
    Image img = labelled(64, 64, gore ? colour::blood + 6 : colour::blue + 6, gore ? "GORE" : "MILL");
    if (gore)
        for (int i = 0; i < 7; ++i)
            img.disc(10 + i * 7, 44 + (i * 5) % 9, 3 + i % 3, colour::red + 2);
    return img;
}

void add_mill_pictures(TileMap& t) {
    put(t, 742, glass(false));
    put(t, 3589, glass(true));
    put(t, 60, bricks(colour::brown + 10, colour::grey + 18, 60));
    put(t, 743, planks(colour::brown + 2));
    Image split = planks(colour::brown + 2);
    for (int y = 0; y < 64; ++y)
        split.fill_rect(20 + (y * 7) % 11, y, 14, 1, colour::black);
    put(t, 3590, split);
    Image hole = bricks(colour::brown + 10, colour::grey + 18, 60);
    hole.disc(32, 32, 20, colour::black);
    put(t, 594, hole);
    put(t, 593, standing_thing(colour::brown, false, 0));
    put(t, 608, standing_thing(colour::brown, true, 0));
    put(t, 5063, standing_thing(colour::steel, false, 0));
    put(t, 4947, standing_thing(colour::steel, true, 1));
    put(t, 2700, standing_thing(colour::orange, false, 0));
    for (int stage = 0; stage < 3; ++stage)
        put(t, 3470 + stage, standing_thing(colour::green, false, stage * 2));
    put(t, 3480, poster(true));
    put(t, 3481, poster(false));
    Image stained = noise(colour::grey + 12, 3, 12);
    for (int i = 0; i < 6; ++i)
        stained.disc(8 + i * 10, 20 + (i * 13) % 30, 4, colour::red + 3);
    put(t, 3482, stained);
    put(t, 3483, noise(colour::grey + 12, 3, 12));
    put(t, 3490, standing_thing(colour::brown + 4, false, 0));
    const struct {
        int number, plate, lamp;
    } locks[] = {
        {1846, colour::steel + 8, colour::red + 2},    {1847, colour::steel + 8, colour::green + 2},
        {1850, colour::brown + 8, colour::red + 2},    {1851, colour::brown + 8, colour::green + 2},
        {1852, colour::yellow + 8, colour::red + 2},   {1853, colour::yellow + 8, colour::green + 2},
        {1854, colour::yellow + 8, colour::grey + 28},
    };
    for (const auto& l : locks)
        put(t, l.number, lock_plate(l.plate, l.lamp));
}

} // namespace

// ---- The heads-up pieces: crosshair, compass strip, map heads, the typing cursors and the monitors.

void add_crosshair(TileMap& t) {
    Image img(16, 16, transparent_colour);
    for (int i = 2; i < 14; ++i)
        if (i < 6 || i > 9) {
            img.set(i, 7, colour::green + 2);
            img.set(7, i, colour::green + 2);
        }
    put(t, 2326, img);
}

// Ten 4-pixel strips side by side: ticks, the marks half-way between the points (a pair), and each
// point letter as two halves.
void add_compass(TileMap& t) {
    const struct {
        int first;
        char letter;
    } points[] = {{2382, 'N'}, {2384, 'S'}, {2386, 'E'}, {2388, 'W'}};
    Image tick(4, 8, transparent_colour), blank(4, 8, transparent_colour), left(4, 8, transparent_colour),
        right(4, 8, transparent_colour);
    tick.fill_rect(0, 5, 1, 3, colour::yellow + 8);
    blank.set(2, 7, colour::yellow + 8);
    left.fill_rect(3, 2, 1, 6, colour::yellow + 2);
    right.fill_rect(0, 2, 1, 6, colour::yellow + 2);
    put(t, 2380, tick);
    put(t, 2381, blank);
    put(t, 2390, left);
    put(t, 2391, right);
    for (const auto& p : points) {
        Image whole(8, 8, transparent_colour);
        char text[2] = {p.letter, 0};
        draw_text(whole, 2, 0, text, colour::yellow + 1, 1, -1);
        for (int half = 0; half < 2; ++half) {
            Image part(4, 8, transparent_colour);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 4; ++x)
                    part.set(x, y, whole.at(half * 4 + x, y));
            put(t, p.first + half, part);
        }
    }
}

// The map's player heads (mode 6), one mouth per frame; the message cursor's pulse; the console's.
void add_cursors_and_heads(TileMap& t) {
    for (int f = 0; f < 4; ++f) {
        Image head(16, 16, transparent_colour);
        head.disc(8, 8, 7, colour::brown + 6);
        head.disc(5, 6, 1, colour::black);
        head.disc(11, 6, 1, colour::black);
        head.fill_rect(5, 11, 6, 1 + f / 2, colour::blood + 4);
        put(t, 1196 + f, head);
    }
    for (int f = 0; f < 7; ++f) {
        Image cursor(16, 24, transparent_colour);
        cursor.fill_rect(0, 0, 16, 24, colour::yellow + std::abs(3 - f) * 2);
        put(t, 2440 + f, cursor);
    }
    Image con(6, 8, transparent_colour);
    con.fill_rect(0, 6, 6, 2, colour::grey + 2);
    put(t, 2992, con);
}

// The monitors' pictures, 128 x 128, which cameras draw into; a test card until the first drawing.
void add_monitors(TileMap& t) {
    for (int n = 3830; n <= 3837; ++n) {
        Image card(128, 128, colour::blue + 8);
        card.frame(0, 0, 128, 128, colour::grey + 2);
        for (int i = 0; i < 8; ++i)
            card.fill_rect(8 + i * 14, 96, 14, 16, colour::red + i * 4);
        put(t, n, card);
    }
}

// The inventory: the seven item icons (24 by 20) and the bar's selection frame, the mini bar's boxes,
// the air meter's label with its 30 bars (picture 5406 - n shows n steps) and the bosses' meter's label.
void add_inventory_pictures(TileMap& t) {
    const int icons[7] = {2396, 2397, 2398, 2399, 2400, 2407, 2408};
    for (int n = 0; n < 7; ++n)
        put(t, icons[n], inventory_icon(n));
    Image select(34, 30, transparent_colour);
    select.frame(0, 0, 34, 30, colour::yellow + 2);
    select.frame(1, 1, 32, 28, colour::yellow + 8);
    put(t, 2409, select);
    Image mini(26, 22, colour::steel + 26);
    mini.frame(0, 0, 26, 22, colour::steel + 8);
    put(t, 2437, mini);
    Image item_box(28, 24, colour::steel + 26);
    item_box.frame(0, 0, 28, 24, colour::steel + 8);
    put(t, 2438, item_box);
    Image air(52, 8, transparent_colour);
    draw_text(air, 0, 0, "AIR", colour::aqua + 2, 1, colour::black);
    put(t, 5408, air);
    Image boss(52, 8, transparent_colour);
    draw_text(boss, 52 - text_width("BOSS", 1), 0, "BOSS", colour::red + 2, 1, colour::black);
    put(t, 5407, boss);
    for (int n = 1; n <= 30; ++n) {
        Image bar(31, 6, colour::grey + 26);
        bar.fill_rect(0, 0, n, 6, colour::player + 2); // the player ramp: the meter's palette colours it
        bar.fill_rect(0, 5, n, 1, colour::player + 12);
        put(t, 5406 - n, bar);
    }
}

// ---- Team play: the flag on its pole waving in three frames, its cloth in the player ramp so a
// team's palette colours it, and the score plates 1900-1999: a plate in the player ramp with the
// tens as tall bars and the ones as pips.

Image flag_picture(int frame) {
    Image img(32, 64, transparent_colour);
    img.fill_rect(4, 2, 3, 62, colour::brown + 10);
    img.disc(5, 2, 2, colour::yellow + 2);
    for (int x = 0; x < 22; ++x) {
        int wave = (x / 4 + frame) % 3 - 1;
        int top = 5 + wave, h = 16 - x / 8;
        for (int y = 0; y < h; ++y)
            img.set(7 + x, top + y, tone(colour::player, y < 3 ? 0 : (x + frame) % 6 < 3 ? 1 : 2));
    }
    outline(img);
    return img;
}

Image score_picture(int score) {
    Image img(32, 32, colour::steel + 20);
    img.frame(0, 0, 32, 32, colour::steel + 4);
    img.fill_rect(2, 2, 28, 28, tone(colour::player, 2));
    for (int ten = 0; ten < score / 10; ++ten)
        img.fill_rect(4 + ten * 3, 4, 2, 12, tone(colour::player, 0));
    for (int one = 0; one < score % 10; ++one)
        img.disc(6 + (one % 5) * 5, 21 + (one / 5) * 5, 1, colour::grey + 2);
    return img;
}

void add_team_pictures(TileMap& t) {
    for (int frame = 0; frame < 3; ++frame)
        put(t, 2520 + frame, flag_picture(frame));
    for (int score = 0; score < 100; ++score)
        put(t, 1900 + score, score_picture(score));
}

std::vector<Tile> make_tiles() {
    TileMap t;
    add_placeholders(t);
    add_actors(t);
    add_state_pictures(t);
    add_hand_pictures(t);
    add_hand_pieces(t);
    add_hand_substitutes(t);
    add_textures(t);
    add_border_tiles(t);
    add_fonts(t);
    add_mill_pictures(t);
    for (Tile& menu : make_menu_pictures())
        t[menu.number] = std::move(menu);
    for (Tile& screen : make_screen_pictures())
        t[screen.number] = std::move(screen);
    add_crosshair(t);
    add_compass(t);
    add_cursors_and_heads(t);
    add_monitors(t);
    add_inventory_pictures(t);
    add_team_pictures(t);
    std::vector<Tile> out;
    for (auto& [n, tile] : t)
        out.push_back(std::move(tile));
    return out;
}

} // namespace sample
