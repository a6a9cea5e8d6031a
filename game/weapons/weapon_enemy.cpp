// The enemy and trap launchers: the ninjas' and zombies' rockets, stars, napalm, mirv and grenades,
// and the fireball, bolt and spear traps; the bosses', priests', ghosts' and monsters' spells, the
// volcano's boulders; the guns of a driven sector object.
#include "game/actors/actor.h"
#include "game/actors/ai.h"
#include "game/actors/ninja.h"
#include "game/actors/skull.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/symutil.h"
#include "game/front/sounds.h"
#include "game/front/vis.h"
#include "game/player/player.h"
#include "game/weapons/panel_weapons.h"
#include "game/weapons/weapon.h"
#include "game/world/quake.h"
#include "game/world/sector.h"
#include "game/world/track.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::int16_t ID_ZOMBIE = 1095;

// The cosine is the sine a quarter circle, 512 units, further on. Masking with 2047 lets callers
// pass sums and negative angles as they are. Table values are scaled by 2 to the 14th, hence the
// shifts by 14 wherever they are used.
std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}
std::int16_t Norm(std::int32_t a) {
    return static_cast<std::int16_t>(a & 2047);
}

// Height in z units: at a yrepeat of 64 each pixel counts 256, so a picture 100 high gives 25600.
// Halves and quarters of this place the launch points.
std::int32_t SizeZ(const spritetype& sp) {
    return tilesizy[sp.picnum] * sp.yrepeat * 4;
}

// A zombie's missiles count for whoever raised it.
std::int16_t MissileOwner(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    // A sprite without a User record owns its own missiles. Launchers that pass SpriteNum directly
    // instead of calling this credit the shooter even when it is a zombie.
    return u && u->ID == ID_ZOMBIE ? sprite[SpriteNum].owner : SpriteNum;
}

void TurnToTarget(spritetype* sp, const spritetype* tp) {
    sp->ang = Norm(getangle(tp->x - sp->x, tp->y - sp->y));
}

// Splits xvel along ang into the x and y changes and copies zvel. It has to run again after any
// change of ang, xvel or zvel, since these changes are not updated by themselves; AimAt, however,
// writes zchange on its own.
void SetChanges(std::int16_t w) {
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wu->xchange = (wp->xvel * Cos(wp->ang)) >> 14;
    wu->ychange = (wp->xvel * Sin(wp->ang)) >> 14;
    wu->zchange = wp->zvel;
}

// The vertical speed that carries the missile to a quarter below the target's top.
void AimAt(std::int16_t w, const spritetype* tp) {
    spritetype* wp = &sprite[w];
    std::int32_t dist = Distance(wp->x, wp->y, tp->x, tp->y);
    // At zero distance there is no slope to work out, and the division below would fail. The
    // missile then keeps the vertical speed it had.
    if (dist == 0) return;
    std::int32_t aim = SpriteTopZ(*tp) + SizeZ(*tp) / 4;
    // Height and ground distance are covered in the same time: with xvel 500, a target point 8000
    // higher and 4000 away gives -1000, which is upward. The missile's present position counts, so
    // a call after the placing aims from the new spot.
    wp->zvel = static_cast<std::int16_t>(wp->xvel * (aim - wp->z) / dist);
    User[w]->zchange = wp->zvel;
}

// The shift follows the missile's ang, so ang is turned for the call and turned back afterwards.
// The flight direction is unchanged: 512 and -512 give the two sides.
void Lateral(std::int16_t w, std::int16_t side_ang, std::int32_t dist) {
    spritetype* wp = &sprite[w];
    wp->ang = Norm(wp->ang + side_ang);
    HelpMissileLateral(w, dist);
    wp->ang = Norm(wp->ang - side_ang);
}

// Spawns at the sprite's own x, y and sector; just the height, direction and speed are the
// caller's choice. xchange and ychange still have to be set, which is what SetChanges is for.
std::int16_t Missile(std::int16_t id, STATE* state, const spritetype* from, std::int32_t z, std::int16_t ang,
                     std::int32_t vel, std::int16_t owner) {
    std::int16_t w = SpawnSprite(STAT_MISSILE, id, state, from->sectnum, from->x, from->y, z, ang, vel);
    SetOwner(owner, w);
    return w;
}

} // namespace

// Returns 0 without a sound when there is no target. Otherwise the rocket is placed level, 400
// ahead, with zvel 0, and AimAt sets the climb or drop from that spot.
int InitEnemyRocket(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    PlaySound(94, &sp->x, &sp->y, &sp->z, 0);
    TurnToTarget(sp, tp);
    std::int16_t w = Missile(2016, s_Rocket.s[0], sp, sp->z - SizeZ(*sp) / 2 - 4096, tp->ang, 500,
                             MissileOwner(SpriteNum));
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    // The rocket was spawned with the target's angle; this puts it on the attacker's heading,
    // which TurnToTarget has just set. It has to come before SetChanges, or the rocket would leave
    // in the direction the target faces.
    wp->ang = sp->ang;
    wu->spal = wp->pal = 17;
    wp->xrepeat = wp->yrepeat = 28;
    wp->shade = -15;
    wp->zvel = 0;
    wp->clipdist = 16;
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rocket);
    wu->Radius = 200;
    wp->cstat |= 0x80;
    SetChanges(w);
    // An attacker of palette 24 fires the seeking kind, marked by palette 20 in place of 17.
    if (u->spal == 24) {
        wu->spal = wp->pal = 20;
        wu->Flags |= UF_ROCKET_SEEK;
    }
    MissileSetPos(w, DoRocket, 400);
    AimAt(w, tp);
    return w;
}

int InitEnemyStar(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    TurnToTarget(sp, tp);
    // The star leaves from half the attacker's height. As with the rocket, the placing is level
    // and AimAt comes last, so the vertical speed fits the distance left after the placing.
    std::int16_t w = Missile(2049, s_Star, sp, sp->z - SizeZ(*sp) / 2, sp->ang, 1800, SpriteNum);
    spritetype* wp = &sprite[w];
    wp->xrepeat = wp->yrepeat = 16;
    wp->shade = -25;
    wp->zvel = 0;
    wp->clipdist = 16;
    SetChanges(w);
    MissileSetPos(w, DoStar, 400);
    AimAt(w, tp);
    PlaySound(2, &sp->x, &sp->y, &sp->z, 0);
    return w;
}

int InitEnemyNapalm(std::int16_t SpriteNum) {
    // One row per missile: the sideways shift, the forward placing distance and the side to shift
    // to. The outer two start 3600 to either side, 400 ahead; the middle one starts 1100 ahead.
    static constexpr struct {
        std::int32_t side, forward;
        std::int16_t ang;
    } pattern[] = {{3600, 400, 512}, {0, 1100, 0}, {3600, 400, -512}};
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    PlaySound(33, &sp->x, &sp->y, &sp->z, 0);
    TurnToTarget(sp, tp);
    std::int16_t w = -1;
    for (std::size_t i = 0; i < std::size(pattern); ++i) {
        w = Missile(2010, s_Napalm, sp, SpriteTopZ(*sp) + SizeZ(*sp) / 4, sp->ang, 800,
                    MissileOwner(SpriteNum));
        spritetype* wp = &sprite[w];
        USER* wu = User[w];
        wp->hitag = 9999;
        // The three missiles share one flying sound, carried by the first, so that it is not
        // played three times over.
        if (i == 0) {
            PlaySound(34, &wp->x, &wp->y, &wp->z, 1);
            Set3DSoundOwner(w);
        }
        wp->xrepeat = wp->yrepeat = 32;
        wp->shade = -40;
        wp->clipdist = 0;
        wp->zvel = 0;
        wp->cstat = static_cast<std::int16_t>((wp->cstat | 0x82) & ~0x101);
        wu->ceiling_dist = wu->floor_dist = 256;
        wu->TargetDist = 200;
        std::uint8_t clip = sp->clipdist;
        // The attacker's clip size is cut to 1 while the missile is shifted and placed, and must
        // be put back before the pass ends. Leaving it at 1 would also spoil the next pass, which
        // saves it again.
        sp->clipdist = 1;
        if (pattern[i].side) Lateral(w, pattern[i].ang, pattern[i].side);
        // Here the aim comes after the sideways shift but before the placing, and SetChanges then
        // copies zvel. So the missile is already climbing or dropping while it is placed. The
        // three keep the attacker's heading and fly side by side.
        AimAt(w, tp);
        SetChanges(w);
        MissileSetPos(w, DoNapalm, pattern[i].forward);
        sp->clipdist = clip;
        u->Counter = 0;
    }
    return w;
}

int InitEnemyCrossbow(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    TurnToTarget(sp, tp);
    // The bolt leaves 3584 above half the attacker's height. With a SizeZ of 25600 that is 12800
    // plus 3584, or 16384 above sp->z.
    std::int16_t w =
        Missile(2230, s_CrossBolt.s[0], sp, sp->z - SizeZ(*sp) / 2 - 3584, sp->ang, 800, SpriteNum);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wu->RotNum = 5;
    NewStateGroup(w, &sg_CrossBolt);
    wp->xrepeat = 16;
    wp->yrepeat = 26;
    wp->shade = -25;
    wp->zvel = 0;
    wp->clipdist = 16;
    wu->Flags |= UF_ALT_ROTATION;
    SetChanges(w);
    MissileSetPos(w, DoStar, 400);
    // SetChanges ran with zvel 0 to keep the placing level; AimAt now fills in both zvel and
    // zchange, so no second SetChanges is needed.
    AimAt(w, tp);
    PlaySound(2, &sp->x, &sp->y, &sp->z, 0);
    return w;
}

int InitSumoNapalm(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    PlaySound(33, &sp->x, &sp->y, &sp->z, 0);
    std::int16_t w = -1;
    // Four missiles leave at quarter turns from the way the attacker already faces; it is not
    // turned to the target. All four are aimed from the same point, so they get the same vertical
    // speed, even the ones flying away from the target.
    for (std::int16_t turn : {0, 512, 1024, 1536}) {
        w = Missile(2010, s_Napalm, sp, SpriteTopZ(*sp), Norm(sp->ang + turn), 800, SpriteNum);
        spritetype* wp = &sprite[w];
        USER* wu = User[w];
        wp->hitag = 9999;
        PlaySound(34, &wp->x, &wp->y, &wp->z, 1);
        Set3DSoundOwner(w);
        wp->xrepeat = wp->yrepeat = 32;
        wp->shade = -40;
        wp->clipdist = 0;
        wp->zvel = 0;
        wp->cstat = static_cast<std::int16_t>((wp->cstat | 0x82) & ~0x101);
        wu->ceiling_dist = wu->floor_dist = 256;
        wu->TargetDist = 200;
        std::uint8_t clip = sp->clipdist;
        sp->clipdist = 1;
        AimAt(w, tp);
        SetChanges(w);
        // AimAt and SetChanges have run by now, so the placing 1100 ahead already follows the
        // vertical speed. The attacker's clip size is still 1 at this point and is restored right
        // after.
        MissileSetPos(w, DoNapalm, 1100);
        sp->clipdist = clip;
        u->Counter = 0;
    }
    return w;
}

int InitEnemyMirv(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    PlaySound(36, &sp->x, &sp->y, &sp->z, 0);
    TurnToTarget(sp, tp);
    // Starts a quarter of the height below the attacker's top. The missile is placed level, 600
    // ahead, and aimed from there.
    std::int16_t w = Missile(2098, s_Mirv, sp, SpriteTopZ(*sp) + SizeZ(*sp) / 4, sp->ang, 600, SpriteNum);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    PlaySound(37, &wp->x, &wp->y, &wp->z, 1);
    Set3DSoundOwner(w);
    wp->xrepeat = wp->yrepeat = 72;
    wp->shade = -40;
    wp->clipdist = 8;
    wp->zvel = 0;
    wp->cstat = static_cast<std::int16_t>((wp->cstat | 0x82) & ~0x101);
    wu->ceiling_dist = wu->floor_dist = 4096;
    wu->TargetDist = 200;
    SetChanges(w);
    MissileSetPos(w, DoMirv, 600);
    AimAt(w, tp);
    return w;
}

// Needs no target: the grenade is thrown along the attacker's heading with a fixed upward zvel of
// -2000, then shifted 800 to the side. It takes over the thrower's WeaponNum, and a zombie's
// grenade is credited to the zombie's owner.
int InitSpriteGrenade(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    PlaySound(16, &sp->x, &sp->y, &sp->z, 12);
    std::int16_t w = Missile(2110, s_Grenade.s[0], sp, sp->z - 10240, sp->ang, 900, MissileOwner(SpriteNum));
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Grenade);
    wu->Flags |= UF_ALT_ROTATION;
    wp->xrepeat = wp->yrepeat = 32;
    wp->shade = -15;
    wp->clipdist = 8;
    wu->Radius = 200;
    wu->ceiling_dist = wu->floor_dist = 768;
    wu->Counter = 0;
    wu->WeaponNum = u->WeaponNum;
    wp->zvel = -2000;
    wp->cstat |= 0x81;
    SetChanges(w);
    Lateral(w, 512, 800);
    // UF_BOUNCE is up just while MissileSetPos runs DoGrenade for the placing. It has to come down
    // again afterwards, or the grenade would start its flight marked as having bounced.
    wu->Flags |= UF_BOUNCE;
    MissileSetPos(w, DoGrenade, 400);
    wu->Flags &= ~UF_BOUNCE;
    return w;
}

int InitEnemyRail(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    USER* tu = User[tp - sprite];
    // In game type 3 a zombie does not fire the rail at a player. The test stands before the sound
    // and the turn, so a refused shot leaves no trace. A target without a User record passes.
    if (gNet.MultiGameType == 3 && u->ID == ID_ZOMBIE && tu && tu->PlayerP) return 0;
    PlaySound(269, &sp->x, &sp->y, &sp->z, 12);
    TurnToTarget(sp, tp);
    // About half the shots go wide by -64 to 63 units. The attacker's own ang is changed, so it
    // turns along with its shot, and the second random number is drawn just for those shots.
    if ((krand() & 512) == 0) sp->ang = Norm(sp->ang + (krand() & 127) - 64);
    std::int16_t w =
        Missile(2017, s_Rail.s[0], sp, sp->z - SizeZ(*sp) / 2 - 2048, sp->ang, 1200, MissileOwner(SpriteNum));
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wp->xrepeat = wp->yrepeat = 52;
    wp->shade = -15;
    wp->clipdist = 16;
    wp->zvel = 0;
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rail);
    wu->Radius = 200;
    wu->ceiling_dist = wu->floor_dist = 256;
    wu->Flags2 |= UF2_VEHICLE_SHOT;
    wp->cstat |= static_cast<std::int16_t>(0x8181);
    SetChanges(w);
    // A true result means the missile hit something while being placed. It is killed and 0
    // returned, so AimAt must not touch w after that.
    if (TestMissileSetPos(w, DoRailStart, 600, 0)) {
        KillSprite(w);
        return 0;
    }
    AimAt(w, tp);
    return w;
}

int InitEnemyFireball(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    PlaySound(187, &sp->x, &sp->y, &sp->z, 0);
    TurnToTarget(sp, tp);
    // The division by 64 comes first, so the height is cut to whole pixels, unlike SizeZ: a
    // picture 50 high at repeat 33 gives 25 pixels, or 6400, where SizeZ gives 6600.
    std::int32_t h = (tilesizy[sp->picnum] * sp->yrepeat / 64) * 256;
    // Five eighths of the height above sp->z, less 1024: for an h of 25600 the balls start 14976
    // above it.
    std::int32_t z = sp->z - h + h / 4 + h / 8 + 1024;
    std::int16_t w = -1;
    std::int32_t zvel = 0;
    // The side 512 must stay first, because that pass works out zvel and the second ball reuses
    // it. Both then rise or fall at the same rate although they start on opposite sides.
    for (std::int16_t side : {std::int16_t{512}, std::int16_t{-512}}) {
        w = Missile(2036, s_Fireball, sp, z, sp->ang, 800, SpriteNum);
        spritetype* wp = &sprite[w];
        USER* wu = User[w];
        wp->hitag = 9999;
        wp->xrepeat = wp->yrepeat = 20;
        wp->shade = -40;
        wp->clipdist = 4;
        wp->zvel = 0;
        Lateral(w, side, 500);
        wu->xchange = (800 * Cos(sp->ang)) >> 14;
        wu->ychange = (800 * Sin(sp->ang)) >> 14;
        MissileSetPos(w, DoFireball, 700);
        if (side > 0) {
            // 64 bits are needed here because the squares of long distances do not fit in 32. If
            // the ball stands exactly over the target, d is 0 and zvel stays 0.
            std::int64_t dx = tp->x - wp->x, dy = tp->y - wp->y;
            std::int64_t d = ksqrt(dx * dx + dy * dy);
            if (d != 0) zvel = static_cast<std::int32_t>((tp->z - h / 2 - wp->z) * 800 / d);
        }
        wp->zvel = static_cast<std::int16_t>(zvel);
        wu->zchange = zvel;
    }
    return w;
}

int InitSerpRing(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // Counter starts at the number of skulls in the ring and must match the loop bound below.
    u->Counter = 12;
    PlaySound(130, &sp->x, &sp->y, &sp->z, 0);
    std::int16_t ang = Norm(sp->ang - 1024);
    // Steps of 170 over twelve skulls leave a last gap of 178, since eleven steps cover 1870 of
    // the 2048 units. The ring starts directly behind the serpent.
    for (int i = 0; i < 12; ++i, ang = Norm(ang + 170)) {
        std::int16_t n = SpawnSprite(6, 822, s_SkullRing, sp->sectnum, sp->x, sp->y, sp->z, ang, 0);
        spritetype* np = &sprite[n];
        USER* nu = User[n];
        np->xvel = 500;
        SetOwner(SpriteNum, n);
        np->shade = -20;
        np->xrepeat = np->yrepeat = 64;
        np->yvel = 24;
        np->zvel = 768;
        np->pal = 0;
        np->z = SpriteTopZ(*sp) - 5120;
        nu->sz = 12800;
        // slide_ang keeps the skull's place on the ring, while ang, set next, is a random facing.
        // The two are independent.
        nu->slide_ang = ang;
        np->ang = Norm(krand() >> 5);
        // The attacker's own flag serves as a toggle, so neighbouring skulls get opposite values.
        // Twelve flips are an even number, which leaves the attacker's flag as it was before the
        // call.
        u->Flags ^= UF_BOUNCE;
        nu->Flags = (nu->Flags & ~UF_BOUNCE) | (u->Flags & UF_BOUNCE);
        nu->TargetDist = 600;
        nu->Dist = 2800;
        nu->Counter2 = 0;
        nu->StateEnd = s_SkullExplode;
        nu->Rot = &sg_SkullRing;
        EnemyDefaults(n, nullptr, nullptr);
        // The list, the clip size and the flags are set after EnemyDefaults so that these values
        // are the ones that last. Clearing SPRX_PLAYER_OR_ENEMY here is what sets ring skulls
        // apart from the free one of InitSumoSkull.
        change_sprite_stat(n, 6);
        np->clipdist = 48;
        np->extra &= ~SPRX_PLAYER_OR_ENEMY;
        nu->Flags |= UF_ALT_ROTATION;
        np->cstat |= 0x80;
        nu->Radius = 400;
    }
    return 0;
}

int InitSumoSkull(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    PlaySound(130, &sp->x, &sp->y, &sp->z, 0);
    // The skull starts halfway between the top and bottom of the attacker, and sz later records
    // this same height.
    std::int32_t mid = (SpriteTopZ(*sp) + SpriteBottomZ(*sp)) / 2;
    std::int16_t n = SpawnSprite(STAT_ENEMY, 820, s_SkullWait, sp->sectnum, sp->x, sp->y, mid, sp->ang, 0);
    spritetype* np = &sprite[n];
    USER* nu = User[n];
    np->xvel = 500;
    SetOwner(SpriteNum, n);
    np->shade = -20;
    np->xrepeat = np->yrepeat = 64;
    np->pal = 0;
    np->ang = Norm(krand() >> 5);
    // One flip per call, so successive skulls from the same attacker alternate between the two
    // values of the flag. The flag on the attacker therefore carries over from one call to the
    // next.
    u->Flags ^= UF_BOUNCE;
    nu->Flags = (nu->Flags & ~UF_BOUNCE) | (u->Flags & UF_BOUNCE);
    nu->StateEnd = s_SkullExplode;
    nu->Rot = &sg_SkullWait;
    nu->Attrib = &SkullAttrib;
    DoActorSetSpeed(SpriteNum, 1);
    // A random start from 0 to 2047, a full circle of angle units, keeps skulls from running in
    // step.
    nu->Counter = static_cast<std::int16_t>(krand() & 2047);
    nu->sz = np->z;
    nu->Health = 100;
    EnemyDefaults(n, nullptr, nullptr);
    np->clipdist = 48;
    // Set after EnemyDefaults, like the other late settings: this skull counts as an enemy, where
    // those of the ring do not.
    np->extra |= SPRX_PLAYER_OR_ENEMY;
    nu->Flags |= UF_ALT_ROTATION;
    np->cstat |= 0x80;
    nu->Radius = 400;
    return 0;
}

// Traps look for no target: the ball flies level along the trap sprite's ang from its top. It is
// not moved forward either, so SetChanges is the last step.
std::int16_t InitFireballTrap(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(187, &sp->x, &sp->y, &sp->z, 0);
    std::int16_t w = Missile(2035, s_Fireball, sp, SpriteTopZ(*sp), sp->ang, 750, SpriteNum);
    spritetype* wp = &sprite[w];
    wp->hitag = 9999;
    // The size is taken down from whatever the spawn gave, not set outright, so the spawned repeat
    // must be at least 20 to avoid wrapping round in the byte.
    wp->xrepeat = static_cast<std::uint8_t>(wp->xrepeat - 20);
    wp->yrepeat = static_cast<std::uint8_t>(wp->yrepeat - 20);
    wp->shade = -40;
    wp->clipdist = 8;
    wp->zvel = 0;
    wp->cstat |= 0x80;
    User[w]->WeaponNum = 8;
    SetChanges(w);
    return w;
}

// The bolt uses the rocket's states but flies faster than the enemies' rocket, 950 against 500. It
// is fired level along the trap's ang, with no target and no forward placing.
std::int16_t InitBoltTrap(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(11, &sp->x, &sp->y, &sp->z, 0);
    std::int16_t w = Missile(2018, s_Rocket.s[0], sp, SpriteTopZ(*sp), sp->ang, 950, SpriteNum);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rocket);
    wp->xrepeat = wp->yrepeat = 32;
    wp->shade = -15;
    wp->zvel = 0;
    wp->cstat |= 0x80;
    wu->Radius = 200;
    SetChanges(w);
    return w;
}

// Shares ID 2230, the states and the shape with the enemies' crossbow bolt, but leaves from
// exactly half the height, is slightly slower at 750 and is not aimed.
std::int16_t InitSpearTrap(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t w = Missile(2230, s_CrossBolt.s[0], sp, sp->z - SizeZ(*sp) / 2, sp->ang, 750, SpriteNum);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wu->RotNum = 5;
    NewStateGroup(w, &sg_CrossBolt);
    wp->xrepeat = 16;
    wp->yrepeat = 26;
    wp->shade = -25;
    wp->clipdist = 16;
    wu->Flags |= UF_ALT_ROTATION;
    // xvel and ang are final by this point, so the x and y changes can be worked out; nothing
    // after this alters the course.
    SetChanges(w);
    PlaySound(2, &sp->x, &sp->y, &sp->z, 0);
    return w;
}

// ---- The guns of a driven sector object

namespace {

// A shoot point's shot: owned by the driver, its height from the view's horizon.
std::int16_t GunShot(std::int16_t gun, PLAYER* pp, std::int16_t id, STATE* state, std::int16_t sect,
                     std::int32_t vel) {
    spritetype* gp = &sprite[gun];
    std::int16_t w = SpawnSprite(STAT_MISSILE, id, state, sect, gp->x, gp->y, gp->z, gp->ang, vel);
    SetOwner(pp->PlayerSprite, w);
    spritetype* wp = &sprite[w];
    // A horiz of 100 is level. At speed 1200 each step away from it is worth 150, so a horiz of
    // 120 gives -3000, upward. The ratio to xvel stays the same for any speed, apart from the
    // rounding of the division.
    wp->zvel = static_cast<std::int16_t>((wp->xvel / 8) * (100 - pp->horiz));
    return w;
}

// Sets size, shade and reach, but neither cstat nor speed, so it may be called before or after the
// aiming. The clearance is used for floor and ceiling alike.
void GunLooks(std::int16_t w, std::uint8_t repeat, std::int8_t shade, std::uint8_t clipdist,
              std::int32_t radius, std::int32_t clearance) {
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wp->xrepeat = wp->yrepeat = repeat;
    wp->shade = shade;
    wp->clipdist = clipdist;
    wu->Radius = radius;
    wu->ceiling_dist = wu->floor_dist = clearance;
}

// The shell, rocket and fireball take the shoot point's weapon number and know when they start
// under water.
void GunShellRecord(std::int16_t w, std::int16_t gun) {
    USER* wu = User[w];
    wu->Flags2 |= UF2_VEHICLE_SHOT;
    // A shoot point may have no User record; the shot then keeps the WeaponNum it was spawned
    // with.
    if (USER* gu = User[gun]) wu->WeaponNum = gu->WeaponNum;
    if (sector[sprite[w].sectnum].extra & 0x300) wu->Flags |= UF_UNDERWATER;
}

// Turns the shot by -15 to 14 units. It changes ang alone, so it has to run before SetChanges to
// have an effect on the flight.
void Spread(std::int16_t w) {
    sprite[w].ang = Norm(sprite[w].ang + RandomRange(30) - 15);
}

} // namespace

// The order matters: GunShot gives the height from the view, WeaponAutoAim may replace the aim,
// Spread then scatters the result, and SetChanges turns the final ang and speed into movement.
int InitTankShell(std::int16_t SpriteNum, PLAYER* pp) {
    PlaySound(514, &pp->posx, &pp->posy, &pp->posz, 12);
    std::int16_t w = GunShot(SpriteNum, pp, 0, s_TankShell, sprite[SpriteNum].sectnum, 1200);
    GunLooks(w, 8, -40, 8, 50, 1024);
    sprite[w].cstat |= static_cast<std::int16_t>(0x8080);
    GunShellRecord(w, SpriteNum);
    WeaponAutoAim(&sprite[SpriteNum], w, 64, false);
    Spread(w);
    SetChanges(w);
    return 0;
}

// Goes through the same steps as the tank shell but without Spread, so the rocket holds the aim it
// was given.
int InitTurretRocket(std::int16_t SpriteNum, PLAYER* pp) {
    std::int16_t w = GunShot(SpriteNum, pp, 2018, s_Rocket.s[0], sprite[SpriteNum].sectnum, 1350);
    GunLooks(w, 40, -40, 8, 50, 1024);
    sprite[w].cstat |= 0x80;
    GunShellRecord(w, SpriteNum);
    WeaponAutoAim(&sprite[SpriteNum], w, 64, false);
    SetChanges(w);
    return 0;
}

// At 2000 this is the fastest of the turret shots, and like the tank shell it is scattered after
// the auto-aim.
int InitTurretFireball(std::int16_t SpriteNum, PLAYER* pp) {
    std::int16_t w = GunShot(SpriteNum, pp, 2035, s_Fireball, sprite[SpriteNum].sectnum, 2000);
    GunLooks(w, 40, -40, 8, 50, 1024);
    sprite[w].cstat |= 0x80;
    GunShellRecord(w, SpriteNum);
    WeaponAutoAim(&sprite[SpriteNum], w, 64, false);
    Spread(w);
    SetChanges(w);
    return 0;
}

int InitTurretRail(std::int16_t SpriteNum, PLAYER* pp) {
    std::int16_t w = GunShot(SpriteNum, pp, 2017, s_Rail.s[0], pp->cursectnum, 1200);
    USER* wu = User[w];
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rail);
    GunLooks(w, 52, -15, 16, 200, 256);
    sprite[w].cstat |= static_cast<std::int16_t>(0x8181);
    wu->Flags2 |= UF2_VEHICLE_SHOT;
    // Replaces the value from GunShot: a step of horiz is worth 128 here instead of 150. It has to
    // stand before WeaponAutoAim, which would otherwise have its aim overwritten.
    sprite[w].zvel = static_cast<std::int16_t>((100 - pp->horiz) * 128);
    // Aimed from the player's sprite, while the laser below aims from the gun. The rail also
    // starts in the player's sector instead of the shoot point's.
    WeaponAutoAim(pp->SpriteP, w, 32, false);
    SetChanges(w);
    return 0;
}

int InitTurretLaser(std::int16_t SpriteNum, PLAYER* pp) {
    std::int16_t w = GunShot(SpriteNum, pp, 2018, s_Laser, pp->cursectnum, 300);
    GunLooks(w, 52, -15, 16, 200, 256);
    sprite[w].cstat |= 0x181;
    User[w]->Flags2 |= UF2_VEHICLE_SHOT;
    // The laser has a quarter of the rail's speed, 300 against 1200, so its vertical speed is a
    // quarter as well. Both shots climb at the same slope for the same horiz.
    sprite[w].zvel = static_cast<std::int16_t>(((100 - pp->horiz) * 128) / 4);
    WeaponAutoAim(&sprite[SpriteNum], w, 32, false);
    SetChanges(w);
    return 0;
}

int InitTurretMicro(std::int16_t SpriteNum, PLAYER* pp) {
    spritetype* gp = &sprite[SpriteNum];
    // Fills TargetSort and TargetSortCount for the player. The count is then capped at ten, one
    // target for each missile of the salvo.
    DoPickTarget(pp->SpriteP, 256, 0);
    std::int16_t targets = std::min<std::int16_t>(TargetSortCount, 10);
    USER* pu = User[pp->PlayerSprite];
    for (std::int16_t i = 0; i < 10; i++) {
        // Scatters the start height from 2560 above the gun to 2304 below it, in steps of 256.
        std::int32_t z = gp->z + RandomRange(20) * 256 - 2560;
        std::int16_t w =
            SpawnSprite(STAT_MISSILE, 2018, s_Micro.s[0], gp->sectnum, gp->x, gp->y, z, gp->ang, 1200);
        SetOwner(pp->PlayerSprite, w);
        spritetype* wp = &sprite[w];
        USER* wu = User[w];
        GunLooks(w, 24, -15, 16, 200, 512);
        wp->cstat = static_cast<std::int16_t>((wp->cstat & ~0x8181) | 0x8080);
        wu->RotNum = 5;
        NewStateGroup(w, &sg_Micro);
        wu->WaitTics = static_cast<std::int16_t>(RandomRange(40) + 10);
        wu->WeaponNum = pu ? pu->WeaponNum : 0;
        wp->zvel = static_cast<std::int16_t>((100 - pp->horiz) * 128 + RandomRange(2048) - 1280);
        // Ten missiles leave in any case. The first ones take a target each; with three targets,
        // missiles 3 to 9 go the other way and scatter by -216 to 183 units around the gun's
        // heading.
        if (i < targets && TargetSort[i].sprite >= 0) {
            std::int16_t t = TargetSort[i].sprite;
            spritetype* tp = &sprite[t];
            wp->ang = Norm(getangle(tp->x - gp->x, tp->y - gp->y));
            AimAt(w, tp);
            // goal ties the missile to its target, and the two flags mark the target as being
            // locked on.
            wu->goal = t;
            if (User[t]) User[t]->Flags |= UF_TARGETED | UF_MISSILE_LOCK;
        } else {
            wp->ang = Norm(gp->ang + RandomRange(400) - 216);
        }
        SetChanges(w);
    }
    return 0;
}

// Fires the shoot points of the player's sector object in one go. The sprite list ends at -1 or at
// MAX_SO_SPRITE, and sprites of other kinds are passed over. Without a sector object nothing
// happens.
int InitSobjGun(PLAYER* pp) {
    SECTOR_OBJECT* sop = pp->sop;
    if (!sop) return 0;
    bool first = true;
    for (int k = 0; k < MAX_SO_SPRITE && sop->sprite_nums[k] != -1; k++) {
        std::int16_t i = sop->sprite_nums[k];
        spritetype* sp = &sprite[i];
        if (sp->statnum != STAT_SO_SHOOT_POINT) continue;
        if (sp->lotag) {
            // The tag is set off even when the point turns out to have no gun to fire. Bit 0x40
            // makes it a single use by clearing the lotag afterwards.
            DoMatchEverything(pp, sp->lotag, -1);
            if (sp->extra & 0x40) sp->lotag = 0;
        }
        // A clip size of 255 ends the whole loop, so shoot points later in the list do not fire
        // either. Its tag has been set off by then.
        if (sp->clipdist == 255) break;
        if (first) {
            // Used up by the first point that gets this far, even if that point has no sound in
            // yvel. One volley therefore starts at most one sound here.
            first = false;
            if (sp->yvel) DoSoundSpotMatch(sp->yvel, 1);
        }
        // The gun by the shoot point's clip size: 0 and 32 the cannon, 1 the machine gun, 2 to 6 these.
        static constexpr struct {
            int (*fire)(std::int16_t, PLAYER*);
            std::int16_t pause;
        } launchers[] = {{InitTurretLaser, 120},
                         {InitTurretRail, 120},
                         {InitTurretFireball, 20},
                         {InitTurretRocket, 100},
                         {InitTurretMicro, 100}};
        std::int16_t pause;
        if (sp->clipdist == 0 || sp->clipdist == 32) {
            SpawnVis(i, -1, -1, -1, -1, 8);
            SpawnBigGunFlames(i, pp->PlayerSprite, sop);
            SetGunQuake(i);
            InitTankShell(i, pp);
            pause = 80;
        } else if (sp->clipdist == 1) {
            SpawnVis(i, -1, -1, -1, -1, 32);
            // The index is passed negated for the machine gun, where the cannon passes it as it
            // is.
            SpawnBigGunFlames(static_cast<std::int16_t>(-i), pp->PlayerSprite, sop);
            InitSobjMachineGun(i, pp);
            pause = 10;
        } else if (sp->clipdist <= 6) {
            SpawnVis(i, -1, -1, -1, -1, 32);
            // Clip sizes 0 and 1 are handled above, so the value is 2 to 6 here and the row 0 to
            // 4. A new launcher needs both a new row and a higher limit in the test.
            launchers[sp->clipdist - 2].fire(i, pp);
            pause = launchers[sp->clipdist - 2].pause;
        } else {
            continue;
        }
        // A nonzero xvel on the shoot point overrides the gun's usual pause. Each gun that fires
        // writes this again, so with several guns the last one decides how long the player waits.
        FirePause(pp) = sp->xvel ? sp->xvel : pause;
    }
    return 0;
}

// ---- The bosses', priests', ghosts' and monsters' spells

namespace {

// The attacker's clip size while its missile is placed, restored after.
struct AttackerAside {
    spritetype* sp;
    std::uint8_t clipdist;
    AttackerAside(spritetype* s, std::uint8_t during) : sp(s), clipdist(s->clipdist) {
        sp->clipdist = during;
    }
    ~AttackerAside() { sp->clipdist = clipdist; }
};

// The vertical speed that carries a missile started at z from the attacker's place to the target.
void AimFromAttacker(std::int16_t w, const spritetype* sp, const spritetype* tp, std::int32_t z) {
    spritetype* wp = &sprite[w];
    std::int32_t dist = Distance(sp->x, sp->y, tp->x, tp->y);
    if (dist == 0) return;
    std::int32_t aim = SpriteTopZ(*tp) + SizeZ(*tp) / 4;
    wp->zvel = static_cast<std::int16_t>(wp->xvel * (aim - z) / dist);
    User[w]->zchange = wp->zvel;
}

void Looks(std::int16_t w, std::uint8_t repeat, std::int8_t shade, std::uint8_t clipdist) {
    spritetype* wp = &sprite[w];
    wp->xrepeat = wp->yrepeat = repeat;
    wp->shade = shade;
    wp->clipdist = clipdist;
}

// Each flip comes up a little under half the time, 511 of 1024 values, and the two draws are
// independent.
void RandomFlips(spritetype* wp) {
    if ((krand() & 1023) > 512) wp->cstat |= 0x4;
    if ((krand() & 1023) > 512) wp->cstat |= 0x8;
}

// The rocket pattern of the nuke and the boss's rail: placed with a vertical speed, then the half of
// it or the aim at a target; none turns the missile a little aside. False when it hit while placed.
bool PlaceAimed(std::int16_t w, spritetype* sp, ANIMATOR placing, std::int32_t zvel, std::int16_t turn) {
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    // Counter is 1 just while the missile is being placed and goes back to 0 before the flight.
    // After a hit w has been killed, so callers must go by the false result and not use it.
    wu->Counter = 1;
    if (TestMissileSetPos(w, placing, 1200, zvel)) {
        KillSprite(w);
        return false;
    }
    wu->Counter = 0;
    wp->zvel = static_cast<std::int16_t>(zvel >> 1);
    // A target found means WeaponAutoAim has set the vertical speed, which is then read back. With
    // no target, -1, the ang is turned by turn units and zchange takes the zvel passed in.
    if (WeaponAutoAim(sp, w, 32, false) == -1)
        wp->ang = Norm(wp->ang - turn);
    else
        zvel = wp->zvel;
    wu->xchange = (wp->xvel * Cos(wp->ang)) >> 14;
    wu->ychange = (wp->xvel * Sin(wp->ang)) >> 14;
    wu->zchange = zvel;
    return true;
}

// A meteor of the serpent: i 0 starts to its right and turns left, 1 the other way.
std::int16_t SerpMeteor(std::int16_t SpriteNum, int i, std::int32_t vel, std::uint8_t xrepeat,
                        std::uint8_t yrepeat, std::uint8_t pal, STATE* end) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    PlaySound(129, &sp->x, &sp->y, &sp->z, 0);
    TurnToTarget(sp, tp);
    std::int16_t w = Missile(2099, s_SerpMeteor, sp, SpriteTopZ(*sp), sp->ang, vel, SpriteNum);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wu->RotNum = 5;
    NewStateGroup(w, &sg_SerpMeteor);
    wu->StateEnd = end;
    wp->xrepeat = xrepeat;
    wp->yrepeat = yrepeat;
    wp->shade = -40;
    wp->clipdist = 8;
    wu->spal = wp->pal = pal;
    wp->zvel = 0;
    wp->cstat |= 0x80;
    wu->ceiling_dist = wu->floor_dist = 4096;
    wu->TargetDist = 200;
    SetChanges(w);
    // Holds the serpent's clip size at 1 through the shift, the aim and the placing, until the
    // method returns.
    AttackerAside aside(sp, 1);
    Lateral(w, static_cast<std::int16_t>(i == 0 ? 512 : -512), 4200);
    AimAt(w, tp);
    // The meteor shifted to one side is turned 10 units back towards the middle, so a pair closes
    // in on the line to the target. The x and y changes from before the turn are out of date,
    // hence the second SetChanges.
    wp->ang = Norm(wp->ang + (i == 0 ? -10 : 10));
    SetChanges(w);
    wu->zchange = wp->zvel;
    MissileSetPos(w, DoMirvMissile, 400);
    // A missile spawned by a submerged serpent has to be told so itself, since the flag is not
    // part of the settings above.
    if (u->Flags & UF_UNDERWATER) wu->Flags |= UF_UNDERWATER;
    return w;
}

} // namespace

// Needs no target of its own: the rocket follows the attacker's heading and WeaponAutoAim looks
// for something to hit. The result is 0 if it struck something while being placed.
int InitEnemyNuke(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    PlaySound(11, &sp->x, &sp->y, &sp->z, 12);
    // 10240 below the top: the attacker's feet plus 10240 would start it under the floor.
    std::int16_t w =
        Missile(2018, s_Rocket.s[0], sp, SpriteTopZ(*sp) + 10240, sp->ang, 700, MissileOwner(SpriteNum));
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rocket);
    Looks(w, 128, -15, 16);
    wu->spal = wp->pal = 19;
    u->PauseTics = 128;
    wu->Radius = 30000;
    wp->cstat |= 0x181;
    wp->zvel = 0;
    // Called while zvel is still 0, to give the placing a horizontal course; PlaceAimed sets the
    // changes anew once the aim is known.
    SetChanges(w);
    Lateral(w, 512, 500);
    return PlaceAimed(w, sp, DoRocket, 9200, 5) ? w : 0;
}

int InitZillaRail(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    PlaySound(269, &sp->x, &sp->y, &sp->z, 12);
    std::int16_t w = Missile(2017, s_Rail.s[0], sp, SpriteTopZ(*sp), sp->ang, 1200, SpriteNum);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rail);
    Looks(w, 52, -15, 8);
    u->PauseTics = 128;
    wu->Radius = 3500;
    wu->ceiling_dist = wu->floor_dist = 256;
    wp->cstat |= static_cast<std::int16_t>(0x8181);
    wp->zvel = 0;
    SetChanges(w);
    // Stays in force through PlaceAimed and restores the boss's clip size on both outcomes,
    // including the one where the rail is killed at once.
    AttackerAside aside(sp, 0);
    Lateral(w, 512, 700);
    return PlaceAimed(w, sp, DoRailStart, 14500, 4) ? w : 0;
}

int InitZillaRocket(std::int16_t SpriteNum) {
    // Three rockets to each side at 3600, 5400 and 6600, all placed 400 ahead. The loop below
    // counts six rows and picks the seekers by row number, so the order of the rows matters.
    static constexpr struct {
        std::int32_t side;
        std::int16_t forward, ang;
    } rows[] = {{3600, 400, 512},  {5400, 400, 512},  {6600, 400, 512},
                {3600, 400, -512}, {5400, 400, -512}, {6600, 400, -512}};
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    PlaySound(94, &sp->x, &sp->y, &sp->z, 0);
    TurnToTarget(sp, tp);
    std::int16_t w = 0;
    for (int i = 0; i < 6; i++) {
        w = Missile(2016, s_Rocket.s[0], sp, sp->z - SizeZ(*sp) / 2 - 4096, tp->ang, 500, SpriteNum);
        spritetype* wp = &sprite[w];
        USER* wu = User[w];
        wp->ang = sp->ang;
        // Rows 1 and 4 are the middle rockets of each side, so one seeker flies on either side.
        bool seeks = i == 1 || i == 4;
        wu->spal = wp->pal = seeks ? 20 : 17;
        if (seeks) wu->Flags |= UF_ROCKET_SEEK;
        wp->xrepeat = wp->yrepeat = 28;
        wp->shade = -15;
        wp->zvel = 0;
        wp->clipdist = 16;
        wu->RotNum = 5;
        NewStateGroup(w, &sg_Rocket);
        wu->Radius = 200;
        wp->cstat |= 0x80;
        SetChanges(w);
        Lateral(w, rows[i].ang, rows[i].side);
        MissileSetPos(w, DoRocket, rows[i].forward);
        // Each rocket is aimed from its own place after the shift, so the outer ones, being
        // further from the target, get slightly different vertical speeds.
        AimAt(w, tp);
    }
    return w;
}

int InitSerpSpell(std::int16_t SpriteNum) {
    // SerpMeteor reads the target without a test of its own, so the check has to be made here,
    // before the loop.
    if (!User[SpriteNum]->tgt_sp) return 0;
    std::int16_t w = 0;
    for (int i = 0; i < 2; i++)
        w = SerpMeteor(SpriteNum, i, 1500, 64, 64, 27, s_MirvMeteorExp);
    return w;
}

int InitSerpMonstSpell(std::int16_t SpriteNum) {
    if (!User[SpriteNum]->tgt_sp) return 0;
    // A single, slower meteor. With i 0 it starts to the same side each time and is turned inward
    // by 10 units.
    return SerpMeteor(SpriteNum, 0, 500, 122, 116, 25, s_TeleportEffect2);
}

int InitSkelSpell(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    PlaySound(113, &sp->x, &sp->y, &sp->z, 0);
    TurnToTarget(sp, tp);
    std::int32_t z = sp->z - SizeZ(*sp) / 2;
    std::int16_t w = Missile(2026, s_Electro, sp, z, sp->ang, 850, SpriteNum);
    spritetype* wp = &sprite[w];
    wp->xrepeat = static_cast<std::uint8_t>(wp->xrepeat - 20);
    wp->yrepeat = static_cast<std::uint8_t>(wp->yrepeat - 20);
    wp->shade = -40;
    wp->clipdist = 16;
    wp->zvel = 0;
    wp->cstat |= 0x80;
    SetChanges(w);
    MissileSetPos(w, DoElectro, 400);
    // The height is the missile's after the placing, while the distance is still the attacker's.
    // AimFromAttacker also writes zchange, so the earlier SetChanges need not be repeated.
    AimFromAttacker(w, sp, tp, wp->z);
    return w;
}

int InitCoolgFire(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    PlaySound(85, &sp->x, &sp->y, &sp->z, 1);
    TurnToTarget(sp, tp);
    std::int16_t w = Missile(2430, s_CoolgFire, sp, sp->z - 4096, sp->ang, 400, SpriteNum);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    Looks(w, 18, -40, 8);
    wu->spal = wp->pal = u->ID == 1580 ? 27 : 25;
    wp->hitag = 9999;
    wp->zvel = 0;
    wu->ceiling_dist = wu->floor_dist = 1024;
    PlaySound(40, &wp->x, &wp->y, &wp->z, 5);
    // Aims from the height the fire was spawned at. This comes before SetChanges, which carries
    // the vertical speed over into zchange.
    AimFromAttacker(w, sp, tp, sp->z - 4096);
    SetChanges(w);
    std::int16_t a = Norm(getangle(tp->x - sp->x, tp->y - sp->y));
    // Pushes the fire out of the attacker by one level step of up to 728 towards the target. The
    // result is not looked at, so a hit during this step is not acted on here.
    move_missile(w, (728 * Cos(a)) >> 14, (728 * Sin(a)) >> 14, 0, wu->ceiling_dist, wu->floor_dist, 0, 3);
    return w;
}

// Thrown from a quarter of the height below the top. The boulder is placed level, 1200 ahead, the
// longest of the fixed forward placings here that are followed by AimAt.
int InitLavaThrow(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    if (!tp) return 0;
    TurnToTarget(sp, tp);
    std::int16_t w =
        Missile(2196, s_LavaBoulder, sp, SpriteTopZ(*sp) + SizeZ(*sp) / 4, sp->ang, 500, SpriteNum);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    Looks(w, 72, -15, 64);
    wp->hitag = 9999;
    wp->zvel = 0;
    RandomFlips(wp);
    wu->Radius = 200;
    wp->cstat |= 0x80;
    wu->ceiling_dist = wu->floor_dist = 3584;
    SetChanges(w);
    MissileSetPos(w, DoLavaBoulder, 1200);
    AimAt(w, tp);
    return w;
}

int InitEnemyMine(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    PlaySound(23, &sp->x, &sp->y, &sp->z, 12);
    std::int16_t w = Missile(2223, s_Mine, sp, sp->z - 10240, sp->ang, 520, SpriteNum);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    Looks(w, 32, -15, 32);
    wu->Radius = 200;
    wu->ceiling_dist = wu->floor_dist = 1280;
    wu->Counter = 0;
    wu->WeaponNum = u->WeaponNum;
    wp->cstat = static_cast<std::int16_t>((wp->cstat | 0x80) & ~0x101);
    wu->spal = wp->pal = u->spal;
    if (sector[wp->sectnum].extra & 0x300) wu->Flags |= UF_UNDERWATER;
    MissileSetPos(w, DoMine, 300);
    // The mine is first placed 300 ahead and then, with ang turned a quarter, 300 to the side. The
    // angle is put back before the flight changes are worked out from it.
    wp->ang = Norm(wp->ang - 512);
    MissileSetPos(w, DoMine, 300);
    wp->ang = Norm(wp->ang + 512);
    // Set after both placings, so the upward throw of 5000 belongs to the flight and does not
    // disturb the start position.
    wu->zchange = -5000;
    wu->xchange = (wp->xvel * Cos(wp->ang)) >> 14;
    wu->ychange = (wp->xvel * Sin(wp->ang)) >> 14;
    return w;
}

int InitVulcanBoulder(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    std::int32_t vel = sp->yvel ? sp->yvel : 800;
    // zvel is no speed here but two packed bytes: the least upward throw in the high one, the
    // random extra in the low one. The unsigned casts keep a set top bit from spreading in the
    // shift.
    std::int32_t zhigh = (static_cast<std::uint16_t>(sp->zvel) >> 8) & 0xFF;
    std::int32_t zlow = static_cast<std::uint16_t>(sp->zvel) & 0xFF;
    // With a high byte set, boulders spread around the volcano's ang over a width of xvel: 256
    // gives -128 to 127. Without it they go in any direction.
    std::int32_t ang = zhigh ? sp->ang + RandomRange(sp->xvel) - sp->xvel / 2 : krand();
    std::int16_t w = SpawnSprite(STAT_MISSILE, 2196, s_VulcanBoulder, sp->sectnum, sp->x, sp->y,
                                 sp->z - 10240, Norm(ang), vel / 2 + vel / 4 + RandomRange(vel / 4));
    SetOwner(SpriteNum, w);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    std::int32_t size = RandomRange(72);
    wp->shade = -40;
    wp->xrepeat = wp->yrepeat = static_cast<std::uint8_t>(size + 8);
    wu->Counter = 0;
    wu->Radius = 200;
    wp->cstat |= 0x80;
    wp->clipdist = 64;
    // Half the boulder's own height, so this has to follow the random size set above.
    wu->ceiling_dist = wu->floor_dist = SizeZ(*wp) / 2;
    RandomFlips(wp);
    wu->xchange = (wp->xvel * Cos(wp->ang)) >> 14;
    wu->ychange = (wp->xvel * Sin(wp->ang)) >> 14;
    std::int32_t base = zhigh ? zhigh : 50, range = zhigh ? zlow : 40;
    // Bytes of 60 and 20 give 60 to 79 times 256, an upward throw of 15360 to 20224. With no high
    // byte the defaults give 50 to 89 times 256.
    wu->zchange = -(base + RandomRange(range)) * 256;
    return w;
}

SYM_CODE(InitEnemyRocket, InitEnemyStar, InitEnemyNapalm, InitEnemyCrossbow, InitSumoNapalm, InitEnemyMirv,
         InitSpriteGrenade, InitEnemyRail, InitEnemyFireball, InitSerpRing, InitSerpSpell, InitSumoSkull,
         InitZillaRail, InitZillaRocket, InitCoolgFire, InitSkelSpell, InitLavaThrow, InitEnemyMine);
