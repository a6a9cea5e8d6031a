// pushmove, getzrange and the nearest point of a wall that the clipping queries share.
#include "engine/build.h"
#include "engine/clip_shared.h"
#include "engine/engine.h"
#include "engine/wide_divide.h"

#include <algorithm>

// Measures how a square around a point meets nearby walls and sprites: pushmove shifts the point
// off blocking walls, and getzrange finds the nearest ceiling and floor limits. Both begin with
// one sector and append the neighbours behind passable walls to a SectorList while walking it by
// index, so the search spreads only through walls the square meets. z grows downward, so the
// tightest ceiling has the largest z. nearest_on_wall projects a point onto a wall, clamped to its
// ends, to give getzrange a place to measure a sloped neighbour.
void engine::nearest_on_wall(int w, std::int32_t x, std::int32_t y, std::int32_t* nx, std::int32_t* ny) {
    const walltype& a = wall[w];
    const walltype& b = wall[a.point2];
    std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x, dy = static_cast<std::int64_t>(b.y) - a.y;
    std::int64_t len2 = dx * dx + dy * dy;
    std::int64_t t = (static_cast<std::int64_t>(x) - a.x) * dx + (static_cast<std::int64_t>(y) - a.y) * dy;
    if (len2 == 0 || t <= 0) {
        *nx = a.x, *ny = a.y;
    } else if (t >= len2) {
        *nx = b.x, *ny = b.y;
    } else {
        *nx = static_cast<std::int32_t>(
            a.x + static_cast<std::int64_t>(div_wide(static_cast<__int128>(dx) * t, len2)));
        *ny = static_cast<std::int32_t>(
            a.y + static_cast<std::int64_t>(div_wide(static_cast<__int128>(dy) * t, len2)));
    }
}

// Returns 0 once a whole pass pushes nothing. The 32nd push returns -1, which stops two close
// walls from shoving the point back and forth forever. x, y and sectnum are updated in place, even
// on failure; z is only read.
int pushmove(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum, std::int32_t walldist,
             std::int32_t ceildist, std::int32_t flordist, std::uint32_t cliptype) {
    if (*sectnum < 0 || *sectnum >= numsectors) return -1;
    int pushes_left = 32;
    for (bool pushed = true; pushed;) {
        pushed = false;
        // Rebuilt on each pass, because a push may have carried the point into another sector.
        engine::SectorList sectors(*sectnum);
        for (std::size_t k = 0; k < sectors.size(); ++k) {
            const sectortype& sc = sector[sectors[k]];
            for (int w = sc.wallptr; w < sc.wallptr + sc.wallnum; ++w) {
                const walltype& a = wall[w];
                const walltype& b = wall[a.point2];
                if (!engine::square(*x, *y, walldist - 4).touches(a, b) ||
                    clipinsideboxline(*x, *y, a.x, a.y, b.x, b.y, walldist - 4) != 1)
                    continue;
                if (!engine::wall_blocks(sectors[k], w, *x, *y, *z, ceildist, flordist, cliptype)) {
                    sectors.add(a.nextsector);
                    continue;
                }
                // Step off the wall along its inner normal until the box no longer meets it.
                int ang = getangle(b.x - a.x, b.y - a.y);
                // The cosine is sintable at + 512, so both indexes carry a further 512, a quarter
                // turn from the wall's direction. With 14-bit sines the shift by 11 leaves steps
                // of about 8 units.
                std::int32_t dx = sintable[(ang + 1024) & 2047] >> 11,
                             dy = sintable[(ang + 512) & 2047] >> 11;
                for (int i = 0; i < 16 && clipinsideboxline(*x, *y, a.x, a.y, b.x, b.y, walldist - 4) != 0;
                     ++i)
                    *x += dx, *y += dy;
                pushed = true;
                if (--pushes_left <= 0) return -1;
                updatesector(*x, *y, sectnum);
                if (*sectnum < 0) return -1;
            }
        }
    }
    return 0;
}

namespace {

// Lowers the ceiling or raises the floor to a sprite's extent.
void sprite_limits(std::int16_t sect, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t walldist,
                   std::uint32_t spritemask, std::int32_t* ceilz, std::int32_t* ceilhit, std::int32_t* florz,
                   std::int32_t* florhit) {
    for (std::int16_t i = headspritesect[sect]; i >= 0; i = nextspritesect[i]) {
        const spritetype& s = sprite[i];
        if ((s.cstat & spritemask) == 0) continue;
        std::int32_t top, bottom;
        if ((s.cstat & 0x30) == 0x20) {
            if ((s.cstat & 0x40) && (z > s.z) != ((s.cstat & 8) == 0)) continue;
            std::int32_t rx[4], ry[4];
            engine::floor_sprite_corners(s, rx, ry);
            bool near = engine::inside_corners(x, y, rx, ry);
            for (int c = 0; c < 4 && !near; ++c)
                near = clipinsideboxline(x, y, rx[c], ry[c], rx[(c + 1) & 3], ry[(c + 1) & 3], walldist) != 0;
            if (!near) continue;
            top = bottom = s.z;
        } else if ((s.cstat & 0x30) == 0x10) {
            std::int32_t x1, y1, x2, y2;
            engine::wall_sprite_ends(s, &x1, &y1, &x2, &y2);
            if (clipinsideboxline(x, y, x1, y1, x2, y2, walldist + 1) == 0) continue;
            bottom = engine::sprite_bottom(s), top = bottom - engine::sprite_height(s);
        } else {
            // The reach is a square, edges included: clipdist 32 with walldist 164 gives 32 * 4 +
            // 164 = 292 on each axis.
            std::int32_t r = s.clipdist * 4 + walldist;
            if (klabs(s.x - x) > r || klabs(s.y - y) > r) continue;
            bottom = engine::sprite_bottom(s), top = bottom - engine::sprite_height(s);
        }
        // A sprite that spans z limits nothing. With top 1000 and bottom 3000, z 3500 can move the
        // ceiling to 3000, z 500 can move the floor to 1000, and z 2000 changes neither.
        if (z > bottom && bottom > *ceilz) *ceilz = bottom, *ceilhit = 0xC000 + i;
        if (z < top && top < *florz) *florz = top, *florhit = 0xC000 + i;
    }
}

} // namespace

// Hits are coded as 0x4000 + sector or 0xC000 + sprite. The low 16 bits of cliptype select
// blocking walls, the high 16 bits the sprites that count.
void getzrange(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum, std::int32_t* ceilz,
               std::int32_t* ceilhit, std::int32_t* florz, std::int32_t* florhit, std::int32_t walldist,
               std::uint32_t cliptype) {
    if (sectnum < 0 || sectnum >= numsectors) {
        *ceilz = INT32_MIN, *florz = INT32_MAX, *ceilhit = *florhit = -1;
        return;
    }
    engine::sector_heights(sectnum, x, y, ceilz, florz);
    *ceilhit = *florhit = 0x4000 + sectnum;
    const engine::Box box = engine::square(x, y, static_cast<std::int64_t>(walldist) + 1);
    engine::SectorList sectors(sectnum);
    for (std::size_t k = 0; k < sectors.size(); ++k) {
        std::int16_t sect = sectors[k];
        const sectortype& sc = sector[sect];
        for (int w = sc.wallptr; w < sc.wallptr + sc.wallnum; ++w) {
            const walltype& a = wall[w];
            const walltype& b = wall[a.point2];
            std::int16_t n = a.nextsector;
            if (n < 0 || (a.cstat & cliptype & 0xFFFF) || !box.touches(a, b) ||
                clipinsideboxline(x, y, a.x, a.y, b.x, b.y, walldist + 1) != 1)
                continue;
            std::int32_t nx = x, ny = y, cz, fz;
            // A flat neighbour has one height throughout, so only a sloped one needs the wall's
            // nearest point.
            if (engine::sloped(n)) engine::nearest_on_wall(w, x, y, &nx, &ny);
            engine::sector_heights(n, nx, ny, &cz, &fz);
            if (cz > *ceilz) *ceilz = cz, *ceilhit = 0x4000 + n;
            if (fz < *florz) *florz = fz, *florhit = 0x4000 + n;
            sectors.add(n);
        }
    }
    // Runs after the wall walk, when the list holds the sectors reached.
    for (std::int16_t sect : sectors)
        sprite_limits(sect, x, y, z, walldist, cliptype >> 16, ceilz, ceilhit, florz, florhit);
}
