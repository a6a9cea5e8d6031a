/*
 * Fills the engine's global sector, wall and sprite arrays directly, so a test gets a map without
 * loading a file. A map starts with clear_map, rooms are then appended at the ends of the arrays,
 * and link_walls joins them once they all exist. Sprites go into a sector that has already been
 * added. The functions return array indices, which count from 0 after clear_map.
 */
#include "map_builder.h"

namespace engine_test {

void clear_map() {
    numsectors = numwalls = 0;
    initspritelists();
    // Tiles 0 to 15 get a plain 32 by 32 size without animation, so sprites and walls using them
    // have known dimensions.
    for (int t = 0; t < 16; ++t)
        tilesizx[t] = tilesizy[t] = 32, picanm[t] = 0;
}

std::int16_t add_room(std::initializer_list<std::pair<std::int32_t, std::int32_t>> corners,
                      std::int32_t ceilingz, std::int32_t floorz) {
    std::int16_t s = numsectors++;
    sector[s] = {};
    sector[s].wallptr = numwalls;
    sector[s].wallnum = static_cast<std::int16_t>(corners.size());
    sector[s].ceilingz = ceilingz, sector[s].floorz = floorz;
    int i = 0;
    for (auto [x, y] : corners) {
        walltype& w = wall[numwalls + i];
        w = {};
        w.x = x, w.y = y, w.nextwall = w.nextsector = -1;
        // The remainder closes the loop: a four-corner room starting at wall 4 links 4 to 5, 5 to
        // 6, 6 to 7 and 7 back to 4.
        w.point2 = static_cast<std::int16_t>(numwalls + (i + 1) % static_cast<int>(corners.size()));
        ++i;
    }
    numwalls = static_cast<std::int16_t>(numwalls + corners.size());
    return s;
}

std::int16_t add_box(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::int32_t ceilingz, std::int32_t floorz) {
    return add_room({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, ceilingz, floorz);
}

void link_walls() {
    for (std::int16_t s = 0; s < numsectors; ++s)
        for (int w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; ++w)
            for (std::int16_t t = 0; t < numsectors; ++t)
                for (int v = sector[t].wallptr; v < sector[t].wallptr + sector[t].wallnum; ++v)
                    if (t != s && wall[w].x == wall[wall[v].point2].x &&
                        wall[w].y == wall[wall[v].point2].y && wall[v].x == wall[wall[w].point2].x &&
                        wall[v].y == wall[wall[w].point2].y) {
                        // Sets one side; the loops meet the same pair again with the roles
                        // exchanged and set the other.
                        wall[w].nextwall = static_cast<std::int16_t>(v);
                        wall[w].nextsector = t;
                    }
}

std::int16_t add_sprite(std::int16_t sect, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t cstat,
                        std::int16_t picnum, std::int16_t statnum) {
    std::int16_t i = insertsprite(sect, statnum);
    spritetype& s = sprite[i];
    s.x = x, s.y = y, s.z = z, s.cstat = cstat, s.picnum = picnum;
    s.xrepeat = s.yrepeat = 64, s.clipdist = 32, s.owner = -1;
    return i;
}

} // namespace engine_test
