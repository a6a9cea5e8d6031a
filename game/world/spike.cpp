// Spikes: vators whose moving value is the height of a tilted plane at the marker's point.
#include "game/world/spike.h"
#include "game/frame/symutil.h"

#include "game/actors/sprite.h"
#include "game/world/morph.h"
#include "game/player/player.h"
#include "game/world/interpsh.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "game/world/track.h"
#include "game/world/vator.h"

#include <cstdlib>

namespace {

// Drives the tilt from each spike sprite's User record: zclip is the height now, z_tgt the goal,
// and the sprite's z and the User's sz are the two ends. DoSpikeOperate or DoSpikeMatch starts a
// spike, and DoSpike or DoSpikeAuto then makes one step per call: the height, then the loose
// sprites, then the plane. On reaching an end the step takes the other end as the goal, and
// DoSpike also stops the spike there. The slope is registered for interpolation when a spike
// starts and released when it stops.
std::int16_t* SpikeSlope(const spritetype& sp) {
    sectortype& sec = sector[sp.sectnum];
    return (sp.cstat & 0x8) ? &sec.ceilingheinum : &sec.floorheinum;
}

void SpikeMoveStep(std::int16_t SpriteNum) {
    DoSpikeMove(SpriteNum, &User[SpriteNum]->zclip);
    MoveSpritesWithSpike(sprite[SpriteNum].sectnum);
    SpikeAlign(SpriteNum);
}

void SpikeBlocked(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    for (std::int16_t i = headspritesect[sp->sectnum]; i >= 0; i = nextspritesect[i])
        if (MoverBlockedBySprite(i)) {
            ReverseSpike(SpriteNum);
            sp->extra |= SPRX_REVERSED;
            // Leaving here keeps the player loop from turning the spike round again in the same
            // step.
            return;
        }
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p])
        if (PlayerOnOrUnder(&Player[p], sp->sectnum)) ReverseSpike(SpriteNum);
}

} // namespace

void SetSpikeActive(std::int16_t SpriteNum) {
    // SetSpikeInactive looks the slope up again by bit 0x8 of cstat, so that bit has to stay as it
    // is while the spike is active.
    short_setinterpolation(SpikeSlope(sprite[SpriteNum]));
    StartZMover(SpriteNum);
}

void SetSpikeInactive(std::int16_t SpriteNum) {
    short_stopinterpolation(SpikeSlope(sprite[SpriteNum]));
    StopZMover(SpriteNum);
}

void ReverseSpike(std::int16_t SpriteNum) {
    ReverseZMover(SpriteNum, SetSpikeActive);
}

bool TestSpikeMatchActive(std::int16_t match) {
    return TestMoverMatchActive(STAT_SPIKE, MOVER_SPIKE, match);
}

std::int16_t DoSpikeMatch(PLAYER*, std::int16_t match) {
    std::int16_t first = -1;
    for (std::int16_t i = headspritestat[STAT_SPIKE], next; i >= 0; i = next) {
        next = nextspritestat[i];
        if (!User[i] || sprite[i].hitag != MOVER_SPIKE || sprite[i].lotag != match) continue;
        if (first < 0) first = i;
        if (User[i]->Flags & UF_ACTIVE)
            ReverseSpike(i);
        else
            SetSpikeActive(i);
    }
    return first;
}

std::int16_t DoSpikeOperate(PLAYER* pp, std::int16_t sectnum) {
    for (std::int16_t i = headspritesect[sectnum], next; i >= 0; i = next) {
        next = nextspritesect[i];
        const spritetype& sp = sprite[i];
        if (sp.statnum != STAT_SPIKE || sp.hitag != MOVER_SPIKE || sp.clipdist != 0 || !User[i]) continue;
        // A tagged spike moves with its whole group, and the call gives -1 when
        // TestSpikeMatchActive reports the group as moving. An untagged one starts alone.
        if (sp.lotag > 0) return TestSpikeMatchActive(sp.lotag) ? -1 : DoSpikeMatch(pp, sp.lotag);
        SetSpikeActive(i);
        return i;
    }
    return -1;
}

std::int32_t DoSpikeMove(std::int16_t SpriteNum, std::int32_t* lptr) {
    DoVatorMove(SpriteNum, lptr);
    return 0;
}

void SpikeAlign(std::int16_t SpriteNum) {
    const spritetype& sp = sprite[SpriteNum];
    std::int32_t z = User[SpriteNum]->zclip;
    // The high byte of zvel picks the plane: -256 gives 255, the sector's own slope, while 0x0300
    // gives 3, the plane of sector object 3.
    auto which = static_cast<std::uint8_t>(sp.zvel >> 8);
    bool ceiling = (sp.cstat & 0x8) != 0;
    if (which >= 128) {
        if (ceiling)
            alignceilslope(sp.sectnum, sp.x, sp.y, z);
        else
            alignflorslope(sp.sectnum, sp.x, sp.y, z);
    } else if (which >= MAX_SECTOR_OBJECTS) { // an object number past the table is the map's fault
        return;
    } else if (ceiling) {
        SOBJ_AlignCeilingToPoint(&SectorObject[which], sp.x, sp.y, z);
    } else {
        SOBJ_AlignFloorToPoint(&SectorObject[which], sp.x, sp.y, z);
    }
}

void MoveSpritesWithSpike(std::int16_t sectnum) {
    for (std::int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        spritetype& sp = sprite[i];
        if (User[i] || (sp.extra & 0x20)) continue;
        std::int32_t cz, fz;
        getzsofslope(sectnum, sp.x, sp.y, &cz, &fz);
        sp.z = fz;
    }
}

int DoSpike(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    SpikeMoveStep(SpriteNum);
    if (u->zclip != u->z_tgt) {
        if ((sp->extra & SPRX_BLOCKED_REVERSE) && u->z_tgt == u->oz) SpikeBlocked(SpriteNum);
        return 0;
    }
    if (u->zclip == sp->z) {
        u->z_tgt = u->sz;
        // The rate is negated here and made positive at sz, so 8 becomes -8 for the way to sz and
        // 8 again for the way back.
        u->vel_rate = static_cast<std::int16_t>(-u->vel_rate);
        SetSpikeInactive(SpriteNum);
        if (sp->yvel) DoMatchEverything(nullptr, sp->yvel, -1);
    } else if (u->zclip == u->sz) {
        u->jump_speed = static_cast<std::int16_t>(u->vel_tgt);
        u->vel_rate = static_cast<std::int16_t>(std::abs(u->vel_rate));
        u->z_tgt = sp->z;
        SetSpikeInactive(SpriteNum);
        if (sp->yvel && (sp->extra & SPRX_MATCH_AT_START)) DoMatchEverything(nullptr, sp->yvel, -1);
    }
    if (sp->extra & SPRX_KILL_AT_END) {
        SetSpikeInactive(SpriteNum);
        KillSprite(SpriteNum);
        // The sprite has been killed, so nothing below may use sp or u.
        return 0;
    }
    if (u->zclip != u->oz && u->WaitTics) u->Tics = u->WaitTics;
    return 0;
}

int DoSpikeAuto(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    SpikeMoveStep(SpriteNum);
    if (u->zclip != u->z_tgt) return 0;
    if (u->zclip == sp->z) {
        u->z_tgt = u->sz;
        u->vel_rate = static_cast<std::int16_t>(-u->vel_rate);
        // Unlike DoSpike, this routine leaves the spike active at both ends and loads Tics with
        // the wait time instead.
        u->Tics = u->WaitTics;
        if (sp->yvel) DoMatchEverything(nullptr, sp->yvel, -1);
    } else if (u->zclip == u->sz) {
        u->jump_speed = static_cast<std::int16_t>(u->vel_tgt);
        u->vel_rate = static_cast<std::int16_t>(std::abs(u->vel_rate));
        u->z_tgt = sp->z;
        u->Tics = u->WaitTics;
        if (sp->yvel && (sp->extra & SPRX_MATCH_AT_START)) DoMatchEverything(nullptr, sp->yvel, -1);
    }
    return 0;
}

SYM_CODE(DoSpike, DoSpikeAuto);
