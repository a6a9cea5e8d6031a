// Vators, and the rules every kind of mover shares: game-type refusal, key locks, blocking.
#include "game/front/text.h"
#include "game/frame/symutil.h"
#include "game/world/vator.h"

#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/weapons/weapon.h"
#include "game/player/player.h"
#include "game/world/interp.h"
#include "game/world/sector.h"
#include "game/world/tags.h"

#include <cstdlib>

// Slides a sector's floor or ceiling between two heights, the vator sprite's own z and its USER's
// sz, and carries the sprites in the sector along. DoVatorOperate and DoVatorMatch apply the
// refusal and key checks, then start or reverse a vator. DoVator steps the plane through
// DoVatorMove, deals with whatever is in the way, and on arrival sets up the opposite leg before
// going inactive. The state of a run is kept in USER: z_tgt is the current goal, oz the rest
// height, jump_speed the speed, vel_rate its change and Tics a pending wait.
const char* const KeyDoorMessage[8] = {
    "You need a RED key for this door.",    "You need a BLUE key for this door.",
    "You need a GREEN key for this door.",  "You need a YELLOW key for this door.",
    "You need a GOLD key for this door.",   "You need a SILVER key for this door.",
    "You need a BRONZE key for this door.", "You need a RED key for this door.",
};

// Height in z units, 4 per tile pixel per yrepeat step: a 64-pixel tile at yrepeat 32 gives 64 *
// 32 * 4 = 8192. A picnum outside the tile table gives 0, so such a sprite fits in any gap that is
// not negative.
std::int32_t SpriteSizeZ(const spritetype& sp) {
    if (sp.picnum < 0 || sp.picnum >= MAXTILES) return 0;
    std::int32_t h = tilesizy[sp.picnum];
    return sp.yrepeat == 64 ? h * 256 : h * sp.yrepeat * 4;
}

bool MoverRefused(PLAYER* pp, const spritetype& sp) {
    if (!(sp.extra & SPRX_DEATHMATCH_REFUSED) || (gNet.MultiGameType != 1 && gNet.MultiGameType != 4))
        return false;
    if (pp && (sp.extra & SPRX_SINGLE_PLAY_MESSAGE)) PutStringInfo(pp, "This only opens in single play.");
    return true;
}

// Only a player can be stopped by a lock; with a null pp the mover runs regardless. A number
// outside 1 to 8 still locks, but without a message, which keeps the index inside KeyDoorMessage.
bool MoverKeyLocked(PLAYER* pp, std::int16_t sectnum) {
    const SECT_USER* su = SectUser[sectnum];
    if (!pp || !su || su->stag != SECT_LOCK_DOOR || su->number == 0) return false;
    if (su->number >= 1 && su->number <= 8) PutStringInfo(pp, KeyDoorMessage[su->number - 1]);
    return true;
}

bool MoverBlockedBySprite(std::int16_t SpriteNum) {
    const spritetype& sp = sprite[SpriteNum];
    return User[SpriteNum] && (sp.cstat & 0x1) && (sp.extra & SPRX_BLOCKS_MOVERS);
}

bool PlayerOnOrUnder(const PLAYER* pp, std::int16_t sectnum) {
    return pp->lo_sectp == &sector[sectnum] || pp->hi_sectp == &sector[sectnum];
}

bool VatorSwitch(std::int16_t match, std::int16_t state) {
    bool found = false;
    for (std::int16_t i = headspritestat[0], next; i >= 0; i = next) {
        // The link is read first so that the walk does not depend on what AnimateSwitch does to
        // the sprite.
        next = nextspritestat[i];
        if (sprite[i].lotag == 206 && sprite[i].hitag == match) {
            found = true;
            AnimateSwitch(&sprite[i], state);
        }
    }
    return found;
}

namespace {

// The pointer goes straight into the sector array, so writing through it moves the plane, and the
// same address serves to start and stop its interpolation.
std::int32_t* VatorPlane(const spritetype& sp) {
    sectortype& sec = sector[sp.sectnum];
    return (sp.cstat & 0x8) ? &sec.ceilingz : &sec.floorz;
}

// Sprites that move only every 2nd or 4th tic are drawn where they are.
bool SkipsInterpolation(std::int16_t i) {
    const USER* u = User[i];
    std::int16_t stat = sprite[i].statnum;
    return u && (((u->Flags & UF_SKIP4) && stat <= 9) || ((u->Flags & UF_SKIP2) && stat <= 5));
}

// A sprite with a USER rides only if its statnum is 8, 10 or 39 to 42; one without rides unless it
// is 43 or 44. When both is set, cstat bit 0x2000 ties a sprite to the ceiling and its absence to
// the floor, so a moving floor leaves the ceiling's sprites alone.
bool RidesWithSector(std::int16_t i, bool both, bool ceiling) {
    const spritetype& sp = sprite[i];
    std::int16_t stat = sp.statnum;
    if (User[i] ? !(stat == 8 || stat == 10 || (stat >= 39 && stat <= 42)) : (stat == 43 || stat == 44))
        return false;
    if (sp.extra & 0x20) return false;
    return !both || ((sp.cstat & 0x2000) != 0) == ceiling;
}

// The blood and the kill count need the sprite's data, so KillSprite comes last. Callers walking a
// sector list must have read the next link already.
void CrushActor(std::int16_t i) {
    InitBloodSpray(i, 1, -1);
    UpdateSinglePlayKills(i);
    KillSprite(i);
}

// z grows downward, so floorz - ceilingz is the gap. An actor 16384 tall no longer fits once the
// gap is 16383, while an exact fit is left alive.
bool NoLongerFits(std::int16_t i) {
    const sectortype& sec = sector[sprite[i].sectnum];
    return sprite[i].statnum == 2 && User[i] && sec.floorz - sec.ceilingz < SpriteSizeZ(sprite[i]);
}

// Returning with bit 0x100: an actor that no longer fits is crushed, a blocking sprite or a player
// under it sends it back.
void VatorBlocked(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    for (std::int16_t i = headspritesect[sp->sectnum], next; i >= 0; i = next) {
        next = nextspritesect[i];
        if (NoLongerFits(i)) {
            CrushActor(i);
        } else if (MoverBlockedBySprite(i)) {
            ReverseVator(SpriteNum);
            // Tells DoVator not to send the arrival match when this forced trip ends at sp->z;
            // reaching sz clears it.
            sp->extra |= SPRX_REVERSED;
            return;
        }
    }
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p])
        if (PlayerOnOrUnder(&Player[p], sp->sectnum)) {
            ReverseVator(SpriteNum);
            // ReverseZMover has just negated vel_rate, so this second negation gives it back the
            // sign it had.
            u->vel_rate = static_cast<std::int16_t>(-u->vel_rate);
        }
}

void CrushAll(std::int16_t sectnum) {
    for (std::int16_t i = headspritesect[sectnum], next; i >= 0; i = next) {
        next = nextspritesect[i];
        if (NoLongerFits(i)) CrushActor(i);
    }
}

} // namespace

void InterpSectorSprites(std::int16_t sectnum, bool state) {
    for (std::int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        if (SkipsInterpolation(i)) continue;
        if (state)
            setinterpolation(&sprite[i].z);
        else
            stopinterpolation(&sprite[i].z);
    }
}

// With flag 0x80 unset, or no SECT_USER, the sprites follow whichever plane moves; type is true
// for the ceiling.
void MoveSpritesWithSector(std::int16_t sectnum, std::int32_t z_amt, bool type) {
    bool both = SectUser[sectnum] && (SectUser[sectnum]->flags & 0x80);
    for (std::int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i])
        if (RidesWithSector(i, both, type)) sprite[i].z += z_amt;
}

// Needs a USER on the sprite. Clearing Tics cancels a pending wait, so the mover is either
// travelling or waiting. Linked switches show the goal: 1 when heading for sp->z, 0 when heading
// for sz.
void StartZMover(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    InterpSectorSprites(sp->sectnum, true);
    DoSoundSpotMatch(sp->lotag, 1);
    u->Flags |= UF_ACTIVE;
    u->Tics = 0;
    if (u->z_tgt == sp->z)
        VatorSwitch(sp->lotag, 1);
    else if (u->z_tgt == u->sz)
        VatorSwitch(sp->lotag, 0);
}

void StopZMover(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    InterpSectorSprites(sp->sectnum, false);
    DoSoundSpotMatch(sp->lotag, 2);
    User[SpriteNum]->Flags &= ~UF_ACTIVE;
}

void SetVatorActive(std::int16_t SpriteNum) {
    setinterpolation(VatorPlane(sprite[SpriteNum]));
    StartZMover(SpriteNum);
}

void SetVatorInactive(std::int16_t SpriteNum) {
    stopinterpolation(VatorPlane(sprite[SpriteNum]));
    StopZMover(SpriteNum);
}

void ReverseZMover(std::int16_t SpriteNum, void (*activate)(std::int16_t)) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // A waiting mover had its goal and vel_rate set for the next leg when it arrived, so it is
    // just started early; flipping them here would undo that.
    if (u->Tics) {
        u->Tics = 0;
        activate(SpriteNum);
        return;
    }
    // Heading for rest, the goal becomes the other end: with oz and sz at 0 and sp->z at -8192, a
    // goal of 0 turns into -8192.
    if (u->z_tgt == u->oz) {
        if (u->oz == sp->z)
            u->z_tgt = u->sz;
        else if (u->oz == u->sz)
            u->z_tgt = sp->z;
    } else if (u->z_tgt == u->sz && u->oz == sp->z) {
        u->z_tgt = sp->z;
    }
    u->vel_rate = static_cast<std::int16_t>(-u->vel_rate);
}

void ReverseVator(std::int16_t SpriteNum) {
    ReverseZMover(SpriteNum, SetVatorActive);
}

// A mover waiting at an end counts as active, because its Tics are still running even though
// UF_ACTIVE is clear.
bool TestMoverMatchActive(std::int16_t stat, std::int16_t kind, std::int16_t match) {
    for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        const spritetype& sp = sprite[i];
        const USER* u = User[i];
        if (u && sp.hitag == kind && sp.lotag == match && !(sp.extra & SPRX_NOT_TESTED) &&
            ((u->Flags & UF_ACTIVE) || u->Tics))
            return true;
    }
    return false;
}

bool TestVatorMatchActive(std::int16_t match) {
    return TestMoverMatchActive(STAT_VATOR, MOVER_VATOR, match);
}

// Returns the first vator of the match, even if it was refused, or -1 if there is none. A key lock
// also gives -1 and ends the walk, but vators handled earlier in the list keep moving.
std::int16_t DoVatorMatch(PLAYER* pp, std::int16_t match) {
    std::int16_t first = -1;
    for (std::int16_t i = headspritestat[STAT_VATOR], next; i >= 0; i = next) {
        next = nextspritestat[i];
        spritetype* sp = &sprite[i];
        USER* u = User[i];
        if (!u || sp->hitag != MOVER_VATOR || sp->lotag != match) continue;
        if (first < 0) first = i;
        if (MoverRefused(pp, *sp)) continue;
        if (MoverKeyLocked(pp, sp->sectnum)) return -1;
        // Kept so that the match sent at the end of the run can be credited to the player who
        // started it.
        u->PlayerP = pp;
        if (u->Flags & UF_ACTIVE)
            ReverseVator(i);
        else
            SetVatorActive(i);
    }
    return first;
}

std::int16_t DoVatorOperate(PLAYER* pp, std::int16_t sectnum) {
    for (std::int16_t i = headspritesect[sectnum], next; i >= 0; i = next) {
        next = nextspritesect[i];
        spritetype* sp = &sprite[i];
        if (sp->statnum != STAT_VATOR || sp->hitag != MOVER_VATOR || sp->clipdist != 0 || !User[i]) continue;
        if (MoverRefused(pp, *sp)) continue;
        // A positive lotag hands the whole group to DoVatorMatch, but only when none of it is
        // moving or waiting, so operating the sector again does not reverse a run in progress.
        if (sp->lotag > 0) return TestVatorMatchActive(sp->lotag) ? -1 : DoVatorMatch(pp, sp->lotag);
        if (MoverKeyLocked(pp, sp->sectnum)) return 0;
        SetVatorActive(i);
        return i;
    }
    return -1;
}

// Steps the plane toward z_tgt and returns the signed distance really covered, after clamping, so
// riders stay level with it. The step uses the speed from before the change: from 1000 to 1100
// with jump_speed 20 and vel_rate 4, the first call moves 60 and raises the speed to 32; the next
// would move 96 but is cut to 40.
std::int32_t DoVatorMove(std::int16_t SpriteNum, std::int32_t* lptr) {
    USER* u = User[SpriteNum];
    std::int32_t h = *lptr, t = u->z_tgt, old = h;
    if (h < t) {
        h += 3 * u->jump_speed;
        u->jump_speed = static_cast<std::int16_t>(u->jump_speed + 3 * u->vel_rate);
        if (h > t) h = t;
    }
    if (h > t) {
        h -= 3 * u->jump_speed;
        u->jump_speed = static_cast<std::int16_t>(u->jump_speed + 3 * u->vel_rate);
        if (h < t) h = t;
    }
    *lptr = h;
    return h - old;
}

int DoVator(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    std::int32_t* zval = VatorPlane(*sp);
    bool ceiling = (sp->cstat & 0x8) != 0;
    MoveSpritesWithSector(sp->sectnum, DoVatorMove(SpriteNum, zval), ceiling);
    if (*zval != u->z_tgt) {
        // Blocking can turn the vator back only on its way to the rest height; otherwise actors
        // that no longer fit are crushed and the run goes on.
        if ((sp->extra & SPRX_BLOCKED_REVERSE) && u->z_tgt == u->oz)
            VatorBlocked(SpriteNum);
        else
            CrushAll(sp->sectnum);
        return 0;
    }
    if (*zval == sp->z) {
        u->z_tgt = u->sz;
        // The return leg starts at the speed reached here and, with the rate negated, slows down
        // along the way.
        u->vel_rate = static_cast<std::int16_t>(-u->vel_rate);
        SetVatorInactive(SpriteNum);
        if (sp->yvel && !(sp->extra & SPRX_REVERSED)) DoMatchEverything(u->PlayerP, sp->yvel, -1);
    } else if (*zval == u->sz) {
        // Back at sz the starting speed and a positive rate are restored, so rounding or a
        // reversal midway does not carry over into the next run.
        u->jump_speed = static_cast<std::int16_t>(u->vel_tgt);
        u->vel_rate = static_cast<std::int16_t>(std::abs(u->vel_rate));
        u->z_tgt = sp->z;
        sp->extra &= ~SPRX_REVERSED;
        SetVatorInactive(SpriteNum);
        if (sp->yvel && (sp->extra & SPRX_MATCH_AT_START)) DoMatchEverything(u->PlayerP, sp->yvel, -1);
    }
    if (sp->extra & SPRX_KILL_AT_END) {
        // Must precede KillSprite, since stopping the mover still uses the sprite's sector and its
        // USER. Returning at once keeps the wait below from touching them afterwards.
        SetVatorInactive(SpriteNum);
        KillSprite(SpriteNum);
        return 0;
    }
    // A wait is set only away from the rest height, so a vator that has come home stays there
    // until it is triggered.
    if (*zval != u->oz && u->WaitTics) u->Tics = u->WaitTics;
    return 0;
}

// Shuttles between the two ends: it waits WaitTics at both and leaves UF_ACTIVE set, where DoVator
// goes inactive. It does no crushing or blocking checks, and the match sent at sz carries no
// player.
int DoVatorAuto(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    std::int32_t* zval = VatorPlane(*sp);
    MoveSpritesWithSector(sp->sectnum, DoVatorMove(SpriteNum, zval), (sp->cstat & 0x8) != 0);
    if (*zval != u->z_tgt) return 0;
    if (*zval == sp->z) {
        u->z_tgt = u->sz;
        u->vel_rate = static_cast<std::int16_t>(-u->vel_rate);
        u->Tics = u->WaitTics;
        if (sp->yvel) DoMatchEverything(u->PlayerP, sp->yvel, -1);
    } else if (*zval == u->sz) {
        u->jump_speed = static_cast<std::int16_t>(u->vel_tgt);
        u->vel_rate = static_cast<std::int16_t>(std::abs(u->vel_rate));
        u->z_tgt = sp->z;
        u->Tics = u->WaitTics;
        if (sp->yvel && (sp->extra & SPRX_MATCH_AT_START)) DoMatchEverything(nullptr, sp->yvel, -1);
    }
    return 0;
}

SYM_CODE(DoVator, DoVatorAuto);
