// The player's projectile launchers, and the placing steps every launcher uses to move a new missile
// from inside its shooter to the barrel before its first tic.
#include "game/actors/actor.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "game/weapons/weapon.h"

namespace {

constexpr std::int16_t SECTFX_UNDERWATER_MASK = 0x300;

std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}

// The missile launcher's mode bytes: 1 in the rocket mode fires heat seekers; a held nuclear rocket.
// The count of heat seekers left is the launcher's state byte.
std::uint8_t& RocketType(PLAYER* pp) {
    return pp->WpnModes[2];
}
std::uint8_t& RocketNuke(PLAYER* pp) {
    return pp->WpnModes[3];
}
std::uint8_t& RocketHeat(PLAYER* pp) {
    return pp->WpnState[2];
}

std::int8_t PlayerWeaponNum(PLAYER* pp) {
    USER* u = User[pp->PlayerSprite];
    return u ? u->WeaponNum : 0;
}

// Where most player missiles start: the eye plus the view bob plus the launcher's offset.
std::int32_t EyeZ(PLAYER* pp, std::int32_t offset) {
    return pp->posz + pp->bob_offset + offset;
}

// A horiz of 100 is a level view and gives 0. Looking up to 150 at scale 163 gives -8150, and a
// negative z speed climbs.
std::int32_t HorizonZvel(PLAYER* pp, std::int32_t scale) {
    return (100 - pp->horiz) * scale;
}

void PlayAtPlayer(PLAYER* pp, std::int32_t num, std::int32_t flags) {
    PlaySound(num, &pp->posx, &pp->posy, &pp->posz, flags);
}

std::int16_t Launch(PLAYER* pp, std::int16_t stat, std::int16_t id, STATE* state, std::int32_t z,
                    std::int16_t ang, std::int32_t vel) {
    std::int16_t w = SpawnSprite(stat, id, state, pp->cursectnum, pp->posx, pp->posy, z, ang, vel);
    SetOwner(pp->PlayerSprite, w);
    return w;
}

void Looks(std::int16_t w, std::uint8_t repeat, std::int8_t shade, std::uint8_t clipdist) {
    sprite[w].xrepeat = sprite[w].yrepeat = repeat;
    sprite[w].shade = shade;
    sprite[w].clipdist = clipdist;
}

void Clearances(std::int16_t w, std::int16_t dist) {
    User[w]->ceiling_dist = User[w]->floor_dist = dist;
}

// The missile's own sector counts as well as the player's flag, so a launcher that shifts the
// missile sideways runs this after the shift, which may have changed the sector.
void UnderwaterTest(PLAYER* pp, std::int16_t w) {
    if ((pp->Flags & PLF_UNDER_WATER) || (sector[sprite[w].sectnum].extra & SECTFX_UNDERWATER_MASK))
        User[w]->Flags |= UF_UNDERWATER;
}

// The sine table is scaled by 16384, hence the shift by 14: xvel 1350 at angle 0 gives about 1350
// along x and 0 along y. The steps do not follow the sprite by themselves, so a later change of
// ang or xvel needs another call.
void StepFromAngle(std::int16_t w, std::int32_t zchange) {
    spritetype* sp = &sprite[w];
    User[w]->xchange = sp->xvel * Cos(sp->ang) >> 14;
    User[w]->ychange = sp->xvel * Sin(sp->ang) >> 14;
    User[w]->zchange = zchange;
}

void Turn(std::int16_t w, std::int32_t by) {
    sprite[w].ang = static_cast<std::int16_t>((sprite[w].ang + by) & 2047);
}

// The sideways shift to the barrel, with the shooter out of the way.
void Lateral(std::int16_t w, std::int16_t dist, std::int32_t side = 512) {
    // HelpMissileLateral moves along the sprite's angle, so the missile is turned by side, moved
    // and turned back; its heading ends as it began. The default 512 is a quarter turn.
    Turn(w, side);
    HelpMissileLateral(w, dist);
    Turn(w, -side);
}

// The player's body does not block its own missile while it is placed.
struct ShooterAside {
    // The clipdist is saved on construction and put back by the destructor, so an early return or
    // a continue inside the scope restores it too. The player's sprite must outlive the scope.
    spritetype* sp;
    std::uint8_t clipdist;
    ShooterAside(PLAYER* pp, std::uint8_t during) : sp(pp->SpriteP), clipdist(pp->SpriteP->clipdist) {
        sp->clipdist = during;
    }
    ~ShooterAside() { sp->clipdist = clipdist; }
};

// Runs the given animator once with dist as the speed, so the jump to the barrel can meet walls
// and actors like a flight step. True means something was hit or the missile is gone. If the
// missile is still there, its speeds and steps are put back, ready for the real flight.
bool RunPlacing(std::int16_t Weapon, ANIMATOR DoWeapon, std::int16_t dist, std::int32_t zchange) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    std::int32_t xc = u->xchange, yc = u->ychange, zc = u->zchange;
    std::int16_t xvel = sp->xvel, zvel = sp->zvel;
    sp->xvel = dist;
    u->xchange = sp->xvel * Cos(sp->ang) >> 14;
    u->ychange = sp->xvel * Sin(sp->ang) >> 14;
    u->zchange = zchange;
    u->Flags |= UF_NO_KILL;
    bool hit = DoWeapon(Weapon) != 0;
    u = User[Weapon];
    if (!u) return true;
    u->Flags &= ~UF_NO_KILL;
    u->xchange = xc, u->ychange = yc, u->zchange = zc;
    sp->xvel = xvel, sp->zvel = zvel;
    // Old and new position are made equal, so the jump does not look like movement from the
    // shooter's body.
    u->ox = sp->x, u->oy = sp->y, u->oz = sp->z;
    return hit;
}

} // namespace

// Climbs by the zvel already in the sprite, so that has to be set first; TestMissileSetPos takes
// the value from its caller instead.
bool MissileSetPos(std::int16_t Weapon, ANIMATOR DoWeapon, std::int16_t dist) {
    return RunPlacing(Weapon, DoWeapon, dist, sprite[Weapon].zvel);
}

bool TestMissileSetPos(std::int16_t Weapon, ANIMATOR DoWeapon, std::int16_t dist, std::int32_t zvel) {
    return RunPlacing(Weapon, DoWeapon, dist, zvel);
}

// One straight move with no change of height, at a temporary clipdist of 8. What it ran into is
// left in u->ret; the 0 returned says nothing about a hit.
int HelpMissileLateral(std::int16_t Weapon, std::int16_t dist) {
    spritetype* sp = &sprite[Weapon];
    USER* u = User[Weapon];
    std::int16_t xvel = sp->xvel;
    std::uint8_t clipdist = sp->clipdist;
    sp->xvel = dist;
    sp->clipdist = 8;
    u->ret = move_missile(Weapon, dist * Cos(sp->ang) >> 14, dist * Sin(sp->ang) >> 14, 0, 4096, 4096, 0, 1);
    sp->xvel = xvel;
    sp->clipdist = clipdist;
    u->ox = sp->x, u->oy = sp->y, u->oz = sp->z;
    return 0;
}

namespace {

// A launcher of the rocket pattern.
struct RocketRow {
    std::int16_t sound, recoil, id;
    STATE* state;
    STATE_GROUP* group;
    std::int32_t zoff;
    std::int16_t xvel;
    // Multiplied by the view's tilt, so it has to grow with xvel to keep the same climb: 163 at
    // 1350 and 145 at 1200 are both near 0.121.
    std::int32_t zscale;
    std::uint8_t repeat, clipdist;
    std::int32_t radius;
    std::int16_t clearance, lateral;
    ANIMATOR placing;
    std::int16_t turn;
};

// The pattern up to the placing step; -1 when the missile hit something there and was deleted.
std::int16_t LaunchRocket(PLAYER* pp, const RocketRow& r, std::int32_t& zvel) {
    // Spawns and dresses the missile and returns its index; the collision test comes later, in
    // PlaceRocket. zvel goes out at full strength and is not yet stored in the sprite.
    DoPlayerBeginRecoil(pp, r.recoil);
    std::int16_t w = Launch(pp, STAT_MISSILE, r.id, r.state, EyeZ(pp, 2048), pp->pang, r.xvel);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    Looks(w, r.repeat, -15, r.clipdist);
    zvel = HorizonZvel(pp, r.zscale);
    wu->RotNum = 5;
    NewStateGroup(w, r.group);
    wu->Radius = r.radius;
    Clearances(w, r.clearance);
    wu->WeaponNum = PlayerWeaponNum(pp);
    wp->cstat |= 0x181;
    return w;
}

// The placing step and the aim of the rocket pattern; false when the missile is gone.
bool PlaceRocket(PLAYER* pp, const RocketRow& r, std::int16_t w, std::int32_t zvel) {
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    {
        ShooterAside aside(pp, 0);
        Lateral(w, r.lateral);
        UnderwaterTest(pp, w);
        wu->Counter = 1; // no smoke trail while placing
        if (TestMissileSetPos(w, r.placing, 1200, zvel)) {
            KillSprite(w);
            return false;
        }
        wu->Counter = 0;
    }
    // The sprite carries half the z speed. At horiz 50 the rocket's zvel is 50 * 163 = 8150 and
    // the sprite gets 4075; with no target the flight steps still use 8150, with one they use what
    // the aim left in the sprite.
    wp->zvel = static_cast<std::int16_t>(zvel >> 1);
    // Lateral put the missile to one side by a positive quarter turn, so an unaimed one is turned
    // a little the negative way, towards the line of sight.
    if (WeaponAutoAim(pp->SpriteP, w, 32, false) == -1)
        Turn(w, -r.turn);
    else
        zvel = wp->zvel;
    StepFromAngle(w, zvel);
    return true;
}

void HeatSeeker(PLAYER* pp, std::int16_t w, bool tint) {
    if (RocketHeat(pp) == 0 || RocketType(pp) != 1) return;
    RocketHeat(pp)--;
    if (tint) sprite[w].pal = User[w]->spal = 20;
    User[w]->Flags |= UF_ROCKET_SEEK;
}

void Tint(std::int16_t w, std::uint8_t pal) {
    sprite[w].pal = User[w]->spal = pal;
}

// The rows are filled by position, so a field added to RocketRow has to go into the same place in
// all four.
const RocketRow rocket_row = {11, 7,  2018, s_Rocket.s[0], &sg_Rocket, 2048,     1350, 163,
                              90, 16, 2000, 768,           900,        DoRocket, 5};
const RocketRow bunny_row = {
    424, 7, 2014, s_BunnyRocket.s[0], &sg_BunnyRocket, 2048, 1350, 163, 64, 16, 2000, 768, 900, DoRocket, 5};
const RocketRow nuke_row = {11,  84, 2018,  s_Rocket.s[0], &sg_Rocket, 2048,     700, 92,
                            128, 16, 30000, 768,           900,        DoRocket, 5};
const RocketRow rail_row = {269, 7, 2017, s_Rail.s[0], &sg_Rail, 2816,        1200, 145,
                            52,  8, 3500, 256,         700,      DoRailStart, 4};

} // namespace

int InitRocket(PLAYER* pp) {
    PlayerUpdateAmmo(pp, PlayerWeaponNum(pp), -1);
    PlayAtPlayer(pp, rocket_row.sound, 12);
    std::int32_t zvel;
    std::int16_t w = LaunchRocket(pp, rocket_row, zvel);
    Tint(w, 17);
    // Comes after Tint, because a heat seeker swaps palette 17 for 20.
    HeatSeeker(pp, w, true);
    PlaceRocket(pp, rocket_row, w, zvel);
    return 0;
}

int InitBunnyRocket(PLAYER* pp) {
    PlayerUpdateAmmo(pp, PlayerWeaponNum(pp), -1);
    PlayAtPlayer(pp, bunny_row.sound, 12);
    std::int32_t zvel;
    std::int16_t w = LaunchRocket(pp, bunny_row, zvel);
    User[w]->Flags |= UF_ALT_ROTATION;
    HeatSeeker(pp, w, false);
    // A blocked missile has been killed by now and has no USER to colour, so the palette waits for
    // a successful placing.
    if (PlaceRocket(pp, bunny_row, w, zvel)) Tint(w, 17);
    return 0;
}

int InitNuke(PLAYER* pp) {
    if (!RocketNuke(pp)) return 0;
    // The held nuke is spent before the launch, in place of ammunition, so a launch blocked at the
    // barrel uses it up too.
    RocketNuke(pp) = 0;
    PlayAtPlayer(pp, nuke_row.sound, 12);
    std::int32_t zvel;
    std::int16_t w = LaunchRocket(pp, nuke_row, zvel);
    Tint(w, 19);
    PlaceRocket(pp, nuke_row, w, zvel);
    PlayerDamageSlide(pp, -40, static_cast<std::int16_t>((pp->pang + 1024) & 2047));
    return 0;
}

int InitRail(PLAYER* pp) {
    PlayerUpdateAmmo(pp, PlayerWeaponNum(pp), -1);
    PlayAtPlayer(pp, rail_row.sound, 12);
    std::int32_t zvel;
    std::int16_t w = LaunchRocket(pp, rail_row, zvel);
    sprite[w].cstat |= static_cast<std::int16_t>(0x8181);
    PlaceRocket(pp, rail_row, w, zvel);
    return 0;
}

namespace {

// One of the star throw's two extra stars; false when it hit something while placed.
bool ExtraStar(PLAYER* pp, std::int16_t first, std::int16_t ang, std::int32_t z) {
    // Size, radius and clearances are copied from the first star, which therefore still has to be
    // alive. Its zchange is used as well, so all three fly at the same climb even after an
    // auto-aim.
    const spritetype& fp = sprite[first];
    const USER* fu = User[first];
    std::int16_t w = Launch(pp, STAT_MISSILE, 2049, s_Star, z, ang, fp.xvel);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wp->xrepeat = wp->yrepeat = 26;
    wp->shade = fp.shade;
    wp->extra = fp.extra;
    wp->clipdist = fp.clipdist;
    wu->WeaponNum = fu->WeaponNum;
    wu->Radius = fu->Radius;
    wu->ceiling_dist = fu->ceiling_dist;
    wu->floor_dist = fu->floor_dist;
    wu->Flags2 = fu->Flags2;
    UnderwaterTest(pp, w);
    wp->zvel = static_cast<std::int16_t>(HorizonZvel(pp, 228) >> 1);
    if (MissileSetPos(w, DoStar, 1000)) {
        KillSprite(w);
        return false;
    }
    StepFromAngle(w, User[first]->zchange);
    return true;
}

} // namespace

int InitStar(PLAYER* pp) {
    // Three rounds for three stars, taken up front: a first star that is blocked ends the throw
    // with all three spent.
    PlayerUpdateAmmo(pp, PlayerWeaponNum(pp), -3);
    PlayAtPlayer(pp, 2, 12);
    std::int32_t z = EyeZ(pp, 2048);
    std::int16_t w = Launch(pp, STAT_MISSILE, 2049, s_Star, z, pp->pang, 1800);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    Looks(w, 26, -25, 8);
    wu->Radius = 100;
    Clearances(w, 256);
    wu->WeaponNum = PlayerWeaponNum(pp);
    std::int32_t zvel = HorizonZvel(pp, 228);
    wp->cstat |= 0x80;
    wu->Counter = 0;
    wp->zvel = static_cast<std::int16_t>(zvel >> 1);
    if (MissileSetPos(w, DoStar, 1000)) {
        KillSprite(w);
        return 0;
    }
    if (WeaponAutoAim(pp->SpriteP, w, 32, false) != -1) zvel = wp->zvel;
    StepFromAngle(w, zvel);
    UnderwaterTest(pp, w);
    wu->ox = wp->x, wu->oy = wp->y, wu->oz = wp->z;
    // The fan opens 12 units, about 2 degrees, to each side of the heading left by the auto-aim; a
    // heading of 5 minus 12 wraps to 2041. The extras start again from the player at the height
    // saved above, and a blocked one ends the loop.
    for (std::int16_t turn : {-12, 12})
        if (!ExtraStar(pp, w, static_cast<std::int16_t>((wp->ang + turn) & 2047), z)) return 0;
    return 0;
}

int InitHeartAttack(PLAYER* pp) {
    PlayerUpdateAmmo(pp, WPN_HEART, -1);
    std::int16_t w = Launch(pp, STAT_MISSILE_SKIP4, 2106, s_BloodWorm, pp->posz + 3072, pp->pang, 1600);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    Looks(w, 52, -10, 0);
    Clearances(w, 256);
    wp->hitag = 9999;
    wp->cstat = static_cast<std::int16_t>((wp->cstat & ~0x101) | 0x8000);
    wu->Flags2 |= UF2_FRIEND;
    wu->TargetDist = 200;
    wp->zvel = static_cast<std::int16_t>(HorizonZvel(pp, 128));
    StepFromAngle(w, wp->zvel);
    {
        ShooterAside aside(pp, 1);
        MissileSetPos(w, DoBloodWorm, 1100);
    }
    // Placing runs DoBloodWorm once, which may remove the worm, so its USER is looked up afresh
    // before the counters are cleared.
    if (!User[w]) return 0;
    wu->Counter = wu->Counter2 = wu->Counter3 = wu->WaitTics = 0;
    return 0;
}

int InitGrenade(PLAYER* pp) {
    DoPlayerBeginRecoil(pp, 12);
    PlayerUpdateAmmo(pp, PlayerWeaponNum(pp), -1);
    PlayAtPlayer(pp, 16, 12);
    std::int16_t w = Launch(pp, STAT_MISSILE, 2110, s_Grenade.s[0], EyeZ(pp, 2048), pp->pang, 900);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Grenade);
    wu->Flags |= UF_ALT_ROTATION;
    Looks(w, 32, -15, 8);
    wu->Radius = 200;
    Clearances(w, 768);
    wu->WeaponNum = PlayerWeaponNum(pp);
    wu->Counter = 0;
    wp->cstat |= 0x81;
    wp->zvel = static_cast<std::int16_t>(HorizonZvel(pp, 128));
    if (pp->Flags & PLF_CRAWLING) wp->xvel = static_cast<std::int16_t>(wp->xvel - wp->xvel / 4);
    {
        ShooterAside aside(pp, 0);
        Lateral(w, 800);
        UnderwaterTest(pp, w);
        wu->Flags |= UF_BOUNCE;
        MissileSetPos(w, DoGrenade, 1000);
        wu->Flags &= ~UF_BOUNCE;
    }
    std::int16_t zvel = wp->zvel;
    bool aimed = WeaponAutoAim(pp->SpriteP, w, 32, false) != -1;
    wp->zvel = zvel; // the aim turns a grenade, never tilts it
    StepFromAngle(w, wp->zvel);
    // An unaimed grenade takes on the player's own motion; an aimed one does not, since that would
    // carry it off its target.
    if (!aimed) {
        wu->xchange += pp->xvect >> 14;
        wu->ychange += pp->yvect >> 14;
    }
    wu->Counter2 = 1;
    return 0;
}

int InitMine(PLAYER* pp) {
    PlayerUpdateAmmo(pp, PlayerWeaponNum(pp), -1);
    PlayAtPlayer(pp, 23, 12);
    std::int16_t w = Launch(pp, STAT_MISSILE, 2223, s_Mine, EyeZ(pp, 2048), pp->pang, 520);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    Looks(w, 32, -15, 32);
    wu->Radius = 200;
    Clearances(w, 1280);
    wu->WeaponNum = PlayerWeaponNum(pp);
    wu->Counter = 0;
    wp->cstat = static_cast<std::int16_t>((wp->cstat | 0x80) & ~0x101);
    if (USER* pu = User[pp->PlayerSprite]) wp->pal = wu->spal = pu->spal;
    wp->zvel = static_cast<std::int16_t>(HorizonZvel(pp, 128));
    UnderwaterTest(pp, w);
    MissileSetPos(w, DoMine, 800);
    StepFromAngle(w, wp->zvel >> 1);
    // The player's speed along the view, by dot product. At angle 0 and xvect 80000 it is about
    // 19998, past the 10000 limit, so xchange gains 80000 >> 13 = 9. Pure sidestepping gives about
    // 0 and adds nothing. The products need 64 bits: 32 would overflow once xvect passes about
    // 131000.
    std::int64_t forward = (static_cast<std::int64_t>(pp->xvect) * Cos(pp->pang) >> 16) +
                           (static_cast<std::int64_t>(pp->yvect) * Sin(pp->pang) >> 16);
    if (forward > 10000 || forward < -10000) {
        wu->xchange += pp->xvect >> 13;
        wu->ychange += pp->yvect >> 13;
    }
    return 0;
}

int InitFireball(PLAYER* pp) {
    PlayerUpdateAmmo(pp, WPN_HOTHEAD, -1);
    PlayAtPlayer(pp, 20, 0);
    std::int16_t w = Launch(pp, STAT_MISSILE, 2010, s_Fireball, EyeZ(pp, 3840), pp->pang, 2000);
    spritetype* wp = &sprite[w];
    USER* wu = User[w];
    wp->hitag = 9999;
    Looks(w, 40, -40, 8);
    wu->Radius = 100;
    Clearances(w, 1536);
    wp->cstat |= 0x80;
    std::int32_t zvel = HorizonZvel(pp, 240);
    {
        ShooterAside aside(pp, 0);
        Lateral(w, 2100);
        UnderwaterTest(pp, w);
        // 44000 / 65536 is about two thirds: at horiz 50 zvel is 12000 and the placing step moves
        // 8056 in z. The product fits 32 bits while zvel stays under about 48800, so a scale
        // larger than 240 needs care.
        if (TestMissileSetPos(w, DoFireball, 1200, (zvel * 44000) >> 16)) {
            KillSprite(w);
            return 0;
        }
    }
    wp->zvel = static_cast<std::int16_t>(zvel >> 1);
    if (WeaponAutoAimZvel(pp->SpriteP, w, &zvel, 32, false) == -1) Turn(w, -9);
    StepFromAngle(w, zvel);
    return 0;
}

int InitSpellRing(PLAYER* pp) {
    // Checked before spending, so a player with fewer than ten rounds loses nothing and casts
    // nothing.
    if (pp->WpnAmmo[WPN_HOTHEAD] < 10) return 0;
    PlayerUpdateAmmo(pp, WPN_HOTHEAD, -10);
    PlayAtPlayer(pp, 32, 0);
    for (std::int32_t i = 0; i < 16; ++i) {
        // Sixteen flames 128 units apart make the full 2048, starting behind the player.
        std::int16_t a = static_cast<std::int16_t>((pp->pang + 1024 + 128 * i) & 2047);
        std::int16_t w = Launch(pp, STAT_MISSILE_SKIP4, 2010, s_Ring, pp->posz, a, 0);
        spritetype* wp = &sprite[w];
        USER* wu = User[w];
        wp->hitag = 9999;
        wp->xvel = 500;
        wp->shade = -40;
        wp->xrepeat = wp->yrepeat = 32;
        wp->zvel = 0;
        wu->sz = 5120;
        wu->TargetDist = 800;
        wu->Counter = 16;
        wu->Counter2 = 0;
        Clearances(w, 2560);
        wp->x += 800 * Cos(a) >> 14;
        wp->y += 800 * Sin(a) >> 14;
        // The ring's height follows the view: at horiz 110 the last term is -1280 * 800 >> 9 =
        // -2000, which lifts the ring. The 800 matches the flames' distance from the player.
        wp->z = pp->posz + 5120 + ((HorizonZvel(pp, 128) * 800) >> 9);
        // A quarter turn from the outward direction, so the flame faces along the circle.
        wp->ang = static_cast<std::int16_t>((a + 512) & 2047);
        wu->ox = wp->x, wu->oy = wp->y, wu->oz = wp->z;
        UnderwaterTest(pp, w);
    }
    return 0;
}

namespace {

struct NapalmPlace {
    std::int16_t side, forward, side_ang;
};
constexpr NapalmPlace napalm_places[] = {{3600, 400, 512}, {0, 1100, 0}, {3600, 400, -512}};

} // namespace

int InitSpellNapalm(PLAYER* pp) {
    if (pp->WpnAmmo[WPN_HOTHEAD] < 10) return 0;
    PlayerUpdateAmmo(pp, WPN_HOTHEAD, -10);
    PlayAtPlayer(pp, 33, 0);
    bool first = true;
    for (const NapalmPlace& place : napalm_places) {
        std::int16_t w = Launch(pp, STAT_MISSILE, 2010, s_Napalm, pp->posz + 3072, pp->pang, 1600);
        spritetype* wp = &sprite[w];
        wp->hitag = 9999;
        // One sound serves the whole cast. It belongs to the first flame, and first is cleared
        // even if that flame is blocked later on.
        if (first) {
            PlaySound(34, &wp->x, &wp->y, &wp->z, 1);
            Set3DSoundOwner(w);
            first = false;
        }
        Looks(w, 32, -40, 0);
        wp->zvel = static_cast<std::int16_t>(HorizonZvel(pp, 128));
        wp->cstat = static_cast<std::int16_t>((wp->cstat | 0x82) & ~0x101);
        Clearances(w, 256);
        User[w]->TargetDist = 200;
        ShooterAside aside(pp, 1);
        if (place.side) Lateral(w, place.side, place.side_ang);
        StepFromAngle(w, wp->zvel);
        // A blocked flame is dropped and the others still go, unlike the stars.
        if (MissileSetPos(w, DoNapalm, place.forward)) {
            KillSprite(w);
            continue;
        }
        UnderwaterTest(pp, w);
        User[w]->Counter = 0;
    }
    return 0;
}
