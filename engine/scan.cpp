// Rays through the map: hitscan, cansee and neartag. Each follows the open portals it crosses.
#include "engine/build.h"
#include "engine/clip_shared.h"
#include "engine/engine.h"
#include "engine/wide_divide.h"

#include <algorithm>

namespace {

using i128 = __int128;

// Where s + v t meets the segment a b (0 <= u <= 1), as t = num / den with den > 0; false if not.
bool meet(std::int64_t sx, std::int64_t sy, std::int64_t vx, std::int64_t vy, std::int64_t ax,
          std::int64_t ay, std::int64_t bx, std::int64_t by, i128* num, i128* den) {
    // With e = b - a, crossing s + v t = a + e u with e and with v gives t = (a - s) x e / d and u
    // = (a - s) x v / d, where d = v x e. From (0, 0) with v = (10, 0), the segment (5, -5) to (5,
    // 5) gives d = 100, t = 50 and u = 50, so the ray meets it halfway along both. The products
    // are 128-bit because hitscan stretches v to about 2^28.
    std::int64_t ex = bx - ax, ey = by - ay;
    i128 d = static_cast<i128>(vx) * ey - static_cast<i128>(vy) * ex;
    // Parallel lines and a ray with no x or y movement both end here, which also keeps zero out of
    // the callers' divisions.
    if (d == 0) return false;
    i128 t = static_cast<i128>(ax - sx) * ey - static_cast<i128>(ay - sy) * ex;
    i128 u = static_cast<i128>(ax - sx) * vy - static_cast<i128>(ay - sy) * vx;
    // Flipping the three signs together keeps both fractions and makes den positive, so the range
    // tests below and the callers' comparisons need no division.
    if (d < 0) d = -d, t = -t, u = -u;
    // There is no upper limit on t here: a caller that wants hits within the length of v must also
    // reject num > den.
    if (t < 0 || u < 0 || u > d) return false;
    *num = t, *den = d;
    return true;
}

// Tells by a cross product which side of the line a to b the point is on; a point exactly on the
// line counts as in front. For a wall from (0, 0) to (10, 0), the point (0, 5) gives 10 * 5 = 50
// and is in front, while (0, -5) is behind. The scans use it to ignore walls seen from their back.
bool in_front(const walltype& a, const walltype& b, std::int64_t x, std::int64_t y) {
    return (static_cast<std::int64_t>(b.x) - a.x) * (y - a.y) -
               (static_cast<std::int64_t>(b.y) - a.y) * (x - a.x) >=
           0;
}

// The ray's start and its full reach: t runs from 0 at the start to 1 at start + v, so a hit with
// num > den lies past the end. The best field is shared by the scan functions, which is what lets
// sectors be visited in any order.
struct Ray {
    std::int64_t xs, ys, zs, vx, vy, vz; // v scaled to reach far
    std::int64_t best = INT64_MAX;       // |dx| + |dy| of the nearest hit so far
    // Multiplies before dividing, in 128 bits, so the fraction is not lost; the quotient is cut
    // toward zero.
    std::int64_t at(i128 num, i128 den, std::int64_t s, std::int64_t v) const {
        return s + static_cast<std::int64_t>(static_cast<i128>(v) * num / den);
    }
    // Along one straight ray |dx| + |dy| grows with t, so it orders hits as the true length would,
    // without a square root.
    std::int64_t dist(std::int64_t x, std::int64_t y) const {
        return (x > xs ? x - xs : xs - x) + (y > ys ? y - ys : ys - y);
    }
};

// Bundles the caller's output pointers. A hit is described by its sector plus either a wall or a
// sprite; both at -1 mean a ceiling or floor.
struct HitOut {
    std::int16_t *sect, *wall, *sprite;
    std::int32_t *x, *y, *z;
    // Overwrites the previous hit without comparing, so the caller must first check that the new
    // distance is below r.best. Lowering best here is what makes later, farther candidates fail.
    // The height is clamped because a steep, stretched ray can leave the 32-bit range.
    void set(Ray& r, std::int16_t s, std::int16_t w, std::int16_t sp, std::int64_t hx, std::int64_t hy,
             std::int64_t hz) {
        r.best = r.dist(hx, hy);
        *sect = s, *wall = w, *sprite = sp;
        *x = static_cast<std::int32_t>(hx), *y = static_cast<std::int32_t>(hy);
        *z = static_cast<std::int32_t>(std::clamp<std::int64_t>(hz, INT32_MIN, INT32_MAX));
    }
};

// The ray's meeting with a sector's ceiling (up) or floor, sloped or flat.
void scan_plane(Ray& r, HitOut& out, std::int16_t sect, bool ceiling) {
    const sectortype& s = sector[sect];
    // Without stat bit 2 the slope value is ignored, matching getceilzofslope and getflorzofslope.
    std::int16_t heinum =
        (ceiling ? s.ceilingstat : s.floorstat) & 2 ? (ceiling ? s.ceilingheinum : s.floorheinum) : 0;
    // The plane's height directly at the ray's start. The slope then changes that height linearly
    // along the ray, so this one sample and the first wall's direction describe the whole meeting.
    std::int64_t pz =
        ceiling ? getceilzofslope(sect, static_cast<std::int32_t>(r.xs), static_cast<std::int32_t>(r.ys))
                : getflorzofslope(sect, static_cast<std::int32_t>(r.xs), static_cast<std::int32_t>(r.ys));
    const walltype& w = wall[s.wallptr];
    const walltype& w2 = wall[w.point2];
    std::int64_t dx = static_cast<std::int64_t>(w2.x) - w.x, dy = static_cast<std::int64_t>(w2.y) - w.y;
    std::int64_t len = std::max<std::int64_t>(ksqrt(dx * dx + dy * dy), 1);
    // Solves zs + vz t = pz + heinum * cross * t / (len * 256), scaled by len * 256 to stay in
    // integers; den is the ray's vertical speed relative to the plane. For a flat ceiling at
    // -1000, zs = 0 and vz = -4000, num / den is 1/4.
    i128 num = static_cast<i128>(pz - r.zs) * len * 256;
    i128 den = static_cast<i128>(r.vz) * len * 256 -
               static_cast<i128>(heinum) * (static_cast<i128>(dx) * r.vy - static_cast<i128>(dy) * r.vx);
    // As z runs down, a ceiling is hit when the ray gains on it upward (den < 0) from at or below
    // it (num <= 0); a floor needs the opposite signs. The test must come before the signs are
    // normalised, which would erase the direction.
    if (ceiling ? !(den < 0 && num <= 0) : !(den > 0 && num >= 0)) return;
    if (den < 0) num = -num, den = -den;
    if (num > den) return; // beyond the ray's reach
    // The plane is unbounded, so the meeting point counts when it falls inside this sector's
    // outline; otherwise the ray has left through a wall first.
    std::int64_t hx = r.at(num, den, r.xs, r.vx), hy = r.at(num, den, r.ys, r.vy);
    if (r.dist(hx, hy) >= r.best ||
        inside(static_cast<std::int32_t>(hx), static_cast<std::int32_t>(hy), sect) != 1)
        return;
    out.set(r, sect, -1, -1, hx, hy, r.at(num, den, r.zs, r.vz));
}

void scan_walls(Ray& r, HitOut& out, engine::SectorList& list, std::int16_t sect, std::uint32_t wallmask) {
    const sectortype& s = sector[sect];
    // A wall is either recorded as a hit or opens the sector behind it, which is appended to the
    // list that hitscan is still walking.
    for (int w = s.wallptr; w < s.wallptr + s.wallnum; ++w) {
        const walltype& a = wall[w];
        const walltype& b = wall[a.point2];
        i128 num, den;
        if (!in_front(a, b, r.xs, r.ys) || !meet(r.xs, r.ys, r.vx, r.vy, a.x, a.y, b.x, b.y, &num, &den) ||
            num > den)
            continue;
        std::int64_t hx = r.at(num, den, r.xs, r.vx), hy = r.at(num, den, r.ys, r.vy),
                     hz = r.at(num, den, r.zs, r.vz);
        // This comes before the portal test, so openings at or beyond the nearest hit are not
        // followed.
        if (r.dist(hx, hy) >= r.best) continue;
        std::int16_t n = a.nextsector;
        // A wall with a neighbour still stops the ray if its cstat shares a bit with the mask.
        bool solid = n < 0 || (a.cstat & wallmask);
        if (!solid) {
            std::int32_t cz, fz;
            getzsofslope(n, static_cast<std::int32_t>(hx), static_cast<std::int32_t>(hy), &cz, &fz);
            // With z running down, the opening lies strictly between the neighbour's ceiling and
            // floor; a ray that touches either height hits the wall, which is then reported with
            // the sector on the near side.
            solid = hz <= cz || hz >= fz;
        }
        if (solid)
            out.set(r, sect, static_cast<std::int16_t>(w), -1, hx, hy, hz);
        else
            list.add(n);
    }
}

void scan_sprites(Ray& r, HitOut& out, std::int16_t sect, std::uint32_t spritemask) {
    for (std::int16_t i = headspritesect[sect]; i >= 0; i = nextspritesect[i]) {
        const spritetype& s = sprite[i];
        // A sprite takes part when its cstat shares a bit with the mask, so a mask of 0 skips them
        // all.
        if ((s.cstat & spritemask) == 0) continue;
        std::int64_t hx, hy, hz;
        // A floor sprite is a horizontal rectangle: find where the ray reaches its height, then
        // test that point against the four corners.
        if ((s.cstat & 0x30) == 0x20) {
            if (r.vz == 0 || ((s.cstat & 0x40) && (r.zs > s.z) != ((s.cstat & 8) == 0))) continue;
            i128 num = s.z - r.zs, den = r.vz;
            if (den < 0) num = -num, den = -den;
            if (num < 0 || num > den) continue;
            hx = r.at(num, den, r.xs, r.vx), hy = r.at(num, den, r.ys, r.vy), hz = s.z;
            std::int32_t rx[4], ry[4];
            engine::floor_sprite_corners(s, rx, ry);
            if (!engine::inside_corners(static_cast<std::int32_t>(hx), static_cast<std::int32_t>(hy), rx, ry))
                continue;
        } else {
            i128 num, den;
            if ((s.cstat & 0x30) == 0x10) {
                std::int32_t x1, y1, x2, y2;
                engine::wall_sprite_ends(s, &x1, &y1, &x2, &y2);
                if (!meet(r.xs, r.ys, r.vx, r.vy, x1, y1, x2, y2, &num, &den) || num > den) continue;
            } else {
                // A face sprite is a segment across the ray, as wide as the picture.
                std::int64_t half =
                    (s.picnum >= 0 && s.picnum < MAXTILES ? tilesizx[s.picnum] : 0) * s.xrepeat / 8;
                // num / den is the projection of the sprite's centre on the ray: (v . offset) / (v
                // . v). Zero or less means the sprite is level with the start or behind it.
                num = static_cast<i128>(r.vx) * (s.x - r.xs) + static_cast<i128>(r.vy) * (s.y - r.ys);
                den = static_cast<i128>(r.vx) * r.vx + static_cast<i128>(r.vy) * r.vy;
                if (num <= 0 || num > den) continue;
                // off is the cross product, so |off| / |v| is the distance of the centre from the
                // ray. Comparing squares avoids the root: off^2 <= half^2 * den. A tile 64 wide
                // with xrepeat 64 has half = 512.
                i128 off = static_cast<i128>(r.vx) * (s.y - r.ys) - static_cast<i128>(r.vy) * (s.x - r.xs);
                if (off * off > static_cast<i128>(half) * half * den) continue;
            }
            hx = r.at(num, den, r.xs, r.vx), hy = r.at(num, den, r.ys, r.vy), hz = r.at(num, den, r.zs, r.vz);
            std::int32_t bottom = engine::sprite_bottom(s), top = bottom - engine::sprite_height(s);
            if (hz < top || hz > bottom) continue;
        }
        // The strict comparison leaves ties with the hit recorded earlier, and planes and walls of
        // a sector are scanned before its sprites.
        if (r.dist(hx, hy) < r.best) out.set(r, sect, -1, i, hx, hy, hz);
    }
}

} // namespace

int hitscan(std::int32_t xs, std::int32_t ys, std::int32_t zs, std::int16_t sectnum, std::int32_t vx,
            std::int32_t vy, std::int32_t vz, std::int16_t* hitsect, std::int16_t* hitwall,
            std::int16_t* hitsprite, std::int32_t* hitx, std::int32_t* hity, std::int32_t* hitz,
            std::uint32_t cliptype) {
    *hitsect = -1, *hitwall = -1, *hitsprite = -1, *hitx = xs, *hity = ys, *hitz = zs;
    // On a bad sector or a miss, the outputs keep the values set above: indices of -1 and the
    // start point.
    if (sectnum < 0 || sectnum >= numsectors) return 0;
    // Stretches the direction so its larger horizontal part comes near 2^28, far enough to leave
    // the map. For vx = 16384 and vy = 0, k is 16384 and the ray reaches 2^28 units. A k of at
    // least 1 keeps the direction from collapsing to zero.
    std::int64_t k = std::max<std::int64_t>(
        (1 << 28) / std::max<std::int64_t>({std::abs(static_cast<std::int64_t>(vx)),
                                            std::abs(static_cast<std::int64_t>(vy)), 1}),
        1);
    // A vertical ray is scaled by vz instead. It cannot meet walls, so what it can find is a
    // ceiling, a floor or a floor sprite.
    if (vx == 0 && vy == 0)
        k = std::max<std::int64_t>(
            (1 << 28) / std::max<std::int64_t>(std::abs(static_cast<std::int64_t>(vz)), 1), 1);
    Ray r{xs, ys, zs, vx * k, vy * k, vz * k};
    HitOut out{hitsect, hitwall, hitsprite, hitx, hity, hitz};
    engine::SectorList list(sectnum);
    // The list grows while it is walked, as scan_walls adds sectors, so the size must be read
    // again on each pass.
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::int16_t sect = list[i];
        scan_plane(r, out, sect, true);
        scan_plane(r, out, sect, false);
        // The low half of cliptype is the mask for walls, the high half the one for sprites.
        scan_walls(r, out, list, sect, cliptype & 0xFFFF);
        scan_sprites(r, out, sect, cliptype >> 16);
    }
    return 0;
}

int cansee(std::int32_t x1, std::int32_t y1, std::int32_t z1, std::int16_t sect1, std::int32_t x2,
           std::int32_t y2, std::int32_t z2, std::int16_t sect2) {
    // Unlike hitscan there is no nearest hit to track: the first blocking wall settles the answer.
    if (sect1 < 0 || sect1 >= numsectors || sect2 < 0 || sect2 >= numsectors) return 0;
    std::int64_t vx = static_cast<std::int64_t>(x2) - x1, vy = static_cast<std::int64_t>(y2) - y1;
    // A wall the line crosses meets it inside the line's box.
    const engine::Box span{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    engine::SectorList list(sect1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const sectortype& s = sector[list[i]];
        for (int w = s.wallptr; w < s.wallptr + s.wallnum; ++w) {
            const walltype& a = wall[w];
            const walltype& b = wall[a.point2];
            i128 num, den;
            if (!span.touches(a, b) || !in_front(a, b, x1, y1) ||
                !meet(x1, y1, vx, vy, a.x, a.y, b.x, b.y, &num, &den) || num > den)
                continue;
            // A wall without a neighbour, or with cstat bit 0x20, blocks sight whatever the
            // heights are.
            if (a.nextsector < 0 || (a.cstat & 0x20)) return 0;
            // The line's height at the crossing, in proportion to the distance covered. From z1 =
            // 0 to z2 = -8000, a crossing a quarter of the way along gives -2000.
            std::int64_t hz =
                z1 + static_cast<std::int64_t>(engine::div_wide((static_cast<i128>(z2) - z1) * num, den));
            // Where the heights are read: a flat sector's are the same anywhere.
            std::int32_t hx = x1, hy = y1, cz, fz;
            if (engine::sloped(a.nextsector)) {
                hx = static_cast<std::int32_t>(x1 + engine::div_wide(vx * num, den));
                hy = static_cast<std::int32_t>(y1 + engine::div_wide(vy * num, den));
            }
            engine::sector_heights(a.nextsector, hx, hy, &cz, &fz);
            // Touching the ceiling or floor of the opening counts as blocked.
            if (hz <= cz || hz >= fz) return 0;
            list.add(a.nextsector);
        }
    }
    // Getting past the walls is not enough: the target's sector must have been reached through the
    // openings crossed. When both points share x and y, no wall is met and the answer is 1 just
    // for the same sector.
    return list.contains(sect2) ? 1 : 0;
}

namespace {

// Bit 1 of tagsearch accepts a nonzero lotag, bit 2 a nonzero hitag, and 3 accepts either.
bool tagged(std::int16_t lotag, std::int16_t hitag, std::uint8_t tagsearch) {
    return ((tagsearch & 1) && lotag != 0) || ((tagsearch & 2) && hitag != 0);
}

} // namespace

void neartag(std::int32_t xs, std::int32_t ys, std::int32_t zs, std::int16_t sectnum, std::int16_t ange,
             std::int16_t* neartagsector, std::int16_t* neartagwall, std::int16_t* neartagsprite,
             std::int32_t* neartaghitdist, std::int32_t neartagrange, std::uint8_t tagsearch) {
    *neartagsector = -1, *neartagwall = -1, *neartagsprite = -1, *neartaghitdist = 0;
    if (sectnum < 0 || sectnum >= numsectors || tagsearch < 1 || tagsearch > 3) return;
    // The direction is a unit vector times 16384, so mulscale14 yields a vector neartagrange long:
    // angle 0 and range 1024 give (1024, 0).
    std::int32_t c = sintable[(ange + 512) & 2047], s = sintable[ange & 2047];
    std::int64_t vx = mulscale14(c, neartagrange), vy = mulscale14(s, neartagrange); // shortened by each find
    // Cuts the search vector back to the new hit, so anything farther fails its num > den test and
    // the nearest find wins. The reported distance is the hit's offset projected on the direction.
    auto found = [&](std::int64_t hx, std::int64_t hy) {
        *neartaghitdist =
            dmulscale14(static_cast<std::int32_t>(hx - xs), c, static_cast<std::int32_t>(hy - ys), s);
        vx = hx - xs, vy = hy - ys;
    };
    engine::SectorList list(sectnum);
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::int16_t sect = list[i];
        const sectortype& sc = sector[sect];
        for (int w = sc.wallptr; w < sc.wallptr + sc.wallnum; ++w) {
            const walltype& a = wall[w];
            const walltype& b = wall[a.point2];
            i128 num, den;
            if (!in_front(a, b, xs, ys) || !meet(xs, ys, vx, vy, a.x, a.y, b.x, b.y, &num, &den) || num > den)
                continue;
            std::int64_t hx = xs + static_cast<std::int64_t>(engine::div_wide(vx * num, den)),
                         hy = ys + static_cast<std::int64_t>(engine::div_wide(vy * num, den));
            std::int16_t n = a.nextsector;
            bool wall_good = tagged(a.lotag, a.hitag, tagsearch);
            bool sector_good = n >= 0 && tagged(sector[n].lotag, sector[n].hitag, tagsearch);
            if (n >= 0) {
                std::int32_t cz, fz;
                getzsofslope(n, static_cast<std::int32_t>(hx), static_cast<std::int32_t>(hy), &cz, &fz);
                // The search runs level at zs, so a sector is entered when zs lies strictly
                // between its ceiling and floor at the crossing. A tagged opening is still passed
                // through.
                if (zs > cz && zs < fz) list.add(n);
            }
            if (wall_good || sector_good) {
                if (sector_good) *neartagsector = n;
                if (wall_good) *neartagwall = static_cast<std::int16_t>(w);
                found(hx, hy);
            }
        }
        for (std::int16_t sp = headspritesect[sect]; sp >= 0; sp = nextspritesect[sp]) {
            const spritetype& t = sprite[sp];
            if (!tagged(t.lotag, t.hitag, tagsearch)) continue;
            i128 num = static_cast<i128>(vx) * (t.x - xs) + static_cast<i128>(vy) * (t.y - ys);
            i128 den = static_cast<i128>(vx) * vx + static_cast<i128>(vy) * vy;
            // den becomes 0 once a find at the start point has shrunk the vector to nothing; the
            // test also guards the divisions below.
            if (den == 0 || num <= 0 || num > den) continue;
            // Half the picture's width plus 16 units, so a near miss beside the sprite still finds
            // it.
            std::int64_t half =
                (t.picnum >= 0 && t.picnum < MAXTILES ? tilesizx[t.picnum] : 0) * t.xrepeat / 8 + 16;
            i128 off = static_cast<i128>(vx) * (t.y - ys) - static_cast<i128>(vy) * (t.x - xs);
            std::int32_t bottom = engine::sprite_bottom(t), top = bottom - engine::sprite_height(t);
            if (off * off > static_cast<i128>(half) * half * den || zs < top || zs > bottom) continue;
            *neartagsprite = sp;
            found(xs + static_cast<std::int64_t>(vx * num / den),
                  ys + static_cast<std::int64_t>(vy * num / den));
        }
    }
}
