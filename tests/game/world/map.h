// Small maps built in code for the world's tests: rooms from their corners, portals joined by edge.
#pragma once

#include "engine/build.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace world_test {

// Writes small maps straight into the engine's global sector, wall and sprite arrays. Clearing
// comes first, since each room is appended at the current sector and wall counts. Rooms stay
// closed off from each other until the walls are linked, which has to happen after the last room
// is added.
inline void clear_map() {
    std::memset(sector, 0, sizeof sector);
    std::memset(wall, 0, sizeof wall);
    numsectors = numwalls = 0;
    initspritelists();
}

// Corners clockwise with y down; every wall starts as a solid wall with shade 0.
inline std::int16_t add_room(std::initializer_list<std::pair<std::int32_t, std::int32_t>> corners,
                             std::int32_t ceilingz, std::int32_t floorz) {
    std::int16_t s = numsectors++;
    sectortype& sec = sector[s];
    sec = sectortype{};
    sec.ceilingz = ceilingz, sec.floorz = floorz;
    sec.wallptr = numwalls;
    sec.wallnum = static_cast<std::int16_t>(corners.size());
    int k = 0;
    for (auto [x, y] : corners) {
        walltype& w = wall[numwalls + k];
        w = walltype{};
        w.x = x, w.y = y;
        // The last wall closes the loop: a four-cornered room starting at wall 8 gets the end
        // points 9, 10, 11 and 8.
        w.point2 = static_cast<std::int16_t>(numwalls + (k + 1) % sec.wallnum);
        w.nextwall = w.nextsector = -1;
        ++k;
    }
    numwalls = static_cast<std::int16_t>(numwalls + sec.wallnum);
    return s;
}

// With x1 < x2 and y1 < y2 the walls come out as north, east, south and west, so wallptr + 1 is
// the east wall.
inline std::int16_t add_box(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                            std::int32_t ceilingz, std::int32_t floorz) {
    return add_room({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, ceilingz, floorz);
}

inline std::int16_t sector_of_wall(std::int16_t w) {
    for (std::int16_t s = 0; s < numsectors; ++s)
        if (w >= sector[s].wallptr && w < sector[s].wallptr + sector[s].wallnum) return s;
    return -1;
}

// Joins every pair of walls with the same two points in opposite directions.
inline void link_walls() {
    // Both orders of a pair are visited, so each side of a portal gets its own link. If several
    // walls match, the last one found stays.
    for (std::int16_t a = 0; a < numwalls; ++a)
        for (std::int16_t b = 0; b < numwalls; ++b) {
            const walltype &wa = wall[a], &wb = wall[b];
            if (wa.x == wall[wb.point2].x && wa.y == wall[wb.point2].y && wb.x == wall[wa.point2].x &&
                wb.y == wall[wa.point2].y) {
                wall[a].nextwall = b;
                wall[a].nextsector = sector_of_wall(b);
            }
        }
}

inline std::int16_t add_sprite(std::int16_t sect, std::int32_t x, std::int32_t y, std::int32_t z,
                               std::int16_t picnum, std::int16_t hitag, std::int16_t lotag) {
    // insertsprite has already put the sprite in its lists. The reset below wipes sectnum and
    // statnum, so both must be written back to agree with them.
    std::int16_t i = insertsprite(sect, 0);
    spritetype& sp = sprite[i];
    sp = spritetype{};
    sp.x = x, sp.y = y, sp.z = z;
    sp.sectnum = sect;
    sp.statnum = 0;
    sp.picnum = picnum;
    sp.hitag = hitag, sp.lotag = lotag;
    sp.owner = -1;
    sp.xrepeat = sp.yrepeat = 64;
    return i;
}

inline std::int16_t add_marker(std::int16_t sect, std::int32_t x, std::int32_t y, std::int32_t z,
                               std::int16_t hitag, std::int16_t lotag) {
    return add_sprite(sect, x, y, z, 2307, hitag, lotag);
}

} // namespace world_test
