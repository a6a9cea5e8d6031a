// Water crossing: points and sprites carried through a dive link (a surface room whose floor is the
// water and an under-water room elsewhere, paired by markers of lists 49 and 50 whose sectors share a
// link number), missiles crossing the water plane; splashes, bubbles and the smoke of wrecks and of
// fire that dies in water.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/predict.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"

namespace {

constexpr std::int16_t STAT_DIVE_SURFACE = 49, STAT_DIVE_DEPTH = 50, FAF_PLANE_PIC = 2356;
// SECTFX_UNDERWATER_MASK spans two bits, so Underwater() accepts 0x100 or 0x200, while the lower
// marker's sector must carry 0x100 itself. SECTFX_LIQUID_MASK is a two-bit field: zero means no
// liquid, and tinted is the exact value 0x400, not a single bit test.
constexpr std::int16_t SECTFX_SURFACE = 0x80, SECTFX_UNDERWATER = 0x100, SECTFX_UNDERWATER_MASK = 0x300,
                       SECTFX_LIQUID_MASK = 0xC00, SECTFX_LIQUID_TINTED = 0x400;
constexpr std::int32_t DIVE_REACH = 5120;

// Both stay -1 until FindLink fills them. Shift and Overlap index sprite[] with them unchecked, so
// use a link only after FindLink returned true.
struct DiveLink {
    std::int16_t over = -1, under = -1; // the two marker sprites
};

// Zero doubles as "no link": a bad sector number, a sector without a record and an unnumbered one
// all give it.
std::int16_t LinkNumber(std::int16_t sectnum) {
    if (sectnum < 0 || sectnum >= numsectors || !SectUser[sectnum]) return 0;
    return SectUser[sectnum]->number;
}

// The first match in the list wins, so a second marker with the same number and bit is ignored.
std::int16_t FindMarker(std::int16_t stat, std::int16_t bit, std::int16_t number) {
    for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        std::int16_t s = sprite[i].sectnum;
        if ((sector[s].extra & bit) && LinkNumber(s) == number) return i;
    }
    return -1;
}

// The markers of the link that the sector takes part in; false without a link or a marker.
bool FindLink(std::int16_t sectnum, DiveLink& link) {
    std::int16_t n = LinkNumber(sectnum);
    // Zero has to stop here, because FindMarker would otherwise match it with any marker whose
    // sector has no number.
    if (!n) return false;
    link.over = FindMarker(STAT_DIVE_SURFACE, SECTFX_SURFACE, n);
    link.under = FindMarker(STAT_DIVE_DEPTH, SECTFX_UNDERWATER, n);
    return link.over >= 0 && link.under >= 0;
}

// The point moved by the offset between the markers, downward or upward.
void Shift(const DiveLink& link, bool down, std::int32_t* x, std::int32_t* y) {
    // With over at x 1000 and under at x 9000, a point at 1100 going down becomes 9000 - (1000 -
    // 1100) = 9100; going up, 9100 becomes 1100 again.
    const spritetype& over = sprite[link.over];
    const spritetype& under = sprite[link.under];
    if (down) {
        *x = under.x - (over.x - *x);
        *y = under.y - (over.y - *y);
    } else {
        *x = over.x - (under.x - *x);
        *y = over.y - (under.y - *y);
    }
}

// The found sectors of the two rooms at the point: over and, when both rooms hold it, under.
int Overlap(const DiveLink& link, std::int32_t x, std::int32_t y, std::int16_t* over, std::int16_t* under) {
    *over = sprite[link.over].sectnum;
    *under = sprite[link.under].sectnum;
    // Both outputs already hold the marker sectors, giving the search a starting sector in each
    // room. Callers read a result of 2 as the point lying in both.
    return GetOverlapSector(x, y, over, under);
}

// Call this once x, y and z are final. It makes the old position equal the new one, so the jump
// between rooms is not drawn as a streak across the map.
void ResetInterpolation(std::int16_t SpriteNum) {
    if (USER* u = User[SpriteNum]) {
        u->ox = sprite[SpriteNum].x;
        u->oy = sprite[SpriteNum].y;
        u->oz = sprite[SpriteNum].z;
    }
}

bool Underwater(std::int16_t sectnum) {
    return sector[sectnum].extra & SECTFX_UNDERWATER_MASK;
}

// Whether the hit in ret was the floor half of the z range.
bool FloorHalf(const USER* u, const spritetype* sp) {
    // z grows downward, so the larger value is the lower one. With hiz -8000 and loz 0 the middle
    // is -4000: a sprite at -3000 is in the floor half, one at -5000 is not.
    return (u->hiz + u->loz) / 2 <= sp->z;
}

} // namespace

// Works on bare coordinates, and on false leaves all four untouched. The shift comes before the
// sector search, which must look at the destination. The new z is taken from the marker's sector,
// 256 below its ceiling.
bool WarpToUnderwater(std::int16_t* sectnum, std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    DiveLink link;
    if (!FindLink(*sectnum, link)) return false;
    Shift(link, true, x, y);
    std::int16_t over, under;
    *sectnum = Overlap(link, *x, *y, &over, &under) == 2 ? under : over;
    *z = sector[sprite[link.under].sectnum].ceilingz + 256;
    return true;
}

bool WarpToSurface(std::int16_t* sectnum, std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    DiveLink link;
    if (!FindLink(*sectnum, link)) return false;
    Shift(link, false, x, y);
    std::int16_t over, under;
    Overlap(link, *x, *y, &over, &under);
    *sectnum = over;
    *z = sector[sprite[link.over].sectnum].floorz - 512;
    return true;
}

bool SpriteWarpToUnderwater(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    DiveLink link;
    if (!FindLink(sp->sectnum, link)) return false;
    Shift(link, true, &sp->x, &sp->y);
    std::int16_t over, under;
    changespritesect(SpriteNum, Overlap(link, sp->x, sp->y, &over, &under) == 2 ? under : over);
    // The sprite's own headroom is added to the 256: with ceilingz -20000 and ceiling_dist 1024 it
    // arrives at -18720.
    std::int32_t clearance = User[SpriteNum] ? User[SpriteNum]->ceiling_dist : 0;
    sp->z = sector[sprite[link.under].sectnum].ceilingz + clearance + 256;
    ResetInterpolation(SpriteNum);
    return true;
}

bool SpriteWarpToSurface(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    DiveLink link;
    if (!FindLink(sp->sectnum, link)) return false;
    // Tested before the shift, so a refused sprite has not moved.
    if (sprite[link.under].lotag == 0) return false; // a link that cannot be left upward
    Shift(link, false, &sp->x, &sp->y);
    std::int16_t over, under;
    Overlap(link, sp->x, sp->y, &over, &under);
    changespritesect(SpriteNum, over);
    sp->z = sector[sprite[link.over].sectnum].floorz - 512;
    if (User[SpriteNum]) {
        // The z limits in the record belong to the room just left and must be taken again at the
        // new position.
        DoActorZrange(SpriteNum);
        MissileWaterAdjust(SpriteNum);
    }
    ResetInterpolation(SpriteNum);
    return true;
}

// Needs a sprite with a User record. On true u->ret has been cleared, so the caller no longer sees
// a hit; on false it still holds the hit to be handled.
bool MissileHitDiveArea(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const sectortype& sect = sector[sp->sectnum];
    if (sect.ceilingpicnum == FAF_PLANE_PIC || sect.floorpicnum == FAF_PLANE_PIC) {
        if (Underwater(sp->sectnum))
            u->Flags |= UF_UNDERWATER;
        else
            u->Flags &= ~UF_UNDERWATER;
    }
    // The top three bits of u->ret give the kind of hit and 0x4000 is a sector's floor or ceiling;
    // the low bits are its number, so 0x4005 is sector 5.
    if ((u->ret & 0xe000) != 0x4000) return false;
    std::int16_t hit_sect = static_cast<std::int16_t>(u->ret & 0x3ff);
    if (hit_sect >= numsectors) return false;
    // The floor may lie at most 5120 z units below the missile: 4000 passes, 6000 does not.
    if ((sect.extra & SECTFX_SURFACE) && FloorHalf(u, sp) && sector[hit_sect].floorz - sp->z <= DIVE_REACH) {
        u->Flags |= UF_UNDERWATER;
        // The splash comes before the warp because SpawnSplash works from the sprite's current
        // sector and belongs on the surface side. On the way up it follows the warp for the same
        // reason.
        SpawnSplash(SpriteNum);
        SpriteWarpToUnderwater(SpriteNum);
        u->ret = 0;
        PlaySound(52, &sp->x, &sp->y, &sp->z, 0);
        return true;
    }
    // A missile exactly in the middle of its z range passes both this test and FloorHalf; the
    // surface case is tried first.
    if (Underwater(sp->sectnum) && (u->hiz + u->loz) / 2 >= sp->z) {
        u->Flags &= ~UF_UNDERWATER;
        if (!SpriteWarpToSurface(SpriteNum)) return false;
        SpawnSplash(SpriteNum);
        u->ret = 0;
        return true;
    }
    return false;
}

namespace {

// Splashes need liquid: a sector with a record but no liquid kind stays dry, as does a sky floor.
bool SplashAllowed(std::int16_t sectnum) {
    if (Prediction) return false;
    if (SectUser[sectnum] && !(sector[sectnum].extra & SECTFX_LIQUID_MASK)) return false;
    return !(sector[sectnum].floorstat & 1);
}

void SplashLooks(std::int16_t s, std::int16_t sectnum) {
    // The palette goes to both the sprite and its record so that the two agree.
    if (SectUser[sectnum] && (sector[sectnum].extra & SECTFX_LIQUID_MASK) == SECTFX_LIQUID_TINTED)
        sprite[s].pal = User[s]->spal = 14;
    sprite[s].xrepeat = 45;
    sprite[s].yrepeat = 42;
    sprite[s].shade = static_cast<std::int8_t>(sector[sectnum].floorshade - 10);
}

} // namespace

int SpawnSplash(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (!u || !SplashAllowed(sp->sectnum)) return 0;
    PlaySound(196, &sp->x, &sp->y, &sp->z, 0);
    // u->loz is refreshed first because the splash is placed at that height, not at the sprite's
    // own z.
    DoActorZrange(SpriteNum);
    MissileWaterAdjust(SpriteNum);
    std::int16_t s = SpawnSprite(STAT_MISSILE, 772, s_Splash, sp->sectnum, sp->x, sp->y, u->loz, sp->ang, 0);
    SplashLooks(s, sp->sectnum);
    return 0;
}

// For hits with no sprite behind them: the caller supplies the height, and no sound is played. The
// range check must precede SplashAllowed, which indexes by sector.
int SpawnSplashXY(std::int32_t hitx, std::int32_t hity, std::int32_t hitz, std::int16_t sectnum) {
    if (sectnum < 0 || sectnum >= numsectors || !SplashAllowed(sectnum)) return 0;
    std::int16_t s = SpawnSprite(STAT_MISSILE, 772, s_Splash, sectnum, hitx, hity, hitz, 0, 0);
    SplashLooks(s, sectnum);
    return 0;
}

// Gives -1 during prediction, so test the result before using it as an index.
std::int16_t SpawnBubble(std::int16_t SpriteNum) {
    if (Prediction) return -1;
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t b = SpawnSprite(STAT_MISSILE, 716, s_Bubble, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    spritetype* bp = &sprite[b];
    USER* bu = User[b];
    // The draw shifted down is 0 to 7, so sizes run from 8 to 15; a draw of 1500 gives 5 + 8 = 13.
    std::int16_t size = static_cast<std::int16_t>(((krand() & 2047) >> 8) + 8);
    bp->xrepeat = bp->yrepeat = static_cast<std::uint8_t>(size);
    // sx and sy keep the steady size that DoBubble grows; the repeats only show it with jitter.
    bu->sx = bu->sy = size;
    bu->ceiling_dist = bu->floor_dist = 256;
    // DoBubble takes 6 off per call, so this lasts 2400 calls.
    bu->WaitTics = 14400;
    bp->zvel = 512;
    bp->clipdist = 3;
    bp->cstat |= 0x80;
    bu->Flags |= UF_UNDERWATER;
    bp->shade = -60;
    return b;
}

// Returns 1 once the sprite has been killed; nothing may touch it after that.
int DoBubble(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sp->z -= sp->zvel;
    // A positive zvel means rising here, as it is subtracted from z. From 512 it reaches the 768
    // cap after eight calls.
    sp->zvel = static_cast<std::int16_t>(std::min(sp->zvel + 32, 768));
    if (++u->sx > 32) u->sx = u->sy = 32;
    u->sy = std::min(u->sy + 1, 32);
    // The jitter is -4 to +3, so a full-grown bubble of 32 shows between 28 and 35.
    sp->xrepeat = static_cast<std::uint8_t>(u->sx + ((krand() & 2047) >> 8) - 4);
    sp->yrepeat = static_cast<std::uint8_t>(u->sy + ((krand() & 2047) >> 8) - 4);
    // Above the ceiling the bubble either passes into the surface room or dies, whether for want
    // of water above, of a link or of a way up.
    if (sp->z < sector[sp->sectnum].ceilingz) {
        sectortype* hs = u->hi_sectp;
        if (hs && (hs->extra & SECTFX_UNDERWATER_MASK) && SpriteWarpToSurface(SpriteNum)) {
            u->Flags &= ~UF_UNDERWATER;
            // In the open air only 0 to 63 remains, at most eleven calls counting this one; a draw
            // of 6 or less ends the bubble at the countdown below.
            u->WaitTics = static_cast<std::int16_t>((krand() & 16383) >> 8);
        } else {
            KillSprite(SpriteNum);
            return 1;
        }
    }
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 6);
    if (u->WaitTics <= 0) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

namespace {

// The rise speed is rise_base plus a random part cut by rise_mask, which should be a power of two
// less one. Vehicle smoke gets 1024 to 2047, a puff 256 to 767.
std::int16_t SpawnSmoke(std::int16_t SpriteNum, STATE* state, std::int32_t rise_base,
                        std::int32_t rise_mask) {
    spritetype* sp = &sprite[SpriteNum];
    // krand() is a shared sequence: adding, dropping or reordering draws changes every later
    // result.
    std::int32_t z = sp->z - (krand() & 2047);
    std::int16_t s = SpawnSprite(STAT_MISSILE, 1748, state, sp->sectnum, sp->x, sp->y, z, sp->ang, 0);
    spritetype* np = &sprite[s];
    USER* nu = User[s];
    nu->WaitTics = 120;
    np->shade = -40;
    np->xrepeat = np->yrepeat = 64;
    // Centres the picture on its position and clears the blocking and hitscan bits, so smoke stops
    // neither movement nor shots.
    np->cstat = static_cast<std::int16_t>((np->cstat | 0x80) & ~0x101);
    // Each flip has an even chance, so puffs sharing the same frames look different.
    if ((krand() & 1023) < 512) np->cstat |= 0x4;
    if ((krand() & 1023) < 512) np->cstat |= 0x8;
    np->ang = static_cast<std::int16_t>(krand() & 2047);
    np->xvel = static_cast<std::int16_t>(krand() & 31);
    // sintable is scaled by 16384, which the shift by 14 removes; adding 512, a quarter turn,
    // gives the cosine.
    nu->xchange = np->xvel * sintable[(np->ang + 512) & 2047] >> 14;
    nu->ychange = np->xvel * sintable[np->ang & 2047] >> 14;
    np->zvel = static_cast<std::int16_t>(rise_base + (krand() & rise_mask));
    return s;
}

} // namespace

int SpawnVehicleSmoke(std::int16_t SpriteNum) {
    // Spawns only on moves where this counter is zero, which thins the trail; SpawnSmokePuff has
    // no such limit.
    if (MoveSkip2 != 0) return 0;
    SpawnSmoke(SpriteNum, s_VehicleSmoke, 1024, 1023);
    return 0;
}

int SpawnSmokePuff(std::int16_t SpriteNum) {
    SpawnSmoke(SpriteNum, s_WaterSmoke, 256, 511);
    return 0;
}

// Writes the position directly, without clipping, so the drift is not stopped by walls.
int DoVehicleSmoke(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sp->z -= sp->zvel;
    sp->x += u->xchange;
    sp->y += u->ychange;
    return 0;
}

// Only rises: the sideways drift that SpawnSmoke stores is left unused for puffs.
int DoWaterSmoke(std::int16_t SpriteNum) {
    sprite[SpriteNum].z -= sprite[SpriteNum].zvel;
    return 0;
}

namespace {
constexpr std::int32_t Q = SF_QUICK_CALL;
} // namespace

// Five frames of 10 tics, then DoSuicide. The closing state points to itself, so there is always a
// valid next state.
STATE s_Splash[] = {{772, 10, nullptr, &s_Splash[1], nullptr}, {773, 10, nullptr, &s_Splash[2], nullptr},
                    {774, 10, nullptr, &s_Splash[3], nullptr}, {775, 10, nullptr, &s_Splash[4], nullptr},
                    {776, 10, nullptr, &s_Splash[5], nullptr}, {776, Q, DoSuicide, &s_Splash[5], nullptr}};
// Loops on itself without end; DoBubble alone decides when the bubble goes.
STATE s_Bubble[] = {{716, 100, DoBubble, &s_Bubble[0], nullptr}};

// Each table must point into itself by name, hence a macro; only the animator differs. Six frames
// of 18 tics give 108 before DoSuicide.
#define SMOKE_STATES(name, animator)                                                                         \
    STATE name[] = {{1748, 18, animator, &name[1], nullptr}, {1749, 18, animator, &name[2], nullptr},        \
                    {1750, 18, animator, &name[3], nullptr}, {1751, 18, animator, &name[4], nullptr},        \
                    {1752, 18, animator, &name[5], nullptr}, {1753, 18, animator, &name[6], nullptr},        \
                    {1753, Q, DoSuicide, &name[6], nullptr}}
SMOKE_STATES(s_VehicleSmoke, DoVehicleSmoke);
SMOKE_STATES(s_WaterSmoke, DoWaterSmoke);
#undef SMOKE_STATES

SYM_DATA(s_Splash, s_Bubble, s_VehicleSmoke, s_WaterSmoke);
SYM_CODE(SpawnSplash, DoBubble, SpawnVehicleSmoke, SpawnSmokePuff, DoVehicleSmoke, DoWaterSmoke);
