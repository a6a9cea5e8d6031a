// Point-in-sector, sector search, sloped heights, wall links and sprite extents.
#include "engine/build.h"
#include "engine/engine.h"
#include "engine/wide_divide.h"

namespace {

bool valid_sector(std::int16_t s) {
    return s >= 0 && s < numsectors;
}

// Height of a plane at (x, y): base + heinum * (distance from the first wall's line) / 256.
std::int32_t plane_z(std::int16_t sect, std::int32_t base, std::int16_t heinum, std::int32_t x,
                     std::int32_t y) {
    // The first wall is the hinge of the slope: points on its line keep the base height. cross /
    // len is the signed distance from that line. With the wall from (0, 0) to (1024, 0), heinum
    // 256 and y = 512, the height changes by 512.
    const walltype& w = wall[sector[sect].wallptr];
    const walltype& w2 = wall[w.point2];
    std::int64_t dx = static_cast<std::int64_t>(w2.x) - w.x, dy = static_cast<std::int64_t>(w2.y) - w.y;
    std::int64_t len = ksqrt(dx * dx + dy * dy);
    // A first wall of no length gives no direction to tilt about, so the plane is treated as flat.
    if (len == 0) return base;
    __int128 cross = static_cast<__int128>(dx) * (static_cast<std::int64_t>(y) - w.y) -
                     static_cast<__int128>(dy) * (static_cast<std::int64_t>(x) - w.x);
    return static_cast<std::int32_t>(base +
                                     static_cast<std::int64_t>(engine::div_wide(cross * heinum, len * 256)));
}

// The inverse of plane_z: finds the heinum that makes the plane pass through (x, y, z). With a
// hinge from (0, 0) to (1024, 0), a point at y = 512 and z = base + 512 gives 512 * 1024 * 256 /
// 524288 = 256.
std::int16_t slope_through(std::int16_t sect, std::int32_t base, std::int32_t x, std::int32_t y,
                           std::int32_t z) {
    const walltype& w = wall[sector[sect].wallptr];
    const walltype& w2 = wall[w.point2];
    std::int64_t dx = static_cast<std::int64_t>(w2.x) - w.x, dy = static_cast<std::int64_t>(w2.y) - w.y;
    std::int64_t cross =
        dx * (static_cast<std::int64_t>(y) - w.y) - dy * (static_cast<std::int64_t>(x) - w.x);
    // On the hinge line no slope can change the height, so there is nothing to solve; a first wall
    // of no length ends here too.
    if (cross == 0) return 0;
    std::int64_t h = (static_cast<std::int64_t>(z) - base) * ksqrt(dx * dx + dy * dy) * 256 / cross;
    // Saturates to 16 bits; a point close to the hinge asks for a very steep slope, which would
    // otherwise wrap to the wrong sign.
    return static_cast<std::int16_t>(h < -32768 ? -32768 : h > 32767 ? 32767 : h);
}

} // namespace

// Counts how many walls a line from the point toward larger x crosses; an odd count is inside.
// Taking the sector's whole wall range makes inner loops act as holes. Returns 1 inside, 0 outside
// and -1 for a bad sector, so callers compare with 1 rather than test for nonzero.
int inside(std::int32_t x, std::int32_t y, std::int16_t sectnum) {
    if (!valid_sector(sectnum)) return -1;
    const sectortype& s = sector[sectnum];
    bool in = false;
    for (int w = s.wallptr; w < s.wallptr + s.wallnum; ++w) {
        std::int64_t x1 = wall[w].x - static_cast<std::int64_t>(x),
                     y1 = wall[w].y - static_cast<std::int64_t>(y);
        const walltype& p2 = wall[wall[w].point2];
        std::int64_t x2 = p2.x - static_cast<std::int64_t>(x), y2 = p2.y - static_cast<std::int64_t>(y);
        // A y of exactly 0 counts with the positive side, so a corner shared by two edges is not
        // counted twice when the outline passes through it; level edges drop out.
        if ((y1 < 0) == (y2 < 0)) continue;
        // The edge crosses the line y = 0: count it when it crosses at x >= 0 (half-open in y).
        std::int64_t cross = x1 * y2 - x2 * y1; // sign of the crossing x, times sign(y2 - y1)
        // The crossing is at x = cross / (y2 - y1), so comparing signs avoids the division. An
        // edge from (5, -2) to (5, 2) gives cross = 20, a crossing at x = 5, and is counted.
        if ((y2 > y1) ? cross >= 0 : cross <= 0) in = !in;
    }
    return in ? 1 : 0;
}

// Tries the cheap and likely answers first: the present sector, then its neighbours, then the
// whole map. Where sectors overlap, this order keeps the point in the sector it was in or moves it
// to an adjoining one.
void updatesector(std::int32_t x, std::int32_t y, std::int16_t* sectnum) {
    if (valid_sector(*sectnum)) {
        if (inside(x, y, *sectnum) == 1) return;
        const sectortype& s = sector[*sectnum];
        for (int w = s.wallptr; w < s.wallptr + s.wallnum; ++w) {
            std::int16_t n = wall[w].nextsector;
            if (n >= 0 && inside(x, y, n) == 1) {
                *sectnum = n;
                return;
            }
        }
    }
    // The full search runs from the highest index down, so of several sectors holding the point
    // the last one wins. If none does, the result is -1, which later calls accept as a start.
    for (std::int16_t i = static_cast<std::int16_t>(numsectors - 1); i >= 0; --i)
        if (inside(x, y, i) == 1) {
            *sectnum = i;
            return;
        }
    *sectnum = -1;
}

// Slope applies just when stat bit 2 is set; otherwise the stored height is returned for any
// point. A bad sector gives 0, which cannot be told from a real height.
std::int32_t getceilzofslope(std::int16_t sectnum, std::int32_t x, std::int32_t y) {
    if (!valid_sector(sectnum)) return 0;
    const sectortype& s = sector[sectnum];
    return (s.ceilingstat & 2) ? plane_z(sectnum, s.ceilingz, s.ceilingheinum, x, y) : s.ceilingz;
}

// Floor and ceiling tilt about the same first wall, so reordering a sector's walls changes both
// slopes.
std::int32_t getflorzofslope(std::int16_t sectnum, std::int32_t x, std::int32_t y) {
    if (!valid_sector(sectnum)) return 0;
    const sectortype& s = sector[sectnum];
    return (s.floorstat & 2) ? plane_z(sectnum, s.floorz, s.floorheinum, x, y) : s.floorz;
}

void getzsofslope(std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t* ceilz,
                  std::int32_t* florz) {
    *ceilz = getceilzofslope(sectnum, x, y);
    *florz = getflorzofslope(sectnum, x, y);
}

// Tilts the ceiling to pass through the given point while the hinge line keeps its height.
void alignceilslope(std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t z) {
    if (!valid_sector(sectnum)) return;
    sectortype& s = sector[sectnum];
    s.ceilingheinum = slope_through(sectnum, s.ceilingz, x, y, z);
    // The bit is set but not cleared: with a slope of 0 plane_z returns the base height, so a bit
    // left on does no harm to the result.
    if (s.ceilingheinum != 0) s.ceilingstat |= 2;
}

// The floor's counterpart, with the same hinge and the same treatment of the slope bit.
void alignflorslope(std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t z) {
    if (!valid_sector(sectnum)) return;
    sectortype& s = sector[sectnum];
    s.floorheinum = slope_through(sectnum, s.floorz, x, y, z);
    if (s.floorheinum != 0) s.floorstat |= 2;
}

std::int16_t sectorofwall(std::int16_t theline) {
    if (theline < 0 || theline >= numwalls) return -1;
    std::int16_t n = wall[theline].nextwall;
    // The partner wall on the other side names this wall's sector as its neighbour, which saves
    // the search. It relies on nextwall and nextsector being kept in step.
    if (n >= 0 && n < numwalls) return wall[n].nextsector;
    for (std::int16_t i = 0; i < numsectors; ++i)
        if (theline >= sector[i].wallptr && theline < sector[i].wallptr + sector[i].wallnum) return i;
    return -1;
}

// Finds the wall whose end is this wall's start. Walls of a loop usually lie in sequence, so the
// previous index is tried before the scan, which is needed for the first wall of a loop. With no
// predecessor the point itself is returned, and -1 for a bad index.
std::int16_t lastwall(std::int16_t point) {
    if (point < 0 || point >= numwalls) return -1;
    if (point > 0 && wall[point - 1].point2 == point) return static_cast<std::int16_t>(point - 1);
    for (std::int16_t i = 0; i < numwalls; ++i)
        if (wall[i].point2 == point) return i;
    return point;
}

void dragpoint(std::int16_t pointhighlight, std::int32_t dax, std::int32_t day) {
    if (pointhighlight < 0 || pointhighlight >= numwalls) return;
    // Every wall that starts at this point: round it one way through the walls behind, and when
    // that meets an edge of the map, round it the other way as well.
    const std::int16_t first = pointhighlight;
    wall[first].x = dax, wall[first].y = day;
    std::int16_t w = first;
    // The bound ends the walk if damaged links circle without coming back to the first wall.
    for (int guard = 0; guard < MAXWALLS; ++guard) {
        std::int16_t n = wall[w].nextwall;
        if (n < 0 || n >= numwalls) break;
        // The partner runs the opposite way and ends at this point, so the wall after it starts
        // here. Coming back to the first wall means the whole circle has been moved.
        w = wall[n].point2;
        if (w == first) return;
        wall[w].x = dax, wall[w].y = day;
    }
    w = first;
    for (int guard = 0; guard < MAXWALLS; ++guard) {
        // The wall before w ends at this point, so its partner on the other side starts here. This
        // turns about the point in the opposite sense and stops at the other map edge.
        std::int16_t n = wall[lastwall(w)].nextwall;
        if (n < 0 || n >= numwalls || n == first) break;
        w = n;
        wall[w].x = dax, wall[w].y = day;
    }
}

// Among the neighbours, finds the floor (topbottom 1) or ceiling height nearest to thez: greater z
// for direction 1, smaller otherwise. With thez = 0 and floors at 4096 and 1024, direction 1 picks
// 1024. Returns the sector, not the height, or -1 when none qualifies.
std::int32_t nextsectorneighborz(std::int16_t sectnum, std::int32_t thez, std::int16_t topbottom,
                                 std::int16_t direction) {
    if (!valid_sector(sectnum)) return -1;
    std::int32_t best = -1, bestz = direction == 1 ? INT32_MAX : INT32_MIN;
    const sectortype& s = sector[sectnum];
    for (int w = s.wallptr; w < s.wallptr + s.wallnum; ++w) {
        std::int16_t n = wall[w].nextsector;
        if (n < 0) continue;
        std::int32_t z = topbottom == 1 ? sector[n].floorz : sector[n].ceilingz;
        // Strict comparisons leave out heights equal to thez and keep the first of equal
        // neighbours. Stored heights are compared, without slope.
        if (direction == 1 ? (z > thez && z < bestz) : (z < thez && z > bestz)) bestz = z, best = n;
    }
    return best;
}

int clipinsideboxline(std::int32_t x, std::int32_t y, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, std::int32_t walldist) {
    // Clip the segment to the square [x - d, x + d] x [y - d, y + d] (both axes, parametric).
    std::int64_t d = walldist, ax = x1 - static_cast<std::int64_t>(x), ay = y1 - static_cast<std::int64_t>(y);
    std::int64_t vx = static_cast<std::int64_t>(x2) - x1, vy = static_cast<std::int64_t>(y2) - y1;
    // t = num / den; keep the entering maximum and the leaving minimum as fractions over a common 1.
    std::int64_t tn0 = 0, td0 = 1, tn1 = 1, td1 = 1;
    // Narrows the span of t by one side of the square and returns false when a segment parallel to
    // that side lies wholly outside it. For d = 10 about (0, 0), the segment (-20, 5) to (20, 5)
    // enters at 10/40 and leaves at 30/40.
    auto clip = [&](std::int64_t p, std::int64_t q) { // need p * t <= q
        if (p == 0) return q >= 0;
        std::int64_t n = q, dd = p;
        if (dd < 0) n = -n, dd = -dd;
        if (p < 0) { // t >= -q/-p : entering
            if (static_cast<__int128>(n) * td0 > static_cast<__int128>(tn0) * dd) tn0 = n, td0 = dd;
        } else if (static_cast<__int128>(n) * td1 < static_cast<__int128>(tn1) * dd) {
            tn1 = n, td1 = dd;
        }
        return true;
    };
    if (!clip(-vx, ax + d) || !clip(vx, d - ax) || !clip(-vy, ay + d) || !clip(vy, d - ay)) return 0;
    // Entering after leaving means the segment passes the square by; equality, a touch at a
    // corner, still counts.
    if (static_cast<__int128>(tn0) * td1 > static_cast<__int128>(tn1) * td0) return 0;
    // The cross product tells which side of the segment the centre is on: 1 for the side in_front
    // accepts or on the line, 2 for the other.
    return vx * (-ay) - vy * (-ax) >= 0 ? 1 : 2;
}

// Height in z units, four per texel and repeat step: a tile 64 high with yrepeat 64 gives 16384. A
// bad tile number gives 0.
std::int32_t engine::sprite_height(const spritetype& s) {
    if (s.picnum < 0 || s.picnum >= MAXTILES) return 0;
    return tilesizy[s.picnum] * s.yrepeat * 4;
}

// Finds the lower edge, the larger z. With cstat 0x80 the sprite's z is its middle, so half the
// height is added; the tile's signed vertical offset then raises the picture. Subtract
// sprite_height to get the top.
std::int32_t engine::sprite_bottom(const spritetype& s) {
    std::int32_t z = s.z;
    if (s.cstat & 0x80) z += sprite_height(s) / 2;
    if (s.picnum >= 0 && s.picnum < MAXTILES)
        z -= static_cast<std::int8_t>((picanm[s.picnum] >> 16) & 255) * s.yrepeat * 4;
    return z;
}

void engine::wall_sprite_ends(const spritetype& s, std::int32_t* x1, std::int32_t* y1, std::int32_t* x2,
                              std::int32_t* y2) {
    std::int32_t size = s.picnum >= 0 && s.picnum < MAXTILES ? tilesizx[s.picnum] : 0;
    std::int32_t xoff =
        s.xoffset +
        (s.picnum >= 0 && s.picnum < MAXTILES ? static_cast<std::int8_t>((picanm[s.picnum] >> 8) & 255) : 0);
    // A mirrored picture has its offset mirrored too, so the ends follow what is seen.
    if (s.cstat & 4) xoff = -xoff;
    // The sines carry a factor of 16384 and mulscale16 divides by 65536, leaving xrepeat / 4 map
    // units per texel. The angle is turned by a quarter so the segment lies across the sprite's
    // facing. For width 64, xrepeat 64, angle 0 and no offsets, it runs from y + 512 to y - 512.
    std::int32_t dx = sintable[s.ang & 2047] * s.xrepeat, dy = sintable[(s.ang + 1536) & 2047] * s.xrepeat;
    std::int32_t mid = size / 2 + xoff;
    *x1 = s.x - mulscale16(dx, mid), *y1 = s.y - mulscale16(dy, mid);
    *x2 = *x1 + mulscale16(dx, size), *y2 = *y1 + mulscale16(dy, size);
}

void engine::floor_sprite_corners(const spritetype& s, std::int32_t rx[4], std::int32_t ry[4]) {
    bool tile = s.picnum >= 0 && s.picnum < MAXTILES;
    std::int32_t xspan = tile ? tilesizx[s.picnum] : 0, yspan = tile ? tilesizy[s.picnum] : 0;
    std::int32_t xoff = s.xoffset + (tile ? static_cast<std::int8_t>((picanm[s.picnum] >> 8) & 255) : 0);
    std::int32_t yoff = s.yoffset + (tile ? static_cast<std::int8_t>((picanm[s.picnum] >> 16) & 255) : 0);
    if (s.cstat & 4) xoff = -xoff;
    if (s.cstat & 8) yoff = -yoff;
    std::int32_t c = sintable[(s.ang + 512) & 2047], sn = sintable[s.ang & 2047];
    // Distance from the sprite's origin to its first corner, before turning. At angle 0, a 64 by
    // 64 tile with both repeats 64 and no offsets gives corner 0 at (x + 512, y - 512).
    std::int32_t dax = (xspan / 2 + xoff) * s.xrepeat, day = (yspan / 2 + yoff) * s.yrepeat;
    rx[0] = s.x + dmulscale16(sn, dax, c, day);
    ry[0] = s.y + dmulscale16(sn, day, -c, dax);
    std::int32_t l = xspan * s.xrepeat;
    // The other corners follow by adding turned edges: the width from 0 to 1, then the height from
    // 1 to 2 and from 0 to 3. This order goes round the outline, as inside_corners requires.
    rx[1] = rx[0] - mulscale16(sn, l), ry[1] = ry[0] + mulscale16(c, l);
    l = yspan * s.yrepeat;
    rx[2] = rx[1] - mulscale16(c, l), ry[2] = ry[1] - mulscale16(sn, l);
    rx[3] = rx[0] - mulscale16(c, l), ry[3] = ry[0] - mulscale16(sn, l);
}

// A point is inside a convex outline when it is on the same side of its four edges. Accepting
// either sign makes the winding irrelevant, and a zero, meaning a point on an edge's line, does
// not rule it out.
bool engine::inside_corners(std::int32_t x, std::int32_t y, const std::int32_t rx[4],
                            const std::int32_t ry[4]) {
    int pos = 0, neg = 0;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) & 3;
        std::int64_t c = (static_cast<std::int64_t>(rx[j]) - rx[i]) * (static_cast<std::int64_t>(y) - ry[i]) -
                         (static_cast<std::int64_t>(ry[j]) - ry[i]) * (static_cast<std::int64_t>(x) - rx[i]);
        pos += c > 0, neg += c < 0;
    }
    return pos == 0 || neg == 0;
}
