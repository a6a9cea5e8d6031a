// Visibility flashes: a sprite of list 93 walks the level's visibility down to its target by halving,
// then back up by doubling. The view takes the lowest seen flash; the tic step only walks them.
#include "game/front/vis.h"

#include "game/actors/sprite.h"
#include "game/actors/user.h"
#include "game/frame/net.h"
#include "game/player/player.h"
#include "game/world/rooms.h"

// Keeps a flash's whole state in a sprite of the STAT_VIS_ON list: lotag holds its current
// visibility, ang its target, clipdist is 1 while it falls and 0 while it rises, and owner is the
// source sprite or -1. SpawnVis starts it at NormalVisibility, ProcessVisOn steps and finally
// kills it, and VisViewChange only reads. NormalVisibility is copied at the spawn, so it has to be
// set before then.
std::int16_t NormalVisibility;

namespace {

bool FloorPalIs(std::int16_t sectnum, std::uint8_t pal) {
    return sector[sectnum].floorpal == pal;
}

bool ValidSect(std::int16_t sectnum) {
    return sectnum >= 0 && sectnum < numsectors;
}

void KillOwnedFlashes(std::int16_t Parent) {
    for (std::int16_t i = headspritestat[STAT_VIS_ON], next; i >= 0; i = next) {
        // The link is read first because KillSprite takes the sprite off this list.
        next = nextspritestat[i];
        if (sprite[i].owner == Parent) KillSprite(i);
    }
}

} // namespace

std::int16_t SpawnVis(std::int16_t Parent, std::int16_t sectnum, std::int32_t x, std::int32_t y,
                      std::int32_t z, std::int16_t amt) {
    std::int16_t i;
    if (Parent >= 0) {
        const spritetype& pp = sprite[Parent];
        if (!ValidSect(pp.sectnum) || FloorPalIs(pp.sectnum, 1) || FloorPalIs(pp.sectnum, 5)) return -1;
        // One flash per parent: a new one replaces the old and restarts from the normal level.
        KillOwnedFlashes(Parent);
        i = COVERinsertsprite(pp.sectnum, STAT_VIS_ON);
        if (i < 0) return -1;
        sprite[i].owner = Parent;
        if (USER* pu = User[Parent]) pu->Flags2 |= UF2_CHILDREN | UF2_VIS_ON;
        sprite[i].x = pp.x, sprite[i].y = pp.y, sprite[i].z = pp.z;
    } else {
        if (!ValidSect(sectnum) || FloorPalIs(sectnum, 1)) return -1;
        i = COVERinsertsprite(sectnum, STAT_VIS_ON);
        if (i < 0) return -1;
        sprite[i].owner = -1;
        // Build's z grows downward, so subtracting 5120 lifts a point flash above the given spot.
        sprite[i].x = x, sprite[i].y = y, sprite[i].z = z - 5120;
    }
    spritetype& sp = sprite[i];
    sp.cstat = 0;
    sp.extra = 0;
    sp.clipdist = 1;
    sp.lotag = NormalVisibility;
    sp.ang = amt;
    return i;
}

void ProcessVisOn() {
    for (std::int16_t i = headspritestat[STAT_VIS_ON], next; i >= 0; i = next) {
        next = nextspritestat[i];
        spritetype& sp = sprite[i];
        if (sp.clipdist) {
            // With a normal level of 16 and a target of 3 the calls give 8, 4, then 2, which is
            // clamped to 3 and turns the flash; it then rises 7, 15, and ends when 31 passes 16.
            sp.lotag = static_cast<std::int16_t>(sp.lotag >> 1);
            if (sp.ang >= sp.lotag) {
                sp.lotag = sp.ang;
                sp.clipdist = 0;
            }
            continue;
        }
        // The added 1 lets a flash whose target is 0 climb again: 0, 1, 3, 7.
        std::int32_t up = sp.lotag * 2 + 1;
        if (up < NormalVisibility) {
            sp.lotag = static_cast<std::int16_t>(up);
            continue;
        }
        sp.lotag = NormalVisibility;
        if (sp.owner >= 0 && User[sp.owner]) User[sp.owner]->Flags2 &= ~UF2_VIS_ON;
        KillSprite(i);
    }
}

void VisViewChange(const PLAYER* pp, std::int32_t* vis) {
    if (GamePaused) return;
    std::int32_t v = NormalVisibility;
    for (std::int16_t i = headspritestat[STAT_VIS_ON]; i >= 0; i = nextspritestat[i]) {
        const spritetype& sp = sprite[i];
        // An owned flash is tested at its owner's present place, so it follows a moving owner.
        const spritetype& at = sp.owner >= 0 ? sprite[sp.owner] : sp;
        if (sp.lotag < v && ValidSect(at.sectnum) &&
            FAFcansee(pp->posx, pp->posy, pp->posz, pp->cursectnum, at.x, at.y, at.z, at.sectnum))
            v = sp.lotag;
    }
    *vis = v;
}
