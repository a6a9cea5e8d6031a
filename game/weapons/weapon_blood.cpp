// Blood spray and splashes, and the thrown hazards: the chemical bomb and its poison clouds, the
// phosphorus bits, the caltrops and the flash bomb.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/predict.h"
#include "game/front/colormap.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/rooms.h"

#include <algorithm>
#include <array>
#include <cstdlib>

// Flies small objects under gravity until they strike something (blood drops, gas bombs, burning
// bits, caltrops) and sets off flashes that reach the sprites around a point. A spawner makes the
// sprite, sets xvel and zvel and derives the per-call steps; the state tables then run the
// matching animator again and again. Each flying animator adds gravity, moves, lets
// MissileHitDiveArea deal with a water crossing and then switches on the hit kind in u->ret.
// Counter holds the growing pull of gravity during flight, UF_BOUNCE records a hazard's first
// floor contact, and UF_UNDERWATER brings drag and suppresses trails. Once KillSprite has run, an
// animator returns without touching the sprite again.
std::uint8_t GlobalSkipZrange;

namespace {
constexpr std::int32_t Q = SF_QUICK_CALL;
} // namespace

// The six pictures loop, so the drop has no lifetime of its own: it ends when DoBloodSpray removes
// it or DropOnWall switches it to s_BloodSprayDrip.
STATE s_BloodSprayChunk[6] = {{1685, 8, DoBloodSpray, &s_BloodSprayChunk[1], nullptr},
                              {1686, 8, DoBloodSpray, &s_BloodSprayChunk[2], nullptr},
                              {1687, 8, DoBloodSpray, &s_BloodSprayChunk[3], nullptr},
                              {1688, 8, DoBloodSpray, &s_BloodSprayChunk[4], nullptr},
                              {1689, 8, DoBloodSpray, &s_BloodSprayChunk[5], nullptr},
                              {1690, 8, DoBloodSpray, &s_BloodSprayChunk[0], nullptr}};
STATE s_BloodSprayDrip[3] = {{1566, 8, DoWallBloodDrip, &s_BloodSprayDrip[1], nullptr},
                             {1567, 8, DoWallBloodDrip, &s_BloodSprayDrip[2], nullptr},
                             {1568, 8, DoWallBloodDrip, &s_BloodSprayDrip[0], nullptr}};
// A trail drop falls for four pictures of 20 tics, 80 in all, and then DoSuicide ends it. The last
// state links to itself, so the chain always has a successor.
STATE s_BloodSpray[5] = {{1562, 20, BloodSprayFall, &s_BloodSpray[1], nullptr},
                         {1563, 20, BloodSprayFall, &s_BloodSpray[2], nullptr},
                         {1564, 20, BloodSprayFall, &s_BloodSpray[3], nullptr},
                         {1565, 20, BloodSprayFall, &s_BloodSpray[4], nullptr},
                         {1565, 0 | Q, DoSuicide, &s_BloodSpray[4], nullptr}};
// No animator runs during the six pictures, so a splash stays where it was made for 48 tics and is
// then removed.
STATE s_GoreSplash[7] = {
    {2410, 8, nullptr, &s_GoreSplash[1], nullptr},      {2411, 8, nullptr, &s_GoreSplash[2], nullptr},
    {2412, 8, nullptr, &s_GoreSplash[3], nullptr},      {2413, 8, nullptr, &s_GoreSplash[4], nullptr},
    {2414, 8, nullptr, &s_GoreSplash[5], nullptr},      {2415, 8, nullptr, &s_GoreSplash[6], nullptr},
    {2415, 0 | Q, DoSuicide, &s_GoreSplash[6], nullptr}};
STATE s_ChemBomb[5] = {{3038, 8, DoChemBomb, &s_ChemBomb[1], nullptr},
                       {3039, 8, DoChemBomb, &s_ChemBomb[2], nullptr},
                       {3040, 8, DoChemBomb, &s_ChemBomb[3], nullptr},
                       {3041, 8, DoChemBomb, &s_ChemBomb[4], nullptr},
                       {3042, 8, DoChemBomb, &s_ChemBomb[0], nullptr}};
STATE s_Phosphorus[2] = {{1397, 8, DoPhosphorus, &s_Phosphorus[1], nullptr},
                         {1398, 8, DoPhosphorus, &s_Phosphorus[0], nullptr}};
namespace {
// A run of `count` pictures at `tics` each with an animator, then the sprite is removed.
template <std::size_t F> constexpr std::array<STATE_FRAME, F> Run(std::int32_t tics, ANIMATOR fn) {
    // With F = 20 and tics = 16, frames 0 to 18 run the animator for 19 * 16 = 304 tics, and frame
    // 19 is the removal step.
    std::array<STATE_FRAME, F> f{};
    for (std::size_t i = 0; i + 1 < F; ++i)
        f[i] = {static_cast<std::int16_t>(i), tics, fn, static_cast<std::int16_t>(i + 1)};
    // The removal frame names itself as its successor, so no index ever points past the table.
    f[F - 1] = {static_cast<std::int16_t>(F - 1), 0 | Q, DoSuicide, static_cast<std::int16_t>(F - 1)};
    return f;
}
} // namespace

// The cloud's 19 pictures from 3258, then 3277; the trail's 20 from 3100, then 3120.
STATE_TABLE<1, 20> s_RadiationCloud =
    ExpandStates<1, 20>({3258}, Run<20>(16, DoRadiationCloud), s_RadiationCloud.s);
// Twenty pictures of 2 tics without an animator: a trail flame lasts 40 tics and does no work
// while it burns.
STATE_TABLE<1, 21> s_PhosphorExp = ExpandStates<1, 21>({3100}, Run<21>(2, nullptr), s_PhosphorExp.s);
STATE s_Caltrops[3] = {{2217, 8, DoCaltrops, &s_Caltrops[1], nullptr},
                       {2218, 8, DoCaltrops, &s_Caltrops[2], nullptr},
                       {2219, 8, DoCaltrops, &s_Caltrops[0], nullptr}};
STATE s_CaltropsStick[1] = {{2219, 8, DoCaltropsStick, &s_CaltropsStick[0], nullptr}};

namespace {

// Multiplies the step by f / 65536, so 32000 keeps about 49%, 50000 about 76% and 1000 about 1.5%.
// The product is taken in 64 bits because a large step times f would not fit in 32. The shift
// rounds down, so a negative step does not fade to zero: -1 at 32000 gives -1 again.
void Scale(USER* u, std::int32_t f) {
    u->xchange = static_cast<std::int32_t>((static_cast<std::int64_t>(u->xchange) * f) >> 16);
    u->ychange = static_cast<std::int32_t>((static_cast<std::int64_t>(u->ychange) * f) >> 16);
    u->zchange = static_cast<std::int32_t>((static_cast<std::int64_t>(u->zchange) * f) >> 16);
}

// Turns speed and angle into a horizontal step. A full circle is 2048 units, so the cosine is the
// sine read 512 further on, and the shift by 14 removes the table's scale. It overwrites xchange
// and ychange, so anything added to them must come afterwards.
void StepFromXvel(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->xchange = (sp->xvel * sintable[(sp->ang + 512) & 2047]) >> 14;
    u->ychange = (sp->xvel * sintable[sp->ang & 2047]) >> 14;
}

// The wall's direction plus a quarter turn of 512, wrapped to 0..2047: a wall running along angle
// 1800 gives (1800 + 512) & 2047 = 264.
std::int16_t WallNormal(std::int16_t w) {
    return static_cast<std::int16_t>(
        (getangle(wall[wall[w].point2].x - wall[w].x, wall[wall[w].point2].y - wall[w].y) + 512) & 2047);
}

// z grows downward, so a z beyond the middle of the room means the lower half. The animators use
// it to tell a floor hit from a ceiling hit, since u->ret reports both as 0x4000.
bool FloorHalf(const spritetype& sp, const USER* u) {
    return sp.z > (u->hiz + u->loz) / 2;
}

bool UnderWaterSector(std::int16_t sectnum) {
    return sector[sectnum].extra & 0x300;
}

// Mirrors the picture on each axis with an even chance, so that repeated drops do not look alike.
// Two numbers are drawn from krand on each call, whatever the outcome.
void Flips(spritetype* sp) {
    if ((krand() & 1023) < 512) sp->cstat |= 0x4;
    if ((krand() & 1023) < 512) sp->cstat |= 0x8;
}

// Makes a motionless splash at height z. The source must have a record, which both callers check
// first; returns -1 when no sprite is free.
std::int16_t Splash(std::int16_t SpriteNum, STATE* state, std::int32_t z) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    std::int16_t s = SpawnEffect(STAT_MISSILE, 1562, state, sp->sectnum, sp->x, sp->y, z, sp->ang, 0);
    if (s < 0) return -1;
    spritetype* np = &sprite[s];
    USER* nu = User[s];
    np->shade = -12;
    np->xrepeat = static_cast<std::uint8_t>(70 - RandomRange(20));
    np->yrepeat = static_cast<std::uint8_t>(70 - RandomRange(20));
    nu->ox = u->ox, nu->oy = u->oy, nu->oz = u->oz;
    // Bit 0x80 centres the picture on its z; clearing 0x101 keeps the splash from blocking
    // movement and hitscans.
    np->cstat = static_cast<std::int16_t>((np->cstat | 0x80) & ~0x101);
    if ((krand() & 1023) < 512) np->cstat |= 0x4;
    nu->xchange = nu->ychange = nu->zchange = 0;
    nu->Flags |= u->Flags & UF_UNDERWATER;
    return s;
}

bool Visible(const spritetype& sp) {
    return !(sp.cstat & 0x8000);
}

} // namespace

// Places the splash halfway between the sprite's top and bottom, for hits against walls and other
// sprites.
int SpawnMidSplash(std::int16_t SpriteNum) {
    if (!User[SpriteNum]) return -1;
    const spritetype& sp = sprite[SpriteNum];
    return Splash(SpriteNum, s_GoreSplash, (SpriteTopZ(sp) + SpriteBottomZ(sp)) / 2);
}

int SpawnFloorSplash(std::int16_t SpriteNum) {
    if (!User[SpriteNum]) return -1;
    return Splash(SpriteNum, s_GoreFloorSplash, sprite[SpriteNum].z);
}

// Throws one hidden drop, or with dogib one or more visible ones. A velocity of -1 or -2 is a code
// for a random speed, drawn anew for each drop; other values are used as given. The drop's xvel is
// twice the speed.
void InitBloodSpray(std::int16_t SpriteNum, bool dogib, std::int16_t velocity) {
    spritetype* sp = &sprite[SpriteNum];
    // A body outside the map (a player who never entered it) bleeds nothing.
    if (Prediction || sp->sectnum < 0 || sp->sectnum >= MAXSECTORS) return;
    int n = dogib ? RandomRange(3) + 1 : 1;
    // One draw picks the sound: above 650 the first, 351 to 650 the second, 350 or less the third.
    std::int32_t r = RandomRange(1000);
    PlaySound(r > 650 ? 395 : r > 350 ? 396 : 411, &sp->x, &sp->y, &sp->z, 0);
    std::int16_t a = sp->ang;
    std::int32_t v = velocity;
    for (int i = 0; i < n; ++i) {
        if (velocity == -1) v = 105 + RandomRange(320);
        if (velocity == -2) v = 105 + RandomRange(100);
        // Gibs build on the previous angle, each at least a quarter turn further, so they spread
        // around the body: from 0 with draws of 100 they leave at 612 and 1224. A single drop
        // leaves roughly backward: from 0 with a draw of 56 it goes to 1224.
        if (dogib)
            a = static_cast<std::int16_t>((a + 512 + RandomRange(200)) & 2047);
        else
            a = static_cast<std::int16_t>((a + 1280 - RandomRange(256)) & 2047);
        std::int16_t d = SpawnEffect(STAT_MISSILE, 1562, s_BloodSprayChunk, sp->sectnum, sp->x, sp->y,
                                     SpriteTopZ(*sp) - 20, a, 2 * v);
        if (d < 0) return; // no free sprite: the rest is dropped
        spritetype* dp = &sprite[d];
        USER* du = User[d];
        du->Flags |= UF_ALT_ROTATION;
        dp->cstat |= 0x80;
        // Bit 0x8000 hides the single drop, so that just its trail shows. DropOnWall clears the
        // bit when the drop becomes a drip.
        if (!dogib) dp->cstat |= static_cast<std::int16_t>(0x8000);
        SetOwner(SpriteNum, d);
        dp->yrepeat = static_cast<std::uint8_t>(64 - RandomRange(35));
        dp->xrepeat = static_cast<std::uint8_t>(64 - RandomRange(35));
        dp->shade = -15;
        dp->clipdist = sp->clipdist;
        // The bleeding sprite may have no record, so the weapon number falls back to 0.
        du->WeaponNum = User[SpriteNum] ? User[SpriteNum]->WeaponNum : 0;
        du->Radius = 600;
        du->ceiling_dist = du->floor_dist = 768;
        du->Counter = 0;
        // Negative z is up, so the drop starts by rising: a draw of 40 gives zvel -50 * 128 =
        // -6400 and a step of -3200. The largest value stays well within 16 bits.
        dp->zvel = static_cast<std::int16_t>((-10 - RandomRange(50)) * 128);
        StepFromXvel(d);
        du->zchange = dp->zvel >> 1;
        if (!GlobalSkipZrange) DoActorZrange(d);
    }
}

namespace {

// Every flying call leaves a falling trail drop.
void Trail(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    std::int16_t t =
        SpawnEffect(STAT_MISSILE, 1562, s_BloodSpray, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 100);
    if (t < 0) return;
    spritetype* tp = &sprite[t];
    USER* tu = User[t];
    SetOwner(SpriteNum, t);
    tp->shade = -12;
    tp->xrepeat = static_cast<std::uint8_t>(40 - RandomRange(30));
    tp->yrepeat = static_cast<std::uint8_t>(40 - RandomRange(30));
    tu->ox = u->ox, tu->oy = u->oy, tu->oz = u->oz;
    // Centred and blocking neither movement nor hitscans, so the trail cannot get in the way of
    // the drop that left it.
    tp->cstat = static_cast<std::int16_t>((tp->cstat | 0x80) & ~0x101);
    Flips(tp);
    // The trail drop inherits the parent's step at about 30% (20000 / 65536), and so lags behind
    // it.
    tu->xchange = u->xchange, tu->ychange = u->ychange, tu->zchange = u->zchange;
    Scale(tu, 20000);
    tu->Flags |= u->Flags & UF_UNDERWATER;
}

// The drop hit a wall: a mark with a drip running down it, or nothing.
int DropOnWall(std::int16_t SpriteNum, std::int16_t w) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // Lotag 307 marks a breakable wall. Clearing ret drops the hit, and -1 tells DoBloodSpray to
    // carry on, so the drop flies on through the breaking wall.
    if (wall[w].lotag == 307) {
        HitBreakWall(&wall[w], sp->x, sp->y, sp->z, sp->ang, u->ID);
        u->ret = 0;
        return -1;
    }
    SpawnMidSplash(SpriteNum);
    // The mark's angle is the wall's normal turned by half a circle (1024).
    std::int16_t m = QueueWallBlood(SpriteNum, static_cast<std::int16_t>((WallNormal(w) + 1024) & 2047));
    // A refused mark leaves the drip nothing to start from. The 0 returned here ends
    // DoBloodSpray's call, which matters because the sprite has just been removed.
    if (m < 0) {
        KillSprite(SpriteNum);
        return 0;
    }
    // In these sectors the mark itself stays but the drop goes, so nothing runs down the wall.
    const sectortype& ms = sector[sprite[m].sectnum];
    if (FAF_Sector(sprite[m].sectnum) || ms.ceilingpicnum == 2356 || ms.floorpicnum == 2356) {
        KillSprite(SpriteNum);
        return 0;
    }
    u->xchange = u->ychange = 0;
    sp->xvel = sp->yvel = 0;
    sp->xrepeat = sp->yrepeat = static_cast<std::uint8_t>(70 - RandomRange(25));
    // The drip starts exactly at the mark; its horizontal motion was cleared above, so it can move
    // only in z.
    sp->x = sprite[m].x, sp->y = sprite[m].y;
    // The mark's yvel is read as the number of the wall it sits on. The range test guards the
    // lookup in wall[].
    std::int16_t mw = sprite[m].yvel;
    if (mw >= 0 && mw < numwalls && wall[mw].nextsector >= 0) {
        std::int32_t c, f;
        getzsofslope(wall[mw].nextsector, sp->x, sp->y, &c, &f);
        // For a wall with a sector behind it, sy and sz keep that sector's ceiling and floor at
        // this point, the vertical span of the opening. DoWallBloodDrip falls faster inside it.
        u->sy = c, u->sz = f;
    } else {
        // Equal values mean a solid wall with no opening to fall through.
        u->sy = u->sz;
    }
    sp->cstat = static_cast<std::int16_t>(sp->cstat & ~0x8000);
    // From here on DoWallBloodDrip drives the sprite. The -1 below lets the present DoBloodSpray
    // call finish normally.
    ChangeState(SpriteNum, s_BloodSprayDrip);
    return -1;
}

} // namespace

// Returns 1 once the drop has been removed, 0 otherwise, apart from DropOnWall's refused marks,
// which also remove it but return 0.
int DoBloodSpray(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & UF_UNDERWATER) Scale(u, 50000);
    // Gravity itself grows: the pull is 20, then 40, then 60, so after three calls zchange has
    // gained 120.
    u->Counter = static_cast<std::int16_t>(u->Counter + 20);
    u->zchange += u->Counter;
    // A drop thrown with velocity 0 or 1 has almost no sideways speed. It falls straight down
    // without move_missile and is checked against the sloped floor directly.
    if (sp->xvel <= 2) {
        sp->z += u->zchange >> 1;
        std::int32_t c, f;
        getzsofslope(sp->sectnum, sp->x, sp->y, &c, &f);
        if (f <= sp->z) {
            sp->z = f;
            SpawnFloorSplash(SpriteNum);
            KillSprite(SpriteNum);
            return 1;
        }
    } else {
        u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->ceiling_dist, u->floor_dist,
                              0x41000040, 6);
    }
    // Must come before the switch: a water crossing sets ret to 0, and the surface is then not
    // taken for a floor or ceiling hit.
    MissileHitDiveArea(SpriteNum);
    // The top three bits give the kind of hit and the low 13 the index: 0xC005 is sprite 5, 0x8005
    // wall 5. Kind 0x4000 is a sector's floor or ceiling; 0x2000 removes the drop without a mark.
    switch (u->ret & 0xE000) {
    case 0x2000:
        KillSprite(SpriteNum);
        return 1;
    case 0xC000: {
        const spritetype& h = sprite[u->ret & 0x1FFF];
        SpawnMidSplash(SpriteNum);
        QueueWallBlood(SpriteNum, h.ang);
        // Bit 0x10 means a wall-aligned sprite, which has a flat face to bounce from. On other
        // sprites the drop ends.
        if (!(h.cstat & 0x10)) {
            KillSprite(SpriteNum);
            return 1;
        }
        WallBounce(SpriteNum, h.ang);
        Scale(u, 32000);
        break;
    }
    case 0x8000: {
        int r = DropOnWall(SpriteNum, static_cast<std::int16_t>(u->ret & 0x1FFF));
        if (r >= 0) return r;
        break;
    }
    case 0x4000:
        if (FloorHalf(*sp, u)) {
            u->xchange = u->ychange = 0;
            SpawnFloorSplash(SpriteNum);
            KillSprite(SpriteNum);
            return 1;
        }
        // A ceiling hit sends the drop back down at about half speed.
        u->zchange = -u->zchange;
        Scale(u, 32000);
        break;
    default:
        break;
    }
    if (!(u->Flags & (UF_BOUNCE | UF_UNDERWATER))) Trail(SpriteNum);
    return 0;
}

// Trail drops fall by a fixed 1500 for each call, without gravity or a floor test; the state
// chain's end removes them.
int BloodSprayFall(std::int16_t SpriteNum) {
    sprite[SpriteNum].z += 1500;
    return 0;
}

// Lets the drip creep down the wall in uneven steps until it reaches loz, where it leaves a splash
// and goes.
int DoWallBloodDrip(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // Strictly inside the opening there is no wall to cling to, so the speed grows by 300 a call:
    // 650, 950, 1250. Elsewhere each call draws a new slow speed; a draw of 1000 gives (1000 +
    // 300) / 2 = 650.
    if (u->sz != u->sy && sp->z > u->sy && sp->z < u->sz)
        sp->zvel = static_cast<std::int16_t>(sp->zvel + 300);
    else
        sp->zvel = static_cast<std::int16_t>((RandomRange(2300) + 300) / 2);
    sp->z += sp->zvel;
    // The z is set to the floor before the splash, because SpawnFloorSplash uses the sprite's own
    // z.
    if (sp->z >= u->loz) {
        sp->z = u->loz;
        SpawnFloorSplash(SpriteNum);
        KillSprite(SpriteNum);
    }
    return 0;
}

// ---- The chemical bomb

namespace {

// The part common to the three bomb launchers. The id matters later: SpawnRadiationCloud gives
// 3280 a slower cycle and smaller, gentler clouds. The caller still has to set zvel, the step,
// clipdist and WaitTics.
std::int16_t SpawnBomb(std::int16_t sectnum, std::int16_t id, std::int32_t x, std::int32_t y, std::int32_t z,
                       std::int16_t ang, std::int16_t owner) {
    std::int16_t b = SpawnEffect(STAT_MISSILE, id, s_ChemBomb, sectnum, x, y, z, ang, 420);
    if (b < 0) return -1;
    spritetype* bp = &sprite[b];
    USER* bu = User[b];
    bu->Flags |= UF_ALT_ROTATION;
    SetOwner(owner, b);
    bp->xrepeat = bp->yrepeat = 32;
    bp->shade = -15;
    bu->Radius = 200;
    bu->ceiling_dist = bu->floor_dist = 768;
    bu->Counter = 0;
    return b;
}

// Bombs made by InitChemBomb are hidden and so bounce silently.
void BounceSound(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    if (Visible(*sp)) PlaySound(277, &sp->x, &sp->y, &sp->z, 8);
}

// The bomb rests: it opens once and breathes out clouds until its breath runs out.
int Rest(std::int16_t SpriteNum, bool cloud) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The test for the full 4800 holds just on the first resting call, because the countdown below
    // follows it; this keeps the opening sounds from repeating. A bomb that starts at 360 never
    // plays them.
    if (u->WaitTics == 4800 && Visible(*sp)) {
        PlaySound(283, &sp->x, &sp->y, &sp->z, 12);
        PlaySound(276, &sp->x, &sp->y, &sp->z, 12);
        Set3DSoundOwner(SpriteNum);
    }
    if (cloud) SpawnRadiationCloud(SpriteNum);
    u->xchange = u->ychange = 0;
    // Each resting call costs 12: a bomb of 4800 lasts 400 calls, one of 360 lasts 30. The bomb
    // keeps its flying state, and gravity brings it back here through the same hit on each call.
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 12);
    if (u->WaitTics <= 0) KillSprite(SpriteNum);
    // Here 1 means that the call is finished, not that the bomb is gone.
    return 1;
}

// True when there is liquid to stop the bounce: the object is under water, or the sector below has
// a depth. Without a sector or its SectUser record the floor counts as dry. The callers then set
// UF_BOUNCE, and the first contact is treated as the last.
bool Landed(const USER* u) {
    if (u->Flags & UF_UNDERWATER) return true;
    if (!u->lo_sectp) return false;
    SECT_USER* su = SectUser[u->lo_sectp - sector];
    return su && su->depth;
}

} // namespace

// A visible bomb tossed upward by a sprite, which becomes its owner. Bits 0x81 centre it and make
// it block movement.
int InitSpriteChemBomb(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(278, &sp->x, &sp->y, &sp->z, 12);
    std::int16_t b = SpawnBomb(sp->sectnum, 3038, sp->x, sp->y, sp->z, sp->ang, SpriteNum);
    if (b < 0) return 0;
    spritetype* bp = &sprite[b];
    USER* bu = User[b];
    bu->WeaponNum = User[SpriteNum] ? User[SpriteNum]->WeaponNum : 0;
    bp->cstat |= 0x81;
    bp->zvel = static_cast<std::int16_t>((-100 - RandomRange(100)) * 128);
    bp->clipdist = 20;
    StepFromXvel(b);
    bu->zchange = bp->zvel >> 1;
    bu->WaitTics = 4800;
    return 0;
}

// A hidden bomb used as a source of gas. Its owner is the source's owner, so the link to the
// original thrower survives the extra step.
int InitChemBomb(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t b = SpawnBomb(sp->sectnum, 3280, sp->x, sp->y, sp->z, sp->ang, sp->owner);
    if (b < 0) return 0;
    spritetype* bp = &sprite[b];
    USER* bu = User[b];
    bp->cstat = static_cast<std::int16_t>((bp->cstat | 0x8080) & ~0x1);
    if (UnderWaterSector(bp->sectnum)) bu->Flags |= UF_UNDERWATER;
    bp->zvel = static_cast<std::int16_t>((-100 - RandomRange(100)) * 128);
    bp->clipdist = 0;
    std::int16_t id = User[SpriteNum] ? User[SpriteNum]->ID : 0;
    // These sources leave the bomb on the spot, to drop straight down and last 400 resting calls.
    // From other sources it is thrown up and along their angle and lasts 30.
    if (id == 3280 || id == 3121 || id == 1210) {
        bu->xchange = bu->ychange = bu->zchange = 0;
        bp->xvel = bp->yvel = bp->zvel = 0;
        bu->WaitTics = 4800;
    } else {
        StepFromXvel(b);
        bu->zchange = bp->zvel >> 1;
        bu->WaitTics = 360;
    }
    return 0;
}

void PlayerInitChemBomb(PLAYER* pp) {
    PlaySound(278, &pp->posx, &pp->posy, &pp->posz, 12);
    std::int16_t b = SpawnBomb(pp->cursectnum, 3038, pp->posx, pp->posy, pp->posz + pp->bob_offset + 2048,
                               pp->pang, pp->PlayerSprite);
    if (b < 0) return;
    spritetype* bp = &sprite[b];
    USER* bu = User[b];
    // Crawling takes a quarter off the throw: 420 becomes 420 - 105 = 315.
    if (pp->Flags & PLF_CRAWLING) bp->xvel = static_cast<std::int16_t>(bp->xvel - (bp->xvel >> 2));
    bu->WeaponNum = User[pp->PlayerSprite] ? User[pp->PlayerSprite]->WeaponNum : 0;
    bp->cstat |= 0x81;
    if ((pp->Flags & PLF_UNDER_WATER) || UnderWaterSector(bp->sectnum)) bu->Flags |= UF_UNDERWATER;
    // A horiz of 100 is level and gives 0; 150 gives -50 * 128 = -6400, an upward throw.
    bp->zvel = static_cast<std::int16_t>((100 - pp->horiz) * 128);
    std::uint8_t clip = pp->SpriteP->clipdist;
    // Both clip distances are zero while MissileSetPos moves the bomb out by a run of DoChemBomb,
    // so that thrower and bomb do not catch on each other. The player's value is put back right
    // after.
    pp->SpriteP->clipdist = 0, bp->clipdist = 0;
    MissileSetPos(b, DoChemBomb, 1000);
    pp->SpriteP->clipdist = clip;
    bp->clipdist = 20;
    // The step is computed after the placement, and the player's own motion is added last because
    // StepFromXvel overwrites xchange and ychange.
    StepFromXvel(b);
    bu->zchange = bp->zvel >> 1;
    bu->xchange += pp->xvect >> 14;
    bu->ychange += pp->yvect >> 14;
    bu->WaitTics = 4800;
}

// Returns 1 when the bomb was removed or is resting, 0 while it flies. The first floor contact is
// a damped bounce, the second puts it to rest.
int DoChemBomb(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & UF_UNDERWATER) Scale(u, 50000);
    u->Counter = static_cast<std::int16_t>(u->Counter + 20);
    u->zchange += u->Counter;
    u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->ceiling_dist, u->floor_dist,
                          0x41000040, 6);
    MissileHitDiveArea(SpriteNum);
    // The draw reduces to 0..1023, so one call in four makes a bubble. No number is drawn above
    // water.
    if ((u->Flags & UF_UNDERWATER) && ((krand() & 16383) >> 4) < 256) SpawnBubble(SpriteNum);
    switch (u->ret & 0xE000) {
    case 0x2000:
        KillSprite(SpriteNum);
        return 1;
    case 0xC000: {
        const spritetype& h = sprite[u->ret & 0x1FFF];
        BounceSound(SpriteNum);
        // On a sprite that is not wall-aligned the bomb rests and counts down but gives off no
        // cloud.
        if (!(h.cstat & 0x10)) return Rest(SpriteNum, false);
        WallBounce(SpriteNum, h.ang);
        Scale(u, 32000);
        break;
    }
    case 0x8000: {
        std::int16_t w = static_cast<std::int16_t>(u->ret & 0x1FFF);
        // After breaking the wall the bomb keeps its step and flies on, with no bounce.
        if (wall[w].lotag == 307) {
            HitBreakWall(&wall[w], sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
            break;
        }
        BounceSound(SpriteNum);
        WallBounce(SpriteNum, WallNormal(w));
        Scale(u, 32000);
        break;
    }
    case 0x4000: {
        bool steep = false;
        // SlopeBounce reflects the step itself and returns false for a flat plane, which the
        // branches below then handle by reversing zchange.
        if (SlopeBounce(SpriteNum, &steep)) {
            if (steep) {
                Scale(u, 28000);
                // On a steep slope the bomb keeps about 43% and goes on without UF_BOUNCE, so it
                // can slide off before its real landing. Counter restarts so that gravity gathered
                // on the way down does not crush the rebound.
                u->ret = 0, u->Counter = 0;
            } else if (FloorHalf(*sp, u)) {
                if (u->Flags & UF_BOUNCE) return Rest(SpriteNum, true);
                BounceSound(SpriteNum);
                u->Flags |= UF_BOUNCE;
                Scale(u, 32000);
                u->zchange /= 6;
                u->ret = 0, u->Counter = 0;
            } else {
                Scale(u, 32000);
            }
        } else if (FloorHalf(*sp, u)) {
            // Liquid sets the flag just before it is tested, so the bomb comes to rest at once
            // without a bounce or its sound.
            if (Landed(u)) u->Flags |= UF_BOUNCE;
            if (u->Flags & UF_BOUNCE) return Rest(SpriteNum, true);
            BounceSound(SpriteNum);
            u->Flags |= UF_BOUNCE;
            // A fall of 6000 rebounds as -6000, is scaled to -2930 and divided down to -488: the
            // bomb hops low while keeping about half its sideways speed.
            u->zchange = -u->zchange;
            u->ret = 0, u->Counter = 0;
            Scale(u, 32000);
            u->zchange /= 6;
        } else {
            u->zchange = -u->zchange;
            Scale(u, 32000);
        }
        break;
    }
    default:
        break;
    }
    // The puffs stop at the first floor bounce, under water and for hidden bombs.
    if (!(u->Flags & (UF_BOUNCE | UF_UNDERWATER)) && Visible(*sp)) {
        std::int16_t p =
            SpawnEffect(STAT_MISSILE, 1748, s_Puff, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 100);
        if (p >= 0) {
            // In this block pp is the puff's sprite, not a player.
            spritetype* pp = &sprite[p];
            USER* pu = User[p];
            SetOwner(SpriteNum, p);
            pp->shade = -40;
            pp->xrepeat = pp->yrepeat = 40;
            pu->ox = u->ox, pu->oy = u->oy, pu->oz = u->oz;
            pp->cstat = static_cast<std::int16_t>((pp->cstat | 0x80) & ~0x101);
            pu->Flags |= u->Flags & UF_UNDERWATER;
            pu->xchange = u->xchange, pu->ychange = u->ychange, pu->zchange = u->zchange;
            Scale(pu, 20000);
            pp->pal = 22, pu->spal = 22;
        }
    }
    return 0;
}

// Called for each resting step of a bomb, but makes a cloud just once per cycle. Calls made while
// MoveSkip4 is 0 do not count.
int SpawnRadiationCloud(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (MoveSkip4 == 0) return 0;
    bool nuclear = u->ID == 3280 || u->ID == 3121;
    u->Counter2 = static_cast<std::int16_t>(u->Counter2 + 1);
    // Counter2 runs up to the limit and wraps to 0, and the wrap is the cue for a cloud: the
    // fourth counted call with limit 3, the eighteenth with limit 17.
    if (u->Counter2 > (nuclear ? 17 : 3)) u->Counter2 = 0;
    if (u->Counter2 != 0) return 0;
    // Tested after the count, so the cycle keeps running under water although no cloud appears.
    if (u->Flags & UF_UNDERWATER) return -1;
    std::int16_t c = SpawnEffect(STAT_MISSILE, 3258, &s_RadiationCloud.s[0][0], sp->sectnum, sp->x, sp->y,
                                 sp->z - (krand() & 2047), sp->ang, 0);
    if (c < 0) return 0;
    spritetype* cp = &sprite[c];
    USER* cu = User[c];
    // The cloud belongs to the bomb's owner, not to the bomb, which may be gone before the cloud
    // is.
    SetOwner(sp->owner, c);
    cu->WaitTics = 120;
    cp->shade = -40;
    cp->xrepeat = cp->yrepeat = 32;
    cp->cstat = static_cast<std::int16_t>((cp->cstat | 0x80) & ~0x101);
    cp->pal = 22, cu->spal = 22;
    cp->clipdist = sp->clipdist;
    cp->hitag = 8;
    if ((krand() & 1023) < 512) cp->cstat |= 0x4;
    cp->ang = static_cast<std::int16_t>(krand() & 2047);
    cp->xvel = static_cast<std::int16_t>(krand() & 31);
    cu->Counter = cu->Counter2 = 0;
    if (nuclear) {
        cu->Radius = 2000;
        // This kind drifts at a quarter of its xvel, 0 to 7 instead of 0 to 31. The angle was
        // masked to 0..2047 above, so it indexes the table directly.
        cu->xchange = ((cp->xvel >> 2) * sintable[(cp->ang + 512) & 2047]) >> 14;
        cu->ychange = ((cp->xvel >> 2) * sintable[cp->ang]) >> 14;
        cp->zvel = static_cast<std::int16_t>(256 + (krand() & 511));
    } else {
        StepFromXvel(c);
        // For clouds a positive zvel means rising, because DoRadiationCloud subtracts it: 1024 to
        // 2047 per call here, 256 to 767 for the other kind.
        cp->zvel = static_cast<std::int16_t>(1024 + (krand() & 1023));
        cu->Radius = 4000;
    }
    return 0;
}

int DoRadiationCloud(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The cloud is moved by hand, without move_missile, so walls and ceilings do not stop it. The
    // damage test runs after the move, at the new place.
    sp->z -= sp->zvel;
    sp->x += u->xchange;
    sp->y += u->ychange;
    if (u->ID) DoFlamesDamageTest(SpriteNum);
    return 0;
}

// ---- The phosphorus

int InitPhosphorus(std::int16_t SpriteNum) {
    // Throws one bit upward at a random angle, whatever way the source faces.
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(187, &sp->x, &sp->y, &sp->z, 1);
    std::int16_t b = SpawnEffect(STAT_SKIP4, 2010, s_Phosphorus, sp->sectnum, sp->x, sp->y, sp->z,
                                 static_cast<std::int16_t>(RandomRange(2048)), 140);
    if (b < 0) return 0;
    spritetype* bp = &sprite[b];
    USER* bu = User[b];
    bp->hitag = 9999;
    bu->Flags |= UF_ALT_ROTATION;
    bp->xrepeat = bp->yrepeat = 64;
    bp->shade = -15;
    bp->cstat |= 0x80;
    // The test for zero is needed because clipdist is a byte: 0 - 1 would wrap to 255.
    bp->clipdist = static_cast<std::uint8_t>(sp->clipdist > 0 ? sp->clipdist - 1 : 0);
    bu->WeaponNum = User[SpriteNum] ? User[SpriteNum]->WeaponNum : 0;
    bu->Radius = 600;
    bu->ceiling_dist = bu->floor_dist = 768;
    bu->Counter = 0;
    bp->zvel = static_cast<std::int16_t>((-100 - RandomRange(100)) * 128);
    StepFromXvel(b);
    bu->zchange = bp->zvel >> 1;
    return 0;
}

namespace {

// The second floor contact: the explosion is made before KillSprite because it takes the bit as
// its source.
int EndBit(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->xchange = u->ychange = 0;
    SpawnFireballExp(SpriteNum);
    KillSprite(SpriteNum);
    return 1;
}

void PhosphorTrail(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    std::int16_t t =
        SpawnEffect(STAT_SKIP4, 1748, &s_PhosphorExp.s[0][0], sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 100);
    if (t < 0) return;
    spritetype* tp = &sprite[t];
    USER* tu = User[t];
    tp->hitag = 9999;
    SetOwner(SpriteNum, t);
    tp->shade = -40;
    tp->xrepeat = static_cast<std::uint8_t>(12 + RandomRange(10));
    tp->yrepeat = static_cast<std::uint8_t>(12 + RandomRange(10));
    tu->ox = u->ox, tu->oy = u->oy, tu->oz = u->oz;
    tp->cstat = static_cast<std::int16_t>((tp->cstat | 0x80) & ~0x101);
    Flips(tp);
    // The flame follows the bit at about 30% of its step, once Scale has been applied below.
    tu->xchange = u->xchange, tu->ychange = u->ychange, tu->zchange = u->zchange;
    tp->pal = 19, tu->spal = 19;
    Scale(tu, 20000);
    tu->Flags |= u->Flags & UF_UNDERWATER;
}

} // namespace

// Follows the same bounce scheme as DoChemBomb, but the pull grows by 40 a call instead of 20, and
// the second landing explodes instead of resting.
int DoPhosphorus(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & UF_UNDERWATER) Scale(u, 50000);
    u->Counter = static_cast<std::int16_t>(u->Counter + 40);
    u->zchange += u->Counter;
    u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->ceiling_dist, u->floor_dist,
                          0x41000040, 12);
    MissileHitDiveArea(SpriteNum);
    switch (u->ret & 0xE000) {
    case 0x2000:
        KillSprite(SpriteNum);
        return 1;
    case 0xC000: {
        std::int16_t h = static_cast<std::int16_t>(u->ret & 0x1FFF);
        if (sprite[h].cstat & 0x10) {
            WallBounce(SpriteNum, sprite[h].ang);
            Scale(u, 32000);
            break;
        }
        // Just the sprites with this extra bit catch fire; on others the bit vanishes without an
        // explosion. A missing record is made first, so that h has one when the flames are started
        // on it.
        if (sprite[h].extra & 0x4000) {
            if (!User[h]) SpawnUser(h, sprite[h].picnum, nullptr);
            SpawnFireballExp(SpriteNum);
            SpawnFireballFlames(SpriteNum, h);
            DoFlamesDamageTest(SpriteNum);
        }
        u->xchange = u->ychange = 0;
        KillSprite(SpriteNum);
        return 1;
    }
    case 0x8000: {
        std::int16_t w = static_cast<std::int16_t>(u->ret & 0x1FFF);
        if (wall[w].lotag == 307) {
            HitBreakWall(&wall[w], sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
            break;
        }
        WallBounce(SpriteNum, WallNormal(w));
        Scale(u, 32000);
        break;
    }
    case 0x4000: {
        bool steep = false;
        if (SlopeBounce(SpriteNum, &steep)) {
            if (steep) {
                Scale(u, 28000);
                u->ret = 0, u->Counter = 0;
            } else if (FloorHalf(*sp, u)) {
                if (u->Flags & UF_BOUNCE) return EndBit(SpriteNum);
                u->Flags |= UF_BOUNCE;
                Scale(u, 32000);
                u->zchange /= 6;
                u->ret = 0, u->Counter = 0;
            } else {
                Scale(u, 32000);
            }
        } else if (FloorHalf(*sp, u)) {
            // In liquid the first contact already counts as the last, so the bit explodes without
            // bouncing.
            if (Landed(u)) u->Flags |= UF_BOUNCE;
            if (u->Flags & UF_BOUNCE) return EndBit(SpriteNum);
            u->Flags |= UF_BOUNCE;
            u->zchange = -u->zchange;
            u->ret = 0, u->Counter = 0;
            Scale(u, 32000);
            u->zchange /= 6;
        } else {
            u->zchange = -u->zchange;
            Scale(u, 32000);
        }
        break;
    }
    default:
        break;
    }
    if (!(u->Flags & (UF_BOUNCE | UF_UNDERWATER))) PhosphorTrail(SpriteNum);
    return 0;
}

// ---- The caltrops

namespace {

// The owner must be a valid sprite number, since it indexes User[] unchecked, but that sprite may
// lack a record. The caller sets zvel, the step and clipdist.
std::int16_t SpawnCaltrops(std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t z,
                           std::int16_t ang, std::int16_t vel, std::int16_t owner) {
    std::int16_t c = SpawnEffect(STAT_DEAD_ACTOR, 2218, s_Caltrops, sectnum, x, y, z, ang, vel);
    if (c < 0) return -1;
    spritetype* cp = &sprite[c];
    USER* cu = User[c];
    cu->Flags |= UF_ALT_ROTATION;
    SetOwner(owner, c);
    cp->xrepeat = cp->yrepeat = 64;
    cp->shade = -15;
    cu->WeaponNum = User[owner] ? User[owner]->WeaponNum : 0;
    cu->Radius = 200;
    cu->ceiling_dist = cu->floor_dist = 768;
    cu->Counter = 0;
    return c;
}

// Ends the flight by changing to the stuck state, so DoCaltrops no longer runs for this sprite.
// The 1 returned does not mean removal here: the sprite stays.
int Stick(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->xchange = u->ychange = 0;
    sp->extra |= 0x2000;
    sp->cstat |= 0x4100;
    ChangeState(SpriteNum, s_CaltropsStick);
    return 1;
}

void Tack(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(288, &sp->x, &sp->y, &sp->z, 8);
}

} // namespace

int InitCaltrops(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(278, &sp->x, &sp->y, &sp->z, 12);
    std::int16_t c = SpawnCaltrops(sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 210, SpriteNum);
    if (c < 0) return 0;
    spritetype* cp = &sprite[c];
    USER* cu = User[c];
    cp->clipdist = sp->clipdist;
    // A draw of 50 gives -150 * 128 = -19200, an upward toss with a step of -9600.
    cp->zvel = static_cast<std::int16_t>((-100 - RandomRange(100)) * 128);
    StepFromXvel(c);
    cu->zchange = cp->zvel >> 1;
    SetupSpriteForBreak(cp);
    return 0;
}

void PlayerInitCaltrops(PLAYER* pp) {
    PlaySound(278, &pp->posx, &pp->posy, &pp->posz, 12);
    // The speed varies from throw to throw: a draw of 200 gives (420 + 200) / 2 = 310, and
    // crawling lowers that to 310 - 77 = 233.
    std::int16_t vel = static_cast<std::int16_t>((420 + RandomRange(420)) / 2);
    std::int16_t c = SpawnCaltrops(pp->cursectnum, pp->posx, pp->posy, pp->posz + pp->bob_offset + 2048,
                                   pp->pang, vel, pp->PlayerSprite);
    if (c < 0) return;
    spritetype* cp = &sprite[c];
    USER* cu = User[c];
    if (pp->Flags & PLF_CRAWLING) cp->xvel = static_cast<std::int16_t>(cp->xvel - cp->xvel / 4);
    if ((pp->Flags & PLF_UNDER_WATER) || UnderWaterSector(cp->sectnum)) cu->Flags |= UF_UNDERWATER;
    cp->zvel = static_cast<std::int16_t>((100 - pp->horiz) * 128);
    std::uint8_t clip = pp->SpriteP->clipdist;
    // As with the bomb, zero clip distances keep player and caltrops from catching on each other
    // while MissileSetPos runs DoCaltrops once.
    pp->SpriteP->clipdist = 0, cp->clipdist = 0;
    MissileSetPos(c, DoCaltrops, 1000);
    pp->SpriteP->clipdist = clip;
    cp->clipdist = 20;
    StepFromXvel(c);
    cu->zchange = cp->zvel >> 1;
    cu->xchange += pp->xvect >> 14;
    cu->ychange += pp->yvect >> 14;
    SetupSpriteForBreak(cp);
}

// Heavier than the bomb in air, with a pull growing by 70 a call; under water the growth is 20 and
// drag applies. Returns 1 when removed or stuck, otherwise 0.
int DoCaltrops(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & UF_UNDERWATER) {
        Scale(u, 50000);
        u->Counter = static_cast<std::int16_t>(u->Counter + 20);
    } else {
        u->Counter = static_cast<std::int16_t>(u->Counter + 70);
    }
    u->zchange += u->Counter;
    u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->ceiling_dist, u->floor_dist,
                          0x41000040, 6);
    MissileHitDiveArea(SpriteNum);
    switch (u->ret & 0xE000) {
    case 0x2000:
        KillSprite(SpriteNum);
        return 1;
    case 0xC000: {
        const spritetype& h = sprite[u->ret & 0x1FFF];
        Tack(SpriteNum);
        if (h.cstat & 0x10) {
            WallBounce(SpriteNum, h.ang);
            // A wall-aligned sprite returns about 15% of the step. On other sprites just the
            // sideways motion stops, and the caltrops go on falling.
            Scale(u, 10000);
        } else {
            u->xchange = u->ychange = 0;
        }
        return 0;
    }
    case 0x8000: {
        std::int16_t w = static_cast<std::int16_t>(u->ret & 0x1FFF);
        if (wall[w].lotag == 307) {
            HitBreakWall(&wall[w], sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
            return 0;
        }
        Tack(SpriteNum);
        WallBounce(SpriteNum, WallNormal(w));
        // Keeping about 1.5% all but kills the bounce: a step of 6000 becomes 91, so the caltrops
        // drop close to the wall.
        Scale(u, 1000);
        return 0;
    }
    case 0x4000: {
        bool steep = false;
        if (SlopeBounce(SpriteNum, &steep)) {
            if (steep) {
                Scale(u, 1000);
                u->ret = 0, u->Counter = 0;
                return 0;
            }
            if (!FloorHalf(*sp, u)) {
                Scale(u, 1000);
                return 0;
            }
            // The flag was set by an earlier floor contact, so this landing is final. Steep slopes
            // and ceilings return above without setting it.
            if (u->Flags & UF_BOUNCE) return Stick(SpriteNum);
            Tack(SpriteNum);
            u->Flags |= UF_BOUNCE;
            Scale(u, 1000);
            u->ret = 0, u->Counter = 0;
            return 0;
        }
        if (!FloorHalf(*sp, u)) {
            u->zchange = -u->zchange;
            Scale(u, 1000);
            return 0;
        }
        // Over liquid the caltrops stick at the first contact, without the landing sound.
        if (Landed(u)) u->Flags |= UF_BOUNCE;
        if (u->Flags & UF_BOUNCE) return Stick(SpriteNum);
        Tack(SpriteNum);
        u->ret = 0, u->Counter = 0;
        u->Flags |= UF_BOUNCE;
        u->zchange = -u->zchange;
        Scale(u, 1000);
        return 0;
    }
    default:
        return 0;
    }
}

int DoCaltropsStick(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->Counter = static_cast<std::int16_t>(u->Counter ^ 1);
    if (u->Counter == 1) DoFlamesDamageTest(SpriteNum);
    return 0;
}

// ---- The flash bomb

std::int16_t SpawnFlashBombOnActor(std::int16_t enemy) {
    spritetype* ep = &sprite[enemy];
    USER* eu = User[enemy];
    if (!eu) return -1;
    if (ep->extra & 0x4000) return eu->flame;
    // The actor's height in z units: a tile 50 high at yrepeat 64 gives 50 * 64 * 4 = 12800.
    std::int32_t h = tilesizy[ep->picnum] * ep->yrepeat * 4;
    // Converts a height into the yrepeat at which flame f is that tall. For a flame tile 40 high,
    // 16000 gives 16000 / 160 = 100. A tile of height 0 gives 0 instead of a division by zero.
    auto t = [](std::int16_t f, std::int32_t z) -> std::int32_t {
        std::int32_t d = 4 * tilesizy[sprite[f].picnum];
        return d ? z / d : 0;
    };
    if (eu->flame >= 0) {
        std::int16_t f = eu->flame;
        USER* fu = User[f];
        // The target is a quarter taller than the actor. With a target of 100, a Counter of 100 or
        // more is set to 200, and a smaller one grows by twice the yrepeat for 2048, here 24. Both
        // are capped at 230.
        std::int32_t target = t(f, h + h / 4);
        if (fu->Counter >= target)
            fu->Counter = static_cast<std::int16_t>(std::min<std::int32_t>(2 * target, 230));
        else
            fu->Counter =
                static_cast<std::int16_t>(std::min<std::int32_t>(fu->Counter + 2 * t(f, 2048), 230));
        // A new hit can lengthen the wait to 240 but never shortens a longer one.
        fu->WaitTics = std::max<std::int16_t>(fu->WaitTics, 240);
        return f;
    }
    std::int16_t f = SpawnEffect(STAT_MISSILE, 3212, &s_FireballFlames.s[0][0], ep->sectnum, ep->x, ep->y,
                                 ep->z, ep->ang, 0);
    if (f < 0) return -1;
    spritetype* fp = &sprite[f];
    USER* fu = User[f];
    // Recorded at once, so that the next hit on this actor feeds this flame instead of starting
    // another.
    eu->flame = f;
    fp->xrepeat = fp->yrepeat = 16;
    // Four times the yrepeat for half the actor's height, capped at 230: with a height of 12800
    // and a flame tile 40 high, 4 * (6400 / 160) = 160.
    fu->Counter = static_cast<std::int16_t>(std::min<std::int32_t>(4 * t(f, h / 2), 230));
    fp->cstat = static_cast<std::int16_t>((fp->cstat | 0x8080) & ~0x101);
    fp->shade = -40;
    fu->Radius = 200;
    SetAttach(enemy, f);
    return f;
}

namespace {

// One flash at a point: players are blinded, actors hurt and set on fire.
void Flash(std::int16_t from, PLAYER* thrower, std::int32_t top) {
    spritetype* sp = &sprite[from];
    for (std::int16_t stat : StatDamageList)
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            // The successor is read first, because the calls below may change the sprite's place
            // in the list.
            next = nextspritestat[i];
            if (thrower && i == from) break;
            spritetype* ip = &sprite[i];
            std::int32_t dx = std::abs(ip->x - sp->x), dy = std::abs(ip->y - sp->y);
            // Estimates the distance as the longer side plus half the shorter, without a square
            // root: 12000 and 8000 give 16000, which is within reach, though the true distance is
            // about 14400.
            if (dx + dy - std::min(dx, dy) / 2 > 16384) continue;
            if (!FAFcansee(ip->x, ip->y, ip->z, ip->sectnum, sp->x, sp->y, top, sp->sectnum)) continue;
            // The damage is negative. For a player it serves as the strength of the fade; this
            // function takes no health from him.
            std::int32_t g = GetDamage(i, from, DMG_FLASHBOMB);
            USER* iu = User[i];
            if (iu && iu->so_link) break;
            if (iu && iu->PlayerP) {
                PLAYER* speaker = thrower ? thrower : &Player[screenpeek];
                if (g < -70)
                    PlayerSound(PlayerLowHealthPainVocs[RandomRange(5)], &speaker->posx, &speaker->posy,
                                &speaker->posz, 13, speaker);
                SetFadeAmt(iu->PlayerP, static_cast<std::int16_t>(g), 1);
                continue;
            }
            if (!iu || i == from) continue;
            // An actor gets its pain reaction and a flame. Sprites without a record, and the
            // source itself, were passed over above.
            ActorPain(i);
            SpawnFlashBombOnActor(i);
        }
}

} // namespace

void PlayerInitFlashBomb(PLAYER* pp) {
    PlaySound(283, &pp->posx, &pp->posy, &pp->posz, 12);
    // The thrower gets a fixed mild fade of his own here, because Flash does not handle his
    // sprite.
    SetFadeAmt(pp, -30, 1);
    Flash(pp->PlayerSprite, pp, SpriteTopZ(*pp->SpriteP));
}

int InitFlashBomb(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(283, &sp->x, &sp->y, &sp->z, 12);
    // Without a thrower, the pain voice of a strongly blinded player is played at the player being
    // viewed.
    Flash(SpriteNum, nullptr, SpriteTopZ(*sp));
    return 0;
}

SYM_DATA(s_RadiationCloud, s_PhosphorExp, s_BloodSprayChunk, s_BloodSprayDrip, s_BloodSpray, s_GoreSplash,
         s_ChemBomb, s_Phosphorus, s_Caltrops, s_CaltropsStick);
SYM_CODE(SpawnMidSplash, SpawnFloorSplash, DoBloodSpray, BloodSprayFall, DoWallBloodDrip, InitSpriteChemBomb,
         InitChemBomb, DoChemBomb, SpawnRadiationCloud, DoRadiationCloud, InitPhosphorus, EndBit,
         DoPhosphorus, Stick, InitCaltrops, DoCaltrops, DoCaltropsStick, InitFlashBomb, PlayerInitChemBomb,
         PlayerInitCaltrops, PlayerInitFlashBomb);
