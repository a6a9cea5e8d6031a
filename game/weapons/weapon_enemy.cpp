// The enemy and trap launchers: the ninjas' and zombies' rockets, stars, napalm, mirv and grenades,
// and the fireball, bolt and spear traps.
// Stand-ins until the bosses' spells and the vehicles' guns land: InitSerpSpell, InitSumoSkull,
// InitZillaRail and InitZillaRocket launch nothing; InitSobjGun fires nothing; until their launchers
// land, InitCoolgFire, InitSkelSpell, InitLavaThrow and InitEnemyMine launch nothing.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"
#include "game/actors/ninja.h"
#include "game/actors/skull.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"

#include <iterator>

namespace {

constexpr std::int16_t ID_ZOMBIE = 1095;

std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}
std::int16_t Norm(std::int32_t a) {
    return static_cast<std::int16_t>(a & 2047);
}

std::int32_t SizeZ(const spritetype& sp) {
    return tilesizy[sp.picnum] * sp.yrepeat * 4;
}

// A zombie's missiles count for whoever raised it.
std::int16_t MissileOwner(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    return u && u->ID == ID_ZOMBIE ? sprite[SpriteNum].owner : SpriteNum;
}

void TurnToTarget(spritetype* sp, const spritetype* tp) {
    sp->ang = Norm(getangle(tp->x - sp->x, tp->y - sp->y));
}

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
    if (dist == 0) return;
    std::int32_t aim = SpriteTopZ(*tp) + SizeZ(*tp) / 4;
    wp->zvel = static_cast<std::int16_t>(wp->xvel * (aim - wp->z) / dist);
    User[w]->zchange = wp->zvel;
}

void Lateral(std::int16_t w, std::int16_t side_ang, std::int32_t dist) {
    spritetype* wp = &sprite[w];
    wp->ang = Norm(wp->ang + side_ang);
    HelpMissileLateral(w, dist);
    wp->ang = Norm(wp->ang - side_ang);
}

std::int16_t Missile(std::int16_t id, STATE* state, const spritetype* from, std::int32_t z, std::int16_t ang,
                     std::int32_t vel, std::int16_t owner) {
    std::int16_t w = SpawnSprite(STAT_MISSILE, id, state, from->sectnum, from->x, from->y, z, ang, vel);
    SetOwner(owner, w);
    return w;
}

} // namespace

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
        sp->clipdist = 1;
        if (pattern[i].side) Lateral(w, pattern[i].ang, pattern[i].side);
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
    if (gNet.MultiGameType == 3 && u->ID == ID_ZOMBIE && tu && tu->PlayerP) return 0;
    PlaySound(269, &sp->x, &sp->y, &sp->z, 12);
    TurnToTarget(sp, tp);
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
    std::int32_t h = (tilesizy[sp->picnum] * sp->yrepeat / 64) * 256;
    std::int32_t z = sp->z - h + h / 4 + h / 8 + 1024;
    std::int16_t w = -1;
    std::int32_t zvel = 0;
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
    u->Counter = 12;
    PlaySound(130, &sp->x, &sp->y, &sp->z, 0);
    std::int16_t ang = Norm(sp->ang - 1024);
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
        nu->slide_ang = ang;
        np->ang = Norm(krand() >> 5);
        u->Flags ^= UF_BOUNCE;
        nu->Flags = (nu->Flags & ~UF_BOUNCE) | (u->Flags & UF_BOUNCE);
        nu->TargetDist = 600;
        nu->Dist = 2800;
        nu->Counter2 = 0;
        nu->StateEnd = s_SkullExplode;
        nu->Rot = &sg_SkullRing;
        EnemyDefaults(n, nullptr, nullptr);
        change_sprite_stat(n, 6);
        np->clipdist = 48;
        np->extra &= ~SPRX_PLAYER_OR_ENEMY;
        nu->Flags |= UF_ALT_ROTATION;
        np->cstat |= 0x80;
        nu->Radius = 400;
    }
    return 0;
}

std::int16_t InitFireballTrap(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(187, &sp->x, &sp->y, &sp->z, 0);
    std::int16_t w = Missile(2035, s_Fireball, sp, SpriteTopZ(*sp), sp->ang, 750, SpriteNum);
    spritetype* wp = &sprite[w];
    wp->hitag = 9999;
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
    SetChanges(w);
    PlaySound(2, &sp->x, &sp->y, &sp->z, 0);
    return w;
}

int InitSobjGun(PLAYER*) {
    return 0;
}

int InitSerpSpell(std::int16_t) {
    return 0;
}

int InitSumoSkull(std::int16_t) {
    return 0;
}

int InitZillaRail(std::int16_t) {
    return 0;
}

int InitZillaRocket(std::int16_t) {
    return 0;
}

int InitCoolgFire(std::int16_t) {
    return 0;
}
int InitSkelSpell(std::int16_t) {
    return 0;
}
int InitLavaThrow(std::int16_t) {
    return 0;
}
int InitEnemyMine(std::int16_t) {
    return 0;
}

SYM_CODE(InitEnemyRocket, InitEnemyStar, InitEnemyNapalm, InitEnemyCrossbow, InitSumoNapalm, InitEnemyMirv,
         InitSpriteGrenade, InitEnemyRail, InitEnemyFireball, InitSerpRing, InitSerpSpell, InitSumoSkull,
         InitZillaRail, InitZillaRocket, InitCoolgFire, InitSkelSpell, InitLavaThrow, InitEnemyMine);
