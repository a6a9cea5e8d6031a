// The match broadcast and the matchable markers: sound spots, spawn triggers, exploding sectors,
// spawn spots, traps, changors and delete markers.
#include "game/actors/sprite.h"
#include "game/frame/symutil.h"
#include "game/frame/game.h"
#include "game/frame/player.h"
#include "game/weapons/weapon.h"
#include "game/world/morph.h"
#include "game/world/quake.h"
#include "game/world/track.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/world/copysect.h"
#include "game/world/light.h"
#include "game/world/rooms.h"
#include "game/world/rotator.h"
#include "game/world/sector.h"
#include "game/world/slidor.h"
#include "game/world/spike.h"
#include "game/world/tags.h"
#include "game/world/vator.h"
#include "game/world/wallmove.h"

#include "utility/mathutil.h"

namespace {

// Sends one match number to everything in the level that answers to it. DoMatchEverything is the
// hub and calls the other subsystems and the marker functions here in a fixed order. Each marker
// function walks one sprite status list, compares a lotag or hitag with the match, and reads its
// settings from sprite fields such as `xvel`, `zvel` and `ang`, which hold no motion here. Loops
// that may kill a sprite or change its list fetch the next link first, because the current one
// does not survive that. Delayed spawn spots leave their list and return to it through
// DoSpawnSpot.
constexpr std::int16_t STAT_STOP_SOUND_SPOT = 66, STAT_EXPLODING_CEIL_FLOOR = 75, STAT_DELETE_SPRITE = 81,
                       STAT_CHANGOR = 94;
// Sprites on lists not named here are left alone by DeleteAtMarker.
constexpr std::int16_t StatDeleteList[] = {0, 70, 82, 57, 10, 83, 42, 68, 60};

// Sound spot extra bits.
constexpr std::int16_t SSF_PLAYER_SPEECH = 0x10, SSF_ONCE = 0x40, SSF_STOPPABLE = 0x80, SSF_RANDOM = 0x100,
                       SSF_NO_PAN = 0x200, SSF_NO_DOPPLER = 0x400, SSF_PLAYED = 0x800;

// A spot holds up to three sounds. The first is split over two bytes: xoffset 0x2C and yoffset
// 0x01 make 0x012C, or 300. The unsigned casts keep a negative low byte from spilling into the
// high one.
std::int16_t SoundSpotChoice(const spritetype& sp, std::int16_t which) {
    std::int16_t snd[3] = {static_cast<std::int16_t>(static_cast<std::uint8_t>(sp.xoffset) |
                                                     (static_cast<std::uint8_t>(sp.yoffset) << 8)),
                           sp.xvel, sp.yvel};
    if (!(sp.extra & SSF_RANDOM)) return which >= 1 && which <= 3 ? snd[which - 1] : 0;
    // A random spot ignores `which` and needs at least its first two sounds; otherwise it yields
    // 0, which plays nothing.
    if (snd[0] && snd[1] && snd[2]) return snd[RandomRange(3)];
    if (snd[0] && snd[1]) return snd[RandomRange(2)];
    return 0;
}

void KillWithUser(std::int16_t i) {
    SpriteQueueDelete(i);
    KillSprite(i);
}

void ExplodeSectorMarker(std::int16_t i) {
    spritetype* sp = &sprite[i];
    // SectorExp stores floor and ceiling heights in the user record, and skips that without one.
    if (!User[i]) SpawnUser(i, 0, nullptr);
    sectortype& sec = sector[sp->sectnum];
    // Since z grows downward, a positive `ang` raises the ceiling: 32 lifts it by 8192.
    sec.ceilingz -= sp->ang * 256;
    if (sp->xvel) {
        sec.floorheinum = sp->xvel;
        sec.floorstat |= FLOOR_STAT_SLOPE;
    }
    if (sp->yvel) {
        sec.ceilingheinum = sp->yvel;
        sec.ceilingstat |= FLOOR_STAT_SLOPE;
    }
    // One explosion per 15360 of height, so a room 40000 high gets three. Each is shifted by
    // between -8192 and +7936. The loop uses the ceiling as just changed.
    for (std::int32_t z = sec.ceilingz; z < sec.floorz; z += 15360)
        SectorExp(i, sp->sectnum, 0, z + (krand() & 63) * 256 - 8192);
    // Killed last, as SectorExp uses the marker itself as the source of each explosion.
    KillSprite(i);
}

void StartSpawnSpot(std::int16_t i, std::int16_t wait, bool one_shot) {
    USER* u = User[i] ? User[i] : SpawnUser(i, 0, nullptr);
    // Leaving the spawn spot list keeps further matches from restarting the wait; DoSpawnSpot puts
    // the sprite back.
    change_sprite_stat(i, STAT_NO_STATE);
    u->ActorActionFunc = DoSpawnSpot;
    u->WaitTics = wait;
    // Serves here as the one-shot flag that DoSpawnSpot reads.
    u->LastDamage = one_shot ? 1 : 0;
}

// Apart from the picture, which is replaced, the settings are added to what the plane has, so a
// marker that survives changes it further with every match.
void ChangePlane(spritetype* sp) {
    sectortype& sec = sector[sp->sectnum];
    bool ceiling = (sp->extra & 0x40) != 0;
    // `zvel` packs two changes: 0x0502 adds 5 to the shade and 2 to the palette. The shade byte is
    // signed, so 0xFB02 takes 5 off instead.
    auto shade = static_cast<std::int8_t>((sp->zvel >> 8) & 0xFF);
    auto pal = static_cast<std::uint8_t>(sp->zvel & 0xFF);
    std::int16_t& stat = ceiling ? sec.ceilingstat : sec.floorstat;
    std::int16_t& heinum = ceiling ? sec.ceilingheinum : sec.floorheinum;
    (ceiling ? sec.ceilingpicnum : sec.floorpicnum) = sp->ang;
    (ceiling ? sec.ceilingz : sec.floorz) += sp->xvel * 256;
    heinum = static_cast<std::int16_t>(heinum + sp->yvel);
    // The slope bit follows the sum, so a change that brings the slope back to zero also switches
    // it off.
    stat = static_cast<std::int16_t>(heinum ? stat | FLOOR_STAT_SLOPE : stat & ~FLOOR_STAT_SLOPE);
    std::int8_t& sh = ceiling ? sec.ceilingshade : sec.floorshade;
    sh = static_cast<std::int8_t>(sh + shade);
    std::uint8_t& pl = ceiling ? sec.ceilingpal : sec.floorpal;
    pl = static_cast<std::uint8_t>(pl + pal);
    sec.visibility = static_cast<std::uint8_t>(sec.visibility + ((sp->owner >> 8) & 0xFF));
}

void DeleteAtMarker(const spritetype& m) {
    for (std::int16_t stat : StatDeleteList)
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            next = nextspritestat[i];
            spritetype* sp = &sprite[i];
            // Only x and y must agree, and exactly; height is not compared.
            if (sp->x != m.x || sp->y != m.y) continue;
            // A light is first set to the shade kept in its `yvel` and applied to the sector, so
            // its current level is not left behind once it is gone.
            if (stat == STAT_LIGHTING) {
                sp->shade = static_cast<std::int8_t>(sp->yvel & 0xFF);
                sp->pal = 0;
                SectorLightShade(sp, sp->shade);
                DiffuseLighting(sp);
            }
            KillWithUser(i);
        }
}

} // namespace

void DoSoundSpotMatch(std::int16_t match, std::int16_t sound_num) {
    for (std::int16_t i = headspritestat[STAT_SOUND_SPOT], next; i >= 0; i = next) {
        next = nextspritestat[i];
        spritetype* sp = &sprite[i];
        if (sp->lotag != match || (sp->extra & SSF_PLAYED)) continue;
        std::int32_t flags =
            (sp->extra & SSF_STOPPABLE) ? V3DF_FOLLOW | V3DF_START_ANYWAY | V3DF_NO_TRANSLATE : 0;
        if (sp->extra & SSF_NO_PAN) flags |= V3DF_NO_PAN;
        if (sp->extra & SSF_NO_DOPPLER) flags |= V3DF_NO_DOPPLER;
        // Marked before the sound is chosen, so a spot that ends up with no sound is spent as
        // well.
        if (sp->extra & SSF_ONCE) sp->extra |= SSF_PLAYED;
        std::int16_t snd = SoundSpotChoice(*sp, sound_num);
        if (snd <= 0) continue;
        if (sp->extra & SSF_PLAYER_SPEECH) {
            PLAYER* pp = GlobPlayerP;
            // Speech is heard only if the player who set off the match is the one at this machine.
            // DoMatchEverything sets `GlobPlayerP` for this purpose.
            if (pp && pp == &Player[myconnectindex])
                _PlayerSound(__FILE__, __LINE__, snd, &pp->posx, &pp->posy, &pp->posz, 9, pp);
        } else {
            PlaySound(snd, &sp->x, &sp->y, &sp->z, flags);
            // Makes the spot the owner of the sound just started, which lets DoSoundSpotStopSound
            // end it by sprite number.
            Set3DSoundOwner(i);
        }
    }
}

void DoSoundSpotStopSound(std::int16_t match) {
    for (std::int16_t i = headspritestat[STAT_SOUND_SPOT]; i >= 0; i = nextspritestat[i])
        if (sprite[i].lotag == match && (sprite[i].extra & SSF_STOPPABLE)) DeleteNoSoundOwner(i);
}

// Works in two steps: the marker's lotag answers the match, and its `xvel` holds the match number
// of the sound spots to silence.
void DoStopSoundSpotMatch(std::int16_t match) {
    for (std::int16_t i = headspritestat[STAT_STOP_SOUND_SPOT]; i >= 0; i = nextspritestat[i])
        if (sprite[i].lotag == match) DoSoundSpotStopSound(sprite[i].xvel);
}

// Matches on hitag, not lotag. A trigger whose ActorSpawn fails gets no effect or sound and is not
// counted.
std::int16_t DoSpawnActorTrigger(std::int16_t match) {
    std::int16_t spawned = 0;
    for (std::int16_t i = headspritestat[STAT_SPAWN_TRIGGER], next; i >= 0; i = next) {
        next = nextspritestat[i];
        spritetype* sp = &sprite[i];
        if (sp->hitag != match || !ActorSpawn(sp)) continue;
        DoSpawnTeleporterEffectPlace(sp);
        PlaySound(484, &sp->x, &sp->y, &sp->z, 0);
        ++spawned;
    }
    return spawned;
}

void KillMatchingCrackSprites(std::int16_t match) {
    for (std::int16_t i = headspritestat[STAT_CRACK], next; i >= 0; i = next) {
        next = nextspritestat[i];
        // Bit 0x4 of `zvel` lets a crack sprite outlive its match.
        if (sprite[i].hitag == match && !(sprite[i].zvel & 0x4)) KillSprite(i);
    }
}

void DoExplodeSector(std::int16_t match) {
    for (std::int16_t i = headspritestat[STAT_EXPLODING_CEIL_FLOOR], next; i >= 0; i = next) {
        next = nextspritestat[i];
        if (sprite[i].lotag == match) ExplodeSectorMarker(i);
    }
}

// A matching crack sprite is required: without one, exploding markers with the same number stay
// untouched.
bool SearchExplodeSectorMatch(std::int16_t match) {
    for (std::int16_t i = headspritestat[STAT_CRACK]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == match) {
            KillMatchingCrackSprites(match);
            DoExplodeSector(match);
            // Returns at once, because the sprite this loop stands on may just have been killed.
            return true;
        }
    return false;
}

// Moves the source sprite to a random place within about 512 units of the sector's middle, at
// height `zh`, and spawns the explosion from there. The source keeps its new position and angle.
void SectorExp(std::int16_t SpriteNum, std::int16_t sectnum, std::int16_t orig_ang, std::int32_t zh) {
    spritetype* sp = &sprite[SpriteNum];
    // Clears the wall and floor alignment bits, so the sprite faces the viewer.
    sp->cstat &= ~0x30;
    std::int32_t x, y, z;
    SectorMidPoint(sectnum, &x, &y, &z);
    sp->ang = static_cast<std::int16_t>((orig_ang + (krand() & 255) - 128) & 2047);
    sp->x = x + (krand() & 1023) - 512;
    sp->y = y + (krand() & 1023) - 512;
    sp->z = zh;
    changespritesect(SpriteNum, sectnum);
    if (USER* u = User[SpriteNum]) getzsofslope(sectnum, sp->x, sp->y, &u->hiz, &u->loz);
    std::int16_t explosion = SpawnSectorExp(SpriteNum);
    if (explosion < 0 || !User[explosion]) return;
    spritetype* ep = &sprite[explosion];
    // The random part runs from 0 to 31, so the size changes by -16 to +15.
    ep->xrepeat = static_cast<std::uint8_t>(ep->xrepeat + ((krand() & 8191) / 256) - 16);
    ep->yrepeat = static_cast<std::uint8_t>(ep->yrepeat + ((krand() & 8191) / 256) - 16);
    // Gives the explosion a drift of 92 along its own angle; the offset of 512 turns the sine
    // table into a cosine.
    User[explosion]->xchange = (92 * sintable[(ep->ang + 512) & 2047]) / 16384;
    User[explosion]->ychange = (92 * sintable[ep->ang & 2047]) / 16384;
}

// Acts on the first crack in reach and in sight, and returns what MissileHitMatch gives; further
// cracks are not tried. A `clipdist` of 0 makes a crack immune to weapons.
int WeaponExplodeSectorInRange(std::int16_t weapon) {
    const spritetype& wp = sprite[weapon];
    const USER* wu = User[weapon];
    for (std::int16_t i = headspritestat[STAT_CRACK]; i >= 0; i = nextspritestat[i]) {
        const spritetype& sp = sprite[i];
        if (sp.clipdist == 0 || !wu) continue;
        // Heights are 16 times finer than x and y, hence the shift by 4.
        auto d = static_cast<std::uint32_t>(FindDistance3D(wp.x - sp.x, wp.y - sp.y, (wp.z - sp.z) >> 4));
        // A radius of 4000 and a clipdist of 32 reach 2000 + 1024 = 3024 units.
        auto reach = static_cast<std::uint32_t>(wu->Radius / 2 + sp.clipdist * 32);
        if (d > reach || !FAFcansee(wp.x, wp.y, wp.z, wp.sectnum, sp.x, sp.y, sp.z, sp.sectnum)) continue;
        return MissileHitMatch(weapon, 12, i);
    }
    return 0;
}

// These spots fire once and are then killed. The delay is `xvel` times 15, so 4 waits 60 tics.
void DoSpawnSpotsForKill(std::int16_t match) {
    if (match < 0) return;
    for (std::int16_t i = headspritestat[STAT_SPAWN_SPOT], next; i >= 0; i = next) {
        next = nextspritestat[i];
        spritetype* sp = &sprite[i];
        if (sp->hitag != 69 || sp->lotag != match) continue;
        StartSpawnSpot(i, static_cast<std::int16_t>(sp->xvel * 15), true);
        setsprite(i, sp->x, sp->y, sp->z);
    }
}

// Takes the delay from the high byte of `zvel`: 0x0200 gives 30 tics. The spot is not used up and
// can answer again once it has fired.
void DoSpawnSpotsForDamage(std::int16_t match) {
    if (match < 0) return;
    for (std::int16_t i = headspritestat[STAT_SPAWN_SPOT], next; i >= 0; i = next) {
        next = nextspritestat[i];
        spritetype* sp = &sprite[i];
        if (sp->hitag == 69 && sp->lotag == match)
            StartSpawnSpot(i, static_cast<std::int16_t>(static_cast<std::uint8_t>(sp->zvel >> 8) * 15),
                           false);
    }
}

// The wait must drop below zero, so a delay of 0 fires on the first call and one of 60 on the
// twenty-first.
int DoSpawnSpot(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 3);
    if (u->WaitTics >= 0) return 0;
    change_sprite_stat(SpriteNum, STAT_SPAWN_SPOT);
    SpawnShrap(SpriteNum, -1);
    if (u->LastDamage == 1) KillSprite(SpriteNum);
    return 0;
}

void DoTrapReset(std::int16_t match) {
    for (std::int16_t i = headspritestat[STAT_TRAP]; i >= 0; i = nextspritestat[i]) {
        std::int16_t kind = sprite[i].hitag;
        if (sprite[i].lotag == match && User[i] && (kind == 43 || kind == 44 || kind == 63))
            User[i]->WaitTics = 0;
    }
}

void DoTrapMatch(std::int16_t match) {
    for (std::int16_t i = headspritestat[STAT_TRAP], next; i >= 0; i = next) {
        next = nextspritestat[i];
        USER* u = User[i];
        std::int16_t kind = sprite[i].hitag;
        if (sprite[i].lotag != match || !u || !(kind == 43 || kind == 44 || kind == 63)) continue;
        u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 3);
        if (u->WaitTics > 0) continue;
        // Further calls each take 3 off, so without a reset a trap fires again on the fortieth
        // call.
        u->WaitTics = 120;
        if (kind == 43)
            InitFireballTrap(i);
        else if (kind == 44)
            InitBoltTrap(i);
        else
            InitSpearTrap(i);
    }
}

void DoChangorMatch(std::int16_t match) {
    for (std::int16_t i = headspritestat[STAT_CHANGOR], next; i >= 0; i = next) {
        next = nextspritestat[i];
        if (sprite[i].lotag != match) continue;
        ChangePlane(&sprite[i]);
        // Bit 0x80 of `extra` keeps the marker for later matches.
        if (!(sprite[i].extra & 0x80)) KillSprite(i);
    }
}

// Searches from the head of the list again after each marker, since a deletion may remove many
// sprites and no saved link could be relied on. Each pass kills one marker, so the loop ends.
void DoDeleteSpriteMatch(std::int16_t match) {
    for (;;) {
        std::int16_t m = -1;
        for (std::int16_t i = headspritestat[STAT_DELETE_SPRITE]; i >= 0 && m < 0; i = nextspritestat[i])
            if (sprite[i].lotag == match) m = i;
        if (m < 0) return;
        DeleteAtMarker(sprite[m]);
        KillSprite(m);
    }
}

void DoMatchEverything(PLAYER* pp, std::int16_t match, std::int16_t state) {
    PLAYER* saved = GlobPlayerP;
    // Lent to the sound spots only, and restored before the other subsystems run.
    GlobPlayerP = pp;
    // Stops before it starts, so that one match can replace a sound without cutting off the new
    // one.
    DoStopSoundSpotMatch(match);
    DoSoundSpotMatch(match, 1);
    GlobPlayerP = saved;
    DoLightingMatch(match, state);
    DoQuakeMatch(match);
    // Each kind of mover is triggered only if its test finds none active for this match, so a
    // repeated trigger does not disturb one on its way.
    if (!TestVatorMatchActive(match)) DoVatorMatch(pp, match);
    if (!TestSpikeMatchActive(match)) DoSpikeMatch(pp, match);
    if (!TestRotatorMatchActive(match)) DoRotatorMatch(pp, match, false);
    if (!TestSlidorMatchActive(match)) DoSlidorMatch(pp, match, false);
    DoSectorObjectKillMatch(match);
    DoSectorObjectSetScale(match);
    DoSOevent(match, state);
    DoSpawnActorTrigger(match);
    SearchExplodeSectorMatch(match);
    CopySectorMatch(match);
    DoWallMoveMatch(match);
    DoSpawnSpotsForKill(match);
    // The reset has to come first: with the wait at 0, DoTrapMatch takes it to -3 and the trap
    // fires on this very match.
    DoTrapReset(match);
    DoTrapMatch(match);
    SpawnItemsMatch(match);
    DoChangorMatch(match);
    // Runs last, so sprites due for deletion can still respond to this match.
    DoDeleteSpriteMatch(match);
}

SYM_CODE(WeaponExplodeSectorInRange, DoSpawnSpot);
