// Teleporters (marker hitag 84) and warp planes (85 ceiling, 86 floor), joined by lotag.
#include "game/world/warp.h"

#include "game/frame/game.h"
#include "game/frame/predict.h"
#include "game/world/tags.h"

namespace {

// A low owner byte of 1 makes a marker receive only: the searches for a source skip it, but
// WarpToArea can still choose it as a destination.
bool Sends(const spritetype& sp) {
    return (sp.owner & 0xFF) != 1;
}

bool IsWarpSector(std::int16_t sectnum) {
    return sectnum >= 0 && sectnum < numsectors && (sector[sectnum].extra & SECTFX_WARP_SECTOR);
}

} // namespace

bool WarpSectorInfo(std::int16_t sectnum, spritetype** sp_warp) {
    *sp_warp = nullptr;
    // True means only that this is a warp sector: *sp_warp stays null when it holds no sending
    // teleporter. With several, the last in the status list wins.
    if (!IsWarpSector(sectnum)) return false;
    for (std::int16_t i = headspritestat[STAT_WARP]; i >= 0; i = nextspritestat[i])
        if (sprite[i].sectnum == sectnum && Sends(sprite[i]) && sprite[i].hitag == WARP_TELEPORTER)
            *sp_warp = &sprite[i];
    return true;
}

bool WarpPlaneSectorInfo(std::int16_t sectnum, spritetype** sp_ceiling, spritetype** sp_floor) {
    *sp_ceiling = *sp_floor = nullptr;
    // Both pointers are cleared before this test, so a caller that gets false finds null in them.
    if (Prediction || !IsWarpSector(sectnum)) return false;
    for (std::int16_t i = headspritestat[STAT_WARP]; i >= 0; i = nextspritestat[i]) {
        if (sprite[i].sectnum != sectnum || !Sends(sprite[i])) continue;
        if (sprite[i].hitag == WARP_CEILING_PLANE)
            *sp_ceiling = &sprite[i];
        else if (sprite[i].hitag == WARP_FLOOR_PLANE)
            *sp_floor = &sprite[i];
    }
    return true;
}

spritetype* Warp(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum) {
    if (Prediction) return nullptr;
    spritetype* sp_warp;
    if (WarpSectorInfo(*sectnum, &sp_warp) && sp_warp) return WarpToArea(sp_warp, x, y, z, sectnum);
    return nullptr;
}

spritetype* WarpPlane(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum) {
    if (Prediction) return nullptr;
    spritetype *sp_ceiling, *sp_floor;
    if (!WarpPlaneSectorInfo(*sectnum, &sp_ceiling, &sp_floor)) return nullptr;
    // z grows downwards, so this is a point at or above the ceiling plane. The ceiling is tried
    // before the floor.
    if (sp_ceiling && *z <= sp_ceiling->z) return WarpToArea(sp_ceiling, x, y, z, sectnum);
    if (sp_floor && *z >= sp_floor->z) return WarpToArea(sp_floor, x, y, z, sectnum);
    return nullptr;
}

spritetype* WarpToArea(spritetype* sp_from, std::int32_t* x, std::int32_t* y, std::int32_t* z,
                       std::int16_t* sectnum) {
    // The offsets are taken first, because x, y and z are overwritten with the destination further
    // down.
    std::int32_t xoff = *x - sp_from->x, yoff = *y - sp_from->y, zoff = *z - sp_from->z, z_adj = 0;
    std::int16_t match = sp_from->lotag, to_kind;
    switch (sp_from->hitag) {
    case WARP_TELEPORTER: {
        to_kind = WARP_TELEPORTER;
        // A nonzero xvel turns the single link into a random choice. The lotag and xvel are in it,
        // yvel and the two bytes of zvel only when nonzero: lotag 10, xvel 11, yvel 0 and zvel
        // 0x0C0D give the links 10, 11, 12 and 13.
        if (sp_from->xvel) {
            std::int16_t links[5];
            int n = 0;
            links[n++] = sp_from->lotag;
            links[n++] = sp_from->xvel;
            for (std::int16_t v : {sp_from->yvel, static_cast<std::int16_t>((sp_from->zvel >> 8) & 0xFF),
                                   static_cast<std::int16_t>(sp_from->zvel & 0xFF)})
                if (v) links[n++] = v;
            match = links[RandomRange(n)];
        }
        break;
    }
    case WARP_CEILING_PLANE:
        // A ceiling plane leads to a floor plane. The point arrives 512 higher, so one that
        // touched the ceiling exactly is at floor z - 512 and fails the floor test in WarpPlane,
        // instead of being sent straight back.
        to_kind = WARP_FLOOR_PLANE, z_adj = -512;
        break;
    case WARP_FLOOR_PLANE:
        // The mirror case: 512 lower keeps the point clear of the ceiling plane it arrives at.
        to_kind = WARP_CEILING_PLANE, z_adj = 512;
        break;
    default:
        return nullptr;
    }
    for (std::int16_t i = headspritestat[STAT_WARP]; i >= 0; i = nextspritestat[i]) {
        spritetype* sp = &sprite[i];
        // The source is left out, so a teleporter without a partner doesn't warp to itself. The
        // first match in the status list is taken.
        if (sp == sp_from || sp->lotag != match || sp->hitag != to_kind) continue;
        *x = sp->x + xoff;
        *y = sp->y + yoff;
        *z = sp->z + zoff + z_adj;
        // A point beyond the destination's walls stays in the marker's sector, never in none.
        std::int16_t found = sp->sectnum;
        updatesector(*x, *y, &found);
        *sectnum = found >= 0 ? found : sp->sectnum;
        return sp;
    }
    return nullptr;
}
