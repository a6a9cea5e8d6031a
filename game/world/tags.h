// The numbers a level designer puts into the map's tags, and the lists and bits the world keeps.
#pragma once

#include "game/actors/user.h"

#include <cstdint>

// Pictures the world tests.
enum : std::int16_t {
    ST1 = 2307,           // marker sprite
    FAF_MIRROR_PIC = 341, // see-through plane as drawn in the editor
    FAF_PLACE_MIRROR_PIC = 342,
    FAF_MIRROR_PIC_GAME = 2356, // see-through plane in the game
    FAF_PLACE_MIRROR_PIC_GAME = 2357,
};

// Sector lotags.
enum : std::int16_t {
    TAG_WALLS_NO_STICK = 115,
    TAG_SECRET_AREA = 217,
    TAG_SPRING_BOARD = 240,
    TAG_SINE_WAVE_FLOOR = 400,
    TAG_SINE_WAVE_CEILING = 420,
    TAG_SINE_WAVE_BOTH = 440,
    TAG_OBJECT_CENTER = 500,
    TAG_OBJECT_LAST = 599,
};

// Wall lotags.
enum : std::int16_t {
    TAG_WALL_SINE_Y_BEGIN = 300,
    TAG_WALL_SINE_X_BEGIN = 301,
    TAG_WALL_SINE_Y_END = 302,
    TAG_WALL_SINE_X_END = 303,
    TAG_WALL_LOOP_DONT_MOVE = 500,
    TAG_WALL_LOOP_REVERSE = 501,
    TAG_WALL_LOOP_SPIN_2X = 502,
    TAG_WALL_LOOP_SPIN_4X = 503,
    TAG_WALL_LOOP_OUTER = 504,
    TAG_WALL_DONT_MOVE = 505,
    TAG_WALL_LOOP_DONT_SCALE = 507,
    TAG_WALL_LOOP_OUTER_SECONDARY = 508,
};

// Sector extra bits.
enum : std::int16_t {
    SECTFX_SINK = 0x1,
    SECTFX_WARP_SECTOR = 0x4,
    SECTFX_Z_ADJUST = 0x10,
    SECTFX_VATOR = 0x2000,
    SECTFX_LIQUID_LAVA = 0x400,
    SECTFX_LIQUID_WATER = 0x800,
};

// Sector ceilingstat/floorstat bits the world adds.
constexpr std::int16_t CEILING_STAT_PLAX = 0x1, FLOOR_STAT_PLAX = 0x1, FLOOR_STAT_SLOPE = 0x2;
constexpr std::uint16_t FLOOR_STAT_FAF_BLOCK_HITSCAN = 0x8000, CEILING_STAT_FAF_BLOCK_HITSCAN = 0x8000;

// Wall extra bits.
enum : std::int16_t {
    WALLFX_LOOP_DONT_SPIN = 0x1,
    WALLFX_LOOP_REVERSE_SPIN = 0x2,
    WALLFX_LOOP_SPIN_2X = 0x4,
    WALLFX_LOOP_SPIN_4X = 0x8,
    WALLFX_LOOP_OUTER = 0x10,
    WALLFX_DONT_MOVE = 0x20,
    WALLFX_DONT_STICK = 0x80,
    WALLFX_DONT_SCALE = 0x100,
    WALLFX_LOOP_OUTER_SECONDARY = 0x200,
};

// Wall cstat bit: a warp sector's inner walls, seen by hitscans.
constexpr std::uint16_t CSTAT_WALL_WARP_HITSCAN = 0x8000;

// Warp marker hitags.
enum : std::int16_t { WARP_TELEPORTER = 84, WARP_CEILING_PLANE = 85, WARP_FLOOR_PLANE = 86 };

// Height adjustment marker hitags (status list 500).
enum : std::int16_t { SECT_CEILING_Z_ADJUST = 97, SECT_FLOOR_Z_ADJUST = 98 };

// Hit codes of the engine's queries.
constexpr std::int32_t HIT_MASK = 0xC000, HIT_SECTOR = 0x4000, HIT_WALL = 0x8000, HIT_SPRITE = 0xC000;
constexpr std::int32_t NORM_SECTOR(std::int32_t hit) {
    return hit & 1023;
}
constexpr std::int32_t NORM_SPRITE(std::int32_t hit) {
    return hit & 4095;
}

// Clip masks.
constexpr std::uint32_t CLIPMASK_MISSILE = 0x41000040, CLIPMASK_WARP_HITSCAN = 0x01008040;
