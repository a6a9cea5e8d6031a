// Sector copies: the destination takes the source's walls' look, its planes, tags and sprites.
#include "game/world/copysect.h"

#include "game/actors/sprite.h"
#include "game/weapons/weapon.h"
#include "game/world/track.h"
#include "game/world/sector.h"

#include <cstring>

namespace {

// Makes one sector take on another's appearance, tags and loose contents while keeping its own
// wall coordinates and links. CopySectorMatch pairs destination and source markers by lotag and
// clipdist, then clears the destination's plain sprites, copies the walls, moves the source's
// sprites across and copies the user record. The sector record goes last, so the sprite step still
// tests the destination's own extra bits. The markers are deleted at the end, so a match is used
// up by one call.
void CopyWallLook(walltype& d, const walltype& s) {
    d.picnum = s.picnum;
    d.xrepeat = s.xrepeat;
    d.yrepeat = s.yrepeat;
    d.overpicnum = s.overpicnum;
    d.pal = s.pal;
    d.cstat = s.cstat;
    d.shade = s.shade;
    d.xpanning = s.xpanning;
    d.ypanning = s.ypanning;
    d.hitag = s.hitag;
    d.lotag = s.lotag;
    d.extra = s.extra;
}

// Everything of the source's sector record but its wall range.
void CopySectorLook(sectortype& d, const sectortype& s) {
    d.hitag = s.hitag;
    d.lotag = s.lotag;
    d.floorz = s.floorz;
    d.ceilingz = s.ceilingz;
    d.floorshade = s.floorshade;
    d.ceilingshade = s.ceilingshade;
    d.floorpicnum = s.floorpicnum;
    d.ceilingpicnum = s.ceilingpicnum;
    d.floorheinum = s.floorheinum;
    d.ceilingheinum = s.ceilingheinum;
    d.floorpal = s.floorpal;
    d.ceilingpal = s.ceilingpal;
    d.floorxpanning = s.floorxpanning;
    d.ceilingxpanning = s.ceilingxpanning;
    d.floorypanning = s.floorypanning;
    d.ceilingypanning = s.ceilingypanning;
    d.floorstat = s.floorstat;
    d.ceilingstat = s.ceilingstat;
    d.extra = s.extra;
    d.visibility = s.visibility;
}

// Sprites with a User record or cstat bit 0x8000 stay. The next link is read first because killing
// a sprite takes it off the list.
void ClearPlainSprites(std::int16_t sectnum) {
    for (std::int16_t i = headspritesect[sectnum], next; i >= 0; i = next) {
        next = nextspritesect[i];
        if (!(sprite[i].cstat & static_cast<std::int16_t>(0x8000)) && !User[i]) {
            SpriteQueueDelete(i);
            KillSprite(i);
        }
    }
}

// Keeps a sprite's horizontal offset from the sector middle: with middles at x 1000 and 5000, a
// sprite at 1100 lands at 5100. Its z is unchanged, and hitag 59 stays behind.
void MoveSourceSprites(std::int16_t dest, std::int16_t src) {
    std::int32_t dx, dy, dz, sx, sy, sz;
    SectorMidPoint(dest, &dx, &dy, &dz);
    SectorMidPoint(src, &sx, &sy, &sz);
    for (std::int16_t i = headspritesect[src], next; i >= 0; i = next) {
        next = nextspritesect[i];
        if (sprite[i].hitag == 59) continue;
        sprite[i].x += dx - sx;
        sprite[i].y += dy - sy;
        changespritesect(i, dest);
        if (sector[dest].extra & 0x1000) AttachSpriteToSectorObject(dest, i);
    }
}

// The source's record replaces the destination's whole, with no merging; nothing happens when
// neither sector has one.
void CopySectUser(std::int16_t dest, std::int16_t src) {
    if (!SectUser[dest] && !SectUser[src]) return;
    SECT_USER* d = GetSectUser(dest);
    const SECT_USER* s = GetSectUser(src);
    std::memcpy(d, s, sizeof(SECT_USER));
}

void DeleteMarkers(std::int16_t stat, std::int16_t match) {
    for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
        next = nextspritestat[i];
        if (sprite[i].lotag == match) KillSprite(i);
    }
}

} // namespace

// Walks both wall loops in step. A source loop of three walls under a destination loop of four
// wraps, so the fourth wall takes the look of the source's first. The far sides are copied where
// both walls have one.
void CopySectorWalls(std::int16_t dest_sectnum, std::int16_t src_sectnum) {
    std::int16_t dw = sector[dest_sectnum].wallptr, sw = sector[src_sectnum].wallptr;
    const std::int16_t start = dw;
    // The destination's first loop sets the steps; a loop that never comes back stops at wallnum.
    for (int n = 0; n < sector[dest_sectnum].wallnum; ++n) {
        CopyWallLook(wall[dw], wall[sw]);
        if (wall[dw].nextwall >= 0 && wall[sw].nextwall >= 0)
            CopyWallLook(wall[wall[dw].nextwall], wall[wall[sw].nextwall]);
        dw = wall[dw].point2;
        sw = wall[sw].point2;
        if (dw == start) break;
    }
}

void CopySectorMatch(std::int16_t match) {
    for (std::int16_t d = headspritestat[STAT_COPY_DEST]; d >= 0; d = nextspritestat[d]) {
        if (sprite[d].lotag != match) continue;
        for (std::int16_t s = headspritestat[STAT_COPY_SOURCE]; s >= 0; s = nextspritestat[s]) {
            if (sprite[s].lotag != match || sprite[s].clipdist != sprite[d].clipdist) continue;
            std::int16_t dsect = sprite[d].sectnum, ssect = sprite[s].sectnum;
            ClearPlainSprites(dsect);
            CopySectorWalls(dsect, ssect);
            MoveSourceSprites(dsect, ssect);
            CopySectUser(dsect, ssect);
            CopySectorLook(sector[dsect], sector[ssect]);
        }
    }
    // Deletion waits until both walks are over, since they follow the links of these two lists.
    DeleteMarkers(STAT_COPY_DEST, match);
    DeleteMarkers(STAT_COPY_SOURCE, match);
}
