// Missile flight: the animators of rockets, rail shots, grenades, throwing stars and sticky mines, the
// puff trails and the blood fountain; homing, and the bounce routines thrown things share.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "utility/mathutil.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Build reads the low half of a clip mask against walls and the high half against sprites, so 0x40
// stops a missile at hitscan-blocking walls and 0x4100 at sprites with either of those cstat bits.
// DoRail hides a struck body by clearing the same bits.
constexpr std::uint32_t CLIPMASK_MISSILE = 0x41000040;
// Handed to move_missile as the length of one move. Timers such as aux_value and WaitTics are also
// stepped by it, so changing it alters delays as well as travel.
constexpr std::int32_t MISSILEMOVETICS = 6;
constexpr std::int16_t BREAKABLE_WALL_LOTAG = 307, TRIGGER_LOTAG = 257;
constexpr std::int16_t ID_TRASHCAN = 2540, ID_ZILLA = 5426, ID_GIRLNINJA = 5162, ID_BUNNY_ROCKET = 2014;
constexpr std::int32_t NUKE_RADIUS = 30000;
// A rail shot that meets nothing that ends it (a damaged map) stops after this many steps.
constexpr int RAIL_MAX_STEPS = 4096;

// A full circle is 2048 and sintable peaks at 16384, so callers shift products right by 14. Cosine
// is sine a quarter turn (512) on, and the mask also folds negative angles into the table.
std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}

// z grows downward, so bottom minus top is positive. UpperZ therefore adds to the top to reach a
// point a quarter of the way down the body.
std::int32_t SizeZ(const spritetype& sp) {
    return SpriteBottomZ(sp) - SpriteTopZ(sp);
}
std::int32_t UpperZ(const spritetype& sp) {
    return SpriteTopZ(sp) + SizeZ(sp) / 4;
}
std::int32_t MidZ(const spritetype& sp) {
    return sp.z - SizeZ(sp) / 2;
}

// The squares are taken in 64 bits, because a 32-bit product overflows once a component passes
// 46340.
std::int32_t HorizSpeed(const USER* u) {
    return static_cast<std::int32_t>(ksqrt(static_cast<std::int64_t>(u->xchange) * u->xchange +
                                           static_cast<std::int64_t>(u->ychange) * u->ychange));
}

// The hit code lands in u->ret: the bits under 0xe000 give the kind (0x2000 sky, 0x4000 sector,
// 0x8000 wall, 0xc000 sprite, 0 nothing) and the low bits the index. It is read again after
// MissileHitDiveArea, so the caller gets whatever that call leaves there.
std::int32_t Move(std::int16_t SpriteNum, std::int32_t ceildist, std::int32_t flordist) {
    USER* u = User[SpriteNum];
    u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, ceildist, flordist, CLIPMASK_MISSILE,
                          MISSILEMOVETICS);
    MissileHitDiveArea(SpriteNum);
    return u->ret;
}

void MaybeBubble(std::int16_t SpriteNum) {
    // The shifted draw runs from 0 to 1023, so a shot under water leaves a bubble on about one
    // call in four. The flag is tested first, so shots in air use up no random number here.
    if ((User[SpriteNum]->Flags & UF_UNDERWATER) && ((krand() & 16383) >> 4) < 256) SpawnBubble(SpriteNum);
}

// Tells floor from ceiling by which half of the space the sprite is in. With hiz -8000 and loz 0
// the middle is -4000, so a sprite at -1000 is nearer the floor, since larger z is lower.
bool FloorHit(const USER* u, const spritetype& sp) {
    return (u->hiz + u->loz) / 2 < sp.z;
}

// A quarter turn from the wall's own direction: a wall running at angle 0 gives 512. WallBounce
// wants this normal, not the wall's direction.
std::int16_t WallNormal(std::int16_t w) {
    const walltype& a = wall[w];
    const walltype& b = wall[a.point2];
    return static_cast<std::int16_t>((getangle(b.x - a.x, b.y - a.y) + 512) & 2047);
}

// Build gives a freed sprite slot the statnum MAXSTATUS, so this rejects freed slots as well as
// indexes out of range. A slot that has since been reused still passes.
bool Alive(std::int16_t SpriteNum) {
    return SpriteNum >= 0 && SpriteNum < MAXSPRITES && sprite[SpriteNum].statnum < MAXSTATUS;
}

void Play(std::int32_t num, std::int16_t SpriteNum, std::int32_t flags) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(num, &sp->x, &sp->y, &sp->z, flags);
}

// The common puff a missile leaves behind: it drifts with a share of the missile's step.
std::int16_t SpawnPuff(std::int16_t Weapon, std::int32_t x, std::int32_t y, std::int32_t z, std::uint8_t size,
                       std::int32_t scale) {
    // The place is the caller's choice, while the sector, heading and step come from the missile.
    // A scale of 20000 leaves the puff about 30 percent of the missile's step, so it trails
    // behind. The owner is the missile itself, not the shooter.
    spritetype* wp = &sprite[Weapon];
    USER* wu = User[Weapon];
    std::int16_t p = SpawnSprite(STAT_MISSILE, 1748, s_Puff, wp->sectnum, x, y, z, wp->ang, 100);
    spritetype* np = &sprite[p];
    USER* nu = User[p];
    SetOwner(Weapon, p);
    np->shade = -40;
    np->xrepeat = np->yrepeat = size;
    nu->ox = wu->ox, nu->oy = wu->oy, nu->oz = wu->oz;
    // 0x80 centres the picture on the sprite's position; clearing 0x101 removes the blocking and
    // hitscan bits, so later shots don't strike the smoke.
    np->cstat = static_cast<std::int16_t>((np->cstat | 0x80) & ~0x101);
    nu->xchange = wu->xchange, nu->ychange = wu->ychange, nu->zchange = wu->zchange;
    ScaleSpriteVector(p, scale);
    if (wu->Flags & UF_UNDERWATER) nu->Flags |= UF_UNDERWATER;
    return p;
}

// Scale is a 16.16 fraction, so 65536 means unchanged. 1000 at 22000 gives 335, while -1000 gives
// -336, because the shift rounds down. The product is held in 64 bits so that it can't overflow.
std::int32_t Scaled(std::int32_t v, std::int32_t scale) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(v) * scale >> 16);
}

void MarkTarget(std::int16_t target) {
    if (USER* tu = User[target]) tu->Flags |= UF_TARGETED | UF_MISSILE_LOCK;
}

} // namespace

void ScaleSpriteVector(std::int16_t SpriteNum, std::int32_t scale) {
    USER* u = User[SpriteNum];
    u->xchange = Scaled(u->xchange, scale);
    u->ychange = Scaled(u->ychange, scale);
    u->zchange = Scaled(u->zchange, scale);
}

// Mirrors the horizontal step about the normal ang: k is the cosine and l the sine of twice that
// angle, both scaled to 16384. With ang 0 a step of (100, 50) becomes (-100, 50). zchange is left
// alone, and bounce_count goes up so that DoGrenade can limit the bounces.
void WallBounce(std::int16_t SpriteNum, std::int16_t ang) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->bounce_count++;
    std::int64_t k = sintable[(2 * ang + 512) & 2047];
    std::int64_t l = (static_cast<std::int64_t>(Sin(ang)) * Cos(ang)) >> 13;
    std::int64_t x = u->xchange, y = u->ychange;
    u->xchange = static_cast<std::int32_t>((-x * k - y * l) >> 14);
    u->ychange = static_cast<std::int32_t>((y * k - x * l) >> 14);
    std::int16_t old = sp->ang;
    sp->ang = static_cast<std::int16_t>(getangle(u->xchange, u->ychange));
    // An unchanged heading means the mirror did nothing useful, as when the shot runs along the
    // wall. Reversing the step gets it away from there.
    if (sp->ang == old) {
        u->xchange = -u->xchange;
        u->ychange = -u->ychange;
        sp->ang = static_cast<std::int16_t>(getangle(u->xchange, u->ychange));
    }
}

// Mirrors the step in three dimensions off a sloped floor or ceiling. u->ret must still hold the
// sector hit, so callers clear it only afterwards. False means flat or out of range, and then
// neither the step nor *steep has been touched; callers start steep as false.
bool SlopeBounce(std::int16_t SpriteNum, bool* steep) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    std::int16_t s = static_cast<std::int16_t>(u->ret & 0x3ff);
    if (s >= numsectors) return false;
    const sectortype& sec = sector[s];
    std::int32_t cz, fz;
    getzsofslope(s, sp->x, sp->y, &cz, &fz);
    std::int32_t k;
    // A sprite above the middle of the sector, at its own x and y, is taken to have met the
    // ceiling, otherwise the floor. Bit 2 of the stat says whether that surface slopes at all.
    if ((cz + fz) / 2 > sp->z)
        k = (sec.ceilingstat & 2) ? sec.ceilingheinum : 0;
    else
        k = (sec.floorstat & 2) ? sec.floorheinum : 0;
    if (k == 0) return false;
    *steep = std::abs(k) > 4096;
    // Build tilts a surface about the sector's first wall, so the horizontal part of the normal is
    // square to that wall. With the upright part fixed at 4096, a slope value of 4096 is 45
    // degrees, which is where steep begins.
    const walltype& w = wall[sec.wallptr];
    std::int32_t a = getangle(wall[w.point2].x - w.x, wall[w.point2].y - w.y);
    std::int64_t dx = (static_cast<std::int64_t>(k) * sintable[a & 2047]) >> 14;
    std::int64_t dy = (static_cast<std::int64_t>(k) * sintable[(a + 1536) & 2047]) >> 14;
    // z units are 16 times finer than x and y, so the upright 4096 becomes a factor of 256 here.
    // 16777216 in the length below is 4096 squared.
    std::int64_t dot = u->xchange * dx + u->ychange * dy + static_cast<std::int64_t>(u->zchange) * 256;
    std::int64_t len = dx * dx + dy * dy + 16777216;
    // Past this ratio t would reach 2^31 or more. The step is then left as it came, though the
    // answer is still true because the surface does slope.
    if ((std::llabs(dot) >> 14) >= len) return true;
    // t is twice dot over len as a 16.16 fraction. As a check, a normal with no tilt would give t
    // = 2 * zchange, and the subtraction below would simply turn zchange round. zchange needs no
    // shift because the 4096 and the finer z units cancel it.
    std::int64_t t = dot * 131072 / len;
    u->xchange = static_cast<std::int32_t>(u->xchange - ((dx * t) >> 16));
    u->ychange = static_cast<std::int32_t>(u->ychange - ((dy * t) >> 16));
    u->zchange = static_cast<std::int32_t>(u->zchange - t);
    sp->ang = static_cast<std::int16_t>(getangle(u->xchange, u->ychange));
    return true;
}

// Lengthens the blur trail by one every interval + 1 calls until it reaches blur_num: interval 0
// grows it on each call, interval 2 on every third. It keeps its count in Counter2, so an animator
// that calls this can't use that field for anything else.
int DoBlurExtend(std::int16_t SpriteNum, std::int16_t interval, std::int16_t blur_num) {
    USER* u = User[SpriteNum];
    if (u->blur_num >= blur_num) return 0;
    if (++u->Counter2 > interval) u->Counter2 = 0;
    if (u->Counter2 == 0)
        u->blur_num = std::min<std::int16_t>(static_cast<std::int16_t>(u->blur_num + 1), blur_num);
    return 0;
}

// DoPickTarget's own answer is dropped and the TargetSort list is walked instead, from the front.
// The shooter and sprites with the same owner as the missile are passed over, so a friend's
// missile doesn't turn on its own side. -1 means nobody is left.
std::int16_t PickEnemyTarget(spritetype* sp, std::int16_t aware_range) {
    DoPickTarget(sp, static_cast<std::uint32_t>(aware_range), 0);
    for (std::int16_t i = 0; i < TargetSortCount; ++i) {
        std::int16_t s = TargetSort[i].sprite;
        if (s >= 0 && s != sp->owner && sprite[s].owner != sp->owner) return s;
    }
    return -1;
}

// Homing that bends the step a little at a time, height included. The missile first flies
// straight: with delay_tics 30 and WaitTics starting at 0, the search begins on the sixth call, at
// 36. The nearer range is tried before the wider one.
int VectorMissileSeek(std::int16_t Weapon, std::int16_t delay_tics, std::int16_t turn_speed,
                      std::int16_t aware_range1, std::int16_t aware_range2) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    if (u->WaitTics <= delay_tics) u->WaitTics = static_cast<std::int16_t>(u->WaitTics + MISSILEMOVETICS);
    if (u->goal == -1 && u->WaitTics > delay_tics) {
        std::int16_t target;
        if (u->Flags2 & UF2_FRIEND) {
            target = PickEnemyTarget(sp, aware_range1);
            if (target < 0) target = PickEnemyTarget(sp, aware_range2);
        } else {
            target = DoPickTarget(sp, static_cast<std::uint32_t>(aware_range1), 0);
            if (target < 0) target = DoPickTarget(sp, static_cast<std::uint32_t>(aware_range2), 0);
        }
        if (target >= 0) {
            u->goal = target;
            MarkTarget(target);
        }
    }
    // goal isn't cleared when the target goes, and a search needs goal to be -1. A missile that
    // loses its target therefore keeps its last step and doesn't pick another.
    if (u->goal < 0 || !Alive(u->goal)) return 0;
    const spritetype& hp = sprite[u->goal];
    std::int64_t dx = hp.x - sp->x, dy = hp.y - sp->y, dz = UpperZ(hp) - sp->z;
    // The shift by 8 undoes the finer z scale, 16 squared, so height counts the same as x and y. A
    // distance of 0 is turned away next, as it would divide by zero.
    std::int64_t d = ksqrt(dx * dx + dy * dy + ((dz * dz) >> 8));
    if (d == 0) return 0;
    // The new step is turn - 1 parts old and one part aimed at the target. With turn 16, an
    // xchange of 160 and an aimed value of 0 gives 150, so a larger turn_speed means a wider
    // curve. The floor of 1 keeps the division valid.
    std::int64_t turn = std::max<std::int16_t>(turn_speed, 1);
    std::int64_t nx = sp->xvel * dx / d, ny = sp->xvel * dy / d, nz = sp->xvel * dz / d;
    u->xchange = static_cast<std::int32_t>((u->xchange * (turn - 1) + nx) / turn);
    u->ychange = static_cast<std::int32_t>((u->ychange * (turn - 1) + ny) / turn);
    u->zchange = static_cast<std::int32_t>((u->zchange * (turn - 1) + nz) / turn);
    sp->ang = static_cast<std::int16_t>(getangle(u->xchange, u->ychange));
    return 0;
}

// Returns 1 once the rocket is finished, and 0 while it flies on. The explosion is chosen by ID
// first and then by Radius, and is spawned before KillSprite because it works from the rocket's
// own sprite.
int DoRocket(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    u->aux_value = static_cast<std::int16_t>(u->aux_value - MISSILEMOVETICS);
    // The beep quickens as the rocket closes in, because the wait is taken from a rough distance.
    // Gaps of 3000 and 4000 give (7000 - 1500) >> 6 = 85, which at 6 a call is 15 calls to the
    // next beep.
    if (u->aux_value <= 0 && u->spal == 20 && u->tgt_sp) {
        std::int32_t dx = std::abs(u->tgt_sp->x - sp->x), dy = std::abs(u->tgt_sp->y - sp->y);
        u->aux_value = static_cast<std::int16_t>((dx + dy - (std::min(dx, dy) >> 1)) >> 6);
        Play(26, Weapon, 1);
    }
    if (u->Flags & UF_ROCKET_SEEK) VectorMissileSeek(Weapon, 30, 16, 128, 768);
    Move(Weapon, u->ceiling_dist, u->floor_dist);
    MaybeBubble(Weapon);
    // A rocket marked UF_SUICIDE is left as it stands, with no hit handled, no explosion and no
    // second kill.
    if (u->Flags & UF_SUICIDE) return 1;
    // ret is tested again after WeaponMoveHit, so if that call clears it the rocket survives the
    // hit and goes on.
    if (u->ret && WeaponMoveHit(Weapon) && u->ret) {
        if (u->ID == ID_BUNNY_ROCKET)
            SpawnBunnyExp(Weapon);
        else if (u->Radius == NUKE_RADIUS)
            SpawnNuclearExp(Weapon);
        else
            SpawnBoltExp(Weapon);
        KillSprite(Weapon);
        return 1;
    }
    if (u->Counter == 0) SpawnPuff(Weapon, u->ox, u->oy, u->oz, 40, 20000);
    return 0;
}

// Adds the step straight to the position with no clipping, so a puff may drift into walls. Nothing
// here updates its sector.
int DoPuff(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sp->x += u->xchange;
    sp->y += u->ychange;
    sp->z += u->zchange;
    return 0;
}

// Starts from the size of 10 set in SpawnRailPuff, so the puff goes 10, 14, 18 and so on while its
// states run.
int DoRailPuff(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    sp->xrepeat = static_cast<std::uint8_t>(sp->xrepeat + 4);
    sp->yrepeat = static_cast<std::uint8_t>(sp->yrepeat + 4);
    return 0;
}

namespace {

// The first draw is stored because C++ doesn't fix the order in which the two sides of a
// subtraction are evaluated. Written as one expression, the sign of the result could differ
// between compilers.
std::int16_t RandomSpread() {
    std::int32_t first = RandomRange(140);
    return static_cast<std::int16_t>(first - RandomRange(140));
}

void SpawnRailPuff(std::int16_t Weapon) {
    spritetype* wp = &sprite[Weapon];
    USER* wu = User[Weapon];
    std::int16_t p =
        SpawnSprite(STAT_MISSILE, 1748, s_RailPuff.s[0], wp->sectnum, wp->x, wp->y, wp->z, wp->ang, 20);
    spritetype* np = &sprite[p];
    USER* nu = User[p];
    np->xvel = static_cast<std::int16_t>(np->xvel + RandomSpread());
    np->yvel = static_cast<std::int16_t>(np->yvel + RandomSpread());
    np->zvel = static_cast<std::int16_t>(np->zvel + RandomSpread());
    nu->RotNum = 5;
    NewStateGroup(p, &sg_RailPuff);
    np->shade = -40;
    np->xrepeat = np->yrepeat = 10;
    nu->ox = wu->ox, nu->oy = wu->oy, nu->oz = wu->oz;
    np->cstat = static_cast<std::int16_t>((np->cstat | 0x80) & ~0x101);
    nu->xchange = wu->xchange, nu->ychange = wu->ychange, nu->zchange = wu->zchange;
    // 1500 keeps about 2 percent of the rail's step, so the puffs all but hang along the line of
    // the shot.
    ScaleSpriteVector(p, 1500);
    if (wu->Flags & UF_UNDERWATER) nu->Flags |= UF_UNDERWATER;
}

int RailEnd(std::int16_t Weapon) {
    SpawnTracerExp(Weapon);
    SpawnShrap(Weapon, -1);
    KillSprite(Weapon);
    return 1;
}

} // namespace

// Flies the whole shot within one call, a Move at a time, until something ends it or the step
// limit is reached. On each way out the sprite has been killed, so the caller must not use it
// after the 1.
int DoRail(std::int16_t Weapon) {
    USER* u = User[Weapon];
    for (int count = 0; count < RAIL_MAX_STEPS;) {
        Move(Weapon, u->ceiling_dist, u->floor_dist);
        if (u->ret && WeaponMoveHit(Weapon) && u->ret) {
            if ((u->ret & 0xe000) == 0xc000) {
                std::int16_t hit = static_cast<std::int16_t>(u->ret & 4095);
                // A rail goes through players and enemies. The struck body loses the bits that
                // CLIPMASK_MISSILE looks for, or the next Move would meet it again; a nested call
                // then finishes the flight and the old cstat is put back. Calls nest once per body
                // pierced, each with its own step count.
                if (sprite[hit].extra & SPRX_PLAYER_OR_ENEMY) {
                    std::int16_t cstat = sprite[hit].cstat;
                    sprite[hit].cstat = static_cast<std::int16_t>(cstat & ~0x4101);
                    DoRail(Weapon);
                    sprite[hit].cstat = cstat;
                    return 1;
                }
            }
            return RailEnd(Weapon);
        }
        // Puffs are left for the first 127 steps only, which bounds the sprites one shot can
        // create while the shot itself travels on.
        if (++count < 128) SpawnRailPuff(Weapon);
    }
    KillSprite(Weapon);
    return 1;
}

// Makes a single step and doesn't pierce: a body struck here ends the shot, where DoRail would
// pass through it.
int DoRailStart(std::int16_t Weapon) {
    USER* u = User[Weapon];
    Move(Weapon, u->ceiling_dist, u->floor_dist);
    if (u->ret && WeaponMoveHit(Weapon)) return RailEnd(Weapon);
    return 0;
}

namespace {

int GrenadeExplode(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    // InitPhosphorus is given only the sprite number, so the grenade's own heading is turned at
    // random before each of the five calls. Losing the old heading does no harm, as the grenade is
    // killed just below.
    if (User[Weapon]->Counter2 == 1)
        for (int i = 0; i < 5; ++i) {
            sp->ang = static_cast<std::int16_t>(RandomRange(2048));
            InitPhosphorus(Weapon);
        }
    SpawnGrenadeExp(Weapon);
    KillSprite(Weapon);
    return 1;
}

void BounceSound(std::int16_t Weapon) {
    Play(284, Weapon, 8);
}

// The grenade on a floor or ceiling; true when it explodes.
bool GrenadeSectorHit(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    bool floor = FloorHit(u, *sp), steep = false;
    // A steep slope throws the grenade off with a third of its step and doesn't count as its
    // landing. A gentle floor does: the first touch sets UF_BOUNCE and the second explodes.
    // Counter is the built-up pull of gravity, so clearing it starts the fall afresh.
    if (SlopeBounce(Weapon, &steep)) {
        if (steep) {
            ScaleSpriteVector(Weapon, 22000);
            u->ret = 0, u->Counter = 0;
        } else if (floor) {
            if (u->Flags & UF_BOUNCE) return true;
            u->Flags |= UF_BOUNCE;
            ScaleSpriteVector(Weapon, 40000);
            u->zchange /= 4;
            u->ret = 0, u->Counter = 0;
        } else
            ScaleSpriteVector(Weapon, 22000);
        return false;
    }
    if (!floor) {
        u->zchange = -u->zchange;
        ScaleSpriteVector(Weapon, 22000);
        BounceSound(Weapon);
        return false;
    }
    // In water, whether by the grenade's own flag or by depth in the sector below, UF_BOUNCE is
    // set before it is tested, so the first touch already explodes. Testing first would give the
    // grenade a bounce there.
    std::int16_t lo = u->lo_sectp ? static_cast<std::int16_t>(u->lo_sectp - sector) : -1;
    if ((u->Flags & UF_UNDERWATER) || (lo >= 0 && SectUser[lo] && SectUser[lo]->depth)) u->Flags |= UF_BOUNCE;
    if (u->Flags & UF_BOUNCE) return true;
    u->ret = 0, u->Counter = 0;
    u->Flags |= UF_BOUNCE;
    // The first landing on a flat floor sends it back up weakly. Falling at 4096 it is turned to
    // -4096, scaled to -2500 and quartered to -625, while the sideways step keeps about 61
    // percent.
    u->zchange = -u->zchange;
    ScaleSpriteVector(Weapon, 40000);
    u->zchange /= 4;
    BounceSound(Weapon);
    return false;
}

// The grenade's hit; true when it explodes. The sky deletes it (returns false with the sprite gone).
bool GrenadeHit(std::int16_t Weapon, bool& gone) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    switch (u->ret & 0xe000) {
    case 0x2000:
        KillSprite(Weapon);
        gone = true;
        return false;
    case 0xc000: {
        spritetype& hp = sprite[u->ret & 4095];
        BounceSound(Weapon);
        if (hp.lotag == TRIGGER_LOTAG && ((hp.zvel & 0xff) & 8)) DoMatchEverything(nullptr, hp.hitag, -1);
        // 0x10 marks a wall-aligned sprite, which acts as a wall: its ang is the normal for the
        // bounce. Other sprites set the grenade off at once.
        if (!(hp.cstat & 0x10)) return true;
        WallBounce(Weapon, hp.ang);
        ScaleSpriteVector(Weapon, 32000);
        return false;
    }
    case 0x8000: {
        std::int16_t w = static_cast<std::int16_t>(u->ret & 8191);
        // The wall breaks and the grenade keeps its full step, as neither WallBounce nor the
        // slowing below is reached.
        if (wall[w].lotag == BREAKABLE_WALL_LOTAG) {
            HitBreakWall(&wall[w], sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
            return false;
        }
        BounceSound(Weapon);
        WallBounce(Weapon, WallNormal(w));
        ScaleSpriteVector(Weapon, 22000);
        return false;
    }
    case 0x4000:
        return GrenadeSectorHit(Weapon);
    default:
        return false;
    }
}

} // namespace

// Gravity is Counter, which grows by 20 a call and is added to zchange: 20, then 40 more, then 60
// more. Under water the step is first cut to about 76 percent on each call, so it soon sinks.
int DoGrenade(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    if (u->Flags & UF_UNDERWATER) ScaleSpriteVector(Weapon, 50000);
    u->Counter = static_cast<std::int16_t>(u->Counter + 20);
    u->zchange += u->Counter;
    Move(Weapon, u->ceiling_dist, u->floor_dist);
    MaybeBubble(Weapon);
    if (u->ret) {
        bool gone = false;
        if (GrenadeHit(Weapon, gone)) return GrenadeExplode(Weapon);
        // The sky has already killed the sprite, so its fields must not be read below this point.
        if (gone) return 1;
    }
    // Only WallBounce adds to bounce_count, so the eleventh bounce off walls or wall-like sprites
    // ends a grenade that is caught between them.
    if (u->bounce_count > 10) return GrenadeExplode(Weapon);
    if (!(u->Flags & (UF_BOUNCE | UF_UNDERWATER))) SpawnPuff(Weapon, sp->x, sp->y, sp->z, 40, 22000);
    return 0;
}

namespace {

// x and y are scaled by separate draws, from about half to about one and a half, so the star
// changes direction as well as speed. The height is only damped, more at a ceiling than at a
// floor.
void StarScatter(std::int16_t Weapon, bool floor) {
    USER* u = User[Weapon];
    std::int32_t rx = 32000 + RandomRange(64000);
    u->xchange = Scaled(u->xchange, rx);
    std::int32_t ry = 32000 + RandomRange(64000);
    u->ychange = Scaled(u->ychange, ry);
    u->zchange = Scaled(u->zchange, floor ? 50000 : 40000);
}

// Clearing ret is what tells DoStar that the flight goes on. UF_BOUNCE means the star can no
// longer stick in a wall.
void StarBounced(USER* u) {
    u->blur_num = 0;
    u->ret = 0;
    u->Flags |= UF_BOUNCE;
}

// Ends leaves ret set, so DoStar passes the hit on to WeaponMoveHit. Goes comes with ret cleared.
// Gone means the sprite has been killed and must not be touched, and Stuck that it has changed
// state and stays in the world.
enum class StarHit { Ends, Goes, Gone, Stuck };

StarHit StarSector(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    std::int16_t s = static_cast<std::int16_t>(u->ret & 0x3ff);
    bool floor = FloorHit(u, *sp);
    if (floor && s < numsectors && SectUser[s] && SectUser[s]->depth > 0) {
        SpawnSplash(Weapon);
        KillSprite(Weapon);
        return StarHit::Gone;
    }
    if ((u->lo_sp && u->lo_sp->lotag == TRIGGER_LOTAG) || (u->hi_sp && u->hi_sp->lotag == TRIGGER_LOTAG))
        return StarHit::Ends;
    // The loss is taken before the speed is judged: a star at 560 drops to 495 and ends here,
    // though it arrived above 500.
    ScaleSpriteVector(Weapon, 58000);
    if (HorizSpeed(u) < 500) return StarHit::Ends;
    StarScatter(Weapon, floor);
    bool steep = false;
    // SlopeBounce reads the sector from ret, so StarBounced has to come after it. On a steep slope
    // the two draws together end the star about three times in four.
    if (SlopeBounce(Weapon, &steep)) {
        if (steep && ((krand() & 1023) < 400 || (krand() & 1023) < 600)) return StarHit::Ends;
        StarBounced(u);
        return StarHit::Goes;
    }
    StarBounced(u);
    u->zchange = -u->zchange;
    // A flat surface scatters the star a second time. Counting the 58000 above, a floor sends it
    // back with about half of its height step: 0.885 * 0.763 * 0.763.
    StarScatter(Weapon, floor);
    return StarHit::Goes;
}

StarHit StarWall(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    std::int16_t w = static_cast<std::int16_t>(u->ret & 8191);
    if (wall[w].lotag == BREAKABLE_WALL_LOTAG) {
        HitBreakWall(&wall[w], sp->x, sp->y, sp->z, sp->ang, u->ID);
        u->ret = 0;
        return StarHit::Goes;
    }
    if (u->Flags & UF_NO_KILL) return StarHit::Ends;
    // A star that hasn't bounced yet sticks about 39 percent of the time. Of the rest, and of
    // stars that have bounced, about 59 percent end and the others glance off.
    if (!(u->Flags & UF_BOUNCE) && (krand() & 1023) < 400) {
        u->blur_num = 0;
        // s_StarStuck has no animator, so the star stops moving for good. With 0x101 cleared it no
        // longer blocks movement or shots.
        ChangeState(Weapon, s_StarStuck);
        sp->clipdist = 4;
        sp->xrepeat = static_cast<std::uint8_t>(sp->xrepeat - 16);
        sp->yrepeat = static_cast<std::uint8_t>(sp->yrepeat - 16);
        sp->cstat = static_cast<std::int16_t>(sp->cstat & ~0x101);
        u->ceiling_dist = u->floor_dist = 512;
        QueueStar(Weapon);
        return StarHit::Stuck;
    }
    if ((krand() & 1023) < 600) return StarHit::Ends;
    WallBounce(Weapon, WallNormal(w));
    ScaleSpriteVector(Weapon, 36000);
    StarBounced(u);
    return StarHit::Goes;
}

} // namespace

int DoStar(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    // A star in water slows and sinks 768 a call on top of its own step. DoActorZrange runs before
    // the floor test so that loz belongs to the new position.
    if (u->Flags & UF_UNDERWATER) {
        u->blur_num = 0;
        ScaleSpriteVector(Weapon, 54000);
        if (HorizSpeed(u) > 100 && ((krand() & 16383) >> 4) < 128) SpawnBubble(Weapon);
        sp->z += 128 * MISSILEMOVETICS;
        DoActorZrange(Weapon);
        MissileWaterAdjust(Weapon);
        if (sp->z > u->loz) {
            KillSprite(Weapon);
            return 1;
        }
    } else if (HorizSpeed(u) < 800) {
        // Gravity acts only on a star that has slowed below 800; a fast one flies level.
        u->Counter = static_cast<std::int16_t>(u->Counter + 50);
        u->zchange += u->Counter;
    }
    Move(Weapon, u->ceiling_dist, u->floor_dist);
    // Stars don't bounce or stick under water. Any hit there goes straight to WeaponMoveHit below.
    if (u->ret && !(u->Flags & UF_UNDERWATER)) {
        StarHit h = StarHit::Ends;
        if ((u->ret & 0xe000) == 0x4000)
            h = StarSector(Weapon);
        else if ((u->ret & 0xe000) == 0x8000)
            h = StarWall(Weapon);
        if (h == StarHit::Gone) return 1;
        if (h == StarHit::Stuck) return 0;
    }
    if (!u->ret) return 0;
    bool sprite_hit = (u->ret & 0xe000) == 0xc000;
    std::int16_t hid = 0;
    if (sprite_hit)
        if (USER* hu = User[u->ret & 4095]) hid = hu->ID;
    if (!sprite_hit || hid == ID_TRASHCAN || hid == ID_ZILLA) Play(3, Weapon, 0);
    if (WeaponMoveHit(Weapon)) {
        KillSprite(Weapon);
        return 1;
    }
    return 0;
}

bool OwnerIsPlayer(std::int16_t Weapon) {
    USER* u = User[Weapon];
    std::int16_t o = sprite[Weapon].owner;
    if (!u || o < 0 || o >= MAXSPRITES || !User[o]) return false;
    return User[o]->PlayerP != nullptr;
}

// Turns a flying mine into a waiting one. With UF_ACTIVE cleared, DoMineStuck counts the 360 down
// by 12 a call, so the mine arms on the thirtieth. Counter was gravity in DoMine and becomes an
// on-off tick there, hence the reset. Bit 0x100 lets shots hit the mine.
int SetMineStuck(std::int16_t Weapon) {
    USER* u = User[Weapon];
    u->Flags |= UF_BOUNCE;
    u->Flags &= ~UF_ACTIVE;
    u->WaitTics = 360;
    sprite[Weapon].cstat |= 0x100;
    u->Counter = 0;
    change_sprite_stat(Weapon, STAT_MINE_STUCK);
    ChangeState(Weapon, s_MineStuck);
    return 0;
}

// Looks for a player or enemy near enough to set the mine off. The cheap flat distance comes first
// and the sight line last, since that costs most. The mine's owner isn't exempt, but girl ninjas
// don't trigger a mine whose owner isn't a player.
bool DoMineRangeTest(std::int16_t Weapon, std::int16_t range) {
    spritetype* wp = &sprite[Weapon];
    bool owner_is_player = OwnerIsPlayer(Weapon);
    for (std::int16_t stat : StatDamageList)
        for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
            if (i == Weapon) continue;
            const spritetype& s = sprite[i];
            if (Distance(s.x, s.y, wp->x, wp->y) > range) continue;
            if (!(s.cstat & 1) || !(s.extra & SPRX_PLAYER_OR_ENEMY)) continue;
            if (User[i] && User[i]->ID == ID_GIRLNINJA && !owner_is_player) continue;
            if (FindDistance3D(s.x - wp->x, s.y - wp->y, (s.z - wp->z) >> 4) > range) continue;
            if (!FAFcansee(s.x, s.y, UpperZ(s), s.sectnum, wp->x, wp->y, wp->z, wp->sectnum)) continue;
            return true;
        }
    return false;
}

namespace {

// Returns 0 although the sprite is now gone, so a caller must leave at once and not take the 0 as
// a sign that the mine is still there.
int MineExplode(std::int16_t Weapon) {
    SpawnMineExp(Weapon);
    KillSprite(Weapon);
    return 0;
}

// Each line is tried in turn with about one chance in five, and the first to pass is spoken. About
// two times in five none is. Mines that don't belong to a player stay quiet.
void MineTaunt(std::int16_t Weapon) {
    std::int16_t o = sprite[Weapon].owner;
    if (o < 0 || o >= MAXSPRITES || !User[o] || !User[o]->PlayerP) return;
    PLAYER* pp = User[o]->PlayerP;
    for (std::int32_t num : {376, 377, 378, 379})
        if (RandomRange(1000) > 800) {
            PlayerSound(num, &pp->posx, &pp->posy, &pp->posz, 9, pp);
            return;
        }
}

int MineSpriteHit(std::int16_t Weapon, std::int16_t hit) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    spritetype& hp = sprite[hit];
    SetMineStuck(Weapon);
    sp->z = MidZ(hp);
    if (User[hit] && User[hit]->Health <= 0) return 0;
    // Players and enemies carry the mine along. Of other sprites, those aligned to a wall or floor
    // (0x30) merely hold it, and a plain one facing the viewer sets it off at once.
    if (hp.extra & SPRX_PLAYER_OR_ENEMY) {
        if (User[hit]) {
            SetAttach(hit, Weapon);
            // z was moved to the body's middle above, so this is half the body's height.
            // DoMineStuck takes it off the carrier's z to keep the mine in place.
            u->sz = hp.z - sp->z;
        }
        MineTaunt(Weapon);
    } else if (!(hp.cstat & 0x30))
        return MineExplode(Weapon);
    u->ret = 0;
    return 0;
}

} // namespace

// The mine falls, faster in air than in water, until its first contact. Most contacts go through
// SetMineStuck, which changes the state; the sky deletes the mine, and a breakable wall breaks and
// lets it fly on.
int DoMine(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    if (u->Flags & UF_UNDERWATER) {
        ScaleSpriteVector(Weapon, 50000);
        u->Counter = static_cast<std::int16_t>(u->Counter + 20);
    } else
        u->Counter = static_cast<std::int16_t>(u->Counter + 40);
    u->zchange += u->Counter;
    Move(Weapon, u->ceiling_dist, u->floor_dist);
    MaybeBubble(Weapon);
    switch (u->ret & 0xe000) {
    case 0:
        return 0;
    case 0x2000:
        KillSprite(Weapon);
        return 0;
    case 0x4000: {
        std::int16_t s = static_cast<std::int16_t>(u->ret & 0x3ff);
        SetMineStuck(Weapon);
        // This sector bit, like the wall bit 0x80 further down, makes a surface that sets the mine
        // off on contact instead of holding it.
        if (s < numsectors && (sector[s].extra & 0x1000)) return MineExplode(Weapon);
        u->ret = 0;
        return 0;
    }
    case 0x8000: {
        std::int16_t w = static_cast<std::int16_t>(u->ret & 8191);
        if (wall[w].lotag == BREAKABLE_WALL_LOTAG) {
            HitBreakWall(&wall[w], sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
            return 0;
        }
        SetMineStuck(Weapon);
        if (wall[w].extra & 0x80) return MineExplode(Weapon);
        u->ret = 0;
        return 0;
    }
    case 0xc000:
        return MineSpriteHit(Weapon, static_cast<std::int16_t>(u->ret & 4095));
    default:
        return 0;
    }
}

// Counter2 does two jobs: up to 31 it counts calls towards the next beep, and 99 means the fuse is
// lit. WaitTics is the arming delay at first and the fuse later, dropping 12 a call in both.
int DoMineStuck(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    if (u->attach >= 0 && Alive(u->attach)) {
        const spritetype& hp = sprite[u->attach];
        USER* hu = User[u->attach];
        // The carrier's death lights the fuse. Testing for less than 99 stops a lit fuse from
        // being set back to 60 on each call.
        if (hu && (hu->Flags & UF_DEAD) && u->Counter2 < 99) {
            u->Counter2 = 99;
            u->WaitTics = 60;
        }
        setsprite(Weapon, hp.x, hp.y, hp.z - u->sz);
        // Replaces the height given to setsprite, which has by then placed the mine in x and y, so
        // the mine follows the carrier's present middle if its size changes.
        sp->z = MidZ(hp);
    }
    if (!(u->Flags & UF_ACTIVE)) {
        u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 12);
        if (u->WaitTics > 0) return 0;
        u->WaitTics = 32767;
        u->Counter2 = 0;
        u->Flags |= UF_ACTIVE;
    }
    // Counter swings between 1 and 0, so the costly range search runs on every second call.
    if (++u->Counter > 1) u->Counter = 0;
    // The increment happens after the test, so from 0 the beep comes on the 32nd call. Resetting
    // WaitTics keeps it far above zero while the mine waits; a lit fuse skips this block, or its
    // countdown would be lost.
    if (u->Counter2 != 99 && u->Counter2++ > 30) {
        Play(26, Weapon, 8);
        u->WaitTics = 32767;
        u->Counter2 = 0;
    }
    if (u->Counter == 0 && u->Counter2 < 99 && DoMineRangeTest(Weapon, 3000)) {
        u->Counter2 = 99;
        u->WaitTics = 60;
    }
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 12);
    // From 60 the fuse goes 48, 36, 24, 12, 0, -12 and fires on the sixth step, as 0 isn't yet
    // below zero.
    if (u->Counter2 == 99 && u->WaitTics < 0) {
        Play(26, Weapon, 8);
        MineExplode(Weapon);
    }
    return 0;
}

// wp may be null, and then the fountain's owner isn't set here. sp must point into the sprite
// array, since the victim's number is found by subtraction. With yrepeat 0 the sprite has no
// height; it serves as a moving source of blood.
int InitPlasmaFountain(spritetype* wp, spritetype* sp) {
    std::int16_t victim = static_cast<std::int16_t>(sp - sprite);
    std::int16_t f = SpawnSprite(STAT_MISSILE, 2059, s_PlasmaFountain, sp->sectnum, sp->x, sp->y,
                                 SpriteBottomZ(*sp), sp->ang, 0);
    spritetype* fp = &sprite[f];
    USER* fu = User[f];
    fp->shade = -40;
    if (wp) SetOwner(wp->owner, f);
    if (User[victim]) SetAttach(victim, f);
    fp->yrepeat = 0;
    fp->clipdist = 2;
    fu->WaitTics = 180;
    fu->Radius = 50;
    return 0;
}

// Lasts as long as its victim, or 30 calls (180 / 6) at most. Blood comes on every fourth call,
// which makes seven bursts, with a spray added to about two in five of them.
int DoPlasmaFountain(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->attach < 0 || !Alive(u->attach)) {
        KillSprite(SpriteNum);
        return 0;
    }
    const spritetype& hp = sprite[u->attach];
    setsprite(SpriteNum, hp.x, hp.y, hp.z);
    sp->ang = hp.ang;
    if (++u->Counter > 3) u->Counter = 0;
    if (u->Counter == 0) {
        SpawnBlood(u->attach, SpriteNum, 0, 0, 0, 0);
        if (RandomRange(1000) > 600) InitBloodSpray(u->attach, false, 105);
    }
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - MISSILEMOVETICS);
    if (u->WaitTics <= 0) KillSprite(SpriteNum);
    return 0;
}

// ---- State tables

namespace {
constexpr std::int32_t Q = SF_QUICK_CALL;
constexpr std::array<std::int16_t, 5> rocket_views = {2206, 2208, 2209, 2210, 2207};
constexpr std::array<std::int16_t, 5> bunny_rocket_views = {4552, 4557, 4562, 4567, 4572};
constexpr std::array<std::int16_t, 5> rail_puff_views = {3969, 3969, 3969, 3969, 3969};
} // namespace

// An entry holds a picture offset, tics, an animator and the index of the next entry, so a next of
// 0 here repeats the single state. The table's own storage is passed in to form the links; that is
// allowed in its own initializer because only the address is taken.
STATE_TABLE<5, 1> s_Rocket = ExpandStates<5, 1>(rocket_views, {{{0, 8, DoRocket, 0}}}, s_Rocket.s);
STATE_TABLE<5, 1> s_BunnyRocket =
    ExpandStates<5, 1>(bunny_rocket_views, {{{0, 8, DoRocket, 0}}}, s_BunnyRocket.s);
STATE_TABLE<5, 1> s_Rail = ExpandStates<5, 1>(rocket_views, {{{0, 8, DoRail, 0}}}, s_Rail.s);
STATE_TABLE<5, 1> s_Grenade =
    ExpandStates<5, 1>(RotationStarts<5>(2110, 1), {{{0, 8, DoGrenade, 0}}}, s_Grenade.s);
// A rail puff grows through three pictures and goes.
STATE_TABLE<5, 4> s_RailPuff = ExpandStates<5, 4>(
    rail_puff_views,
    {{{0, 6, DoRailPuff, 1}, {1, 6, DoRailPuff, 2}, {2, 6, DoRailPuff, 3}, {2, Q, DoSuicide, 3}}},
    s_RailPuff.s);
STATE_GROUP sg_Rocket = GroupOf(s_Rocket), sg_BunnyRocket = GroupOf(s_BunnyRocket), sg_Rail = GroupOf(s_Rail),
            sg_Grenade = GroupOf(s_Grenade), sg_RailPuff = GroupOf(s_RailPuff);

// The last entry leads back to the first, so the star spins until DoStar ends it or changes its
// state.
STATE s_Star[] = {{2102, 6, DoStar, &s_Star[1], nullptr},
                  {2103, 6, DoStar, &s_Star[2], nullptr},
                  {2104, 6, DoStar, &s_Star[3], nullptr},
                  {2105, 6, DoStar, &s_Star[0], nullptr}};
STATE s_StarDown[] = {{2066, 6, DoStar, &s_StarDown[1], nullptr},
                      {2067, 6, DoStar, &s_StarDown[2], nullptr},
                      {2068, 6, DoStar, &s_StarDown[3], nullptr},
                      {2069, 6, DoStar, &s_StarDown[0], nullptr}};
STATE s_StarStuck[] = {{2102, 6, nullptr, &s_StarStuck[0], nullptr}};
// Seen from far above or below, a stuck star shows its flat picture.
STATE s_StarDownStuck[] = {{2066, 6, nullptr, &s_StarDownStuck[0], nullptr}};
// A const at namespace scope is private to its source file by default; extern is what lets other
// files link to it. The value must match the number of entries in s_Star and s_StarDown.
extern const std::int16_t StarStateCount = 4;

STATE s_Mine[] = {{2223, 16, DoMine, &s_Mine[1], nullptr}, {2224, 16, DoMine, &s_Mine[0], nullptr}};
STATE s_MineStuck[] = {{2223, 16, DoMineStuck, &s_MineStuck[0], nullptr}};
STATE s_PlasmaFountain[] = {{1562, 8, DoPlasmaFountain, &s_PlasmaFountain[1], nullptr},
                            {1563, 8, DoPlasmaFountain, &s_PlasmaFountain[2], nullptr},
                            {1564, 8, DoPlasmaFountain, &s_PlasmaFountain[3], nullptr},
                            {1565, 8, DoPlasmaFountain, &s_PlasmaFountain[0], nullptr}};
// The last picture is listed twice so that the closing entry can run DoSuicide. Without it the
// puffs would stay in the world and fill the sprite list.
STATE s_Puff[] = {{1748, 8, DoPuff, &s_Puff[1], nullptr},   {1749, 8, DoPuff, &s_Puff[2], nullptr},
                  {1750, 8, DoPuff, &s_Puff[3], nullptr},   {1751, 8, DoPuff, &s_Puff[4], nullptr},
                  {1752, 8, DoPuff, &s_Puff[5], nullptr},   {1753, 8, DoPuff, &s_Puff[6], nullptr},
                  {1753, Q, DoSuicide, &s_Puff[6], nullptr}};

// ---- The other shots: tracers, tank shells, crossbow and electro bolts, lasers, micro missiles, the
// ghost's fireball, boulders and the EMP burst.

namespace {

// WeaponMoveHit is called only when there is a hit. Unlike DoRocket, this doesn't look at ret
// again afterwards, so that call's answer alone decides.
bool Ends(std::int16_t Weapon) {
    return User[Weapon]->ret && WeaponMoveHit(Weapon);
}

int Delete(std::int16_t Weapon) {
    KillSprite(Weapon);
    return 1;
}

// Moves with the record's step and clearances; true when the hit ends the shot.
bool Step(std::int16_t Weapon) {
    USER* u = User[Weapon];
    Move(Weapon, u->ceiling_dist, u->floor_dist);
    return Ends(Weapon);
}

} // namespace

// Four moves a call make it fast, while testing after each one keeps it from skipping past a thin
// target.
int DoTracer(std::int16_t Weapon) {
    for (int i = 0; i < 4; ++i)
        if (Step(Weapon)) return Delete(Weapon);
    // 0x8000 is Build's invisible bit. It is cleared only after a set of moves with no hit, so a
    // tracer spawned hidden first shows away from the muzzle.
    sprite[Weapon].cstat = static_cast<std::int16_t>(sprite[Weapon].cstat & ~0x8000);
    return 0;
}

int DoTracerStart(std::int16_t Weapon) {
    return Step(Weapon) ? Delete(Weapon) : 0;
}

int DoTankShell(std::int16_t Weapon) {
    for (int i = 0; i < 4; ++i)
        if (Step(Weapon)) {
            SpawnTankShellExp(Weapon);
            return Delete(Weapon);
        }
    return 0;
}

// The trail grows by one a call up to 2. The clearances are fixed at 4096 here and not taken from
// the record.
int DoCrossBolt(std::int16_t Weapon) {
    DoBlurExtend(Weapon, 0, 2);
    Move(Weapon, 4096, 4096);
    return Ends(Weapon) ? Delete(Weapon) : 0;
}

// Homing by heading, where VectorMissileSeek blends the step. The turn is held to 32 of 2048 a
// call, about 5.6 degrees, so turning right round takes 32 calls. The step is then rebuilt from
// xvel and the new heading, so the missile loses no speed in the turn.
int MissileSeek(std::int16_t Weapon, std::int16_t delay_tics, std::int16_t aware_range) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    if (u->WaitTics <= delay_tics) u->WaitTics = static_cast<std::int16_t>(u->WaitTics + MISSILEMOVETICS);
    if (u->goal == -1 && u->WaitTics > delay_tics) {
        std::int16_t target = (u->Flags2 & UF2_FRIEND)
                                  ? PickEnemyTarget(sp, aware_range)
                                  : DoPickTarget(sp, static_cast<std::uint32_t>(aware_range), 0);
        if (target >= 0) {
            u->goal = target;
            MarkTarget(target);
        }
    }
    if (u->goal < 0 || !Alive(u->goal)) return 0;
    const spritetype& hp = sprite[u->goal];
    std::int16_t delta =
        GetDeltaAngle(sp->ang, static_cast<std::int16_t>(getangle(hp.x - sp->x, hp.y - sp->y)));
    delta = std::clamp<std::int16_t>(delta, -32, 32);
    sp->ang = static_cast<std::int16_t>((sp->ang - delta) & 2047);
    sp->zvel = std::clamp<std::int16_t>(static_cast<std::int16_t>((UpperZ(hp) - sp->z) >> 1), -4096, 4096);
    u->xchange = sp->xvel * Cos(sp->ang) >> 14;
    u->ychange = sp->xvel * Sin(sp->ang) >> 14;
    u->zchange = sp->zvel;
    return 0;
}

int DoElectro(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    DoBlurExtend(Weapon, 0, 4);
    if (u->Counter > 0) MissileSeek(Weapon, 30, 512);
    // The step is rebuilt on each call, seeking or not, so xvel, zvel and ang govern the flight. A
    // change made only to xchange or its fellows would be lost here.
    u->xchange = sp->xvel * Cos(sp->ang) >> 14;
    u->ychange = sp->xvel * Sin(sp->ang) >> 14;
    u->zchange = sp->zvel;
    Move(Weapon, 1024, 1024);
    MaybeBubble(Weapon);
    if (u->Flags & UF_SUICIDE) return 1;
    if (!Ends(Weapon)) return 0;
    bool living = false;
    if ((u->ret & 0xe000) == 0xc000) {
        std::int16_t hit = static_cast<std::int16_t>(u->ret & 4095);
        std::int16_t id = User[hit] ? User[hit]->ID : 0;
        // A hit on a player or enemy spawns no debris, except for the two IDs named here, which
        // are treated like walls and objects.
        living = (sprite[hit].extra & SPRX_PLAYER_OR_ENEMY) && id != 820 && id != 817;
    }
    if (!living) SpawnShrap(Weapon, -1);
    return Delete(Weapon);
}

int DoCoolgFire(std::int16_t Weapon) {
    if (!Step(Weapon)) {
        MaybeBubble(Weapon);
        return 0;
    }
    Play(86, Weapon, 1);
    // The fireball isn't killed here. Its new states play the burst and finish with DoSuicide, so
    // the sprite stays valid for the calls below.
    ChangeState(Weapon, s_CoolgFireDone);
    std::int16_t o = sprite[Weapon].owner;
    if (o >= 0 && o < MAXSPRITES && User[o] && User[o]->ID != 1580) SpawnDemonFist(Weapon);
    return 1;
}

int DoLavaBoulder(std::int16_t Weapon) {
    USER* u = User[Weapon];
    Move(Weapon, u->ceiling_dist, u->floor_dist);
    MaybeBubble(Weapon);
    if (u->Flags & UF_SUICIDE) return 1;
    if (!Ends(Weapon)) return 0;
    SpawnShrap(Weapon, -1);
    return Delete(Weapon);
}

namespace {

int BoulderBurst(std::int16_t Weapon) {
    SpawnLittleExp(Weapon);
    return Delete(Weapon);
}

// A boulder on a floor or ceiling goes on, slowed.
void BoulderSector(std::int16_t Weapon) {
    // SlopeBounce needs the hit still in ret, so ret is cleared only inside the branches.
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    bool floor = FloorHit(u, *sp), steep = false;
    if (SlopeBounce(Weapon, &steep)) {
        u->ret = 0, u->Counter = 0;
        if (!steep && floor) {
            u->xchange = Scaled(u->xchange, 30000);
            u->ychange = Scaled(u->ychange, 30000);
            u->zchange = std::min(Scaled(u->zchange, 12000), 8192);
        } else
            ScaleSpriteVector(Weapon, 30000);
        return;
    }
    if (floor) {
        u->ret = 0, u->Counter = 0;
        u->xchange = Scaled(u->xchange, 20000);
        u->ychange = Scaled(u->ychange, 20000);
        // A falling boulder has a positive zchange; about half of it is kept, capped at 6144, and
        // sent upward. 8000 gives -3906, while 16000 would give 7812 and so becomes -6144.
        u->zchange = -std::min(Scaled(u->zchange, 32000), 6144);
    } else {
        u->zchange = -u->zchange;
        ScaleSpriteVector(Weapon, 30000);
    }
}

} // namespace

// Calls move_missile directly, so the MissileHitDiveArea step inside Move isn't run for these
// boulders. They roll and bounce until they are slower than 30 across the ground, and that test
// comes before the hit is looked at.
int DoVulcanBoulder(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    u->Counter = static_cast<std::int16_t>(u->Counter + 40);
    u->zchange += u->Counter;
    u->ret = move_missile(Weapon, u->xchange, u->ychange, u->zchange, u->ceiling_dist, u->floor_dist,
                          CLIPMASK_MISSILE, MISSILEMOVETICS);
    if (HorizSpeed(u) < 30) return BoulderBurst(Weapon);
    switch (u->ret & 0xe000) {
    case 0x2000:
        return Delete(Weapon);
    case 0xc000: {
        const spritetype& hp = sprite[u->ret & 4095];
        if (!(hp.cstat & 0x10)) return BoulderBurst(Weapon);
        WallBounce(Weapon, hp.ang);
        ScaleSpriteVector(Weapon, 40000);
        break;
    }
    case 0x8000: {
        std::int16_t w = static_cast<std::int16_t>(u->ret & 8191);
        if (wall[w].lotag == BREAKABLE_WALL_LOTAG) {
            HitBreakWall(&wall[w], sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
        } else {
            WallBounce(Weapon, WallNormal(w));
            ScaleSpriteVector(Weapon, 40000);
        }
        break;
    }
    case 0x4000:
        BoulderSector(Weapon);
        break;
    default:
        break;
    }
    return 0;
}

namespace {

// The puff gets no step and its states have no animator, so it stays where the beam passed for one
// picture and then removes itself.
void SpawnLaserPuff(std::int16_t Weapon) {
    spritetype* wp = &sprite[Weapon];
    std::int16_t p =
        SpawnSprite(STAT_MISSILE, 1748, s_LaserPuff, wp->sectnum, wp->x, wp->y, wp->z, wp->ang, 0);
    spritetype* np = &sprite[p];
    np->shade = -40;
    np->xrepeat = np->yrepeat = 16;
    np->pal = User[p]->spal = 14;
    np->cstat = static_cast<std::int16_t>((np->cstat | 0x80) & ~0x101);
}

int LaserEnd(std::int16_t Weapon) {
    SpawnBoltExp(Weapon);
    return Delete(Weapon);
}

} // namespace

// Like DoRail it covers the whole path in one call, but it ends at the first hit and pierces
// nothing. Only the first 256 steps leave puffs, though the beam reaches further.
int DoLaser(std::int16_t Weapon) {
    for (int count = 0; count < RAIL_MAX_STEPS; ++count) {
        if (Step(Weapon)) return LaserEnd(Weapon);
        if (count < 256) SpawnLaserPuff(Weapon);
    }
    return Delete(Weapon);
}

int DoLaserStart(std::int16_t Weapon) {
    return Step(Weapon) ? LaserEnd(Weapon) : 0;
}

// The new missile belongs to the shooter, not to the missile it split from, which may be gone
// first.
int SpawnExtraMicroMini(std::int16_t Weapon) {
    spritetype* wp = &sprite[Weapon];
    USER* wu = User[Weapon];
    std::int16_t m =
        SpawnSprite(STAT_MISSILE, 2018, s_Micro.s[0], wp->sectnum, wp->x, wp->y, wp->z, wp->ang, wp->xvel);
    spritetype* np = &sprite[m];
    USER* nu = User[m];
    SetOwner(wp->owner, m);
    np->xrepeat = np->yrepeat = wp->xrepeat;
    np->shade = wp->shade;
    np->clipdist = wp->clipdist;
    np->cstat = wp->cstat;
    nu->WeaponNum = wu->WeaponNum;
    nu->Radius = wu->Radius;
    nu->ceiling_dist = wu->ceiling_dist;
    nu->floor_dist = wu->floor_dist;
    nu->RotNum = 5;
    NewStateGroup(m, &sg_MicroMini);
    np->ang = static_cast<std::int16_t>((np->ang + RandomRange(64) - 32) & 2047);
    np->zvel = static_cast<std::int16_t>(wp->zvel + RandomRange(4096) - 2048);
    // Rebuilt after the random changes to heading and zvel; a step worked out earlier would fly
    // the old line.
    nu->xchange = np->xvel * Cos(np->ang) >> 14;
    nu->ychange = np->xvel * Sin(np->ang) >> 14;
    nu->zchange = np->zvel;
    return 0;
}

int DoMicro(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    Move(Weapon, u->ceiling_dist, u->floor_dist);
    MaybeBubble(Weapon);
    if (u->Counter == 0) {
        std::int16_t p = SpawnPuff(Weapon, sp->x, sp->y, sp->z, 20, 20000);
        sprite[p].zvel = sp->zvel;
        // The countdown moves only on calls that leave a puff, those with Counter at 0. When it
        // runs out, this missile becomes a small one and spawns a second.
        u->WaitTics = static_cast<std::int16_t>(u->WaitTics - MISSILEMOVETICS);
        if (u->WaitTics <= 0) {
            NewStateGroup(Weapon, &sg_MicroMini);
            // Size and visibility are set before SpawnExtraMicroMini because that call copies
            // xrepeat and cstat from this sprite. The 1 returned here means a change of state; the
            // sprite lives on.
            sp->xrepeat = sp->yrepeat = 10;
            sp->cstat = static_cast<std::int16_t>(sp->cstat & ~0x8000);
            SpawnExtraMicroMini(Weapon);
            return 1;
        }
    }
    if (Ends(Weapon)) {
        SpawnMicroExp(Weapon);
        return Delete(Weapon);
    }
    return 0;
}

int DoMicroMini(std::int16_t Weapon) {
    for (int i = 0; i < 3; ++i)
        if (Step(Weapon)) {
            SpawnMicroExp(Weapon);
            return Delete(Weapon);
        }
    return 0;
}

// Clings to its host, facing the opposite way. The first call sets the life to 840, and at 12 a
// call it ends on the 71st, since 0 isn't yet below zero.
int DoEMPBurst(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    if (u->attach >= 0 && Alive(u->attach)) {
        const spritetype& hp = sprite[u->attach];
        setsprite(Weapon, hp.x, hp.y, hp.z - u->sz);
        sp->ang = static_cast<std::int16_t>((hp.ang + 1024) & 2047);
    }
    if (!(u->Flags & UF_ACTIVE)) {
        u->WaitTics = 840;
        u->Flags |= UF_ACTIVE;
    }
    // Each call picks either a wide, flat shape or a narrow, tall one, which makes the burst
    // flicker. Debris follows on about two calls in three.
    if (RandomRange(1000) > 500) {
        sp->xrepeat = 52;
        sp->yrepeat = 10;
    } else {
        sp->xrepeat = 8;
        sp->yrepeat = 38;
    }
    if (((krand() & 65535) >> 6) < 700) SpawnShrap(Weapon, -1);
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 12);
    if (u->WaitTics < 0) KillSprite(Weapon);
    return 0;
}

namespace {
constexpr std::array<std::int16_t, 5> bolt_views = {2230, 2232, 2233, 2234, 2231};
} // namespace

STATE_TABLE<5, 1> s_Micro = ExpandStates<5, 1>(rocket_views, {{{0, 8, DoMicro, 0}}}, s_Micro.s);
STATE_TABLE<5, 1> s_MicroMini = ExpandStates<5, 1>(rocket_views, {{{0, 8, DoMicroMini, 0}}}, s_MicroMini.s);
STATE_TABLE<5, 1> s_CrossBolt = ExpandStates<5, 1>(bolt_views, {{{0, 100, DoCrossBolt, 0}}}, s_CrossBolt.s);
STATE_GROUP sg_Micro = GroupOf(s_Micro), sg_MicroMini = GroupOf(s_MicroMini),
            sg_CrossBolt = GroupOf(s_CrossBolt);

STATE s_Laser[] = {{2206, 8, DoLaser, &s_Laser[0], nullptr}};
STATE s_LaserPuff[] = {{3201, 8, nullptr, &s_LaserPuff[1], nullptr},
                       {3201, Q, DoSuicide, &s_LaserPuff[1], nullptr}};
STATE s_Tracer[] = {{3201, 6, DoTracer, &s_Tracer[1], nullptr}, {3202, 6, DoTracer, &s_Tracer[2], nullptr},
                    {3203, 6, DoTracer, &s_Tracer[3], nullptr}, {3204, 6, DoTracer, &s_Tracer[4], nullptr},
                    {3205, 6, DoTracer, &s_Tracer[5], nullptr}, {3206, 6, DoTracer, &s_Tracer[0], nullptr}};
STATE s_TankShell[] = {{3201, 200, DoTankShell, &s_TankShell[0], nullptr}};
STATE s_Electro[] = {{2025, 12, DoElectro, &s_Electro[1], nullptr},
                     {2026, 12, DoElectro, &s_Electro[2], nullptr},
                     {2027, 12, DoElectro, &s_Electro[3], nullptr},
                     {2028, 12, DoElectro, &s_Electro[0], nullptr}};
STATE s_CoolgFire[] = {{2031, 8, DoCoolgFire, &s_CoolgFire[1], nullptr},
                       {2032, 8, DoCoolgFire, &s_CoolgFire[2], nullptr},
                       {2033, 8, DoCoolgFire, &s_CoolgFire[3], nullptr},
                       {2034, 8, DoCoolgFire, &s_CoolgFire[0], nullptr}};
STATE s_CoolgFireDone[] = {
    {2410, 3, nullptr, &s_CoolgFireDone[1], nullptr}, {2411, 3, nullptr, &s_CoolgFireDone[2], nullptr},
    {2412, 3, nullptr, &s_CoolgFireDone[3], nullptr}, {2413, 3, nullptr, &s_CoolgFireDone[4], nullptr},
    {2414, 3, nullptr, &s_CoolgFireDone[5], nullptr}, {2414, Q, DoSuicide, &s_CoolgFireDone[5], nullptr}};
// The two boulder tables differ only in their animator. The macro takes the table's name because
// the entries point to one another, the eighth leading back to the first.
#define BOULDER_STATES(name, animator)                                                                       \
    STATE name[] = {{2197, 6, animator, &name[1], nullptr}, {2198, 6, animator, &name[2], nullptr},          \
                    {2199, 6, animator, &name[3], nullptr}, {2200, 6, animator, &name[4], nullptr},          \
                    {2201, 6, animator, &name[5], nullptr}, {2202, 6, animator, &name[6], nullptr},          \
                    {2203, 6, animator, &name[7], nullptr}, {2204, 6, animator, &name[0], nullptr}}
BOULDER_STATES(s_VulcanBoulder, DoVulcanBoulder);
BOULDER_STATES(s_LavaBoulder, DoLavaBoulder);
#undef BOULDER_STATES
STATE s_EMPBurst[] = {{2058, 6, DoEMPBurst, &s_EMPBurst[1], nullptr},
                      {2059, 6, DoEMPBurst, &s_EMPBurst[2], nullptr},
                      {2060, 6, DoEMPBurst, &s_EMPBurst[0], nullptr}};

SYM_DATA(s_Rocket, s_BunnyRocket, s_Rail, s_Grenade, s_RailPuff, s_Micro, s_MicroMini, s_CrossBolt, sg_Rocket,
         s_Star, s_StarDown, s_StarStuck, s_StarDownStuck, s_Mine, s_MineStuck, s_PlasmaFountain, s_Puff,
         sg_Micro, s_Laser, s_LaserPuff, s_Tracer, s_TankShell, s_Electro, s_CoolgFire, s_CoolgFireDone,
         s_EMPBurst, sg_BunnyRocket, sg_Rail, sg_Grenade, sg_RailPuff, sg_MicroMini, sg_CrossBolt,
         s_LavaBoulder, s_VulcanBoulder);
SYM_CODE(DoRocket, DoPuff, DoRailPuff, RailEnd, DoRail, DoRailStart, GrenadeExplode, DoGrenade, DoStar,
         SetMineStuck, MineExplode, DoMine, DoMineStuck, DoPlasmaFountain, Delete, DoTracer, DoTracerStart,
         DoTankShell, DoCrossBolt, DoElectro, DoCoolgFire, DoLavaBoulder, BoulderBurst, DoVulcanBoulder,
         LaserEnd, DoLaser, DoLaserStart, SpawnExtraMicroMini, DoMicro, DoMicroMini, DoEMPBurst);
