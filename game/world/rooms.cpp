// Rooms over rooms: sector look-up in three dimensions and the queries that see through stacked rooms.
#include "game/world/rooms.h"

#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/world/tags.h"
#include "game/world/warp.h"

// Finds sectors by x, y and height where rooms lie on top of each other, and wraps the engine's
// trace, sight and height-range queries so they carry on past a see-through floor or ceiling. Each
// query first asks the engine about the starting room. If the answer lies at an open plane, it
// steps a little past that plane, lets updatesectorz name the room there and asks once more from
// that room. Traces can also continue through warps, for which flags on the walls are cleared and
// set again around the second trace. Heights grow downward throughout, so adding to z goes toward
// the floor below.
std::int32_t PlaxCeilGlobZadjust, PlaxFloorGlobZadjust;

namespace {

// A hit counts as being at a plane when it is less than 0x400 from it, and the look-up beyond
// starts 0xC00 further on. The gap has to be the larger of the two: a hit 0x3FF short of the floor
// still lands 0x801 below it, clear of the room just left.
constexpr std::int32_t FAF_PLANE_REACH = 0x400, FAF_ROOM_GAP = 0xC00;

bool ValidSector(std::int16_t s) {
    return s >= 0 && s < numsectors;
}

// Both heights are inclusive, so a point exactly on a plane shared by two rooms belongs to either,
// and the order of the search decides. The slope is taken at (x, y), not from the sector's flat
// height.
bool HoldsPoint(std::int16_t s, std::int32_t x, std::int32_t y, std::int32_t z) {
    std::int32_t cz, fz;
    getzsofslope(s, x, y, &cz, &fz);
    return z >= cz && z <= fz && inside(x, y, s) == 1;
}

// The sign is tested before the mask, so the -1 that callers pass for an unused side is no hit
// whatever its masked bits are.
bool IsSectorHit(std::int32_t hit) {
    return hit >= 0 && (hit & HIT_MASK) == HIT_SECTOR;
}
bool IsSpriteHit(std::int32_t hit) {
    return hit >= 0 && (hit & HIT_MASK) == HIT_SPRITE;
}

void NoHit(std::int16_t* hitsect, std::int16_t* hitwall, std::int16_t* hitsprite) {
    *hitsect = *hitwall = *hitsprite = -1;
}

} // namespace

void COVERupdatesector(std::int32_t x, std::int32_t y, std::int16_t* sectnum) {
    updatesector(x, y, sectnum);
}

// Engine slots are reused, so the fields set here are put to a known state before the caller fills
// them in. The repeats start at 0, which leaves the sprite without a visible size until the caller
// sets one.
std::int16_t COVERinsertsprite(std::int16_t sectnum, std::int16_t stat) {
    std::int16_t spnum = insertsprite(sectnum, stat);
    if (spnum < 0) _Assert("spnum >= 0", __FILE__, __LINE__);
    spritetype& sp = sprite[spnum];
    sp.x = sp.y = sp.z = 0;
    sp.ang = sp.lotag = sp.hitag = sp.extra = sp.cstat = sp.picnum = 0;
    sp.shade = 0;
    sp.pal = sp.clipdist = sp.xrepeat = sp.yrepeat = 0;
    sp.xoffset = sp.yoffset = 0;
    sp.xvel = sp.yvel = 0;
    sp.owner = -1;
    return spnum;
}

// Searches from the cheapest guess to the dearest: the sector passed in, then its neighbours
// across walls, then every sector. Ends with -1 when no sector holds the point, so callers must
// test the result before using it as an index.
void updatesectorz(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t* sectnum) {
    std::int16_t s = *sectnum;
    if (ValidSector(s)) {
        // Staying put comes first, so a point on a shared plane does not flip between two stacked
        // rooms.
        if (HoldsPoint(s, x, y, z)) return;
        const sectortype& sec = sector[s];
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
            // One-sided walls have a negative nextsector, which ValidSector filters out.
            std::int16_t next = wall[w].nextsector;
            if (ValidSector(next) && HoldsPoint(next, x, y, z)) {
                *sectnum = next;
                return;
            }
        }
    }
    // Reached with an invalid starting sector too. If several sectors hold the point, the highest
    // index wins.
    for (std::int16_t i = static_cast<std::int16_t>(numsectors - 1); i >= 0; --i)
        if (HoldsPoint(i, x, y, z)) {
            *sectnum = i;
            return;
        }
    *sectnum = -1;
}

namespace {

// The position is written before the look-up, so a return of -1 means the sprite has moved but is
// still listed in its old sector.
int MoveSprite(std::int16_t spritenum, std::int32_t x, std::int32_t y, std::int32_t z, bool three_d) {
    spritetype& sp = sprite[spritenum];
    sp.x = x, sp.y = y, sp.z = z;
    std::int16_t s = sp.sectnum;
    if (three_d)
        updatesectorz(x, y, z, &s);
    else
        updatesector(x, y, &s);
    if (s < 0) return -1;
    // changespritesect relinks the sector's sprite list, which is needed only when the sector
    // differs.
    if (s != sp.sectnum) changespritesect(spritenum, s);
    return 0;
}

} // namespace

int setsprite(std::int16_t spritenum, std::int32_t newx, std::int32_t newy, std::int32_t newz) {
    return MoveSprite(spritenum, newx, newy, newz, true);
}

// Height plays no part in this look-up, so under stacked rooms the sprite can remain in a sector
// that does not contain its z.
int OLDsetsprite(std::int16_t spritenum, std::int32_t newx, std::int32_t newy, std::int32_t newz) {
    return MoveSprite(spritenum, newx, newy, newz, false);
}

// A sector counts as part of a stack when it holds at least one STAT_FAF marker with a hitag from
// 110 to 115. The answer comes from walking the sector's sprite list on each call.
bool FAF_Sector(std::int16_t sectnum) {
    if (!ValidSector(sectnum)) return false;
    for (std::int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i])
        if (sprite[i].statnum == STAT_FAF && sprite[i].hitag >= 110 && sprite[i].hitag <= 115) return true;
    return false;
}

// Flags the walls at which a trace should stop so that FAFhitscan can warp it. Sectors without a
// warp sprite are left untouched.
void SetWallWarpHitscan(std::int16_t sectnum) {
    spritetype* sp_warp;
    if (!WarpSectorInfo(sectnum, &sp_warp) || !sp_warp) return;
    const sectortype& sec = sector[sectnum];
    std::int16_t start = sec.wallptr, w = start;
    // Follows point2 from the first wall and ends on returning to it, so only the loop containing
    // that first wall is marked. The count bounds the walk if the chain does not come back.
    for (int n = 0; n < sec.wallnum; ++n) {
        // One-sided walls stop a trace anyway and stay unmarked, so that hits on them are not
        // taken for warps.
        if (wall[w].nextwall >= 0) wall[w].cstat |= CSTAT_WALL_WARP_HITSCAN;
        w = wall[w].point2;
        if (w == start) break;
    }
}

// Walks the same loop as SetWallWarpHitscan but clears the flag without asking about a warp or a
// second side. FAFhitscan pairs the two around a trace that starts inside a warp's destination.
void ResetWallWarpHitscan(std::int16_t sectnum) {
    if (!ValidSector(sectnum)) return;
    const sectortype& sec = sector[sectnum];
    std::int16_t start = sec.wallptr, w = start;
    for (int n = 0; n < sec.wallnum; ++n) {
        wall[w].cstat &= ~CSTAT_WALL_WARP_HITSCAN;
        w = wall[w].point2;
        if (w == start) break;
    }
}

namespace {

// The sector of the room beyond a see-through plane at the hit point, or -1 (also when the plane is
// solid or closed, or the hit is not at a plane).
std::int16_t RoomBeyond(std::int16_t hitsect, std::int32_t hitx, std::int32_t hity, std::int32_t hitz,
                        std::int16_t from, bool closed_blocks) {
    const sectortype& sec = sector[hitsect];
    std::int32_t cz, fz;
    getzsofslope(hitsect, hitx, hity, &cz, &fz);
    std::int16_t s = from;
    // The floor is tested first and wins where floor and ceiling are both within reach. With fz at
    // 8192 and a hit at 8000 the distance is 192, so the room below is looked up at 8000 + 3072 =
    // 11072.
    if (klabs(hitz - fz) < FAF_PLANE_REACH) {
        if (sec.floorpicnum != FAF_MIRROR_PIC_GAME ||
            (closed_blocks && (static_cast<std::uint16_t>(sec.floorstat) & FLOOR_STAT_FAF_BLOCK_HITSCAN)))
            return -1;
        updatesectorz(hitx, hity, hitz + FAF_ROOM_GAP, &s);
        return s;
    }
    // The mirror image of the floor case: the room above has smaller z, so the gap is subtracted.
    if (klabs(hitz - cz) < FAF_PLANE_REACH) {
        if (sec.ceilingpicnum != FAF_MIRROR_PIC_GAME ||
            (closed_blocks && (static_cast<std::uint16_t>(sec.ceilingstat) & CEILING_STAT_FAF_BLOCK_HITSCAN)))
            return -1;
        updatesectorz(hitx, hity, hitz - FAF_ROOM_GAP, &s);
        return s;
    }
    return -1;
}

} // namespace

// Traces once, then continues at most once more: through a warp wall, a warp sector or a
// see-through plane, in that order. The second trace's result is final, even if it ends at another
// open plane.
void FAFhitscan(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum, std::int32_t xvect,
                std::int32_t yvect, std::int32_t zvect, std::int16_t* hitsect, std::int16_t* hitwall,
                std::int16_t* hitsprite, std::int32_t* hitx, std::int32_t* hity, std::int32_t* hitz,
                std::uint32_t clipmask) {
    if (!ValidSector(sectnum)) {
        NoHit(hitsect, hitwall, hitsprite);
        return;
    }
    // Warp walls must block the first trace, or it would pass through them and the warp would go
    // unnoticed. Missiles get a mask of their own; other callers just gain the warp bit.
    std::uint32_t first_mask =
        clipmask == CLIPMASK_MISSILE ? CLIPMASK_WARP_HITSCAN : clipmask | CSTAT_WALL_WARP_HITSCAN;
    hitscan(x, y, z, sectnum, xvect, yvect, zvect, hitsect, hitwall, hitsprite, hitx, hity, hitz, first_mask);
    if (*hitsect < 0) return;
    if (*hitwall >= 0 && (static_cast<std::uint16_t>(wall[*hitwall].cstat) & CSTAT_WALL_WARP_HITSCAN)) {
        // Steps back from the wall along the trace, so the point handed to Warp is not on the wall
        // line itself. An xvect of 16384 moves it back 32 units.
        std::int32_t wx = *hitx - (xvect >> 9), wy = *hity - (yvect >> 9), wz = *hitz;
        std::int16_t ws = *hitsect;
        if (Warp(&wx, &wy, &wz, &ws)) {
            // The destination's own warp walls would send the trace straight back.
            ResetWallWarpHitscan(ws);
            hitscan(wx, wy, wz, ws, xvect, yvect, zvect, hitsect, hitwall, hitsprite, hitx, hity, hitz,
                    CLIPMASK_WARP_HITSCAN);
            // Must follow the trace on this path, otherwise later traces would no longer stop at
            // the destination's warp walls.
            SetWallWarpHitscan(ws);
            return;
        }
    }
    // From here on the hit is on a floor or ceiling; an ordinary wall or sprite is the final
    // answer.
    if (*hitwall >= 0 || *hitsprite >= 0) return;
    if (sector[*hitsect].extra & SECTFX_WARP_SECTOR) {
        std::int32_t wx = *hitx, wy = *hity, wz = *hitz;
        std::int16_t ws = *hitsect;
        // The flag on the sector's first wall tells the two kinds of warp apart: flagged sectors
        // go through Warp, the others through WarpPlane. If neither moves the point, the hit is
        // still tested as a possible see-through plane.
        bool moved = (static_cast<std::uint16_t>(wall[sector[ws].wallptr].cstat) & CSTAT_WALL_WARP_HITSCAN)
                         ? Warp(&wx, &wy, &wz, &ws) != nullptr
                         : WarpPlane(&wx, &wy, &wz, &ws) != nullptr;
        if (moved) {
            hitscan(wx, wy, wz, ws, xvect, yvect, zvect, hitsect, hitwall, hitsprite, hitx, hity, hitz,
                    clipmask);
            return;
        }
    }
    std::int32_t cz, fz;
    getzsofslope(*hitsect, *hitx, *hity, &cz, &fz);
    bool at_plane = klabs(*hitz - fz) < FAF_PLANE_REACH || klabs(*hitz - cz) < FAF_PLANE_REACH;
    if (!at_plane) return;
    std::int16_t beyond = RoomBeyond(*hitsect, *hitx, *hity, *hitz, sectnum, true);
    const sectortype& sec = sector[*hitsect];
    // Worked out again because a -1 from RoomBeyond is ambiguous: it can mean a solid or closed
    // plane, whose hit must stand, or an open plane with no room behind it, which must count as no
    // hit.
    bool see_through =
        (klabs(*hitz - fz) < FAF_PLANE_REACH)
            ? sec.floorpicnum == FAF_MIRROR_PIC_GAME &&
                  !(static_cast<std::uint16_t>(sec.floorstat) & FLOOR_STAT_FAF_BLOCK_HITSCAN)
            : sec.ceilingpicnum == FAF_MIRROR_PIC_GAME &&
                  !(static_cast<std::uint16_t>(sec.ceilingstat) & CEILING_STAT_FAF_BLOCK_HITSCAN);
    if (!see_through) return;
    if (beyond < 0) {
        // Only the three hit indices are cleared; the coordinates keep the point on the plane.
        NoHit(hitsect, hitwall, hitsprite);
        return;
    }
    // Carries on from the plane in the same direction with the caller's own mask, so warp walls in
    // the next room stop it only if that mask says so.
    hitscan(*hitx, *hity, *hitz, beyond, xvect, yvect, zvect, hitsect, hitwall, hitsprite, hitx, hity, hitz,
            clipmask);
}

// Finds where the line of sight crosses a plane by tracing toward the target, then lets cansee
// judge the remainder from the room beyond. Pairs in which neither sector carries a level marker
// take the plain engine test at once.
bool FAFcansee(std::int32_t xs, std::int32_t ys, std::int32_t zs, std::int16_t sects, std::int32_t xe,
               std::int32_t ye, std::int32_t ze, std::int16_t secte) {
    if (!ValidSector(sects) || !ValidSector(secte)) return false;
    if (!FAF_Sector(sects) && !FAF_Sector(secte)) return cansee(xs, ys, zs, sects, xe, ye, ze, secte) != 0;
    std::int32_t ang = getangle(xe - xs, ye - ys);
    std::int32_t vx = sintable[(ang + 512) & 2047], vy = sintable[ang & 2047], vz = 0;
    // Scales the height change to the length of the direction vector: with a run of 1024 in x and
    // a drop of 2048, vz is twice vx. The y axis takes over when x does not change, avoiding a
    // division by zero. The product needs 64 bits, since 200000 * 16384 already exceeds 32.
    if (xe != xs)
        vz = static_cast<std::int32_t>(static_cast<std::int64_t>(ze - zs) * vx / (xe - xs));
    else if (ye != ys)
        vz = static_cast<std::int32_t>(static_cast<std::int64_t>(ze - zs) * vy / (ye - ys));
    std::int16_t hitsect, hitwall, hitsprite;
    std::int32_t hx, hy, hz;
    hitscan(xs, ys, zs, sects, vx, vy, vz, &hitsect, &hitwall, &hitsprite, &hx, &hy, &hz, CLIPMASK_MISSILE);
    if (hitsect < 0) return false;
    if (hitwall >= 0 || hitsprite >= 0) return cansee(xs, ys, zs, sects, xe, ye, ze, secte) != 0;
    // Passing false lets sight through planes that are closed to FAFhitscan.
    std::int16_t beyond = RoomBeyond(hitsect, hx, hy, hz, sects, false);
    // No room found beyond the plane: nothing to look from.
    if (beyond < 0) return false;
    return cansee(hx, hy, hz, beyond, xe, ye, ze, secte) != 0;
}

// Returns the first matching STAT_ST1 sprite's lotag in z units, so a lotag of 8 gives 2048. A
// result of 0 stands for no marker as well as for a marker of zero.
std::int32_t GetZadjustment(std::int16_t sectnum, std::int16_t hitag) {
    if (!ValidSector(sectnum) || !(sector[sectnum].extra & SECTFX_Z_ADJUST)) return 0;
    for (std::int16_t i = headspritestat[STAT_ST1]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == hitag && sprite[i].sectnum == sectnum) return sprite[i].lotag * 256;
    return 0;
}

// Moves the floor down and the ceiling up by their markers' amounts. Each pointer is touched only
// after its hit proves to be a sector, so the side given as -1 may have a null pointer. Adjusting
// an ordinary plane does not affect the result, because ZRangeThroughPlanes takes true to mean it
// need not look beyond.
bool SectorZadjust(std::int32_t ceilhit, std::int32_t* hiz, std::int32_t florhit, std::int32_t* loz) {
    bool faf_adjusted = false;
    if (IsSectorHit(florhit)) {
        std::int16_t s = static_cast<std::int16_t>(NORM_SECTOR(florhit));
        const sectortype& sec = sector[s];
        if (sec.floorpicnum == FAF_MIRROR_PIC_GAME) {
            std::int32_t adj = GetZadjustment(s, SECT_FLOOR_Z_ADJUST);
            if (!(static_cast<std::uint16_t>(sec.floorstat) & FLOOR_STAT_FAF_BLOCK_HITSCAN) &&
                (sec.extra & SECTFX_Z_ADJUST) && adj) {
                *loz += adj;
                faf_adjusted = true;
            }
        } else if (sec.extra & SECTFX_Z_ADJUST) {
            std::int32_t adj = GetZadjustment(s, SECT_FLOOR_Z_ADJUST);
            *loz += adj ? adj : ((sec.floorstat & FLOOR_STAT_PLAX) ? PlaxFloorGlobZadjust : 0);
        }
    }
    if (IsSectorHit(ceilhit)) {
        std::int16_t s = static_cast<std::int16_t>(NORM_SECTOR(ceilhit));
        const sectortype& sec = sector[s];
        if (sec.ceilingpicnum == FAF_MIRROR_PIC_GAME) {
            std::int32_t adj = GetZadjustment(s, SECT_CEILING_Z_ADJUST);
            if ((sec.extra & SECTFX_Z_ADJUST) && adj) {
                *hiz -= adj;
                faf_adjusted = true;
            }
        } else if (sec.extra & SECTFX_Z_ADJUST) {
            std::int32_t adj = GetZadjustment(s, SECT_CEILING_Z_ADJUST);
            *hiz -= adj ? adj : ((sec.ceilingstat & CEILING_STAT_PLAX) ? PlaxCeilGlobZadjust : 0);
        }
    }
    return faf_adjusted;
}

// Lowers the floor to the bottom of the water: a depth of 16 adds 4096 to loz. Sectors without
// user data have no depth.
void WaterAdjust(std::int32_t florhit, std::int32_t* loz) {
    if (!IsSectorHit(florhit)) return;
    const SECT_USER* su = SectUser[NORM_SECTOR(florhit)];
    if (su && su->depth) *loz += su->depth * 256;
}

namespace {

using ZRange = void (*)(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum,
                        std::int32_t* hiz, std::int32_t* ceilhit, std::int32_t* loz, std::int32_t* florhit,
                        std::int32_t clipdist, std::uint32_t clipmask);

// Gives getzrangepoint the signature of ZRange by dropping the clip distance and mask, so both
// kinds of range share one routine.
void PointZRange(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum, std::int32_t* hiz,
                 std::int32_t* ceilhit, std::int32_t* loz, std::int32_t* florhit, std::int32_t,
                 std::uint32_t) {
    getzrangepoint(x, y, z, sectnum, hiz, ceilhit, loz, florhit);
}

// Ends the game rather than returning, so the caller can use its sector index right after the
// check. The point variant also reports the starting sector.
[[noreturn]] void NoSectorBeyond(bool point, std::int32_t x, std::int32_t y, std::int32_t z,
                                 std::int16_t sectnum) {
    if (point)
        _ErrMsg(__FILE__, __LINE__, "Did not find a sector at %d, %d, %d, sectnum %d", x, y, z, sectnum);
    _ErrMsg(__FILE__, __LINE__, "Did not find a sector at %d, %d, %d", x, y, z);
}

// Measures the range in the starting room, applies adjustments and water, then replaces one side
// with the range of the room past an open plane. When ceiling and floor are both open only the
// ceiling side is extended.
void ZRangeThroughPlanes(ZRange range, bool point, std::int32_t x, std::int32_t y, std::int32_t z,
                         std::int16_t sectnum, std::int32_t* hiz, std::int32_t* ceilhit, std::int32_t* loz,
                         std::int32_t* florhit, std::int32_t clipdist, std::uint32_t clipmask) {
    if (!ValidSector(sectnum)) {
        getzrangepoint(x, y, z, -1, hiz, ceilhit, loz, florhit);
        return;
    }
    range(x, y, z, sectnum, hiz, ceilhit, loz, florhit, clipdist, clipmask);
    bool faf = SectorZadjust(*ceilhit, hiz, *florhit, loz);
    WaterAdjust(*florhit, loz);
    // Openness is judged by the sector asked about, not by the one that was hit, since a range
    // with a clip distance may report a neighbour.
    const sectortype& sec = sector[sectnum];
    bool ceiling_open = sec.ceilingpicnum == FAF_MIRROR_PIC_GAME;
    bool floor_open = sec.floorpicnum == FAF_MIRROR_PIC_GAME &&
                      !(static_cast<std::uint16_t>(sec.floorstat) & FLOOR_STAT_FAF_BLOCK_HITSCAN);
    // An adjusted see-through plane already has its final height, so no second range is taken.
    if (faf || (!ceiling_open && !floor_open)) return;
    std::int32_t dz, dhit;
    if (ceiling_open) {
        // A sprite is closer than the plane and bounds the range itself.
        if (IsSpriteHit(*ceilhit)) return;
        // Looks 512 past the ceiling: with hiz at -8192 the second range starts at -8704.
        std::int32_t nz = *hiz - 512;
        std::int16_t s = sectnum;
        updatesectorz(x, y, nz, &s);
        if (s < 0) NoSectorBeyond(point, x, y, nz, sectnum);
        // The second room's floor goes to throwaway variables, so loz and florhit keep the values
        // from the starting room.
        range(x, y, nz, s, hiz, ceilhit, &dz, &dhit, clipdist, clipmask);
        SectorZadjust(*ceilhit, hiz, -1, nullptr);
        return;
    }
    if (IsSpriteHit(*florhit)) return;
    std::int32_t nz = *loz + 512;
    std::int16_t s = sectnum;
    updatesectorz(x, y, nz, &s);
    if (s < 0) NoSectorBeyond(point, x, y, nz, sectnum);
    range(x, y, nz, s, &dz, &dhit, loz, florhit, clipdist, clipmask);
    SectorZadjust(-1, nullptr, *florhit, loz);
    // The range just taken has overwritten loz, so this adds the depth of the lower room's floor
    // and does not count the first one twice.
    WaterAdjust(*florhit, loz);
}

} // namespace

void FAFgetzrange(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum, std::int32_t* hiz,
                  std::int32_t* ceilhit, std::int32_t* loz, std::int32_t* florhit, std::int32_t clipdist,
                  std::uint32_t clipmask) {
    ZRangeThroughPlanes(getzrange, false, x, y, z, sectnum, hiz, ceilhit, loz, florhit, clipdist, clipmask);
}

void FAFgetzrangepoint(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum,
                       std::int32_t* hiz, std::int32_t* ceilhit, std::int32_t* loz, std::int32_t* florhit) {
    ZRangeThroughPlanes(PointZRange, true, x, y, z, sectnum, hiz, ceilhit, loz, florhit, 0, 0);
}
