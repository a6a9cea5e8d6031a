// The sample art: fonts, textures, sprites and the placeholders of every picture the game names.
#pragma once

#include "tools/lib/image.h"

#include <vector>

namespace sample {

struct Tile {
    int number;
    Image image;
    std::int32_t picanm = 0; // engine animation word: frames, kind, offsets, speed
};

// Texture numbers the sample levels use.
namespace pic {
constexpr int wall = 0, brick = 1, stone = 2, wood = 3, metal = 4, floor_tiles = 5, grass = 6, ceiling = 7;
constexpr int door = 8, lift = 9, step = 10, exit_sign = 11, tank_deck = 12, tank_track = 13, sky = 20;
constexpr int lava = 175, water = 300, mirror = 340, switch_off = 551, switch_on = 552, exit_switch = 2470;
constexpr int st1 = 2307, hero = 1024, ninja = 4096;
} // namespace pic

// Every tile, sorted by number, each number once.
std::vector<Tile> make_tiles();

} // namespace sample
