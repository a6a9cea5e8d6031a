// Missile flight of fire and blood: the fireball, napalm, the fire ring and the heart's blood worm; the
// floor finders effects use to learn what they stand on; drips from markers and ghosts; and the
// one-line animators many state tables end with.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"
#include "game/actors/move.h"
#include "game/actors/ai.h"
#include "game/actors/ripper2.h"
#include "game/actors/skull.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/actors/zombie.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"

#include <algorithm>

namespace {

// Sprites here advance one step per call, driven by functions that the state tables further down
// link to their pictures. A flying missile is moved first, and the collision result kept in its
// record's ret decides whether it flies on, passes through what it met or bursts. A burst spawns
// its effect before the sprite is killed, and the function then returns without touching the
// sprite or its record again. The rings compute their place from their owner instead of colliding,
// so they end when he is gone. The floor finders leave their answer in the record, mainly in loz,
// where falling and burning effects read it.
constexpr std::uint32_t CLIPMASK_MISSILE = 0x41000040, CLIPMASK_ZRANGE = 0x10001;
constexpr std::int32_t MISSILEMOVETICS = 6;
constexpr std::int16_t ID_ZOMBIE = 1095, ID_GORO_FIREBALL = 2036;
constexpr std::int16_t SPRX_BURNABLE = 0x4000;

// A full turn is 2048 steps, so cosine is sine read a quarter turn (512) ahead. The mask wraps any
// angle, negative ones too: -512 reads entry 0. Table values are scaled by 16384, which is why
// callers shift products right by 14.
std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}

// Heights grow downward, so bottom minus top is the positive height.
std::int32_t SizeZ(const spritetype& sp) {
    return SpriteBottomZ(sp) - SpriteTopZ(sp);
}

void Play(std::int32_t num, std::int16_t SpriteNum, std::int32_t flags) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(num, &sp->x, &sp->y, &sp->z, flags);
}

// The collision code stays in u->ret as well as being returned, because HitSpriteOf and the
// callers read it there. A second Move in the same call replaces the first result.
std::int32_t Move(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->ceiling_dist, u->floor_dist,
                          CLIPMASK_MISSILE, MISSILEMOVETICS);
    return u->ret;
}

// Fire under water shrinks each call and goes up in smoke at the given size.
bool ShrinksAway(std::int16_t SpriteNum, std::int16_t smallest) {
    // A dry missile is left unchanged. With smallest 37, a yrepeat of 38 drops to 37 and the
    // missile is finished. After a true result the sprite is dead, so the caller must return at
    // once.
    spritetype* sp = &sprite[SpriteNum];
    if (!(User[SpriteNum]->Flags & UF_UNDERWATER)) return false;
    sp->yrepeat = static_cast<std::uint8_t>(sp->yrepeat - 1);
    sp->xrepeat = sp->yrepeat;
    if (sp->yrepeat > smallest) return false;
    // The puff is given only the sprite number, so it has to be spawned while the sprite still
    // exists.
    SpawnSmokePuff(SpriteNum);
    KillSprite(SpriteNum);
    return true;
}

// The top three bits of a collision code tell its kind and, for a sprite, the low twelve its
// number: 0xc005 gives 5. A wall, a sector or no hit gives -1.
std::int16_t HitSpriteOf(const USER* u) {
    return (u->ret & 0xe000) == 0xc000 ? static_cast<std::int16_t>(u->ret & 4095) : -1;
}

// A wait in clock units kept in the record's 16 bits.
std::int16_t Wait(std::int32_t units) {
    // Clamping comes before the narrowing cast. 300 * 120 = 36000 would otherwise turn negative
    // and end the wait at once; here it is held at 32767.
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(units, -32768, 32767));
}

} // namespace

// Returns 1 once the missile is dead and 0 while it flies. A collision alone does not end it:
// WeaponMoveHit must also accept the hit.
int DoFireball(std::int16_t Weapon) {
    USER* u = User[Weapon];
    if (ShrinksAway(Weapon, 37)) return 1;
    Move(Weapon);
    MissileHitDiveArea(Weapon);
    if (!u->ret || !WeaponMoveHit(Weapon)) return 0;
    std::int16_t hit = HitSpriteOf(u);
    // Burnable things are tested before the missile's own ID, so a Goro fireball that meets one
    // also leaves flames instead of its usual explosion.
    if (hit >= 0 && (sprite[hit].extra & SPRX_BURNABLE)) {
        // A burnable sprite may have no record yet, so one is made before the flames are set on
        // it.
        if (!User[hit]) SpawnUser(hit, sprite[hit].picnum, nullptr);
        SpawnFireballFlames(Weapon, hit);
    } else if (u->ID == ID_GORO_FIREBALL)
        SpawnGoroFireballExp(Weapon);
    else
        SpawnFireballExp(Weapon);
    KillSprite(Weapon);
    return 1;
}

namespace {

// Leaves one flame on the ground below the missile. The flame belongs to the missile's owner, not
// to the missile, which may be killed later in the same call.
void SpawnNapalmFlame(std::int16_t Weapon) {
    spritetype* wp = &sprite[Weapon];
    USER* wu = User[Weapon];
    Play(35, Weapon, 0);
    std::int16_t f =
        SpawnSprite(STAT_MISSILE, 3072, &s_NapExp.s[0][0], wp->sectnum, wp->x, wp->y, wp->z, wp->ang, 0);
    spritetype* fp = &sprite[f];
    USER* fu = User[f];
    fp->hitag = 9999;
    SetOwner(wp->owner, f);
    fp->shade = -40;
    fp->xrepeat = 48;
    fp->yrepeat = 64;
    // The flame inherits the missile's display bits, but is always centred (0x80) and never
    // translucent (0x2).
    fp->cstat = static_cast<std::int16_t>((wp->cstat | 0x80) & ~0x2);
    // Half of the flames are mirrored, so a trail looks less uniform.
    if ((krand() & 1023) < 512) fp->cstat |= 0x4;
    fu->Radius = 1500;
    // The ground search fills fu->loz, so it has to run before the flame's height is taken from
    // there.
    DoFindGroundPoint(f);
    MissileWaterAdjust(f);
    fp->z = fu->oz = fu->loz;
    if (wu->Flags & UF_UNDERWATER) fu->Flags |= UF_UNDERWATER;
}

} // namespace

int DoNapalm(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    DoBlurExtend(Weapon, 1, 7);
    if (ShrinksAway(Weapon, 30)) return 1;
    // The start is saved before the move so that a move through a sprite can be repeated from the
    // same point.
    std::int32_t ox = sp->x, oy = sp->y, oz = sp->z;
    std::int16_t osect = sp->sectnum;
    Move(Weapon);
    MissileHitDiveArea(Weapon);
    // The random value lies in 0 to 1023, so a submerged missile makes a bubble on about one call
    // in four.
    if ((u->Flags & UF_UNDERWATER) && ((krand() & 16383) >> 4) < 256) SpawnBubble(Weapon);
    std::int16_t hit = HitSpriteOf(u);
    // Napalm burns through blocking sprites except wall-aligned ones (0x10). It goes back to its
    // start and moves again with the obstacle's blocking bits off. Only one sprite is passed this
    // way per call; whatever the second move meets is judged as a normal hit.
    if (hit >= 0 && (sprite[hit].cstat & 0x1) && !(sprite[hit].cstat & 0x10)) {
        std::int16_t cstat = sprite[hit].cstat;
        sp->x = ox, sp->y = oy, sp->z = oz;
        // Putting back the coordinates does not put back the sector, so a missile that crossed a
        // border is relinked to its old one.
        if (sp->sectnum != osect) changespritesect(Weapon, osect);
        sprite[hit].cstat = static_cast<std::int16_t>(cstat & ~0x101);
        Move(Weapon);
        // The obstacle gets its exact old bits back right after the move, otherwise everything
        // else would pass through it too.
        sprite[hit].cstat = cstat;
    }
    // The counter runs 1, 2, 0, so every third call drops a flame. This comes before the hit test,
    // so a flame can also be left on the call that ends the missile.
    if (++u->Counter > 2) u->Counter = 0;
    if (u->Counter == 0) SpawnNapalmFlame(Weapon);
    if (u->ret && WeaponMoveHit(Weapon)) {
        KillSprite(Weapon);
        return 1;
    }
    return 0;
}

namespace {

// The owner's earlier zombie bursts when a new one rises.
void EndOwnersZombie(std::int16_t owner) {
    // The search returns after the first match, so one call ends at most one zombie. It is sent
    // into the suicide state rather than killed here.
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
        USER* zu = User[i];
        if (!zu || zu->ID != ID_ZOMBIE || sprite[i].owner != owner) continue;
        InitBloodSpray(i, true, 105);
        InitBloodSpray(i, true, 105);
        zu->RotNum = 0;
        zu->Flags |= UF_SUICIDE;
        ChangeState(i, s_Suicide);
        return;
    }
}

} // namespace

// The worm crawls along the ground and leaves blood to either side until it turns into a zombie.
// Unlike the other missiles, it also returns 1 when it has merely turned around and is still
// alive.
int DoBloodWorm(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    u->ret = move_ground_missile(Weapon, u->xchange, u->ychange, u->zchange, u->ceiling_dist, u->floor_dist,
                                 CLIPMASK_MISSILE, MISSILEMOVETICS);
    if (u->ret) {
        u->ret = 0;
        // Any obstacle sends the worm straight back: both steps are negated and the angle turns by
        // half a circle, so 1500 becomes 476. The result is cleared because the hit has been dealt
        // with.
        u->xchange = -u->xchange;
        u->ychange = -u->ychange;
        sp->ang = static_cast<std::int16_t>((sp->ang + 1024) & 2047);
        return 1;
    }
    MissileHitDiveArea(Weapon);
    // Counter3 advances only while z_tgt is zero, since the test stops early otherwise. The fourth
    // such call without a collision raises the zombie.
    if (!u->z_tgt && ++u->Counter3 > 3) {
        for (int i = 0; i < 3; ++i)
            InitBloodSpray(Weapon, false, 1);
        // The old zombie is ended before the new one is spawned, so the search cannot pick the new
        // one.
        EndOwnersZombie(sp->owner);
        SpawnZombie2(Weapon);
        KillSprite(Weapon);
        return 1;
    }
    // r runs from -1024 to 1023 and is applied at a right angle to the heading. The shift by 15
    // halves it, so blood lands up to 512 units to either side of the path.
    std::int32_t r = (krand() & 2047) - 1024;
    std::int32_t x = sp->x, y = sp->y;
    sp->x += (r * sintable[(sp->ang + 1024) & 2047]) >> 15;
    sp->y += (r * sintable[(sp->ang + 512) & 2047]) >> 15;
    std::int16_t sect = sp->sectnum;
    updatesectorz(sp->x, sp->y, sp->z, &sect);
    // Beside a wall the shifted point can lie outside every sector; then no blood is spawned. The
    // worm's own sectnum stays as it was.
    if (sect >= 0) {
        GlobalSkipZrange = true;
        InitBloodSpray(Weapon, false, 1);
        GlobalSkipZrange = false;
    }
    // The sideways shift was only for the spray; without this the worm would wander off its line.
    sp->x = x, sp->y = y;
    return 0;
}

// One flame of a ring that widens around its owner and then closes again. Its angle is also its
// place on the circle, and its position is worked out afresh from the owner on each call, so the
// ring moves with him.
int DoRing(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    if (ShrinksAway(Weapon, 30)) return 1;
    std::int16_t o = sp->owner;
    // A status of MAXSTATUS marks a free sprite slot, so a ring whose owner has been removed ends
    // here.
    if (o < 0 || o >= MAXSPRITES || sprite[o].statnum >= MAXSTATUS) {
        KillSprite(Weapon);
        return 0;
    }
    PLAYER* pp = User[o] ? User[o]->PlayerP : nullptr;
    std::int32_t x = sprite[o].x, y = sprite[o].y;
    // Larger z is lower: the ring circles 5120 below a player's view height, or 7680 below the
    // point half a body height above another owner's z.
    std::int32_t z = pp ? pp->posz + 5120 : sprite[o].z - SizeZ(sprite[o]) / 2 + 7680;
    // Counter2 is 0 while widening and 1 while closing. From 3200 the radius goes to 3296 and
    // turns; 26 steps of 96 later it is 800 and the flame dies.
    if (u->Counter2 == 0) {
        u->TargetDist = static_cast<std::int16_t>(u->TargetDist + 96);
        if (u->TargetDist > 3200) u->Counter2 = 1;
    } else {
        u->TargetDist = static_cast<std::int16_t>(u->TargetDist - 96);
        if (u->TargetDist <= 800) {
            // An owner that is not a player has one taken off his Counter for each flame that
            // closes fully.
            if (!pp && User[o]) User[o]->Counter = static_cast<std::int16_t>(User[o]->Counter - 1);
            KillSprite(Weapon);
            return 0;
        }
    }
    sp->ang = static_cast<std::int16_t>((sp->ang + 60) & 2047);
    x += u->TargetDist * Cos(sp->ang) >> 14;
    y += u->TargetDist * Sin(sp->ang) >> 14;
    // Looking up or down shifts the ring in proportion to its radius; horiz 100 shifts nothing. At
    // horiz 150 and radius 800 the flame sits 10000 higher.
    if (pp) z += ((100 - pp->horiz) * 128 * u->TargetDist) >> 9;
    OLDsetsprite(Weapon, x, y, z);
    std::int32_t cz, fz;
    getzsofslope(sp->sectnum, sp->x, sp->y, &cz, &fz);
    // The height is kept between floor and ceiling on sloped ground too. The ceiling is checked
    // last, so it wins where the gap is lower than the flame.
    if (sp->z > fz) sp->z = fz;
    if (sp->z < cz + SizeZ(*sp)) sp->z = cz + SizeZ(*sp);
    // Damage is tested only after the final position is set.
    DoDamageTest(Weapon);
    return 0;
}

// A skull circles the serpent until it breaks away or its owner fails. slide_ang is its place on
// the orbit, while sp->ang only makes it spin.
int DoSerpRing(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    std::int16_t o = sp->owner;
    USER* ou = o >= 0 && o < MAXSPRITES ? User[o] : nullptr;
    // When the owner has no record or his RotNum is below 5, the skull starts its own death
    // instead of circling on.
    if (!ou || ou->RotNum < 5) {
        UpdateSinglePlayKills(Weapon);
        DoSkullBeginDeath(Weapon);
        u->ID = 822;
        return 0;
    }
    const spritetype* op = &sprite[o];
    // The skull sinks by zvel until it reaches its level relative to the owner. As z grows
    // downward, the minimum is what stops the descent.
    std::int32_t z = std::min(sp->z + sp->zvel, op->z - u->sz);
    // The radius grows until it passes u->Dist and then stays. Until that happens, the check
    // further down keeps the skull from attacking.
    if (u->Counter2 == 0) {
        u->TargetDist = static_cast<std::int16_t>(u->TargetDist + 96);
        if (u->TargetDist > u->Dist) u->Counter2 = 1;
    }
    u->slide_ang = static_cast<std::int16_t>((u->slide_ang + sp->yvel) & 2047);
    sp->ang = static_cast<std::int16_t>((sp->ang + ((u->Flags & UF_BOUNCE) ? 336 : -336)) & 2047);
    OLDsetsprite(Weapon, op->x + (u->TargetDist * Cos(u->slide_ang) >> 14),
                 op->y + (u->TargetDist * Sin(u->slide_ang) >> 14), z);
    std::int32_t cz, fz;
    getzsofslope(sp->sectnum, sp->x, sp->y, &cz, &fz);
    if (sp->z > fz) sp->z = fz;
    if (sp->z < cz + SizeZ(*sp)) sp->z = cz + SizeZ(*sp);
    if (u->Counter2 <= 0) return 0;
    // Breaking away toward the serpent's target: rarely while many skulls orbit, readily when few.
    spritetype* tp = ou->tgt_sp;
    if (!tp) return 0;
    const USER* tu = User[tp - sprite];
    if (tu && tu->PlayerP && (tu->PlayerP->Flags & PLF_DEAD)) return 0;
    u->tgt_sp = tp;
    std::int32_t d = Distance(sp->x, sp->y, tp->x, tp->y);
    // With four or more in the owner's Counter, the target must be within 17999 units and a 16 in
    // 2048 chance must come up. With fewer, neither is asked. The random number is drawn only when
    // the distance fits.
    if (ou->Counter >= 4 && !(d <= 17999 && ((krand() & 65535) >> 5) < 16)) return 0;
    std::int16_t sect = sp->sectnum;
    COVERupdatesector(sp->x, sp->y, &sect);
    if (sect < 0 || !CanSeePlayer(Weapon)) return 0;
    u->ID = 820;
    sp->ang = static_cast<std::int16_t>(getangle(tp->x - sp->x, tp->y - sp->y));
    // Leap speed grows with distance: at 6400 it is 200 * 3 / 2 = 300 plus a random 0 to 127.
    sp->xvel = static_cast<std::int16_t>((d >> 5) * 3 / 2 + ((krand() & 32767) >> 8));
    // Negative speed is upward.
    u->jump_speed = -800;
    change_sprite_stat(Weapon, STAT_ENEMY);
    NewStateGroup(Weapon, &sg_SkullJump);
    DoBeginJump(Weapon);
    return 0;
}

namespace {

// Fills hiz and loz, and lo_sp or lo_sectp with what lies below. The result is 1 only if the first
// thing found counts as ground; it is 0 after looking through a sprite, even though the record was
// filled.
int FindGround(std::int16_t SpriteNum, bool point) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (!u) return 0;
    std::int32_t ceilhit, florhit;
    std::int16_t cstat = sp->cstat;
    // The sprite's own blocking bits are off during the search so that it cannot find itself.
    sp->cstat = static_cast<std::int16_t>(cstat & ~0x101);
    if (point)
        FAFgetzrangepoint(sp->x, sp->y, sp->z, sp->sectnum, &u->hiz, &ceilhit, &u->loz, &florhit);
    else
        FAFgetzrange(sp->x, sp->y, sp->z, sp->sectnum, &u->hiz, &ceilhit, &u->loz, &florhit,
                     (sp->clipdist << 2) - 8, CLIPMASK_ZRANGE);
    sp->cstat = cstat;
    switch (florhit & 0xe000) {
    // Only one of lo_sp and lo_sectp is set and the other cleared, so a reader can tell a sector
    // floor from a sprite floor.
    case 0x4000:
        u->lo_sp = nullptr;
        u->lo_sectp = &sector[florhit & 0x3ff];
        return 1;
    case 0xc000: {
        spritetype* hp = &sprite[florhit & 4095];
        // A floor-aligned sprite can be stood on, so it counts as ground like a sector.
        if (hp->cstat & 0x20) {
            u->lo_sectp = nullptr;
            u->lo_sp = hp;
            return 1;
        }
        // Look through what stands there for the floor under it.
        std::int16_t hcstat = hp->cstat;
        // Each nested search has one more obstacle switched off, so stacked sprites are peeled
        // away one by one. Their bits come back as the calls return.
        hp->cstat = static_cast<std::int16_t>(hcstat & ~0x101);
        FindGround(SpriteNum, point);
        hp->cstat = hcstat;
        return 0;
    }
    default:
        return 0;
    }
}

std::int16_t SpawnDrip(std::int16_t stat, std::int16_t SpriteNum, std::int8_t shade) {
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t d = SpawnSprite(stat, 1720, s_CoolgDrip, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    spritetype* dp = &sprite[d];
    USER* du = User[d];
    SetOwner(SpriteNum, d);
    dp->xrepeat = dp->yrepeat = 20;
    dp->shade = shade;
    dp->zvel = 0;
    dp->clipdist = 4;
    du->ceiling_dist = du->floor_dist = 1024;
    dp->cstat |= 0x80;
    return d;
}

} // namespace

// Searches with a box as wide as the sprite, so a ledge under its edge counts; clipdist 32 gives
// 120. DoFindGroundPoint looks only straight below the centre.
int DoFindGround(std::int16_t SpriteNum) {
    return FindGround(SpriteNum, false);
}

int DoFindGroundPoint(std::int16_t SpriteNum) {
    return FindGround(SpriteNum, true);
}

int GenerateDrips(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The marker waits in steps of 6 per call and spawns once the wait reaches zero or less.
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 6);
    if (u->WaitTics > 0) return 0;
    if (sp->lotag == 0)
        u->WaitTics = static_cast<std::int16_t>((krand() & 65535) >> 8);
    else
        u->WaitTics = Wait((sp->lotag + (RandomRange(768) >> 8)) * 120);
    if (sp->extra & 0x80) return SpawnBubble(SpriteNum);
    std::int16_t d = SpawnDrip(STAT_SKIP2, SpriteNum, -10);
    // Palette 13 goes into the record too, because DoCoolgDrip reads spal to decide on the splash
    // sound.
    if (sp->extra & 0x40) sprite[d].pal = User[d]->spal = 13;
    DoFindGroundPoint(SpriteNum);
    return d;
}

std::int16_t InitCoolgDrip(std::int16_t SpriteNum) {
    std::int16_t d = SpawnDrip(STAT_MISSILE, SpriteNum, -5);
    DoFindGroundPoint(SpriteNum);
    return d;
}

// Counter is the falling speed and grows by 220 per call, so the drip falls 220, then 440, then
// 660. It stops floor_dist above the ground and becomes a splash.
int DoCoolgDrip(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->Counter = static_cast<std::int16_t>(u->Counter + 220);
    sp->z += u->Counter;
    if (sp->z > u->loz - u->floor_dist) {
        sp->xrepeat = sp->yrepeat = 32;
        sp->z = u->loz - u->floor_dist;
        ChangeState(SpriteNum, s_GoreFloorSplash);
        if (u->spal == 13) Play(175, SpriteNum, 0);
    }
    return 0;
}

int DoSuicide(std::int16_t SpriteNum) {
    KillSprite(SpriteNum);
    return 0;
}

int DoDefaultStat(std::int16_t SpriteNum) {
    change_sprite_stat(SpriteNum, STAT_DEFAULT);
    return 0;
}

int DoTeleRipper(std::int16_t SpriteNum) {
    Play(442, SpriteNum, 0);
    return Ripper2Hatch(SpriteNum);
}

namespace {
// Q takes the place of the duration in rows that exist for their call; they repeat a neighbour's
// picture.
constexpr std::int32_t Q = SF_QUICK_CALL;
} // namespace

// Fireball, ring and napalm use the same four pictures in an endless loop and differ only in the
// function called. That function ends the loop by killing the sprite.
STATE s_Fireball[] = {{2010, 6, DoFireball, &s_Fireball[1], nullptr},
                      {2011, 6, DoFireball, &s_Fireball[2], nullptr},
                      {2012, 6, DoFireball, &s_Fireball[3], nullptr},
                      {2013, 6, DoFireball, &s_Fireball[0], nullptr}};
STATE s_Ring[] = {{2010, 6, DoRing, &s_Ring[1], nullptr},
                  {2011, 6, DoRing, &s_Ring[2], nullptr},
                  {2012, 6, DoRing, &s_Ring[3], nullptr},
                  {2013, 6, DoRing, &s_Ring[0], nullptr}};
STATE s_Napalm[] = {{2010, 6, DoNapalm, &s_Napalm[1], nullptr},
                    {2011, 6, DoNapalm, &s_Napalm[2], nullptr},
                    {2012, 6, DoNapalm, &s_Napalm[3], nullptr},
                    {2013, 6, DoNapalm, &s_Napalm[0], nullptr}};
STATE s_BloodWorm[] = {{2106, 10, DoBloodWorm, &s_BloodWorm[0], nullptr}};
STATE s_CoolgDrip[] = {{1720, 100, DoCoolgDrip, &s_CoolgDrip[0], nullptr}};

// The teleport flash: six pictures, then gone. Its second form hatches a big ripper halfway through.
STATE s_TeleportEffect[] = {
    {3240, 4, nullptr, &s_TeleportEffect[1], nullptr},  {3241, 4, nullptr, &s_TeleportEffect[2], nullptr},
    {3242, 4, nullptr, &s_TeleportEffect[3], nullptr},  {3243, 4, nullptr, &s_TeleportEffect[4], nullptr},
    {3244, 4, nullptr, &s_TeleportEffect[5], nullptr},  {3245, 4, nullptr, &s_TeleportEffect[6], nullptr},
    {3245, Q, DoSuicide, &s_TeleportEffect[6], nullptr}};
STATE s_TeleportEffect2[] = {{3240, 4, nullptr, &s_TeleportEffect2[1], nullptr},
                             {3241, 4, nullptr, &s_TeleportEffect2[2], nullptr},
                             {3242, 4, nullptr, &s_TeleportEffect2[3], nullptr},
                             {3242, Q, DoTeleRipper, &s_TeleportEffect2[4], nullptr},
                             {3243, 4, nullptr, &s_TeleportEffect2[5], nullptr},
                             {3244, 4, nullptr, &s_TeleportEffect2[6], nullptr},
                             {3245, 4, nullptr, &s_TeleportEffect2[7], nullptr},
                             {3245, Q, DoSuicide, &s_TeleportEffect2[7], nullptr}};

namespace {

// A meteor grows to its full width as it flies.
void Grow(spritetype* sp) {
    // The limit is applied before the cast, so the 8-bit width cannot wrap. From 40 it goes 52,
    // 64, 76, 80; the height is not changed.
    sp->xrepeat = static_cast<std::uint8_t>(std::min(sp->xrepeat + 12, 80));
}

// The result 1 is handed on by the meteor functions as their own, meaning that the missile is
// gone.
int MeteorEnd(std::int16_t Weapon) {
    SpawnMeteorExp(Weapon);
    KillSprite(Weapon);
    return 1;
}

// These are the IDs a skull can have here, including 820 and 822 as set by DoSerpRing. A sprite
// without a record is no skull.
bool IsSkull(std::int16_t SpriteNum) {
    const USER* u = User[SpriteNum];
    return u && (u->ID == 820 || u->ID == 821 || u->ID == 822);
}

} // namespace

int DoSerpMeteor(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    Grow(sp);
    std::int32_t ox = sp->x, oy = sp->y, oz = sp->z;
    std::int16_t osect = sp->sectnum;
    Move(Weapon);
    std::int16_t hit = HitSpriteOf(u);
    if (hit >= 0 && IsSkull(hit)) {
        // Meteors pass through the serpent's skulls.
        std::int16_t cstat = sprite[hit].cstat;
        // The skull's blocking bits are off only for the repeated move, which starts again from
        // the saved point. One skull is passed per call; a second one met by that move is an
        // ordinary hit.
        sp->x = ox, sp->y = oy, sp->z = oz;
        if (sp->sectnum != osect) changespritesect(Weapon, osect);
        sprite[hit].cstat = static_cast<std::int16_t>(cstat & ~0x101);
        Move(Weapon);
        sprite[hit].cstat = cstat;
    }
    return u->ret && WeaponMoveHit(Weapon) ? MeteorEnd(Weapon) : 0;
}

int DoMirvMissile(std::int16_t Weapon) {
    USER* u = User[Weapon];
    Grow(&sprite[Weapon]);
    Move(Weapon);
    if ((u->Flags & UF_UNDERWATER) && ((krand() >> 4) & 1023) < 256) SpawnBubble(Weapon);
    return u->ret && WeaponMoveHit(Weapon) ? MeteorEnd(Weapon) : 0;
}

int DoMirv(std::int16_t Weapon) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    Move(Weapon);
    MissileHitDiveArea(Weapon);
    if ((u->Flags & UF_UNDERWATER) && ((krand() & 16383) >> 4) < 256) SpawnBubble(Weapon);
    // The counter flips between 0 and 1, so a pair of meteors leaves on every second call.
    u->Counter = static_cast<std::int16_t>(u->Counter ^ 1);
    if (u->Counter == 0)
        for (std::int32_t side : {512, -512}) {
            // One meteor goes to each side, a quarter turn off the heading: from 1900 the first
            // flies at 364 after wrapping.
            std::int16_t m = SpawnSprite(STAT_MISSILE, 2098, s_MirvMeteor.s[0], sp->sectnum, sp->x, sp->y,
                                         sp->z, (sp->ang + side) & 2047, 800);
            spritetype* mp = &sprite[m];
            USER* mu = User[m];
            // The meteor's state table has five rotations, and RotNum has to agree with it.
            mu->RotNum = 5;
            NewStateGroup(m, &sg_MirvMeteor);
            mu->StateEnd = s_MirvMeteorExp;
            SetOwner(Weapon, m);
            mp->shade = -40;
            mp->xrepeat = mp->yrepeat = 40;
            mp->clipdist = 8;
            mp->zvel = 0;
            mp->cstat |= 0x80;
            mu->ceiling_dist = mu->floor_dist = 4096;
            mu->TargetDist = 200;
            // Move uses these steps, not xvel, so without them the meteor would hang in place.
            // They are computed once, and zvel 0 keeps the flight level.
            mu->xchange = mp->xvel * Cos(mp->ang) >> 14;
            mu->ychange = mp->xvel * Sin(mp->ang) >> 14;
            mu->zchange = mp->zvel;
            if (u->Flags & UF_UNDERWATER) mu->Flags |= UF_UNDERWATER;
        }
    // Any collision ends this missile, without asking WeaponMoveHit. The side meteors are spawned
    // first, so a last pair can still leave on that call.
    return u->ret ? MeteorEnd(Weapon) : 0;
}

// The table passes its own address along while being built, and the group after it is made from
// it, so keep the two in this order.
STATE_TABLE<5, 1> s_MirvMeteor =
    ExpandStates<5, 1>(RotationStarts<5>(2098, 0), {{{0, 6, DoMirvMissile, 0}}}, s_MirvMeteor.s);
STATE_GROUP sg_MirvMeteor = GroupOf(s_MirvMeteor);
STATE s_SerpMeteor[] = {{2031, 6, DoSerpMeteor, &s_SerpMeteor[1], nullptr},
                        {2032, 6, DoSerpMeteor, &s_SerpMeteor[2], nullptr},
                        {2033, 6, DoSerpMeteor, &s_SerpMeteor[3], nullptr},
                        {2034, 6, DoSerpMeteor, &s_SerpMeteor[0], nullptr}};
// A meteor looks the same from every side.
STATE_GROUP sg_SerpMeteor = {{s_SerpMeteor, s_SerpMeteor, s_SerpMeteor, s_SerpMeteor, s_SerpMeteor}};
STATE s_Mirv[] = {{2098, 6, DoMirv, &s_Mirv[0], nullptr}};

SYM_DATA(s_MirvMeteor, s_Fireball, s_Ring, s_Napalm, s_BloodWorm, s_CoolgDrip, s_TeleportEffect,
         s_TeleportEffect2, sg_MirvMeteor, s_SerpMeteor, sg_SerpMeteor, s_Mirv);
SYM_CODE(DoFireball, DoNapalm, DoBloodWorm, DoRing, DoFindGround, DoFindGroundPoint, GenerateDrips,
         DoCoolgDrip, DoSuicide, DoDefaultStat, DoTeleRipper, MeteorEnd, DoSerpMeteor, DoMirvMissile, DoMirv);

SYM_CODE(DoSerpRing);
