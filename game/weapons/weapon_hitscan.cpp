// Hitscan weapons: the enemies' uzi burst, the bullet hits on actors, and the puffs and sparks a
// bullet or blade leaves where it struck.
// Stand-ins until the player's guns land: InitUzi and InitShotgun spend a round and shoot nothing.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/rooms.h"

namespace {

constexpr std::uint32_t HITSCAN_MASK = 0x41000040;
constexpr std::int16_t UZI_SMOKE = 2146, SHOTGUN_SMOKE = 2147, ENEMY_UZI_SMOKE = 2148, UZI_SPARK = 2140;
constexpr std::int16_t ID_ZOMBIE = 1095, ID_ZILLA = 5426, ID_TRASHCAN = 2540;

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

// Smaller z is higher up, so this asks whether the bullet struck above the ceiling line of an
// open-sky sector behind the wall. A one-sided wall has nextsector -1 and fails first, which keeps
// sector[] from being read at -1.
bool IntoSky(std::int16_t hitwall, std::int32_t hitz) {
    std::int16_t behind = wall[hitwall].nextsector;
    return behind >= 0 && (sector[behind].ceilingstat & 1) && hitz < sector[behind].ceilingz;
}

// The second draw is made when the first fails: about 10 percent for sound 6, then 9 for sound 7.
// A draw added or dropped here shifts the later krand results.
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

// Turns the puff to face straight off the wall and slides it about 16 units that way, so that it
// does not sit in the surface. A wall running along angle 0 gives the puff angle 512. With a
// negative hitwall the puff keeps its own angle and is slid along that.
int HitscanSpriteAdjust(std::int16_t SpriteNum, std::int16_t hitwall) {
    spritetype* sp = &sprite[SpriteNum];
    if (hitwall >= 0) {
        const walltype& w = wall[hitwall];
        const walltype& w2 = wall[w.point2];
        sp->ang = static_cast<std::int16_t>((getangle(w2.x - w.x, w2.y - w.y) + 512) & 2047);
    }
    std::int16_t sect = sp->sectnum;
    // This engine global is shared with the other clipmove calls, so it has to go back to 3
    // straight after the move.
    clipmoveboxtracenum = 1;
    clipmove(&sp->x, &sp->y, &sp->z, &sect, Cos(sp->ang) << 4, Sin(sp->ang) << 4, 4, 1024, 1024,
             HITSCAN_MASK);
    clipmoveboxtracenum = 3;
    if (sect >= 0 && sect != sp->sectnum) changespritesect(SpriteNum, sect);
    return 1;
}

// Returns 0 for a sprite that is neither player nor enemy, and the caller then goes on with its
// own puffs; 1 means puff, blood and damage are done here. sp must point into sprite[], since its
// index comes from subtraction.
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
    // The puff was spawned with sector 0, whatever the hit point; setsprite looks up the sector
    // that belongs to the position.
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
    // Clearing 0x101 takes off the blocking bits, so the puff stops neither movers nor further
    // shots; a 0x8000 set above survives this mask.
    np->cstat = static_cast<std::int16_t>((np->cstat | 0x80) & ~0x101);
    // The draw comes to 0 to 1023, so 640 means blood on 62.5 percent of hits. The inner 256
    // passes a quarter of those, about 16 percent in all, and can add blood thrown back towards
    // the shooter and blood on the wall.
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
    // The other spark spawners call the adjust without this test; a blade that struck no wall
    // leaves its puffs exactly where they were spawned.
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

// One bullet of the burst: aim, scan, perhaps a shell and a sound, then what was struck decides
// the rest. Sky and breakable walls end the shot early, actors go to BulletHitSprite, and other
// hits get two smokes, a spark and damage. The shooter must have a USER.
int InitEnemyUzi(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->PauseTics = 128;
    setsprite(SpriteNum, sp->x, sp->y, sp->z);
    // The muzzle is three quarters of the sprite's height above its z: a tile 64 high at yrepeat
    // 64 is 16384 tall, so 12288 is taken off. ID_ZILLA fires from 5120 below its top.
    std::int32_t zh =
        u->ID == ID_ZILLA ? SpriteTopZ(*sp) + 5120 : sp->z - (tilesizy[sp->picnum] * sp->yrepeat * 4) * 3 / 4;
    std::int32_t zvect = zh;
    std::int16_t daang = 0;
    if (AimHitscanToTarget(sp, &zvect, &daang, 200) != -1) {
        // The shooter turns to the exact aim, while the bullet strays by up to about 12 units, or
        // 2 degrees, to either side and 5120 in zvect up or down.
        sp->ang = daang;
        daang = static_cast<std::int16_t>((daang + RandomRange(24) - 12) & 2047);
        zvect += RandomRange(10240) - 5120;
    } else {
        // Without a target half the calls give up. The rest fire level, within 64 units, about 11
        // degrees, of where the shooter faces.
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
    // The counter goes 1, 2, 3 and then resets, so the sound plays on the fourth shot that gets
    // this far, counted over all enemies together.
    if (++enemy_uzi_sound_count > 3) {
        enemy_uzi_sound_count = 0;
        bool m60 = sp->pal == 17 || sp->pal == 19 || sp->pal == 21 || sp->pal == 24;
        PlaySound(m60 ? 319 : 93, &sp->x, &sp->y, &sp->z, 0);
    }
    if (hitwall >= 0 && hitsprite < 0) {
        // This has to come before the hole and the puffs: a shot into open sky has no surface to
        // mark.
        if (IntoSky(hitwall, hitz)) return 0;
        if (wall[hitwall].lotag == 307) {
            HitBreakWall(&wall[hitwall], hitx, hity, hitz, daang, u->ID);
            return 0;
        }
        QueueHole(hitsect, hitwall, hitx, hity, hitz);
    }
    // A 1 means damage was already dealt, so going on would hurt the target twice. A 0 falls
    // through to DoHitscanDamage below, where hitsprite may also be negative after a wall or floor
    // hit.
    if (hitsprite >= 0 && BulletHitSprite(sp, hitsprite, hitsect, hitwall, hitx, hity, hitz, 0)) return 0;
    // A zombie's shots are credited to its owner, the rest to the shooter itself.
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

int InitUzi(PLAYER* pp) {
    PlayerUpdateAmmo(pp, User[pp->PlayerSprite]->WeaponNum, -1);
    return 0;
}

int InitShotgun(PLAYER* pp) {
    PlayerUpdateAmmo(pp, User[pp->PlayerSprite]->WeaponNum, -1);
    return 0;
}

SYM_CODE(InitEnemyUzi);
