// Hitscan weapons: the player's uzi, shotgun and EMP gun and their tracers, the enemies' uzi burst,
// the bullet hits on actors, and the puffs and sparks a bullet or blade leaves where it struck.
#include "game/actors/actor.h"
#include "game/actors/miscactr.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/symutil.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/panel_weapons.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/track.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::uint32_t HITSCAN_MASK = 0x41000040;
constexpr std::int16_t UZI_SMOKE = 2146, SHOTGUN_SMOKE = 2147, ENEMY_UZI_SMOKE = 2148, UZI_SPARK = 2140;
constexpr std::int16_t ID_ZOMBIE = 1095, ID_ZILLA = 5426, ID_TRASHCAN = 2540;
constexpr std::int16_t SPRX_BREAKABLE = 0x2000;

std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}

// The enemy uzi's firing-sound counter, shared by every enemy; it never reaches the synchronised state.
std::int16_t enemy_uzi_sound_count;

std::int16_t Puff(std::int16_t id, STATE* state, std::int16_t sect, std::int32_t x, std::int32_t y,
                  std::int32_t z, std::int16_t ang, std::int8_t repeat) {
    std::int16_t n = SpawnSprite(STAT_MISSILE, id, state, sect, x, y, z, ang, 0);
    spritetype* np = &sprite[n];
    np->shade = -40;
    np->xrepeat = np->yrepeat = static_cast<std::uint8_t>(repeat);
    return n;
}

bool IntoSky(std::int16_t hitwall, std::int32_t hitz) {
    std::int16_t behind = wall[hitwall].nextsector;
    return behind >= 0 && (sector[behind].ceilingstat & 1) && hitz < sector[behind].ceilingz;
}

void Ricochet(std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    if ((krand() & 1023) < 100)
        PlaySound(6, x, y, z, 0);
    else if ((krand() & 1023) < 100)
        PlaySound(7, x, y, z, 0);
}

// The smoke and spark pair of the sector-object guns; owner -1 leaves them unowned.
std::int16_t VehicleSparks(std::int16_t owner, std::int16_t sect, std::int16_t hitwall, std::int32_t x,
                           std::int32_t y, std::int32_t z, std::int16_t ang) {
    std::int16_t n = Puff(UZI_SMOKE, s_UziSmoke, sect, x, y, z, ang, 36);
    if (owner >= 0) SetOwner(owner, n);
    sprite[n].hitag = 9999;
    sprite[n].cstat |= 0x82;
    sprite[n].clipdist = 8;
    HitscanSpriteAdjust(n, hitwall);
    std::int16_t s = Puff(UZI_SPARK, s_UziSpark, sect, x, y, z, ang, 34);
    if (owner >= 0) SetOwner(owner, s);
    sprite[s].pal = 0;
    sprite[s].cstat |= 0x80;
    sprite[s].clipdist = 8;
    HitscanSpriteAdjust(s, hitwall);
    if ((krand() & 1023) < 100) PlaySound(6, &sprite[s].x, &sprite[s].y, &sprite[s].z, 0);
    return s;
}

} // namespace

// A bullet's spark flares and goes.
STATE s_UziSpark[2] = {{2140, 24, nullptr, &s_UziSpark[1], nullptr},
                       {2140, 0 | SF_QUICK_CALL, DoSuicide, &s_UziSpark[1], nullptr}};

int HitscanSpriteAdjust(std::int16_t SpriteNum, std::int16_t hitwall) {
    spritetype* sp = &sprite[SpriteNum];
    if (hitwall >= 0) {
        const walltype& w = wall[hitwall];
        const walltype& w2 = wall[w.point2];
        sp->ang = static_cast<std::int16_t>((getangle(w2.x - w.x, w2.y - w.y) + 512) & 2047);
    }
    std::int16_t sect = sp->sectnum;
    clipmoveboxtracenum = 1;
    clipmove(&sp->x, &sp->y, &sp->z, &sect, Cos(sp->ang) << 4, Sin(sp->ang) << 4, 4, 1024, 1024,
             HITSCAN_MASK);
    clipmoveboxtracenum = 3;
    if (sect >= 0 && sect != sp->sectnum) changespritesect(SpriteNum, sect);
    return 1;
}

int BulletHitSprite(spritetype* sp, std::int16_t hitsprite, std::int16_t, std::int16_t, std::int32_t hitx,
                    std::int32_t hity, std::int32_t hitz, std::int16_t ID) {
    spritetype* hp = &sprite[hitsprite];
    USER* hu = User[hitsprite];
    if (!(hp->extra & SPRX_PLAYER_OR_ENEMY)) return 0;
    USER* u = User[sp - sprite];
    std::int16_t id = ID > 0                                         ? ID
                      : (u && (u->PlayerP || (u->Flags & UF_ON_SO))) ? UZI_SMOKE
                                                                     : ENEMY_UZI_SMOKE;
    std::int16_t n = SpawnSprite(STAT_MISSILE, id, s_UziSmoke, 0, hitx, hity, hitz, sp->ang, 0);
    spritetype* np = &sprite[n];
    setsprite(n, hitx, hity, hitz);
    np->shade = -40;
    bool player = hu && hu->PlayerP;
    if (player) np->cstat |= static_cast<std::int16_t>(0x8000);
    std::int16_t hid = hu ? hu->ID : 0;
    switch (hid) {
    case 623:
    case ID_TRASHCAN:
    case 4768:
    case 4792:
    case 4816:
    case 4840:
    case ID_ZILLA:
        np->xrepeat = np->yrepeat = 24;
        if ((krand() & 1023) > 800) SpawnShrap(hitsprite, -1);
        break;
    default:
        np->xrepeat = np->yrepeat = 8;
        np->cstat |= static_cast<std::int16_t>(0x8000);
        break;
    }
    SetOwner(static_cast<std::int16_t>(sp - sprite), n);
    np->ang = sp->ang;
    np->cstat = static_cast<std::int16_t>((np->cstat | 0x80) & ~0x101);
    if (((krand() & 32767) >> 5) < 640) {
        SpawnBlood(hitsprite, -1, sp->ang, hitx, hity, player ? hitz + 5120 : hitz);
        if (((krand() & 32767) >> 5) < 256) {
            if (!player)
                SpawnBlood(hitsprite, -1, static_cast<std::int16_t>((sp->ang + 1024) & 2047), hitx, hity,
                           hitz);
            if (hid != ID_TRASHCAN && hid != ID_ZILLA) QueueWallBlood(hitsprite, sp->ang);
        }
    }
    DoHitscanDamage(n, hitsprite);
    return 1;
}

std::int16_t SpawnShotgunSparks(PLAYER* pp, std::int16_t sect, std::int16_t hitwall, std::int32_t x,
                                std::int32_t y, std::int32_t z, std::int16_t ang) {
    std::int16_t s = Puff(UZI_SPARK, s_UziSpark, sect, x, y, z, ang, 24);
    SetOwner(pp->PlayerSprite, s);
    sprite[s].pal = 0;
    User[s]->spal = 0;
    sprite[s].cstat |= 0x80;
    sprite[s].clipdist = 8;
    HitscanSpriteAdjust(s, hitwall);
    std::int16_t n = Puff(SHOTGUN_SMOKE, s_ShotgunSmoke, sect, x, y, z, ang, 18);
    SetOwner(pp->PlayerSprite, n);
    sprite[n].hitag = 9999;
    sprite[n].cstat |= 0x82;
    sprite[n].clipdist = 8;
    HitscanSpriteAdjust(n, hitwall);
    return n;
}

std::int16_t SpawnBoatSparks(PLAYER* pp, std::int16_t sect, std::int16_t hitwall, std::int32_t x,
                             std::int32_t y, std::int32_t z, std::int16_t ang) {
    return VehicleSparks(pp->PlayerSprite, sect, hitwall, x, y, z, ang);
}

std::int16_t SpawnTurretSparks(std::int16_t sect, std::int16_t hitwall, std::int32_t x, std::int32_t y,
                               std::int32_t z, std::int16_t ang) {
    return VehicleSparks(-1, sect, hitwall, x, y, z, ang);
}

std::int16_t SpawnSwordSparks(PLAYER* pp, std::int16_t sect, std::int16_t hitwall, std::int32_t x,
                              std::int32_t y, std::int32_t z, std::int16_t ang) {
    std::int16_t n = Puff(UZI_SMOKE, s_UziSmoke, sect, x, y, z, ang, 20);
    SetOwner(pp->PlayerSprite, n);
    sprite[n].hitag = 9999;
    sprite[n].cstat |= 0x82;
    sprite[n].clipdist = 8;
    if (hitwall >= 0) HitscanSpriteAdjust(n, hitwall);
    std::int16_t s = Puff(UZI_SPARK, s_UziSpark, sect, x, y, z, ang, 20);
    SetOwner(pp->PlayerSprite, s);
    sprite[s].pal = 0;
    sprite[s].cstat |= 0x80;
    sprite[s].clipdist = 8;
    USER* pu = User[pp->PlayerSprite];
    if (pu && pu->WeaponNum == 0) sprite[s].cstat |= static_cast<std::int16_t>(0x8000);
    if (hitwall >= 0) HitscanSpriteAdjust(s, hitwall);
    return 0;
}

int InitEnemyUzi(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->PauseTics = 128;
    setsprite(SpriteNum, sp->x, sp->y, sp->z);
    std::int32_t zh =
        u->ID == ID_ZILLA ? SpriteTopZ(*sp) + 5120 : sp->z - (tilesizy[sp->picnum] * sp->yrepeat * 4) * 3 / 4;
    std::int32_t zvect = zh;
    std::int16_t daang = 0;
    if (AimHitscanToTarget(sp, &zvect, &daang, 200) != -1) {
        sp->ang = daang;
        daang = static_cast<std::int16_t>((daang + RandomRange(24) - 12) & 2047);
        zvect += RandomRange(10240) - 5120;
    } else {
        if ((krand() & 1023) < 512) return 0;
        zvect = 0;
        daang = static_cast<std::int16_t>((sp->ang + (krand() & 127) - 64) & 2047);
    }
    std::int16_t hitsect, hitwall, hitsprite;
    std::int32_t hitx, hity, hitz;
    FAFhitscan(sp->x, sp->y, zh, sp->sectnum, Cos(daang), Sin(daang), zvect, &hitsect, &hitwall, &hitsprite,
               &hitx, &hity, &hitz, HITSCAN_MASK);
    if (hitsect < 0) return 0;
    if (((krand() & 16383) >> 4) > 700) {
        bool civilian = u->ID == 5023 || u->ID == 5032 || u->ID == 4594;
        InitShell(SpriteNum, static_cast<std::int16_t>(civilian ? -3 : -2));
    }
    if (++enemy_uzi_sound_count > 3) {
        enemy_uzi_sound_count = 0;
        bool m60 = sp->pal == 17 || sp->pal == 19 || sp->pal == 21 || sp->pal == 24;
        PlaySound(m60 ? 319 : 93, &sp->x, &sp->y, &sp->z, 0);
    }
    if (hitwall >= 0 && hitsprite < 0) {
        if (IntoSky(hitwall, hitz)) return 0;
        if (wall[hitwall].lotag == 307) {
            HitBreakWall(&wall[hitwall], hitx, hity, hitz, daang, u->ID);
            return 0;
        }
        QueueHole(hitsect, hitwall, hitx, hity, hitz);
    }
    if (hitsprite >= 0 && BulletHitSprite(sp, hitsprite, hitsect, hitwall, hitx, hity, hitz, 0)) return 0;
    std::int16_t owner = u->ID == ID_ZOMBIE ? sp->owner : SpriteNum;
    std::int16_t n = Puff(ENEMY_UZI_SMOKE, s_UziSmoke, hitsect, hitx, hity, hitz, daang, 24);
    SetOwner(owner, n);
    User[n]->WaitTics = 63;
    sprite[n].clipdist = 8;
    sprite[n].cstat |= 0x80;
    n = Puff(UZI_SMOKE, s_UziSmoke, hitsect, hitx, hity, hitz, daang, 24);
    SetOwner(owner, n);
    sprite[n].clipdist = 2;
    sprite[n].cstat |= 0x80;
    HitscanSpriteAdjust(n, hitwall);
    DoHitscanDamage(n, hitsprite);
    n = Puff(UZI_SPARK, s_UziSpark, hitsect, hitx, hity, hitz, daang, 24);
    SetOwner(owner, n);
    User[n]->spal = sprite[n].pal;
    sprite[n].clipdist = 2;
    sprite[n].cstat |= 0x80;
    HitscanSpriteAdjust(n, hitwall);
    Ricochet(&hitx, &hity, &hitz);
    return 0;
}

// ---- The player's guns

namespace {

// The uzi's firing-sound clock; it only chooses when the sound plays.
std::int32_t uzi_sound_clock;

std::int8_t PlayerWeaponNum(const PLAYER* pp) {
    USER* u = User[pp->PlayerSprite];
    return u ? u->WeaponNum : 0;
}

void PlayAtPlayer(PLAYER* pp, std::int32_t num, std::int32_t flags) {
    PlaySound(num, &pp->posx, &pp->posy, &pp->posz, flags);
}

// One bullet's start and direction, and what it struck.
struct Shot {
    std::int32_t x, y, z;
    std::int16_t sect, ang;
    std::int32_t xvect, yvect, zvect;
};
struct Struck {
    std::int16_t sect, wall, sprite;
    std::int32_t x, y, z;
};

Struck Cast(const Shot& s) {
    Struck h{};
    FAFhitscan(s.x, s.y, s.z, s.sect, s.xvect, s.yvect, s.zvect, &h.sect, &h.wall, &h.sprite, &h.x, &h.y,
               &h.z, HITSCAN_MASK);
    return h;
}

Shot ShotAlong(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sect, std::int16_t ang,
               std::int32_t zvect) {
    return {x, y, z, sect, ang, Cos(ang), Sin(ang), zvect};
}

enum class Plane { None, Ceiling, Floor };

// A hit on neither a wall nor a sprite is on the sector's ceiling or floor when it lies within 256 of it.
Plane PlaneOf(const Struck& h) {
    if (h.wall >= 0 || h.sprite >= 0) return Plane::None;
    const sectortype& sec = sector[h.sect];
    if (std::abs(h.z - sec.ceilingz) <= 256) return Plane::Ceiling;
    if (std::abs(h.z - sec.floorz) <= 256) return Plane::Floor;
    return Plane::None;
}

constexpr std::int16_t SECTFX_DIVE_AREA = 0x80, SECTFX_UNDERWATER_MASK = 0x300, SECTFX_LIQUID_MASK = 0xC00;

bool SkyCeiling(std::int16_t sect) {
    return sector[sect].ceilingstat & 1;
}
bool LiquidFloor(std::int16_t sect) {
    return sector[sect].extra & SECTFX_LIQUID_MASK;
}

// The bullet goes on from the matching point on the other side of a water surface.
void CrossWater(PLAYER* pp, Struck h, const Shot& s, bool up) {
    if (up)
        WarpToSurface(&h.sect, &h.x, &h.y, &h.z);
    else
        WarpToUnderwater(&h.sect, &h.x, &h.y, &h.z);
    ContinueHitscan(pp, h.sect, h.x, h.y, h.z, s.ang, s.xvect, s.yvect, s.zvect);
}

// The floor and ceiling rules of the player's uzi and shotgun: true when they end the bullet. A
// ceiling hit moves the puff 4096 down and turns it upside down.
bool PlaneEnds(PLAYER* pp, Struck& h, const Shot& s, std::int16_t* cstat) {
    switch (PlaneOf(h)) {
    case Plane::Ceiling:
        *cstat |= 0x8;
        h.z += 4096;
        if (SkyCeiling(h.sect)) return true;
        if (sector[h.sect].extra & SECTFX_UNDERWATER_MASK) {
            CrossWater(pp, h, s, true);
            return true;
        }
        return false;
    case Plane::Floor:
        if (!LiquidFloor(h.sect)) return false;
        SpawnSplashXY(h.x, h.y, h.z, h.sect);
        if (sector[h.sect].extra & SECTFX_DIVE_AREA) CrossWater(pp, h, s, false);
        return true;
    case Plane::None:
        return false;
    }
    return false;
}

// A wall hit: into the sky behind it, or a breakable wall, ends the bullet; other walls take a hole.
bool WallEnds(const Struck& h, std::int16_t ang, std::int16_t ID) {
    if (h.wall < 0 || h.sprite >= 0) return false;
    if (IntoSky(h.wall, h.z)) return true;
    if (wall[h.wall].lotag == 307) {
        HitBreakWall(&wall[h.wall], h.x, h.y, h.z, ang, ID);
        return true;
    }
    QueueHole(h.sect, h.wall, h.x, h.y, h.z);
    return false;
}

bool TaggedWallSprite(const spritetype& sp) {
    return (sp.cstat & 0x10) && (sp.lotag || sp.hitag);
}

void TrashCanHit(std::int16_t hitsprite) {
    USER* hu = User[hitsprite];
    if (!hu || hu->ID != ID_TRASHCAN) return;
    PlaySound(416, &sprite[hitsprite].x, &sprite[hitsprite].y, &sprite[hitsprite].z, 0);
    if (hu->WaitTics <= 0) {
        hu->WaitTics = 240;
        ChangeState(hitsprite, s_TrashCanPain);
    }
}

// A sprite hit of the guns: true when a trigger fired, the sprite broke (or, with break_ends, was
// breakable) or it took the bullet itself.
bool SpriteEnds(spritetype* shooter, const Struck& h, std::int16_t match_weapon, bool break_ends,
                std::int16_t puff) {
    if (h.sprite < 0) return false;
    spritetype* hp = &sprite[h.sprite];
    if (hp->lotag == 257 && MissileHitMatch(-1, match_weapon, h.sprite)) return true;
    if (hp->extra & SPRX_BREAKABLE) {
        bool broke = HitBreakSprite(h.sprite, 0);
        if (broke || break_ends) return true;
    }
    if (BulletHitSprite(shooter, h.sprite, h.sect, h.wall, h.x, h.y, h.z, puff)) return true;
    if (TaggedWallSprite(*hp)) ShootableSwitch(h.sprite);
    return false;
}

// The player's uzi puff: smoke that carries the damage, then a spark.
void UziPuff(PLAYER* pp, const Struck& h, std::int16_t ang, std::int16_t cstat) {
    std::int16_t n = Puff(UZI_SMOKE, s_UziSmoke, h.sect, h.x, h.y, h.z, ang, 24);
    SetOwner(pp->PlayerSprite, n);
    sprite[n].cstat |= static_cast<std::int16_t>(0x80 | cstat);
    sprite[n].clipdist = 2;
    HitscanSpriteAdjust(n, h.wall);
    DoHitscanDamage(n, h.sprite);
    std::int16_t s = Puff(UZI_SPARK, s_UziSpark, h.sect, h.x, h.y, h.z, ang, 24);
    SetOwner(pp->PlayerSprite, s);
    sprite[s].pal = 0;
    User[s]->spal = 0;
    sprite[s].cstat |= static_cast<std::int16_t>(0x80 | cstat);
    sprite[s].clipdist = 2;
    HitscanSpriteAdjust(s, h.wall);
    std::int32_t x = h.x, y = h.y, z = h.z;
    Ricochet(&x, &y, &z);
}

// The aim of the shotgun and the EMP gun: at a target within 64, else along the view.
void AimShotgun(PLAYER* pp, std::int32_t* zvect, std::int16_t* ang) {
    *zvect = pp->posz + pp->bob_offset;
    *ang = 64;
    if (WeaponAutoAimHitscan(pp->SpriteP, zvect, ang, false) == -1) {
        *zvect = (100 - pp->horiz) * 2000;
        *ang = pp->pang;
    }
}

void ShotgunPellet(PLAYER* pp, const Shot& s) {
    Struck h = Cast(s);
    if (h.sect < 0) return;
    std::int16_t cstat = 0;
    if (PlaneEnds(pp, h, s, &cstat)) return;
    if (WallEnds(h, s.ang, User[pp->PlayerSprite]->ID)) return;
    if (SpriteEnds(pp->SpriteP, h, 2, true, SHOTGUN_SMOKE)) return;
    std::int16_t n = SpawnShotgunSparks(pp, h.sect, h.wall, h.x, h.y, h.z, s.ang);
    DoHitscanDamage(n, h.sprite);
}

bool PlayerDiving(const PLAYER* pp) {
    return pp->Flags & PLF_UNDER_WATER;
}

std::int16_t Tracer(std::int16_t sect, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang,
                    const spritetype* shooter) {
    std::int16_t w = SpawnSprite(STAT_MISSILE, 0, s_Tracer, sect, x, y, z, ang, 1200);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wp->hitag = 9999;
    wp->xrepeat = wp->yrepeat = 10;
    wp->shade = -40;
    wp->zvel = 0;
    wu->Radius = 50;
    wp->cstat |= static_cast<std::int16_t>(0x8080);
    USER* su = User[shooter - sprite];
    wu->WeaponNum = su ? su->WeaponNum : 0;
    if (sector[wp->sectnum].extra & SECTFX_UNDERWATER_MASK) wu->Flags |= UF_UNDERWATER;
    return w;
}

void TracerSteps(std::int16_t w) {
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wu->xchange = (wp->xvel * Cos(wp->ang)) >> 14;
    wu->ychange = (wp->xvel * Sin(wp->ang)) >> 14;
    wu->zchange = wp->zvel;
}

void TracerClearances(std::int16_t w, std::uint8_t clipdist, std::int16_t dist) {
    sprite[w].clipdist = clipdist;
    User[w]->ceiling_dist = User[w]->floor_dist = dist;
}

} // namespace

int ContinueHitscan(PLAYER* pp, std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t z,
                    std::int16_t ang, std::int32_t xvect, std::int32_t yvect, std::int32_t zvect) {
    Shot s{x, y, z, sectnum, ang, xvect, yvect, zvect};
    Struck h = Cast(s);
    if (h.sect < 0) return 0;
    if (PlaneOf(h) == Plane::Ceiling) {
        h.z += 4096;
        if (SkyCeiling(h.sect)) return 0;
    }
    if (WallEnds(h, ang, User[pp->PlayerSprite]->ID)) return 0;
    if (SpriteEnds(pp->SpriteP, h, 2, true, 0)) return 0;
    std::int16_t n = SpawnShotgunSparks(pp, h.sect, h.wall, h.x, h.y, h.z, ang);
    DoHitscanDamage(n, h.sprite);
    return 0;
}

int InitUzi(PLAYER* pp) {
    PlayerUpdateAmmo(pp, PlayerWeaponNum(pp), -1);
    std::int32_t now = totalclock;
    if (uzi_sound_clock > now || now - uzi_sound_clock > 20) {
        uzi_sound_clock = now;
        PlayAtPlayer(pp, 5, 12);
    }
    if ((krand() & 1023) < 400) InitTracerUzi(pp);
    std::int32_t zvect = pp->posz + pp->bob_offset;
    std::int16_t ang = 32;
    if (WeaponAutoAimHitscan(pp->SpriteP, &zvect, &ang, false) != -1) {
        ang = static_cast<std::int16_t>((ang + RandomRange(24) - 12) & 2047);
        zvect += RandomRange(10000) - 5000;
    } else {
        ang = static_cast<std::int16_t>((pp->pang + RandomRange(24) - 12) & 2047);
        zvect = (100 - pp->horiz) * 2000 + RandomRange(24000) - 12000;
    }
    Shot s = ShotAlong(pp->posx, pp->posy, pp->posz + pp->bob_offset, pp->cursectnum, ang, zvect);
    Struck h = Cast(s);
    if (h.sect < 0) return 0;
    std::int16_t cstat = 0;
    if (PlaneEnds(pp, h, s, &cstat)) return 0;
    if (WallEnds(h, ang, User[pp->PlayerSprite]->ID)) return 0;
    if (h.sprite >= 0) TrashCanHit(h.sprite);
    if (SpriteEnds(pp->SpriteP, h, 3, false, 0)) return 0;
    UziPuff(pp, h, ang, cstat);
    return 0;
}

int InitShotgun(PLAYER* pp) {
    PlayerUpdateAmmo(pp, PlayerWeaponNum(pp), -1);
    PlayAtPlayer(pp, 12, 12);
    bool automatic = WpnShotgunType(pp) == 1;
    if (WpnShotgunAuto(pp) > 0 && automatic) WpnShotgunAuto(pp)--;
    std::int32_t zvect;
    std::int16_t ang;
    AimShotgun(pp, &zvect, &ang);
    for (int i = 0; i < 12; i++) {
        std::int32_t z = zvect;
        std::int16_t a = ang;
        if (automatic) {
            z += RandomRange(51200) - 16640;
            a = static_cast<std::int16_t>((a + RandomRange(70) - 30) & 2047);
        } else {
            z += RandomRange(30720) - 11520;
            a = static_cast<std::int16_t>((a + RandomRange(30) - 15) & 2047);
        }
        ShotgunPellet(pp, ShotAlong(pp->posx, pp->posy, pp->posz + pp->bob_offset, pp->cursectnum, a, z));
    }
    DoPlayerBeginRecoil(pp, 12);
    return 0;
}

int InitEMP(PLAYER* pp) {
    PlayerUpdateAmmo(pp, PlayerWeaponNum(pp), -1);
    PlayAtPlayer(pp, 269, 12);
    InitTracerUzi(pp);
    std::int32_t zvect;
    std::int16_t ang;
    AimShotgun(pp, &zvect, &ang);
    Shot s = ShotAlong(pp->posx, pp->posy, pp->posz + pp->bob_offset, pp->cursectnum, ang, zvect);
    Struck h = Cast(s);
    if (h.sect < 0) return 0;
    std::int16_t b = SpawnSprite(STAT_MISSILE, 2058, s_EMPBurst, h.sect, h.x, h.y, h.z, ang, 0);
    spritetype* bp = &sprite[b];
    User[b]->WaitTics = 840;
    bp->shade = -127;
    SetOwner(pp->PlayerSprite, b);
    bp->clipdist = 2;
    bp->cstat |= 0x80;
    switch (PlaneOf(h)) {
    case Plane::Ceiling:
        h.z += 4096;
        if (SkyCeiling(h.sect)) return 0;
        break;
    case Plane::Floor:
        if (LiquidFloor(h.sect)) {
            SpawnSplashXY(h.x, h.y, h.z, h.sect);
            return 0;
        }
        break;
    case Plane::None:
        break;
    }
    if (h.wall >= 0 && h.sprite < 0) {
        if (IntoSky(h.wall, h.z)) return 0;
        HitscanSpriteAdjust(b, h.wall);
        if (wall[h.wall].lotag == 307)
            HitBreakWall(&wall[h.wall], h.x, h.y, h.z, ang, User[pp->PlayerSprite]->ID);
        return 0;
    }
    if (h.sprite < 0) return 0;
    spritetype* hp = &sprite[h.sprite];
    if (hp->lotag == 257 && MissileHitMatch(-1, 3, h.sprite)) return 0;
    if (hp->extra & SPRX_BREAKABLE) HitBreakSprite(h.sprite, 0);
    BulletHitSprite(pp->SpriteP, h.sprite, h.sect, h.wall, h.x, h.y, h.z, 0);
    // Left open by the rules: the burst works shootable switches as the uzi's bullet does.
    if (TaggedWallSprite(*hp)) ShootableSwitch(h.sprite);
    if (hp->extra & SPRX_PLAYER_OR_ENEMY) {
        SetAttach(h.sprite, b);
        User[b]->sz = hp->z - bp->z;
        if (RandomRange(1000) > 500) PlayerSound(346, &pp->posx, &pp->posy, &pp->posz, 9, pp);
    } else if (!(hp->cstat & 0x30)) {
        KillSprite(b);
    }
    return 0;
}

int InitTracerUzi(PLAYER* pp) {
    std::int32_t z = pp->posz + 2048 + (100 - pp->horiz) * 72;
    std::int16_t w = Tracer(pp->cursectnum, pp->posx, pp->posy, z, pp->pang, pp->SpriteP);
    SetOwner(pp->PlayerSprite, w);
    TracerClearances(w, 8, 768);
    if (PlayerDiving(pp)) User[w]->Flags |= UF_UNDERWATER;
    spritetype* wp = &sprite[w];
    std::uint8_t clipdist = pp->SpriteP->clipdist;
    pp->SpriteP->clipdist = 0;
    std::int16_t side = 800;
    if ((pp->Flags & PLF_TWO_UZIS) && WpnUziType(pp) == 0) side = ((krand() & 511) >> 8) ? -800 : 800;
    wp->ang = static_cast<std::int16_t>((wp->ang + 512) & 2047);
    HelpMissileLateral(w, side);
    wp->ang = static_cast<std::int16_t>((wp->ang - 512) & 2047);
    bool hit = MissileSetPos(w, DoTracerStart, 800);
    pp->SpriteP->clipdist = clipdist;
    if (hit) {
        KillSprite(w);
        return 0;
    }
    wp->zvel = static_cast<std::int16_t>((wp->xvel / 8) * (100 - pp->horiz));
    WeaponAutoAim(pp->SpriteP, w, 32, false);
    wp->ang = static_cast<std::int16_t>((wp->ang + RandomRange(30) - 15) & 2047);
    TracerSteps(w);
    return 0;
}

int InitTracerTurret(std::int16_t SpriteNum, std::int16_t Operator, std::int32_t horiz) {
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t w = Tracer(sp->sectnum, sp->x, sp->y, sp->z + (100 - horiz) * 72, sp->ang, sp);
    if (Operator >= 0) SetOwner(Operator, w);
    TracerClearances(w, 2, 256);
    spritetype* wp = &sprite[w];
    wp->zvel = static_cast<std::int16_t>((wp->xvel / 8) * (100 - horiz));
    WeaponAutoAim(sp, w, 32, false);
    wp->ang = static_cast<std::int16_t>((wp->ang + RandomRange(30) - 15) & 2047);
    TracerSteps(w);
    return 0;
}

int InitTracerAutoTurret(std::int16_t SpriteNum, std::int16_t Operator, std::int32_t xchange,
                         std::int32_t ychange, std::int32_t zchange) {
    spritetype* sp = &sprite[SpriteNum];
    std::int16_t w = Tracer(sp->sectnum, sp->x, sp->y, sp->z, sp->ang, sp);
    if (Operator >= 0) SetOwner(Operator, w);
    TracerClearances(w, 2, 256);
    USER* wu = User[w];
    wu->xchange = xchange;
    wu->ychange = ychange;
    wu->zchange = zchange;
    return 0;
}

int InitSobjMachineGun(std::int16_t SpriteNum, PLAYER* pp) {
    spritetype* sp = &sprite[SpriteNum];
    PlayAtPlayer(pp, 145, 12);
    if ((krand() & 1023) < 200) InitTracerTurret(SpriteNum, pp->PlayerSprite, pp->horiz);
    std::int32_t zvect = sp->z;
    std::int16_t ang = 64;
    if (WeaponAutoAimHitscan(sp, &zvect, &ang, false) != -1) {
        zvect += RandomRange(7680) - 3840;
    } else {
        zvect = (100 - std::max<std::int32_t>(pp->horiz, 75)) * 2000 + RandomRange(20480) - 10240;
        ang = sp->ang;
    }
    Struck h = Cast(ShotAlong(sp->x, sp->y, sp->z, sp->sectnum, ang, zvect));
    if (h.sect < 0) return 0;
    switch (PlaneOf(h)) {
    case Plane::Ceiling:
        h.z += 4096;
        if (SkyCeiling(h.sect)) return 0;
        break;
    case Plane::Floor:
        if (LiquidFloor(h.sect)) {
            SpawnSplashXY(h.x, h.y, h.z, h.sect);
            return 0;
        }
        break;
    case Plane::None:
        break;
    }
    if (h.sprite >= 0) {
        spritetype* hp = &sprite[h.sprite];
        if (hp->lotag == 257) {
            std::int16_t spark = SpawnBoatSparks(pp, h.sect, h.wall, h.x, h.y, h.z, ang);
            User[spark]->Flags2 |= UF2_VEHICLE_SHOT;
            MissileHitMatch(spark, -1, h.sprite);
            return 0;
        }
        if (hp->extra & SPRX_BREAKABLE) {
            HitBreakSprite(h.sprite, 0);
            return 0;
        }
        if (BulletHitSprite(pp->SpriteP, h.sprite, h.sect, h.wall, h.x, h.y, h.z, 0)) return 0;
        if (TaggedWallSprite(*hp)) ShootableSwitch(h.sprite);
    }
    std::int16_t spark = SpawnBoatSparks(pp, h.sect, h.wall, h.x, h.y, h.z, ang);
    DoHitscanDamage(spark, h.sprite);
    return 0;
}

namespace {

// An automatic turret's gun aims at its target's height but fires along its own facing: false when
// the target lies more than 128 off that facing, which ends the volley.
bool AimTurret(spritetype* sp, bool automatic, std::int32_t* zvect, std::int16_t* ang, bool* fire) {
    *zvect = sp->z;
    *ang = automatic ? 512 : 64;
    std::int16_t target = WeaponAutoAimHitscan(sp, zvect, ang, false);
    // Left open by the rules: a gun whose aim found no target does not fire that time.
    *fire = target != -1;
    if (!*fire) return true;
    if (!automatic) {
        *zvect += RandomRange(7680) - 3840;
        return true;
    }
    std::int16_t d = static_cast<std::int16_t>(std::abs(GetDeltaAngle(*ang, sp->ang)));
    if (d > 128) return false;
    if (d > 24) {
        WeaponHitscanShootFeet(sp, &sprite[target], zvect);
        *ang = static_cast<std::int16_t>((sp->ang + (krand() & 31) - 16) & 2047);
    } else {
        *zvect += RandomRange(30720) - 15360;
        *ang = static_cast<std::int16_t>((sp->ang + (krand() & 63) - 32) & 2047);
    }
    return true;
}

void TurretShot(std::int16_t SpriteNum, std::int16_t ang, std::int32_t zvect) {
    spritetype* sp = &sprite[SpriteNum];
    Struck h = Cast(ShotAlong(sp->x, sp->y, sp->z, sp->sectnum, ang, zvect));
    if ((krand() & 1023) < 400) InitTracerAutoTurret(SpriteNum, -1, Cos(ang) >> 4, Sin(ang) >> 4, zvect >> 4);
    if (h.sect < 0) return;
    switch (PlaneOf(h)) {
    case Plane::Ceiling:
        if (SkyCeiling(h.sect)) return;
        break;
    case Plane::Floor:
        if (LiquidFloor(h.sect)) {
            SpawnSplashXY(h.x, h.y, h.z, h.sect);
            return;
        }
        break;
    case Plane::None:
        break;
    }
    if (WallEnds(h, ang, 0)) return;
    if (SpriteEnds(sp, h, 3, true, 0)) return;
    std::int16_t spark = SpawnTurretSparks(h.sect, h.wall, h.x, h.y, h.z, ang);
    DoHitscanDamage(spark, h.sprite);
}

} // namespace

int InitTurretMgun(SECTOR_OBJECT* sop) {
    PlaySound(145, &sop->pivot_x, &sop->pivot_y, &sop->pivot_z, 12);
    bool automatic = sop->tic_hook != nullptr;
    for (int k = 0; k < MAX_SO_SPRITE && sop->sprite_nums[k] != -1; k++) {
        std::int16_t i = sop->sprite_nums[k];
        if (sprite[i].statnum != STAT_SO_SHOOT_POINT) continue;
        std::int32_t zvect;
        std::int16_t ang;
        bool fire;
        if (!AimTurret(&sprite[i], automatic, &zvect, &ang, &fire)) return 0;
        if (fire) TurretShot(i, ang, zvect);
    }
    return 0;
}

SYM_DATA(s_UziSpark);
SYM_CODE(InitEnemyUzi);
