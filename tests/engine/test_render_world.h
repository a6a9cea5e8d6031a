// Small worlds for the renderer's tests: rooms from corner lists, tiles of one colour or a pattern,
// identity shading, and pixel access.
#pragma once

#include "engine/build.h"
#include "engine/render.h"
#include "platform/pc/machine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace render_test {

struct Point {
    std::int32_t x, y;
};

// Every shade maps each colour to itself, so a pixel read back is exactly the tile's colour. The
// table is static because palookup keeps a pointer to it; a test that wants other shading should
// set its own table, not write into this one.
inline std::array<std::uint8_t, 32 * 256>& identity_shades() {
    static std::array<std::uint8_t, 32 * 256> t = [] {
        std::array<std::uint8_t, 32 * 256> a{};
        for (int s = 0; s < 32; ++s)
            for (int c = 0; c < 256; ++c)
                a[s * 256 + c] = static_cast<std::uint8_t>(c);
        return a;
    }();
    return t;
}

// A fresh machine and engine; colours are not shaded, the screen is 320x200.
inline void fresh_engine() {
    // The machine is reset before the engine starts on it, and the settings follow initengine so
    // that they are the ones in force.
    pc::reset_machine();
    initengine();
    palookup[0] = identity_shades().data();
    numpalookups = 32;
    visibility = 0;
    std::fill(std::begin(pskyoff), std::end(pskyoff), 0);
    pskybits = 0;
    parallaxyoffs = 0;
    parallaxyscale = 65536;
    engine::reset_screen(320, 200);
    // Cleared last, so that got() tells only of pictures drawn since this call.
    std::fill(std::begin(gotpic), std::end(gotpic), 0);
}

inline void make_tile(std::int16_t picnum, std::int32_t xs, std::int32_t ys,
                      const std::function<std::uint8_t(int, int)>& colour) {
    std::uint8_t* p = allocatepermanenttile(picnum, xs, ys);
    // Tiles are stored column by column: in a tile 4 high, texel (2, 1) is byte 2 * 4 + 1 = 9.
    for (int x = 0; x < xs; ++x)
        for (int y = 0; y < ys; ++y)
            p[x * ys + y] = colour(x, y);
}

inline void solid_tile(std::int16_t picnum, std::uint8_t colour, std::int32_t xs = 64, std::int32_t ys = 64) {
    make_tile(picnum, xs, ys, [colour](int, int) { return colour; });
}

// A sector from corners in clockwise order (interior on the right); one picture per wall.
inline std::int16_t add_room(const std::vector<Point>& corners, const std::vector<std::int16_t>& wallpics,
                             std::int32_t ceilz, std::int32_t floorz, std::int16_t ceilpic,
                             std::int16_t floorpic) {
    // The sector and its walls go at the end of the global arrays, so rooms keep their numbers as
    // more are added. wallpics must not be empty: its size is the divisor that repeats the
    // pictures around the walls.
    std::int16_t s = numsectors++;
    sectortype& sec = sector[s];
    sec = {};
    sec.wallptr = numwalls;
    sec.wallnum = static_cast<std::int16_t>(corners.size());
    sec.ceilingz = ceilz;
    sec.floorz = floorz;
    sec.ceilingpicnum = ceilpic;
    sec.floorpicnum = floorpic;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        walltype& w = wall[numwalls + i];
        w = {};
        w.x = corners[i].x;
        w.y = corners[i].y;
        // The last wall leads back to the first: four corners added at wall 6 get 7, 8, 9 and 6.
        w.point2 = static_cast<std::int16_t>(numwalls + (i + 1) % corners.size());
        // -1 means a solid wall until link_walls joins it to another.
        w.nextwall = w.nextsector = -1;
        w.picnum = wallpics[i % wallpics.size()];
        w.xrepeat = w.yrepeat = 8;
    }
    // Raised only after the loop, which uses the old count as its base.
    numwalls = static_cast<std::int16_t>(numwalls + corners.size());
    return s;
}

// Joins two walls that run between the same points in opposite directions.
inline void link_walls(std::int16_t a, std::int16_t b) {
    // A wall belongs to the sector whose run of walls contains it, so both rooms must be added
    // before they are linked.
    auto sector_of = [](std::int16_t w) {
        for (std::int16_t s = 0; s < numsectors; ++s)
            if (w >= sector[s].wallptr && w < sector[s].wallptr + sector[s].wallnum) return s;
        return std::int16_t{-1};
    };
    wall[a].nextwall = b;
    wall[a].nextsector = sector_of(b);
    wall[b].nextwall = a;
    wall[b].nextsector = sector_of(a);
}

inline std::int16_t add_sprite(std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t z,
                               std::int16_t picnum, std::int16_t cstat = 0, std::uint8_t repeat = 64) {
    std::int16_t i = insertsprite(sectnum, 0);
    spritetype& s = sprite[i];
    s.x = x;
    s.y = y;
    s.z = z;
    s.picnum = picnum;
    s.cstat = cstat;
    s.xrepeat = s.yrepeat = repeat;
    s.xoffset = s.yoffset = 0;
    s.shade = 0;
    s.pal = 0;
    s.ang = 0;
    s.owner = -1;
    return i;
}

inline std::uint8_t pixel(std::int32_t x, std::int32_t y) {
    // Rows are bytesperline apart, which may be more than xdim. Nothing checks the position, so
    // callers stay within the frame.
    return frameplace[static_cast<std::ptrdiff_t>(y) * bytesperline + x];
}

inline bool got(std::int32_t picnum) {
    // One bit for each picture: 21 is bit 5 of byte 2.
    return (gotpic[picnum >> 3] >> (picnum & 7)) & 1;
}

} // namespace render_test
