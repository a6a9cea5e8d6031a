// The weapons: the damage model (every hit becomes harm, death and credit), hit resolution and
// the area tests of blasts and flames, auto-aim, and the weapons' services the frame calls.
#include "game/actors/actor.h"
#include "game/frame/symutil.h"
#include "game/actors/ai.h"
#include "game/actors/bunny.h"
#include "game/actors/items.h"
#include "game/actors/miscactr.h"
#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/ripper.h"
#include "game/actors/ripper2.h"
#include "game/actors/skull.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "game/world/track.h"
#include "game/world/wallmove.h"
#include "utility/mathutil.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

// Turns contacts of weapons, vehicles and blasts into harm. The move results, hitscans and area
// tests below hand a victim and a weapon sprite to DoDamage, which picks a rule by the weapon's
// User ID. The rule works out a negative damage and sends it down the player path or the actor
// path, where health must change before the death test reads it. Spent missiles go through
// SetSuicide, whose flag makes DoDamage ignore them from then on. The auto-aim part stands apart:
// it picks a target and gives a heading and a vertical speed or slope.
std::int16_t ADJUST;
std::int32_t ADJUSTV;

// Optional observer. While it is null Watch does nothing; when set, it is told the routine's name
// and the sprite number before SetSuicide touches the sprite.
void (*weapon_stand_in_watch)(const char* routine, std::int16_t SpriteNum);

namespace {
void Watch(const char* routine, std::int16_t SpriteNum) {
    if (weapon_stand_in_watch) weapon_stand_in_watch(routine, SpriteNum);
}
} // namespace

// The state points back to itself, so a sprite put here has no other state to move on to while it
// waits for DoSuicide.
STATE s_Suicide[1] = {{1, 100, DoSuicide, &s_Suicide[0], nullptr}};

// ---- The damage model

const std::int16_t StatDamageList[20] = {61, 2,  9,  21, 22, 23, 24, 25, 26, 27,
                                         28, 29, 30, 31, 32, 33, 34, 35, 36, 8};
const std::int16_t StatBreakList[4] = {0, 45, 41, 3};

namespace {

// Victim and weapon identities the rules single out.
enum : std::int16_t {
    // These are compared with User ID, not with picnum. 4096 is shared by ninja actors and
    // players' bodies, so code that means a player must also look at PlayerP, as PlayerCheckDeath
    // does through BodyOf.
    ID_NINJA = 4096,
    ID_ZOMBIE = 1095,
    ID_SUMO = 1210,
    ID_SERP = 1300,
    ID_ZILLA = 5426,
    ID_GUARDIAN = 1469,
    ID_RIPPER2 = 4320,
    ID_RIPPER = 1580,
    ID_BUNNY = 4550,
    ID_TRASHCAN = 2540,
    ID_SKULL = 820,
    ID_BETTY = 817,
    ID_PACHINKO_LIGHT = 623,
    ID_STAR = 2049,
    ID_CALTROP = 2218,
    ID_NUCLEAR = 3280,
    ID_BLOOD_WORM = 2106,
};

// These six kinds get aux_value 1 when hurt (ActorPain), and ActorChooseDeath skips ActorCoughItem
// for them and sends them down its short path with debris instead of a death state.
bool IsCivilian(std::int16_t id) {
    return id == 5023 || id == 5032 || id == 4590 || id == 4594 || id == 4600 || id == 4604;
}
// ActorChooseDeath treats these like the civilians, flames pass them by, and a star that meets one
// plays a sound before its damage.
bool IsPachinko(std::int16_t id) {
    return id == ID_PACHINKO_LIGHT || id == 4768 || id == 4792 || id == 4816 || id == 4840;
}
// Kinds that take no blood spray or splash from bullets.
bool IsBulletProofKind(std::int16_t id) {
    return IsPachinko(id) || id == ID_TRASHCAN || id == ID_ZILLA;
}

// The range check lets callers pass an owner field straight in: -1 gives null, just like a sprite
// without a User.
USER* UserOf(std::int16_t SpriteNum) {
    return SpriteNum >= 0 && SpriteNum < MAXSPRITES ? User[SpriteNum] : nullptr;
}
// Returns 0 where there is no User. DamageRows has no entry for 0, so 0 works as "no kind"
// throughout.
std::int16_t IdOf(std::int16_t SpriteNum) {
    USER* u = UserOf(SpriteNum);
    return u ? u->ID : 0;
}
// The player whose body a sprite is, or none.
PLAYER* BodyOf(std::int16_t SpriteNum) {
    USER* u = UserOf(SpriteNum);
    return u ? u->PlayerP : nullptr;
}
// The owner of a weapon sprite when it is a player's body.
PLAYER* OwnerBody(std::int16_t Weapon) {
    // Only the owner may be -1 here. Weapon itself indexes sprite directly, so it must be a real
    // sprite number; PlayerTakeDamage therefore deals with Weapon < 0 before it calls this.
    return BodyOf(sprite[Weapon].owner);
}
std::int16_t OwnerId(std::int16_t Weapon) {
    return IdOf(sprite[Weapon].owner);
}

// The angle points from the weapon to the spot, so a slide along it carries the victim away from
// the weapon. The mask keeps it within one circle of 2048 steps, in which 512 is a quarter turn.
std::int16_t AngleTo(std::int16_t Weapon, std::int32_t x, std::int32_t y) {
    return static_cast<std::int16_t>(getangle(x - sprite[Weapon].x, y - sprite[Weapon].y) & 2047);
}

void PlayAt(std::int32_t num, spritetype* sp, std::int32_t flags) {
    PlaySound(num, &sp->x, &sp->y, &sp->z, flags);
}

// The hit of one DoDamage call: the victim, the weapon and the damage that the row's rule found.
struct Hit {
    // DoDamage builds this only after both Users were found, so u and wu are not null inside the
    // rows; pp is null for an actor.
    std::int16_t victim, weapon;
    USER *u, *wu;
    PLAYER* pp; // the victim's player, or none
    // Negative means harm: -30 takes 30 health. It starts at 0, and PainCries reads whatever the
    // row leaves here.
    std::int32_t d;
};

// The direction in which a player is pushed: not at all, along the weapon's own heading (Wa), or
// straight away from the weapon's position, which suits blasts that have no heading.
enum class Slide { None, Wa, Away };

// Needs h.pp. PlayerHit filters out Slide::None before calling, so whatever is not Wa is treated
// as Away.
std::int16_t SlideAngle(const Hit& h, Slide s) {
    if (s == Slide::Wa) return sprite[h.weapon].ang;
    return AngleTo(h.weapon, h.pp->posx, h.pp->posy);
}

// Must run after the row has set d and before the hit. Blocking leaves a third, rounded towards
// zero: -10 becomes -3, and -2 becomes 0.
void Guard(Hit& h) {
    if (h.pp->FistMove == 3) h.d /= 3; // FistMove: a blocking fist
}

// The push comes before the permission test, so a player whom the game rules spare is still
// shoved. Health has to be updated before PlayerCheckDeath, which decides by the Health that is
// left.
void PlayerHit(Hit& h, Slide s) {
    if (s != Slide::None) PlayerDamageSlide(h.pp, static_cast<std::int16_t>(h.d), SlideAngle(h, s));
    if (PlayerTakeDamage(h.pp, h.weapon)) {
        PlayerUpdateHealth(h.pp, static_cast<std::int16_t>(h.d));
        PlayerCheckDeath(h.pp, h.weapon);
    }
}

// Sound only; d is not changed by the armour here.
void ArmourClink(Hit& h) {
    if (h.pp->Armor) PlaySound(295, &h.pp->posx, &h.pp->posy, &h.pp->posz, 13);
}

// Health first, since ActorChooseDeath returns at once while Health is above 0. Pain comes before
// death because ActorPain does not look at Health: called last, it could put a dying actor back
// into its pain state.
void ActorA3(Hit& h) {
    ActorHealth(h.victim, static_cast<std::int16_t>(h.d));
    ActorPain(h.victim);
    ActorChooseDeath(h.victim, h.weapon);
}
// Adds two steps to ActorA3: the victim may turn on the shooter, and it slides along the missile's
// heading. The death choice stays last so that nothing here replaces the death state.
void ActorA5(Hit& h) {
    ActorHealth(h.victim, static_cast<std::int16_t>(h.d));
    ActorPain(h.victim);
    ActorStdMissile(h.victim, h.weapon);
    ActorDamageSlide(h.victim, static_cast<std::int16_t>(h.d), sprite[h.weapon].ang);
    ActorChooseDeath(h.victim, h.weapon);
}
// Makes no death choice. A victim brought to zero stays as it is until something else calls
// ActorChooseDeath; RowCaltrop does so itself, while RocketRow goes on to spawn an explosion.
void ActorAM(Hit& h) {
    ActorHealth(h.victim, static_cast<std::int16_t>(h.d));
    ActorPain(h.victim);
    ActorStdMissile(h.victim, h.weapon);
}
// Health, pain, a push away from the blast and the death choice.
void ActorBlast(Hit& h) {
    ActorHealth(h.victim, static_cast<std::int16_t>(h.d));
    ActorPain(h.victim);
    ActorDamageSlide(h.victim, static_cast<std::int16_t>(h.d),
                     AngleTo(h.weapon, sprite[h.victim].x, sprite[h.victim].y));
    ActorChooseDeath(h.victim, h.weapon);
}

// A victim on a sector object: the object takes the hit (rows with S) and nothing else happens.
bool OnSectorObject(const Hit& h) {
    return h.u->so_link != nullptr;
}
// The caller must have checked OnSectorObject, as so_link is used without a test. SopDamage
// returns false for an object that cannot be damaged, and then there is no kill to check.
void SectorObjectHit(Hit& h) {
    SECTOR_OBJECT* sop = h.u->so_link;
    if (sop->flags & SOBJ_DIE_HARD) return; // weapons do it no damage
    if (SopDamage(sop, static_cast<std::int16_t>(h.d))) SopCheckKill(sop);
}

void Blood(const Hit& h) {
    SpawnBlood(h.victim, h.weapon, 0, 0, 0, 0);
}

// A third of the slash, or a ninth against a blocking fist, which equals Guard applied on top.
// Rows that use it must not call Guard as well. A slash of -36 gives -12, or -4 when blocked.
std::int32_t RipperSlash(const Hit& h) {
    std::int32_t g = GetDamage(h.victim, h.weapon, DMG_RIPPER_SLASH);
    return h.pp && h.pp->FistMove == 3 ? g / 9 : g / 3;
}

// A ripper's slash on a player: the heart comes out when it kills.
void RipperPlayerHit(Hit& h, bool sound, int (*rip)(std::int16_t)) {
    PlayerDamageSlide(h.pp, static_cast<std::int16_t>(h.d), sprite[h.weapon].ang);
    if (!PlayerTakeDamage(h.pp, h.weapon)) return;
    PlayerUpdateHealth(h.pp, static_cast<std::int16_t>(h.d));
    // PlayerCheckDeath is true just for the blow that kills, so the heart is ripped out once. The
    // attacker's own sprite is the weapon here, hence rip(h.weapon).
    if (PlayerCheckDeath(h.pp, h.weapon)) {
        if (sound) PlaySound(100, &h.pp->posx, &h.pp->posy, &h.pp->posz, 12);
        rip(h.weapon);
    }
}

// One row per identity group; returns true when the pain cries after the dispatch are skipped.
using RowFn = bool (*)(Hit& h);

bool RowBlade(Hit& h) {
    // The blade with id 5011 rolls its own damage instead of using the table: a roll of 1000 gives
    // 1000 >> 8 = 3, so -6, and a roll of 100 gives -3.
    h.d = IdOf(h.weapon) == 5011 ? -(3 + (RandomRange(1024) >> 8)) : GetDamage(h.victim, h.weapon, DMG_BLADE);
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        Guard(h);
        // BladeTics spaces out the harm of a blade that keeps touching. Counting these contacts
        // alone, a player goes 10, 7, 4, 1, -2 and is hurt on the fourth, after which the count
        // starts again at 10.
        h.u->BladeTics = static_cast<std::int16_t>(h.u->BladeTics - 3);
        if (h.u->BladeTics < 0) {
            h.u->BladeTics = 10;
            PlayerHit(h, Slide::Away);
        }
    } else {
        // Actors count down twice as fast: 10, 4, -2, so the second contact after a reset hurts.
        h.u->BladeTics = static_cast<std::int16_t>(h.u->BladeTics - 6);
        if (h.u->BladeTics < 0) {
            h.u->BladeTics = 10;
            ActorHealth(h.victim, static_cast<std::int16_t>(h.d));
        }
        // Runs on contacts without damage too; it does nothing while the victim has health left.
        ActorChooseDeath(h.victim, h.weapon);
    }
    Blood(h);
    return false;
}

bool RowHornet(Hit& h) {
    // The sting is heard even when the victim stands on a sector object and takes no harm.
    PlayAt(120, &sprite[h.victim], 9);
    h.d = GetDamage(h.victim, h.weapon, DMG_HORNET_STING);
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        Guard(h);
        PlayerHit(h, Slide::Wa);
    } else
        ActorA3(h);
    return false;
}

// The blasts of skulls, sumo stomps and explosions: S rows, the player pushed away.
bool BlastRow(Hit& h, std::int32_t d, bool (*spare_actor)(Hit& h)) {
    // spare_actor, if given, is asked for actors only; true leaves the actor wholly untouched.
    // Players and sector objects are hit whatever it would say.
    h.d = d;
    if (OnSectorObject(h)) {
        SectorObjectHit(h);
        return false;
    }
    if (h.pp)
        PlayerHit(h, Slide::Away);
    else if (!spare_actor || !spare_actor(h))
        ActorBlast(h);
    return false;
}
// Looks at the kind of the weapon's owner. Grenade, napalm, mine and radiation rows use it, or the
// same test, to keep the sumo's own attacks from hurting other actors.
bool SumoOwned(Hit& h) {
    return OwnerId(h.weapon) == ID_SUMO;
}

bool RowSkullExp(Hit& h) {
    return BlastRow(h, GetDamage(h.victim, h.weapon, DMG_SKULL_EXP), nullptr);
}
// Borrows the flashbomb's damage at a third: -30 becomes -10. Unlike the grenade row it spares no
// actors.
bool RowSumoStomp(Hit& h) {
    return BlastRow(h, GetDamage(h.victim, h.weapon, DMG_FLASHBOMB) / 3, nullptr);
}
bool RowBoltExp(Hit& h) {
    return BlastRow(h, GetDamage(h.victim, h.weapon, DMG_BOLT_EXP), nullptr);
}
bool RowMicroExp(Hit& h) {
    return BlastRow(h, GetDamage(h.victim, h.weapon, DMG_MINE_EXP), nullptr);
}
bool RowTankShellExp(Hit& h) {
    return BlastRow(h, GetDamage(h.victim, h.weapon, DMG_TANK_SHELL_EXP), nullptr);
}
bool RowGrenadeExp(Hit& h) {
    // A Radius of 30000 marks a nuclear blast, whichever of the two ids it carries. RocketRow and
    // DieByExplosive test the same number, so it has to be changed in all three together.
    std::int16_t row = h.wu->Radius == 30000 ? DMG_NUCLEAR_EXP : DMG_GRENADE_EXP;
    return BlastRow(h, GetDamage(h.victim, h.weapon, row), SumoOwned);
}

bool RowSerpent(Hit& h) {
    h.d = GetDamage(h.victim, h.weapon, DMG_SERP_SLASH);
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        Guard(h);
        // The push is worked out from a quarter of the damage, and PlayerHit then gets Slide::None
        // so that it does not overwrite it with the full one. For -80 the speed is 64 (from 20)
        // instead of 480.
        PlayerDamageSlide(h.pp, static_cast<std::int16_t>(h.d / 4), sprite[h.weapon].ang);
        PlayerHit(h, Slide::None);
    } else
        ActorA3(h);
    for (int k = 0; k < 3; ++k)
        Blood(h);
    return false;
}

bool RowSkeleton(Hit& h) {
    h.d = GetDamage(h.victim, h.weapon, DMG_SKEL_SLASH);
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        Guard(h);
        PlayerHit(h, Slide::Wa);
    } else
        ActorA3(h);
    Blood(h);
    return false;
}

bool RowPlasma(Hit& h) {
    // The row leaves d at 0, so it takes no health by itself and a player gives no pain cry for
    // it.
    if (OnSectorObject(h)) return false;
    spritetype *wp = &sprite[h.weapon], *sp = &sprite[h.victim];
    if (h.pp) {
        InitPlasmaFountain(wp, sp);
        SetSuicide(h.weapon);
    } else if (h.u->ID == ID_SKULL || h.u->ID == ID_BETTY) {
        ActorHealth(h.victim, static_cast<std::int16_t>(h.d));
        ActorStdMissile(h.victim, h.weapon);
        ActorChooseDeath(h.victim, h.weapon);
        SetSuicide(h.weapon);
    } else if (h.u->ID == ID_RIPPER) {
        // The hatchling grows instead of suffering, and the plasma is not ended here, unlike in
        // the other branches.
        DoRipperGrow(h.victim);
    } else {
        ActorPainPlasma(h.victim);
        InitPlasmaFountain(wp, sp);
        SetSuicide(h.weapon);
    }
    return false;
}

bool RowRipper(Hit& h) {
    h.d = RipperSlash(h);
    if (OnSectorObject(h)) return false;
    if (h.pp)
        RipperPlayerHit(h, true, DoRipperRipHeart);
    else
        ActorA3(h);
    Blood(h);
    return false;
}

bool RowRipper2(Hit& h) {
    // Takes the whole slash and lets Guard cut it for a block, where the smaller ripper's row
    // starts from a third.
    h.d = GetDamage(h.victim, h.weapon, DMG_RIPPER_SLASH);
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        Guard(h);
        RipperPlayerHit(h, true, DoRipper2RipHeart);
    } else
        ActorA3(h);
    Blood(h);
    return false;
}

bool RowBunny(Hit& h) {
    h.d = RipperSlash(h);
    if (OnSectorObject(h)) return false;
    if (h.pp)
        RipperPlayerHit(h, false, DoBunnyRipHeart);
    else
        ActorA3(h);
    Blood(h);
    return false;
}

// The same third of a slash as the ripper, but a plain hit: a kill rips out no heart.
bool RowEel(Hit& h) {
    h.d = RipperSlash(h);
    if (OnSectorObject(h)) return false;
    if (h.pp)
        PlayerHit(h, Slide::Wa);
    else
        ActorA3(h);
    Blood(h);
    return false;
}

// A missile row without sector-object harm: the damage, then, unless the victim is on a sector
// object (which skips the rest of the row), the player hit (slid along the weapon's heading, or not)
// or the actor's pattern. False when the row is skipped.
bool MissileRow(Hit& h, std::int16_t row, Slide s, void (*actor)(Hit&), bool clink) {
    h.d = GetDamage(h.victim, h.weapon, row);
    // False also tells the callers to skip their own ending, so against a victim on a sector
    // object they neither spawn an explosion nor put the missile into SetSuicide.
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        PlayerHit(h, s);
        if (clink) ArmourClink(h);
    } else
        actor(h);
    return true;
}

bool RowVomit(Hit& h) {
    if (MissileRow(h, DMG_VOMIT, Slide::Wa, ActorA3, false)) SetSuicide(h.weapon);
    return false;
}

bool RowFireball(Hit& h) {
    if (!MissileRow(h, WPN_HOTHEAD, Slide::Wa, ActorA5, false)) return false;
    // The owner's Counter goes down by one for a fireball that lands. The owner may be -1 or have
    // no User by now, so it is fetched through UserOf.
    if (USER* ou = UserOf(sprite[h.weapon].owner)) ou->Counter = static_cast<std::int16_t>(ou->Counter - 1);
    SpawnFireballFlames(h.weapon, h.victim);
    SetSuicide(h.weapon);
    return false;
}

bool RowBunnyRocket(Hit& h) {
    if (!MissileRow(h, DMG_GRENADE_EXP, Slide::Away, ActorBlast, false)) return false;
    SpawnBunnyExp(h.weapon);
    SetSuicide(h.weapon);
    return false;
}

// The direct hit pushes nobody and makes no death choice for an actor (see ActorAM). Enemy rockets
// do half, rounded towards zero: -101 becomes -50.
bool RocketRow(Hit& h, bool half) {
    h.d = GetDamage(h.victim, h.weapon, WPN_ROCKET);
    if (half) h.d /= 2;
    if (OnSectorObject(h)) return false;
    if (h.pp)
        PlayerHit(h, Slide::None);
    else
        ActorAM(h);
    if (h.wu->Radius == 30000)
        SpawnNuclearExp(h.weapon);
    else
        SpawnBoltExp(h.weapon);
    SetSuicide(h.weapon);
    return false;
}
bool RowEnemyRocket(Hit& h) {
    return RocketRow(h, true);
}
bool RowRocket(Hit& h) {
    return RocketRow(h, false);
}

bool RowRail(Hit& h) {
    // Rolled here rather than through GetDamage, so distance plays no part: a roll of 0 gives -65,
    // a roll of 39 gives -104.
    h.d = -(65 + RandomRange(40));
    if (OnSectorObject(h)) {
        SectorObjectHit(h);
    } else if (h.pp) {
        PlayerHit(h, Slide::None);
        ArmourClink(h);
    } else {
        USER* ou = UserOf(sprite[h.weapon].owner);
        // Bosses take half when the slug's owner has a User that is no player. With no owner User
        // left, the damage stays whole.
        if (ou && !ou->PlayerP && (h.u->ID == ID_ZILLA || h.u->ID == ID_SERP || h.u->ID == ID_SUMO)) h.d /= 2;
        ActorHealth(h.victim, static_cast<std::int16_t>(h.d));
        ActorPain(h.victim);
        ActorStdMissile(h.victim, h.weapon);
        // The push uses half the damage. The shift rounds down where a division would round
        // towards zero: -101 >> 1 is -51.
        ActorDamageSlide(h.victim, static_cast<std::int16_t>(h.d >> 1), sprite[h.weapon].ang);
        ActorChooseDeath(h.victim, h.weapon);
    }
    // Id 0 matches no row, so the spent slug can do no more through DoDamage. It must stay below
    // ActorChooseDeath, which reads the id to pick the kind of death.
    h.wu->ID = 0;
    SpawnTracerExp(h.weapon);
    SetSuicide(h.weapon);
    return false;
}

bool RowSpear(Hit& h) {
    if (!MissileRow(h, DMG_SPEAR_TRAP, Slide::Wa, ActorA5, true)) return false;
    Blood(h);
    h.wu->ID = 0;
    SetSuicide(h.weapon);
    return false;
}

bool RowGoroFireball(Hit& h) {
    if (!MissileRow(h, DMG_GORO_FIREBALL, Slide::Wa, ActorA5, true)) return false;
    SpawnGoroFireballExp(h.weapon);
    SetSuicide(h.weapon);
    return false;
}

bool RowStar(Hit& h) {
    h.d = GetDamage(h.victim, h.weapon, WPN_STAR);
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        Guard(h);
        PlayerHit(h, Slide::Wa);
        ArmourClink(h);
    } else
        ActorA5(h);
    // Has to follow the hit: StarBlood reads the Health that is left to choose how much blood to
    // spill.
    StarBlood(h.victim, h.weapon);
    h.wu->ID = 0;
    SetSuicide(h.weapon);
    return false;
}

bool MeteorRow(Hit& h, std::int16_t row) {
    if (MissileRow(h, row, Slide::Wa, ActorAM, false)) SetSuicide(h.weapon);
    return false;
}
bool RowMirvMeteor(Hit& h) {
    return MeteorRow(h, DMG_MIRV_METEOR);
}
bool RowSerpMeteor(Hit& h) {
    return MeteorRow(h, DMG_SERP_METEOR);
}

bool RowBloodWorm(Hit& h) {
    // Zombies are immune, and the worm's Counter3 gains nothing from them.
    if (h.u->ID == ID_ZOMBIE) return false;
    h.d = GetDamage(h.victim, h.weapon, WPN_HEART);
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        if (PlayerTakeDamage(h.pp, h.weapon)) {
            PlayerUpdateHealth(h.pp, static_cast<std::int16_t>(h.d));
            // A killed player adds 80 here and the common 40 below, 120 in all. An actor, or a
            // player who was spared or survived, adds just the 40.
            if (PlayerCheckDeath(h.pp, h.weapon))
                h.wu->Counter3 = static_cast<std::int16_t>(h.wu->Counter3 + 80);
        }
    } else
        ActorBlast(h);
    h.wu->Counter3 = static_cast<std::int16_t>(h.wu->Counter3 + 40);
    return false;
}

bool RowUzi(Hit& h) {
    h.d = GetDamage(h.victim, h.weapon, WPN_UZI);
    // Id 2148 does a third of the Uzi's damage: -9 becomes -3.
    if (IdOf(h.weapon) == 2148) h.d /= 3;
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        // The shove comes from half the damage, so PlayerHit is told not to slide the player a
        // second time.
        PlayerDamageSlide(h.pp, static_cast<std::int16_t>(h.d / 2), sprite[h.weapon].ang);
        PlayerHit(h, Slide::None);
        ArmourClink(h);
    } else {
        ActorA5(h);
        if (!IsBulletProofKind(h.u->ID)) {
            // Two separate rolls of roughly one in ten, so a bullet may bring both effects, one or
            // neither.
            if (RandomRange(1000) > 900) InitBloodSpray(h.victim, false, 105);
            if (RandomRange(1000) > 900) SpawnMidSplash(h.victim);
        }
    }
    // Clearing the id spends the bullet for DoDamage. This row does not end the sprite itself.
    h.wu->ID = 0;
    return false;
}

bool RowShotgun(Hit& h) {
    h.d = GetDamage(h.victim, h.weapon, WPN_SHOTGUN);
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        PlayerHit(h, Slide::Wa);
        ArmourClink(h);
    } else {
        ActorA5(h);
        // About one pellet hit in twenty makes a splash.
        if (!IsBulletProofKind(h.u->ID) && RandomRange(1000) > 950) SpawnMidSplash(h.victim);
    }
    h.wu->ID = 0;
    return false;
}

bool LavaRow(Hit& h, std::int16_t row) {
    if (!MissileRow(h, row, Slide::Wa, ActorA5, false)) return false;
    Blood(h);
    h.wu->ID = 0;
    SetSuicide(h.weapon);
    return false;
}
bool RowLavaBoulder(Hit& h) {
    return LavaRow(h, DMG_LAVA_BOULDER);
}
bool RowLavaShard(Hit& h) {
    return LavaRow(h, DMG_LAVA_SHARD);
}

bool RowCaltrop(Hit& h) {
    h.d = GetDamage(h.victim, h.weapon, DMG_MINE_SHRAP);
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        // The cry, the harm and the death test all depend on the permission, and there is no push.
        // The caltrop is used up below even when the player is spared.
        if (PlayerTakeDamage(h.pp, h.weapon)) {
            spritetype* sp = &sprite[h.victim];
            if (((krand() >> 4) & 1023) < 800) PlayerSound(495, &sp->x, &sp->y, &sp->z, 9, h.pp);
            PlayerUpdateHealth(h.pp, static_cast<std::int16_t>(h.d));
            PlayerCheckDeath(h.pp, h.weapon);
        }
    } else {
        ActorAM(h);
        // ActorAM leaves the death open, so the row has to ask for it here.
        ActorChooseDeath(h.victim, h.weapon);
    }
    SetSuicide(h.weapon);
    return false;
}

bool RowPhlegm(Hit& h) {
    if (MissileRow(h, DMG_COOLG_FIRE, Slide::Wa, ActorA3, false)) SetSuicide(h.weapon);
    return false;
}

bool RowNapalm(Hit& h) {
    h.d = GetDamage(h.victim, h.weapon, DMG_NAPALM_EXP);
    // The sumo's napalm does a quarter (-40 becomes -10), leaves actors alone and is not ended by
    // a hit, so it can go on to others. Other napalm is spent on its first victim that is not on a
    // sector object.
    bool sumo = SumoOwned(h);
    if (sumo) h.d /= 4;
    if (OnSectorObject(h)) {
        SectorObjectHit(h);
        return false;
    }
    if (h.pp)
        PlayerHit(h, Slide::Away);
    else if (!sumo) {
        ActorHealth(h.victim, static_cast<std::int16_t>(h.d));
        ActorChooseDeath(h.victim, h.weapon);
    }
    if (!sumo) SetSuicide(h.weapon);
    return false;
}

bool RowMineExp(Hit& h) {
    h.d = GetDamage(h.victim, h.weapon, DMG_MINE_EXP);
    std::int16_t owner = OwnerId(h.weapon);
    // A blast owned by the serpent does a sixth: -60 becomes -10.
    if (owner == ID_SERP) h.d /= 6;
    if (OnSectorObject(h)) {
        SectorObjectHit(h);
        return false;
    }
    if (h.pp)
        PlayerHit(h, Slide::Away);
    else {
        // Returns before the id is cleared, so sparing an actor does not use up the blast for the
        // victims tested after it.
        if (owner == ID_SERP || owner == ID_SUMO) return false;
        // ActorHealth ignores anything weaker than -75 against a trash can, so the fixed -500
        // makes sure a mine gets through. The push below still uses the rolled damage.
        ActorHealth(h.victim, static_cast<std::int16_t>(h.u->ID == ID_TRASHCAN ? -500 : h.d));
        ActorPain(h.victim);
        ActorDamageSlide(h.victim, static_cast<std::int16_t>(h.d),
                         AngleTo(h.weapon, sprite[h.victim].x, sprite[h.victim].y));
        ActorChooseDeath(h.victim, h.weapon);
    }
    h.wu->ID = 0;
    return false;
}

bool RowFlames(Hit& h) {
    // Takes the low value straight from the table: no roll and no falloff with distance.
    h.d = -DamageData[DMG_FIREBALL_FLAMES].damage_lo;
    if (OnSectorObject(h)) return false;
    if (h.pp)
        PlayerHit(h, Slide::None);
    else {
        ActorHealth(h.victim, static_cast<std::int16_t>(h.d));
        ActorChooseDeath(h.victim, h.weapon);
    }
    return false;
}

bool RowRadiation(Hit& h) {
    h.d = GetDamage(h.victim, h.weapon, DMG_RADIATION_CLOUD);
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        if (PlayerTakeDamage(h.pp, h.weapon)) {
            PlayerSound(477, &h.pp->posx, &h.pp->posy, &h.pp->posz, 13, h.pp);
            // The extra -1000 goes to PlayerUpdateHealth alone. h.d keeps the rolled value, so
            // PainCries judges the plain damage.
            PlayerUpdateHealth(h.pp, static_cast<std::int16_t>(h.d - 1000));
            PlayerCheckDeath(h.pp, h.weapon);
        }
    } else {
        // Actors are spared from the sumo's cloud, and the early return keeps the cloud's id for
        // its next victim.
        if (SumoOwned(h)) return false;
        ActorA3(h);
    }
    h.wu->ID = 0;
    return false;
}

// The weapon here is the attacker's own body, so its WeaponNum and PlayerP describe the attacker.
// Anything other than WPN_SWORD counts as a fist.
bool RowMelee(Hit& h) {
    if (h.wu->WeaponNum == WPN_SWORD)
        h.d = GetDamage(h.victim, h.weapon, WPN_SWORD);
    else {
        h.d = GetDamage(h.victim, h.weapon, WPN_FIST);
        if (PLAYER* attacker = h.wu->PlayerP) {
            // d is negative, so a positive sum weakens the blow. For a fist of -20, move 1 with a
            // roll of 6 gives -16 and with 0 gives -22; move 2 with a roll of 0 gives -25.
            // Attackers who are not players get no such change.
            if (attacker->FistMove == 1)
                h.d += RandomRange(7) - 2;
            else if (attacker->FistMove == 2)
                h.d += RandomRange(10) - 5;
        }
        PlayAt(82, &sprite[h.weapon], 9);
    }
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        Guard(h);
        PlayerHit(h, Slide::Wa);
        ArmourClink(h);
    } else
        ActorA3(h);
    Blood(h);
    return false;
}

// Ties a weapon's User ID to its rule. FindRow takes the first match, so an id should stand in the
// table once; the order of the entries does not matter otherwise.
struct DamageRow {
    std::int16_t id;
    RowFn fn;
};

constexpr DamageRow DamageRows[] = {
    {360, RowBlade},        {361, RowBlade},        {362, RowBlade},         {5011, RowBlade},
    {800, RowHornet},       {817, RowSkullExp},     {820, RowSkullExp},      {1210, RowSumoStomp},
    {1300, RowSerpent},     {1367, RowSkeleton},    {1469, RowSkeleton},     {4277, RowSkeleton},
    {1562, RowPlasma},      {1580, RowRipper},      {1719, RowVomit},        {1721, RowVomit},
    {2010, RowFireball},    {2014, RowBunnyRocket}, {2016, RowEnemyRocket},  {2017, RowRail},
    {2018, RowRocket},      {2030, RowSpear},       {2035, RowGoroFireball}, {2036, RowGoroFireball},
    {2049, RowStar},        {2230, RowStar},        {2098, RowMirvMeteor},   {2099, RowSerpMeteor},
    {2106, RowBloodWorm},   {2146, RowUzi},         {2148, RowUzi},          {2147, RowShotgun},
    {2196, RowLavaBoulder}, {2197, RowLavaShard},   {2218, RowCaltrop},      {2430, RowPhlegm},
    {3072, RowNapalm},      {3100, RowBoltExp},     {3105, RowMicroExp},     {3107, RowTankShellExp},
    {3121, RowGrenadeExp},  {3280, RowGrenadeExp},  {3122, RowMineExp},      {3212, RowFlames},
    {3258, RowRadiation},   {3780, RowEel},         {4096, RowMelee},        {4320, RowRipper2},
    {4550, RowBunny},
};

// Null for an id that is not listed, among them the 0 that rows write into spent weapons; DoDamage
// then applies no rule.
RowFn FindRow(std::int16_t id) {
    for (const DamageRow& r : DamageRows)
        if (r.id == id) return r.fn;
    return nullptr;
}

// A driven tank (98) or boat (99) rams what its driver's body strikes, before the body's own
// melee hit. True when the ram destroyed the victim and nothing more follows.
bool Ram(Hit& h) {
    PLAYER* driver = h.wu->PlayerP;
    SECTOR_OBJECT* sop = driver ? driver->sop : nullptr;
    // On foot, or in a sector object with another track number, nothing is rammed and the normal
    // row decides alone.
    if (!sop || (sop->track != 98 && sop->track != 99)) return false;
    bool tank = sop->track == 98;
    h.d = tank ? -200 : -100;
    if (OnSectorObject(h)) return false;
    if (h.pp) {
        PlayerHit(h, Slide::Wa);
    } else if (tank) {
        ActorHealth(h.victim, -200);
        // A victim that survives the tank shows no pain here and goes on to take the body's melee
        // row as well.
        if (h.u->Health <= 0) {
            // The taunt is heard only while this machine shows its own player's view, and in about
            // half of the cases.
            if (StdRandomRange(1024) > 512 && screenpeek == myconnectindex) {
                PLAYER* vp = &Player[screenpeek];
                PlayerSound(TauntAIVocs[StdRandomRange(33)], &vp->posx, &vp->posy, &vp->posz, 9, vp);
            }
            // The debris is made from the victim before SetSuicide marks it as finished.
            SpawnShrap(h.victim, h.weapon);
            SetSuicide(h.victim);
            return true;
        }
    } else {
        ActorHealth(h.victim, -100);
        ActorPain(h.victim);
        ActorChooseDeath(h.victim, h.weapon);
    }
    if (!tank) Blood(h);
    return false;
}

// The tests form a chain. A hit of -40 or worse gets two separate chances for a special cry, and
// if both fail it falls through to the ordinary ones, since it is also below -10. For -50, rolls
// of 500 and 800 give sound 372. At -9 the player stays silent. The damage counts even if the game
// rules kept it from the player's health.
void PainCries(const Hit& h) {
    spritetype* sp = &sprite[h.victim];
    if (h.d <= -40 && RandomRange(1000) > 700)
        PlayerSound(371, &sp->x, &sp->y, &sp->z, 9, h.pp);
    else if (h.d <= -40 && RandomRange(1000) > 700)
        PlayerSound(372, &sp->x, &sp->y, &sp->z, 9, h.pp);
    else if (h.d <= -10)
        PlayerSound(PlayerPainVocs[RandomRange(5)], &sp->x, &sp->y, &sp->z, 9, h.pp);
}

} // namespace

std::int32_t GetDamage(std::int16_t SpriteNum, std::int16_t Weapon, std::int16_t DamageNdx) {
    const DAMAGE_DATA& row = DamageData[DamageNdx];
    // A table row without a radius ignores distance: low 10 and high 20 with a roll of 4 give -14.
    if (row.radius == 0) return -(row.damage_lo + RandomRange(row.damage_hi - row.damage_lo));
    const spritetype &sp = sprite[SpriteNum], &wp = sprite[Weapon];
    std::int32_t dx = std::abs(sp.x - wp.x), dy = std::abs(sp.y - wp.y);
    // The estimated distance is shortened by the victim's width. With dx 300, dy 400 and clipdist
    // 32 it is 700 - 150 - 128 = 422. A weapon inside that width would give a negative number,
    // which is raised to 0.
    std::int32_t d = dx + dy - (std::min(dx, dy) >> 1) - 4 * sp.clipdist;
    if (d < 0) d = 0;
    if (static_cast<std::uint32_t>(d) >= row.radius) return 0;
    // The high value per unit of radius, with 16 fraction bits. High 100, radius 1000 and distance
    // 500 give 6553 x 500 >> 16 = 49. The low value is not used in this branch.
    auto per_unit = static_cast<std::int32_t>((static_cast<std::uint32_t>(row.damage_hi) << 16) / row.radius);
    std::int32_t full = static_cast<std::int32_t>(per_unit * static_cast<std::int32_t>(row.radius - d)) >> 16;
    // Returns about three quarters of the full value, as a half plus a quarter, both rounded down:
    // 49 gives -25 - 13 = -38.
    return (-full >> 1) + (-full >> 2);
}

// The return value is 0 on every path. Both sprites need a User; without one on either side
// nothing happens.
int DoDamage(std::int16_t SpriteNum, std::int16_t Weapon) {
    USER *u = UserOf(SpriteNum), *wu = UserOf(Weapon);
    if (!u || !wu) return 0;
    // A dead player still bleeds but takes no more damage, so a body cannot die twice.
    if (u->PlayerP && (u->PlayerP->Flags & PLF_DEAD)) {
        SpawnBlood(SpriteNum, Weapon, 0, 0, 0, 0);
        return 0;
    }
    // SetSuicide sets this flag at once, although the sprite may still be in the lists, so a spent
    // missile cannot hit again and a finished victim is left alone.
    if ((u->Flags & UF_SUICIDE) || (wu->Flags & UF_SUICIDE)) return 0;
    if (u->Attrib && (krand() & 1023) > 850) PlaySpriteSound(SpriteNum, 3, 1);
    if (u->Flags & UF_DEAD) {
        SpawnBlood(SpriteNum, Weapon, 0, 0, 0, 0);
        return 0;
    }
    // Whatever hits a stuck mine sets it off, and the strength of the hit does not matter. The
    // explosion is spawned from the mine's sprite, so it has to come before KillSprite.
    if (sprite[SpriteNum].statnum == STAT_MINE_STUCK) {
        SpawnMineExp(SpriteNum);
        KillSprite(SpriteNum);
        return 0;
    }
    Hit h{SpriteNum, Weapon, u, wu, u->PlayerP, 0};
    if (Ram(h)) return 0;
    RowFn row = FindRow(wu->ID);
    if (row && row(h)) return 0;
    if (h.pp) PainCries(h);
    return 0;
}

// Says whether the game rules let this weapon harm this player. It changes nothing.
bool PlayerTakeDamage(PLAYER* pp, std::int16_t Weapon) {
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    if (gNet.MultiGameType == 0) {
        // In game type 0 everything harms except a zombie the player owns.
        return !(Weapon >= 0 && IdOf(Weapon) == ID_ZOMBIE && sprite[Weapon].owner == pp->PlayerSprite);
    }
    if (Weapon < 0) return true;
    // A player's own body or own weapon counts as own, and so can hurt him even where team mates
    // are spared.
    bool own = Weapon == pp->PlayerSprite || OwnerBody(Weapon) == pp;
    PLAYER* wb = BodyOf(Weapon);
    PLAYER* ob = OwnerBody(Weapon);
    if (gNet.MultiGameType == 3) {
        if (gNet.HurtTeammate || own) return true;
        // In game type 3 other players' bodies and weapons do no harm unless HurtTeammate is set;
        // monsters and the world still do.
        return !((wb && wb != pp) || (ob && ob != pp));
    }
    if (gNet.MultiGameType == 1) {
        if (!gNet.TeamPlay || gNet.HurtTeammate || own) return true;
        // Team mates are told by an equal spal. No player, the victim himself, or a player without
        // a body sprite is no team mate.
        auto same_team = [&](PLAYER* other) {
            USER* ou = other && other != pp && other->PlayerSprite >= 0 ? User[other->PlayerSprite] : nullptr;
            return ou && u && ou->spal == u->spal;
        };
        return !(same_team(wb) || same_team(ob));
    }
    return true;
}

// True only when this call starts the death. HitBy is noted even if the player lives; a player
// already flagged dead gives false, so the death cannot begin twice.
bool PlayerCheckDeath(PLAYER* pp, std::int16_t Weapon) {
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    pp->HitBy = Weapon;
    if (!u || u->Health > 0 || (pp->Flags & PLF_DEAD)) return false;
    // The size of the last blow picks the death: 65 or more gives 2, 25 to 64 gives 1, less gives
    // 0. Some weapons override this further down.
    pp->DeathType = u->LastDamage >= 65 ? 2 : u->LastDamage >= 25 ? 1 : 0;
    // No weapon sprite means no killer and no direction to slide in, so the rest, which indexes
    // sprite[Weapon], is skipped.
    if (Weapon < 0) {
        pp->Killer = -1;
        DoPlayerBeginDie(pp);
        return true;
    }
    std::int16_t id = IdOf(Weapon);
    if (id == ID_RIPPER || id == ID_RIPPER2)
        pp->DeathType = 3;
    else if (id == ID_CALTROP)
        pp->DeathType = 0;
    else if (id == ID_NINJA && BodyOf(Weapon)) {
        pp->DeathType = 0;
        BodyOf(Weapon)->BloodyWeapon = 1;
    }
    // A killer already on record is kept. Otherwise the weapon's owner gets the credit, or the
    // weapon itself if it has no owner and is a player or an enemy.
    if (pp->Killer < 0) {
        if (sprite[Weapon].owner >= 0)
            pp->Killer = sprite[Weapon].owner;
        else if (sprite[Weapon].extra & SPRX_PLAYER_OR_ENEMY)
            pp->Killer = Weapon;
    }
    DoPlayerBeginDie(pp);
    spritetype* sp = &sprite[pp->PlayerSprite];
    // The body slides away from the weapon at five times the last damage: 40 gives a speed of 200.
    u->slide_ang = static_cast<std::int16_t>(getangle(sp->x - sprite[Weapon].x, sp->y - sprite[Weapon].y));
    u->slide_vel = 5 * u->LastDamage;
    return true;
}

bool PlayerDamageSlide(PLAYER* pp, std::int16_t damage, std::int16_t ang) {
    std::int32_t a = std::abs(damage);
    if (a <= 5) return false;
    // Small blows have fixed speeds: 6 to 10 give 16, 11 to 20 give 64. Above that the speed is
    // six times the damage, so 21 already gives 126. Blows of 5 or less push nobody.
    std::int32_t s = a <= 10 ? 16 : a <= 20 ? 64 : 6 * a;
    ang &= 2047;
    // The sine table holds values up to about 16384, so >> 14 scales back to s; << 15 brings the
    // result to the scale of slide_xvect. The cosine is the sine a quarter turn (512) on. The
    // slide replaces an earlier one instead of adding to it.
    pp->slide_xvect = ((sintable[(ang + 512) & 2047] * s) >> 14) << 15;
    pp->slide_yvect = ((sintable[ang] * s) >> 14) << 15;
    return true;
}

bool ActorDamageSlide(std::int16_t SpriteNum, std::int16_t damage, std::int16_t ang) {
    USER* u = User[SpriteNum];
    if ((u->Flags & UF_Z_FREE) || damage == 0) return false;
    std::int32_t a = std::abs(damage);
    // Above 20 the victim's MaxHealth works as weight: damage 50 against 100 gives 6 x 50 - 100 =
    // 200. Against 400 it gives -100; the speed may be negative, but not below -1000.
    std::int32_t s = a <= 10 ? 64 : a <= 20 ? 128 : std::max(6 * a - u->MaxHealth, -1000);
    DoActorBeginSlide(SpriteNum, ang, static_cast<std::int16_t>(s), 5);
    return true;
}

bool ActorHealth(std::int16_t SpriteNum, std::int16_t amt) {
    USER* u = User[SpriteNum];
    spritetype* sp = &sprite[SpriteNum];
    // A trash can shrugs off damage up to 74: its Health stays and LastDamage is simply set to
    // 100.
    if (u->ID == ID_TRASHCAN && amt >= -74) {
        u->LastDamage = 100;
        return true;
    }
    u->Flags |= UF_TARGETED;
    u->Health = static_cast<std::int16_t>(u->Health + amt);
    // On level 4 a serpent whose pal is not 16 ends the level once it drops below half its health,
    // so it need not reach zero. The return leaves out the sound and LastDamage below.
    if (u->ID == ID_SERP && Level == 4 && sp->pal != 16 && u->Health < u->MaxHealth / 2) {
        ExitLevel = 1;
        FinishAnim = 1;
        FinishedLevel = 1;
        return true;
    }
    if (u->ID == ID_SUMO && Level == 11 && u->Health <= 0) {
        FinishTimer = 840;
        FinishAnim = 2;
    }
    if (u->ID == ID_ZILLA && Level == 20 && u->Health <= 0) {
        FinishTimer = 1800;
        FinishAnim = 3;
    }
    if (u->Attrib && (krand() & 1023) > 850) PlaySpriteSound(SpriteNum, 3, 9);
    if (amt < 0) u->LastDamage = static_cast<std::int16_t>(-amt);
    // A ninja close to death (15 health or less, even below zero) may grab its throat instead of
    // dying, provided it is not airborne and not already doing so. The roll passes for 74 of 1024
    // values, about 7 in 100.
    bool grab = u->ID == ID_NINJA && u->ActorActionSet && u->ActorActionSet->Death2 && u->Health <= 15 &&
                !(u->Flags2 & UF2_DYING) && !(u->Flags & (UF_JUMPING | UF_FALLING | UF_Z_FREE));
    if (grab && ((krand() & 16383) >> 4) >= 950) {
        u->Flags2 |= UF2_DYING;
        u->WaitTics = static_cast<std::int16_t>(120 + 120 * RandomRange(2));
        // The 60 health makes the ActorChooseDeath that follows in the rows see a living actor, so
        // the throat scene can play out. The WaitTics set above keep ActorPain from replacing it
        // with the pain state.
        u->Health = 60;
        PlayAt(412, sp, 1);
        InitPlasmaFountain(nullptr, sp);
        InitBloodSpray(SpriteNum, false, 105);
        if (u->tgt_sp)
            sp->ang = static_cast<std::int16_t>(
                (getangle(u->tgt_sp->x - sp->x, u->tgt_sp->y - sp->y) + 1024) & 2047);
        sp->cstat &= ~0x8;
        NewStateGroup(SpriteNum, &sg_NinjaGrabThroat);
    }
    return true;
}

// True when the pain state was started. It shows in about one hit in eight, and not while WaitTics
// run, in the air or for kinds without a pain state.
bool ActorPain(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (IsCivilian(u->ID)) u->aux_value = 1;
    if (RandomRange(1000) < 875 || u->WaitTics > 0) return false;
    if ((u->Flags & (UF_JUMPING | UF_FALLING)) || !u->ActorActionSet || !u->ActorActionSet->Pain)
        return false;
    // The actor leaves its track before the state changes; the 60 WaitTics then hold off the next
    // pain, so quick hits cannot freeze it in that state.
    ActorLeaveTrack(SpriteNum);
    u->WaitTics = 60;
    NewStateGroup(SpriteNum, u->ActorActionSet->Pain);
    return true;
}

// Unlike ActorPain this makes no roll and ignores WaitTics. Kinds without a pain state are paused
// for the same 360 tics instead, and false is returned although they do stop.
bool ActorPainPlasma(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->Flags & (UF_NO_PLASMA_PAIN | UF_JUMPING | UF_FALLING)) return false;
    if (u->ActorActionSet && u->ActorActionSet->Pain) {
        u->WaitTics = 360;
        NewStateGroup(SpriteNum, u->ActorActionSet->Pain);
        return true;
    }
    u->PauseTics = 360;
    InitActorPause(SpriteNum);
    return false;
}

int ActorStdMissile(std::int16_t SpriteNum, std::int16_t Weapon) {
    USER *u = User[SpriteNum], *wu = UserOf(Weapon);
    std::int16_t owner = sprite[Weapon].owner;
    // The victim turns on the shooter if that is a player, unless both have the same owner, so
    // that player's own creations do not turn against him.
    if (OwnerBody(Weapon) && sprite[SpriteNum].owner != owner) u->tgt_sp = &sprite[owner];
    // A missile that has struck no longer hunts its goal, so the lock AimMissile put on that goal
    // is lifted, even if another sprite was hit.
    if (wu && wu->goal >= 0)
        if (USER* gu = UserOf(wu->goal)) gu->Flags &= ~UF_MISSILE_LOCK;
    return 0;
}

namespace {

// DieByExplosive and DieByMelee send these three to DoActorDie, so they do not burst into debris
// there.
bool IsBoss(std::int16_t id) {
    return id == ID_SUMO || id == ID_SERP || id == ID_ZILLA;
}

// Debris, or the ordinary death when the kind throws none.
void ShrapOrDie(std::int16_t SpriteNum, std::int16_t Weapon) {
    if (SpawnShrap(SpriteNum, Weapon))
        SetSuicide(SpriteNum);
    else
        DoActorDie(SpriteNum, Weapon);
}

// The weapon ids whose kills throw the victim apart. The rail slug, 2017, is among them.
bool IsExplosive(std::int16_t id) {
    static constexpr std::int16_t ids[] = {817,  820,  2016, 2017, 2018, 3072,
                                           3100, 3101, 3103, 3107, 3121, 3122};
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

void LocalTaunt(PLAYER* pp, std::int32_t num) {
    PlayerSound(num, &pp->posx, &pp->posy, &pp->posz, 9, pp);
}

// Weapon has a User here, because the id that led to this call was read from it.
void DieByExplosive(std::int16_t SpriteNum, std::int16_t Weapon) {
    USER *u = User[SpriteNum], *wu = User[Weapon];
    if (wu->Radius == 30000) SpawnFireballFlames(SpriteNum, -1);
    // The cry comes in about six of ten cases and only for kills by this machine's player. 8448 is
    // 33 x 256, so the shift gives an index from 0 to 32.
    if (RandomRange(1000) > 400 && OwnerBody(Weapon) == &Player[myconnectindex])
        LocalTaunt(&Player[myconnectindex], TauntAIVocs[StdRandomRange(8448) >> 8]);
    // ActorChooseDeath passed these two over when it dropped items, so they drop theirs here.
    if (u->ID == ID_GUARDIAN || u->ID == ID_RIPPER2) ActorCoughItem(SpriteNum);
    InitBloodSpray(SpriteNum, true, -1);
    if (IsBoss(u->ID))
        DoActorDie(SpriteNum, Weapon);
    else
        ShrapOrDie(SpriteNum, Weapon);
}

void MeleeTaunt(PLAYER* pp, std::int8_t weapon) {
    if (pp != &Player[myconnectindex]) return;
    if (weapon == WPN_FIST && StdRandomRange(1000) > 500) {
        static constexpr std::int32_t taunts[6] = {342, 340, 334, 249, 250, 343};
        LocalTaunt(pp, taunts[StdRandomRange(6)]);
    } else if (weapon == WPN_SWORD && StdRandomRange(1000) > 500) {
        std::int32_t r = StdRandomRange(1000);
        // One roll is split into four bands: 800 gives sound 380, 600 gives 381, 400 gives 382 and
        // 100 gives 447.
        LocalTaunt(pp, r > 750 ? 380 : r > 575 ? 381 : r > 250 ? 382 : 447);
    }
}

void DieByMelee(std::int16_t SpriteNum, std::int16_t Weapon) {
    USER *u = User[SpriteNum], *wu = User[Weapon];
    if (PLAYER* pp = wu->PlayerP) {
        MeleeTaunt(pp, wu->WeaponNum);
        if (!(pp->Flags & PLF_UNDER_WATER)) pp->BloodyWeapon = 1;
    }
    // About half the kills burst the victim. Ninjas and actors whose WeaponNum is 0 go to the
    // plain death without a roll, and bosses do so after it.
    if (u->WeaponNum != 0 && u->ID != ID_NINJA && RandomRange(1000) >= 500) {
        if (IsBoss(u->ID))
            DoActorDie(SpriteNum, Weapon);
        else {
            InitBloodSpray(SpriteNum, true, -1);
            ShrapOrDie(SpriteNum, Weapon);
        }
    } else
        DoActorDie(SpriteNum, Weapon);
}

} // namespace

// Returns false while the victim lives, so rows may call it after every hit. Once Health is 0 or
// less it counts the kill, drops items and picks the way to die.
bool ActorChooseDeath(std::int16_t SpriteNum, std::int16_t Weapon) {
    USER *u = User[SpriteNum], *wu = UserOf(Weapon);
    if (u->Health > 0) return false;
    // Must come before a path that calls SetSuicide: the count skips sprites that already carry
    // the flag.
    UpdateSinglePlayKills(SpriteNum);
    if (u->Attrib) PlaySpriteSound(SpriteNum, 4, 1);
    bool quiet_kind = IsCivilian(u->ID) || IsPachinko(u->ID) || u->ID == ID_TRASHCAN;
    if (u->ID == ID_BUNNY)
        --Bunny_Count;
    else if (!quiet_kind && u->ID != ID_GUARDIAN && u->ID != ID_RIPPER2)
        ActorCoughItem(SpriteNum);
    // These kinds get no death state. They vanish only if SpawnShrap throws debris; otherwise the
    // sprite stays.
    if (quiet_kind || u->ID == ID_ZOMBIE) {
        PLAYER* killer = BodyOf(Weapon);
        if (killer && IsCivilian(u->ID)) {
            if (!(killer->Flags & PLF_UNDER_WATER)) killer->BloodyWeapon = 1;
            PlayAt(388, &sprite[SpriteNum], 0);
        }
        if (u->ID == ID_ZOMBIE)
            for (int k = 0; k < 2; ++k)
                InitBloodSpray(SpriteNum, true, 105);
        if (SpawnShrap(SpriteNum, Weapon)) SetSuicide(SpriteNum);
        return true;
    }
    if (u->ID == ID_BETTY) {
        DoBettyBeginDeath(SpriteNum);
        return true;
    }
    if (u->ID == ID_SKULL) {
        DoSkullBeginDeath(SpriteNum);
        return true;
    }
    // The id is read from the weapon now, so rows that clear it must do that after this call, or
    // an explosive kill would pass for an ordinary one.
    std::int16_t wid = wu ? wu->ID : 0;
    if (IsExplosive(wid))
        DieByExplosive(SpriteNum, Weapon);
    else if (wid == ID_NINJA)
        DieByMelee(SpriteNum, Weapon);
    else
        DoActorDie(SpriteNum, Weapon);
    return true;
}

// Game type 1 counts no monsters here. In the others the kill goes to Player[0], whoever struck
// the blow.
void UpdateSinglePlayKills(std::int16_t SpriteNum) {
    USER* u = UserOf(SpriteNum);
    if (gNet.MultiGameType == 1 || !u || (u->Flags & UF_SUICIDE)) return;
    static constexpr std::int16_t counted[] = {800,  817,  820,  1210, 1300, 1367, 1400, 1441, 1469,
                                               1580, 2355, 3780, 4096, 4162, 4277, 4320, 5162, 5426};
    if (std::find(std::begin(counted), std::end(counted), u->ID) != std::end(counted)) ++Player[0].Kills;
}

// Marks a sprite for removal instead of deleting it, so the caller may go on using the sprite and
// its User. A sprite without a User cannot hold the flag or a state and is killed on the spot.
int SetSuicide(std::int16_t SpriteNum) {
    Watch("SetSuicide", SpriteNum);
    USER* u = User[SpriteNum];
    if (!u) {
        KillSprite(SpriteNum);
        return 0;
    }
    u->Flags |= UF_SUICIDE;
    u->RotNum = 0;
    ChangeState(SpriteNum, s_Suicide);
    return 0;
}

// Returns true when the health was changed. SO_CANNOT_DAMAGE is a marker in the health field and
// must not be added to.
bool SopDamage(SECTOR_OBJECT* sop, std::int16_t amt) {
    if (sop->health == SO_CANNOT_DAMAGE) return false;
    sop->health = static_cast<std::int16_t>(sop->health + amt);
    if (amt < 0 && sop->centre_sprite) {
        USER* cu = User[sop->centre_sprite - sprite];
        if (cu) cu->LastDamage = static_cast<std::int16_t>(-amt);
    }
    return true;
}

bool SopCheckKill(SECTOR_OBJECT* sop) {
    // An object that was broken before is not broken again, and one with health left or the marker
    // value is not touched.
    if ((sop->flags & SOBJ_BROKEN) || sop->health == SO_CANNOT_DAMAGE || sop->health > 0) return false;
    bool killed = TestKillSectorObject(sop);
    // If the object is not destroyed outright, it starts to smoke and is flagged broken, so later
    // hits stop at the test above.
    if (!killed) {
        VehicleSetSmoke(sop, SpawnVehicleSmoke);
        sop->flags |= SOBJ_BROKEN;
    }
    return killed;
}

void StarBlood(std::int16_t SpriteNum, std::int16_t Weapon) {
    // One spray for a victim still alive, four for a kill, so it must be called after the damage
    // was applied.
    int n = User[SpriteNum]->Health > 0 ? 1 : 4;
    for (int k = 0; k < n; ++k)
        SpawnBlood(SpriteNum, Weapon, 0, 0, 0, 0);
}

void DoRipperGrow(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    std::uint8_t xrepeat = sprite[SpriteNum].xrepeat;
    u->scale_speed = 70;
    // The value carries 8 fraction bits while the target is in whole steps: an xrepeat of 64 gives
    // 16384 with target 84. From 110 the target would be 130, so it is capped at 128 and the speed
    // of 0 stops the growth.
    u->scale_value = static_cast<std::int16_t>(xrepeat << 8);
    u->scale_tgt = static_cast<std::int16_t>(xrepeat + 20);
    if (u->scale_tgt > 128) {
        u->scale_speed = 0;
        u->scale_tgt = 128;
    }
}

const char* DeathString(std::int16_t SpriteNum) {
    struct Noun {
        std::int16_t id;
        const char* noun;
    };
    static constexpr Noun nouns[] = {
        {360, "blade"},
        {361, "blade"},
        {362, "blade"},
        {5011, "blade"},
        {800, "Hornet"},
        {817, "Bouncing Betty"},
        {820, "Accursed Head"},
        {822, "Serpent god Protector"},
        {1095, "Zombie"},
        {1300, "Serpent god"},
        {1367, "Skeletor Priest"},
        {1469, "Guardian"},
        {4277, "Coolie Ghost"},
        {1580, "Ripper Hatchling"},
        {1719, "vomit"},
        {1721, "vomit"},
        {2010, "flames"},
        {2014, "bunny rocket"},
        {2016, "enemy rocket"},
        {2017, "rail gun"},
        {2018, "rocket"},
        {2030, "spear"},
        {2035, "flames"},
        {2036, "flames"},
        {2230, "crossbow bolt"},
        {2098, "meteor"},
        {2099, "meteor"},
        {2106, "Blood Worm"},
        {2146, "Uzi"},
        {2147, "shotgun"},
        {2148, "Evil Ninja Uzi"},
        {2196, "lava boulder"},
        {2197, "lava boulder"},
        {2218, "caltrops"},
        {2430, "Coolie Ghost phlem"},
        {3072, "napalm"},
        {3100, "explosion"},
        {3105, "micro missile"},
        {3107, "tank shell"},
        {3121, "40mm grenade"},
        {3122, "sticky bomb"},
        {3212, "flames"},
        {3258, "radiation"},
        {3280, "nuclear bomb"},
        {4096, " "},
        {4320, "Ripper"},
        {4550, "Killer Rabbit"},
        {5162, "Girl Ninja"},
    };
    std::int16_t id = IdOf(SpriteNum);
    // The star is kept out of the table because its name depends on a setting.
    if (id == ID_STAR) return gs.Darts ? "dart" : "shuriken";
    for (const Noun& n : nouns)
        if (n.id == id) return n.noun;
    return "something"; // identities without a noun
}

// ---- Hit resolution and area damage

namespace {

constexpr std::int16_t TRIGGER_LOTAG = 257, BREAKABLE_WALL_LOTAG = 307, SKY_NEVER_SWALLOWS = 2356;
constexpr std::int16_t SPRX_BREAKABLE = 0x2000;

// A repeat of 64 is full size, and both formulas agree there, as 64 x 4 is 256. A tile 50 high is
// 12800 at 64 and 6400 at 32.
std::int32_t SizeZ(const spritetype& sp) {
    return sp.yrepeat == 64 ? tilesizy[sp.picnum] << 8 : tilesizy[sp.picnum] * sp.yrepeat * 4;
}

// The blast distance: |dx| + |dy| less half the smaller.
std::int32_t BlastDistance(const spritetype& a, const spritetype& b) {
    // A cheap estimate without a square root: 300 and 400 give 550, where the true distance is
    // 500.
    std::int32_t dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    return dx + dy - (std::min(dx, dy) >> 1);
}

// The trigger test and the switch test of a sprite a weapon met.
bool TriggerAndSwitch(std::int16_t Weapon, std::int16_t hit) {
    spritetype& hp = sprite[hit];
    bool fired = false;
    // The result speaks of the trigger alone; a switch that was set off does not show in it.
    if (hp.lotag == TRIGGER_LOTAG) fired = MissileHitMatch(Weapon, -1, hit);
    if ((hp.cstat & 0x10) && (hp.lotag || hp.hitag)) ShootableSwitch(hit);
    return fired;
}

bool HitSector(std::int16_t Weapon, std::int16_t sectnum) {
    USER* u = User[Weapon];
    spritetype* sp = &sprite[Weapon];
    // z grows downwards, so a larger z than the middle means the missile met the floor half, and
    // the sprite below it counts; otherwise the one above does.
    if (sp->z > (u->hiz + u->loz) / 2) {
        if (u->lo_sp) {
            std::int16_t lo = static_cast<std::int16_t>(u->lo_sp - sprite);
            if (u->lo_sp->lotag == TRIGGER_LOTAG) MissileHitMatch(Weapon, -1, lo);
            return true;
        }
        // A floor with water takes the missile with a splash, and the sky test below is skipped.
        if (SectUser[sectnum] && SectUser[sectnum]->depth > 0) {
            SpawnSplash(Weapon);
            return true;
        }
    } else if (u->hi_sp && u->hi_sp->lotag == TRIGGER_LOTAG &&
               MissileHitMatch(Weapon, -1, static_cast<std::int16_t>(u->hi_sp - sprite))) {
        return true;
    }
    const sectortype& sec = sector[sectnum];
    // A missile that comes within its own height of an open sky is removed, so it does not burst
    // against the air. One ceiling picture is excepted.
    if ((sec.ceilingstat & 1) && sec.ceilingpicnum != SKY_NEVER_SWALLOWS &&
        std::abs(sp->z - sec.ceilingz) < SizeZ(*sp))
        SetSuicide(Weapon);
    return true;
}

bool HitWall(std::int16_t Weapon, std::int16_t w) {
    USER* u = User[Weapon];
    spritetype* sp = &sprite[Weapon];
    if (wall[w].lotag == BREAKABLE_WALL_LOTAG) {
        HitBreakWall(&wall[w], sp->x, sp->y, sp->z, sp->ang, u->ID);
        // Clears the contact after the wall broke. WeaponMoveHit reads a ret of 0 as "nothing was
        // hit".
        u->ret = 0;
        return true;
    }
    std::int16_t hitsect, hitwall, hitsprite;
    std::int32_t hx, hy, hz;
    // A wall contact does not name a sprite, so a scan along the flight path looks for one in
    // front, such as a switch on the wall.
    FAFhitscan(sp->x, sp->y, sp->z, sp->sectnum, sintable[(sp->ang + 512) & 2047], sintable[sp->ang & 2047],
               sp->zvel, &hitsect, &hitwall, &hitsprite, &hx, &hy, &hz, 0x41000040);
    if (hitsect < 0) return false;
    if (hitsprite >= 0) TriggerAndSwitch(Weapon, hitsprite);
    return true;
}

bool HitSprite(std::int16_t Weapon, std::int16_t hit) {
    USER* u = User[Weapon];
    spritetype *sp = &sprite[Weapon], *hp = &sprite[hit];
    if (hp->extra & SPRX_BREAKABLE) { // breakable
        HitBreakSprite(hit, u->ID);
        return true;
    }
    // The missile's owner is not harmed by touching it; he falls through to the mine and trigger
    // tests.
    if ((hp->extra & SPRX_PLAYER_OR_ENEMY) && hit != sp->owner) {
        std::int16_t hid = IdOf(hit);
        if (u->ID == ID_STAR) {
            if (IsPachinko(hid) || hid == ID_ZILLA)
                PlayAt(3, sp, 0);
            else if (hid == ID_TRASHCAN) {
                PlayAt(416, sp, 0);
                PlayAt(3, sp, 0);
                // The can's pain state restarts only once its WaitTics have run out; the damage
                // below is applied regardless.
                if (USER* hu = User[hit]; hu && hu->WaitTics <= 0) {
                    hu->WaitTics = 240;
                    ChangeState(hit, s_TrashCanPain);
                }
            }
        }
        DoDamage(hit, Weapon);
        return true;
    }
    if (hp->statnum == STAT_MINE_STUCK) {
        DoDamage(hit, Weapon);
        return true;
    }
    TriggerAndSwitch(Weapon, hit);
    return true;
}

} // namespace

bool VehicleMoveHit(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!u || !u->so_link) return false;
    SECTOR_OBJECT* sop = u->so_link;
    // The damage to living victims is dealt in the name of the controller's sprite, so a vehicle
    // without a controller does not hurt them here. The controller's owner is left out.
    spritetype* driver = sop->controller;
    std::int32_t ret = u->ret;
    switch (ret & HIT_MASK) {
    case HIT_SECTOR:
        return true;
    case HIT_SPRITE: {
        auto h = static_cast<std::int16_t>(ret & 4095);
        spritetype* hp = &sprite[h];
        if (hp->extra & SPRX_BREAKABLE)
            HitBreakSprite(h, u->ID);
        else if ((hp->extra & SPRX_PLAYER_OR_ENEMY) && driver && h != driver->owner)
            DoDamage(h, static_cast<std::int16_t>(driver - sprite));
        else if (hp->statnum == STAT_MINE_STUCK)
            DoDamage(h, SpriteNum);
        return true;
    }
    case HIT_WALL: {
        walltype* wph = &wall[ret & 8191];
        SECTOR_OBJECT* hsop = (wph->extra & 0x40) ? DetectSectorObjectByWall(wph) : nullptr;
        if (hsop) {
            // A sector object hit by another takes the ram damage. Its health is read afterwards:
            // at 0 or less it may be destroyed, above that just its damage effects are spawned.
            SopDamage(hsop, sop->ram_damage);
            if (hsop->health <= 0)
                SopCheckKill(hsop);
            else
                DoSpawnSpotsForDamage(hsop->match);
        }
        return true;
    }
    default:
        return false;
    }
}

bool WeaponMoveHit(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!u) return false;
    std::int32_t ret = u->ret;
    if (ret == 0) return false;
    // The top three bits of ret tell what was struck and the low bits which one: 0xC025 is sprite
    // 37. The kinds have different index masks, so a mask must match its case.
    switch (ret & 0xE000) {
    case 0x2000:
        SetSuicide(SpriteNum);
        return true;
    case 0x4000:
        return HitSector(SpriteNum, static_cast<std::int16_t>(ret & 1023));
    case 0x8000:
        return HitWall(SpriteNum, static_cast<std::int16_t>(ret & 8191));
    case 0xC000:
        return HitSprite(SpriteNum, static_cast<std::int16_t>(ret & 4095));
    default:
        return false;
    }
}

int MissileHitMatch(std::int16_t Weapon, std::int16_t WeaponNum, std::int16_t hit_sprite) {
    spritetype* hp = &sprite[hit_sprite];
    USER* wu = UserOf(Weapon);
    // The trigger sprite keeps its filter in the high byte of zvel: 0x0200 means filter 2. The
    // unsigned cast keeps a negative zvel from spreading its sign.
    std::int32_t filter = (static_cast<std::uint16_t>(hp->zvel) >> 8) & 0xFF;
    // A WeaponNum of -1 means "take it from the weapon sprite", which then needs a User.
    if (WeaponNum <= -1) {
        if (!wu) return 0;
        WeaponNum = wu->WeaponNum;
        // Filter 4 answers to shots from vehicles alone. It is looked at only here, so a call that
        // names a WeaponNum gets 0 for it.
        if (filter == 4) {
            if (!(wu->Flags2 & UF2_VEHICLE_SHOT)) return 0;
            DoMatchEverything(nullptr, hp->hitag, -1);
            return 1;
        }
    }
    // The weapons each filter answers to, as bits of the weapon number.
    static constexpr std::uint32_t filters[4] = {
        1u << 4 | 1u << 7 | 1u << 10 | 1u << 12,
        1u << 4 | 1u << 7 | 1u << 8 | 1u << 10 | 1u << 12,
        1u << 2 | 1u << 3 | 1u << 4 | 1u << 7 | 1u << 8 | 1u << 10 | 1u << 12,
        1u << 0 | 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 7 | 1u << 8 | 1u << 10 | 1u << 12 | 1u << 13,
    };
    // The range tests protect the table index and the shift. Weapon 2, for example, has its bit in
    // filter 2 but not in filter 1.
    if (filter > 3 || WeaponNum < 0 || WeaponNum > 13 || !(filters[filter] & (1u << WeaponNum))) return 0;
    DoMatchEverything(nullptr, hp->hitag, -1);
    return 1;
}

namespace {

// Blast victims see the blast from a quarter below their top, or a quarter above their bottom.
bool SeesBlast(const spritetype& bp, const spritetype& s) {
    std::int32_t h = SizeZ(s), top = SpriteTopZ(s), bottom = SpriteBottomZ(s);
    return FAFcansee(bp.x, bp.y, bp.z, bp.sectnum, s.x, s.y, top + h / 4, s.sectnum) ||
           FAFcansee(bp.x, bp.y, bp.z, bp.sectnum, s.x, s.y, bottom - h / 4, s.sectnum);
}

void ExpDamageVictims(std::int16_t Weapon, std::int32_t radius) {
    spritetype* wp = &sprite[Weapon];
    // A blast that is itself a stuck mine leaves out the last list, 8.
    int lists = wp->statnum == STAT_MINE_STUCK ? 19 : 20;
    for (int l = 0; l < lists; ++l) {
        std::int16_t stat = StatDamageList[l];
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            // The next sprite is fetched first, because DoDamage can kill this one and take it out
            // of the list.
            next = nextspritestat[i];
            if (i == Weapon) continue;
            spritetype* sp = &sprite[i];
            USER* u = User[i];
            std::int32_t reach = radius + (u ? u->Radius : 0);
            if (static_cast<std::uint32_t>(BlastDistance(*wp, *sp)) > static_cast<std::uint32_t>(reach))
                continue;
            // Victims in list 61 are hit by flat distance alone; height, cstat and cover do not
            // matter to them.
            if (stat != 61) {
                // z units are 16 times finer than x and y, so the shift makes the three
                // comparable.
                if (FindDistance3D(wp->x - sp->x, wp->y - sp->y, (wp->z - sp->z) >> 4) > reach) continue;
                if (!(sp->cstat & (0x1 | 0x100))) continue;
                if (!SeesBlast(*wp, *sp)) continue;
            }
            DoDamage(i, Weapon);
        }
    }
}

void ExpBreakSprites(std::int16_t Weapon, std::int32_t radius) {
    spritetype* wp = &sprite[Weapon];
    int broken = 0;
    for (std::int16_t stat : StatBreakList)
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            next = nextspritestat[i];
            spritetype* sp = &sprite[i];
            // Breakables are measured and seen at their middle height.
            std::int32_t mid = (SpriteTopZ(*sp) + SpriteBottomZ(*sp)) / 2;
            if (BlastDistance(*wp, *sp) > radius) continue;
            if (FindDistance3D(wp->x - sp->x, wp->y - sp->y, (mid - wp->z) >> 4) > radius) continue;
            if (!FAFcansee(sp->x, sp->y, mid, sp->sectnum, wp->x, wp->y, wp->z, wp->sectnum)) continue;
            if (!(sp->extra & SPRX_BREAKABLE)) continue;
            HitBreakSprite(i, User[Weapon]->ID);
            if (++broken > 6) break;
        }
}

void ExpWallMove(std::int16_t Weapon, std::int32_t radius) {
    spritetype* wp = &sprite[Weapon];
    std::int32_t best = 999999;
    std::int16_t found = -1;
    for (std::int16_t i = headspritestat[STAT_WALL_MOVE]; i >= 0; i = nextspritestat[i]) {
        spritetype* sp = &sprite[i];
        std::int32_t d = BlastDistance(*wp, *sp);
        // Walls move only for a blast within a quarter of its radius: 500 for a radius of 2000. Of
        // the markers that pass, the nearest alone is used.
        if (static_cast<std::uint32_t>(d) > static_cast<std::uint32_t>(radius) / 4) continue;
        if (sp->extra & 0x40) continue;
        if (!CanSeeWallMove(wp, sp->lotag)) continue;
        if (d < best) {
            best = d;
            found = i;
        }
    }
    if (found < 0) return;
    spritetype* sp = &sprite[found];
    // A marker without a lotag moves by itself. With one, all that share it are moved as a group,
    // and the damage effects follow only if that succeeded.
    if (sp->lotag == 0)
        DoWallMove(sp);
    else if (DoWallMoveMatch(sp->lotag))
        DoSpawnSpotsForDamage(sp->lotag);
}

} // namespace

// Runs the blast in stages. A nuclear blast harms victims and touches no sectors, walls or
// breakables here; a blood worm breaks walls and sprites but moves no wall.
int DoExpDamageTest(std::int16_t Weapon) {
    USER* wu = User[Weapon];
    spritetype* wp = &sprite[Weapon];
    std::int32_t radius = wu->Radius;
    if (wu->ID != ID_NUCLEAR) WeaponExplodeSectorInRange(Weapon);
    ExpDamageVictims(Weapon, radius);
    if (wu->ID == ID_NUCLEAR) return 0;
    TraverseBreakableWalls(wp->sectnum, wp->x, wp->y, wp->z, wp->ang, radius);
    ExpBreakSprites(Weapon, radius);
    if (wu->ID == ID_BLOOD_WORM) return 0;
    ExpWallMove(Weapon, radius);
    return 0;
}

int DoDamageTest(std::int16_t Weapon) {
    USER* wu = User[Weapon];
    spritetype* wp = &sprite[Weapon];
    for (std::int16_t stat : StatDamageList)
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            next = nextspritestat[i];
            spritetype* sp = &sprite[i];
            USER* u = User[i];
            if (BlastDistance(*wp, *sp) > wu->Radius + (u ? u->Radius : 0)) continue;
            if (i == Weapon || !(sp->cstat & 0x1)) continue;
            // Weapons with a reach above 200 must also have a clear view to a point a quarter
            // below the victim's top; small ones skip this costly test.
            if (wu->Radius > 200 && !FAFcansee(sp->x, sp->y, SpriteTopZ(*sp) + SizeZ(*sp) / 4, sp->sectnum,
                                               wp->x, wp->y, wp->z, wp->sectnum))
                continue;
            // Being near is not enough: the sprites must overlap, and the owner is exempt.
            if (i != wp->owner && SpriteOverlap(Weapon, i)) DoDamage(i, Weapon);
        }
    return 0;
}

// Differs from DoDamageTest in two ways: the owner can be burnt too, and a flame with a Radius
// above 200 needs just a clear view, not an overlap.
int DoFlamesDamageTest(std::int16_t Weapon) {
    USER* wu = User[Weapon];
    spritetype* wp = &sprite[Weapon];
    for (std::int16_t stat : StatDamageList)
        for (std::int16_t i = headspritestat[stat], next; i >= 0; i = next) {
            next = nextspritestat[i];
            spritetype* sp = &sprite[i];
            USER* u = User[i];
            std::int16_t id = u ? u->ID : 0;
            if (IsPachinko(id) || id == ID_TRASHCAN) continue;
            if (BlastDistance(*wp, *sp) > wu->Radius + (u ? u->Radius : 0)) continue;
            if (i == Weapon || !(sp->cstat & (0x1 | 0x100)) || (wp->cstat & 0x8000)) continue;
            bool touches;
            if (wu->Radius > 200) {
                std::int32_t smid = (SpriteTopZ(*sp) + SpriteBottomZ(*sp)) / 2;
                std::int32_t wmid = (SpriteTopZ(*wp) + SpriteBottomZ(*wp)) / 2;
                touches = FAFcansee(sp->x, sp->y, smid, sp->sectnum, wp->x, wp->y, wmid, wp->sectnum);
            } else
                touches = SpriteOverlap(Weapon, i);
            if (touches) DoDamage(i, Weapon);
        }
    return 0;
}

int DoHitscanDamage(std::int16_t Weapon, std::int16_t hit_sprite) {
    if (hit_sprite < 0) return 0;
    std::int16_t stat = sprite[hit_sprite].statnum;
    // A scan can end on scenery; only sprites in the damage lists are passed on.
    if (std::find(std::begin(StatDamageList), std::end(StatDamageList), stat) != std::end(StatDamageList))
        DoDamage(hit_sprite, Weapon);
    return 0;
}

int DoMineExpMine(std::int16_t Weapon) {
    USER* wu = User[Weapon];
    spritetype* wp = &sprite[Weapon];
    for (std::int16_t i = headspritestat[STAT_MINE_STUCK], next; i >= 0; i = next) {
        next = nextspritestat[i];
        if (i == Weapon) continue;
        spritetype* sp = &sprite[i];
        USER* u = User[i];
        std::int32_t reach = (u ? u->Radius : 0) + wu->Radius;
        if (BlastDistance(*wp, *sp) > reach || !(sp->cstat & 0x100)) continue;
        if (SpriteOverlap(Weapon, i) || (std::abs(sp->z - wp->z) >> 4) < reach) {
            // Sets off one mine per call and stops, so a group goes up one after another.
            DoDamage(i, Weapon);
            break;
        }
    }
    return 0;
}

void TraverseBreakableWalls(std::int16_t start_sect, std::int32_t x, std::int32_t y, std::int32_t z,
                            std::int16_t ang, std::int32_t radius) {
    if (start_sect < 0 || start_sect >= numsectors) return;
    radius = std::min<std::int32_t>(radius, 2000);
    // A queue of sectors shared by all calls. listed lets a sector in once, so count cannot pass
    // MAXSECTORS, and it has to be cleared at the start of a call.
    static std::int16_t sectlist[MAXSECTORS];
    static std::uint8_t listed[MAXSECTORS];
    std::fill(std::begin(listed), std::end(listed), 0);
    std::int32_t count = 1, broken = 0;
    sectlist[0] = start_sect;
    listed[start_sect] = 1;
    // count grows while the loop runs, so the search spreads from the start sector through
    // nextsector to all that are connected; distance is tested per wall, not per sector.
    for (std::int32_t s = 0; s < count; ++s) {
        const sectortype& sec = sector[sectlist[s]];
        // Every wall of the sector, the last one too.
        for (std::int16_t j = sec.wallptr; j < sec.wallptr + sec.wallnum; ++j) {
            walltype& w = wall[j];
            if (w.lotag == BREAKABLE_WALL_LOTAG) {
                const walltype& w2 = wall[w.point2];
                // Measured to the middle of the wall, with the radius already capped at 2000.
                if (Distance(x, y, (w.x + w2.x) >> 1, (w.y + w2.y) >> 1) > radius) continue;
                std::int16_t bsect;
                // Where the wall's opening spans the whole sector the break height stays the blast's.
                std::int32_t bx, by, bz = z;
                std::int16_t bang;
                if (WallBreakPosition(j, &bsect, &bx, &by, &bz, &bang) && bx != 0x7fffffff && bsect >= 0 &&
                    FAFcansee(x, y, z, start_sect, bx, by, bz, bsect)) {
                    HitBreakWall(&w, 0x7fffffff, 0x7fffffff, 0x7fffffff, ang, 0);
                    // Ends the whole search after the fifth broken wall.
                    if (++broken > 4) return;
                }
            }
            std::int16_t ns = w.nextsector;
            if (ns >= 0 && !listed[ns]) {
                listed[ns] = 1;
                sectlist[count++] = ns;
            }
        }
    }
}

// ---- Auto-aim

namespace {

// The setting belongs to players; for other shooters, and for sprites without a User, aim stays
// on.
bool AutoAimOff(spritetype* sp) {
    USER* u = User[sp - sprite];
    return u && u->PlayerP && !(u->PlayerP->Flags & PLF_AUTO_AIM);
}

void MarkTarget(std::int16_t target) {
    if (USER* tu = User[target]) tu->Flags |= UF_TARGETED | UF_MISSILE_LOCK;
}

// The missile's new heading and the vertical speed that meets the target; false when they stand on
// one spot (the speed is then left alone).
bool AimMissile(std::int16_t Missile, std::int16_t target, std::int32_t* zvel) {
    spritetype *wp = &sprite[Missile], *hp = &sprite[target];
    // The goal is remembered so that ActorStdMissile can lift the lock when the missile hits. The
    // missile must already have its User.
    User[Missile]->goal = target;
    MarkTarget(target);
    wp->ang = static_cast<std::int16_t>(getangle(hp->x - wp->x, hp->y - wp->y) & 2047);
    std::int32_t d = FindDistance2D(wp->x - hp->x, wp->y - hp->y);
    if (d == 0) return false;
    std::int32_t size = SizeZ(*hp), top = SpriteTopZ(*hp), diff = wp->z - top;
    // z grows downwards, so a diff under -12800 means the target is far below: aim at its middle.
    // Far above, aim an eighth below its top; near level, a quarter. The speed then spreads the
    // height difference over the flight: xvel 1000, height 2000 and distance 4000 give 500.
    std::int32_t aim = diff < -12800 ? top + size / 2 : diff > 12800 ? top + size / 8 : top + size / 4;
    *zvel = static_cast<std::int16_t>(wp->xvel * (aim - wp->z) / d);
    return true;
}

// The hitscan z vector to aim from z: about 16384 x dz / distance along the angle.
std::int32_t HitscanSlope(spritetype* sp, spritetype* hp, std::int16_t ang, std::int32_t dz) {
    // Scales the height difference by the same factor that turns the distance into the unit vector
    // along ang, so ang must already point at the target. With 1024 along x, dz 512 and a table
    // value of about 16384 it gives about 8192. The y axis serves when x is equal, which avoids a
    // division by zero.
    if (hp->x != sp->x) return sintable[(ang + 512) & 2047] * dz / (hp->x - sp->x);
    if (hp->y != sp->y) return sintable[ang & 2047] * dz / (hp->y - sp->y);
    return 0;
}

} // namespace

std::int16_t WeaponAutoAim(spritetype* sp, std::int16_t Missile, std::int16_t ang, bool test) {
    if (AutoAimOff(sp)) return -1;
    std::int16_t target = DoPickTarget(sp, static_cast<std::uint32_t>(ang), test);
    if (target < 0) return -1;
    std::int32_t zvel;
    // On one spot there is no slope to work out, so the sprite's old zvel stays, while its heading
    // and goal have changed.
    if (AimMissile(Missile, target, &zvel)) sprite[Missile].zvel = static_cast<std::int16_t>(zvel);
    return target;
}

std::int16_t WeaponAutoAimZvel(spritetype* sp, std::int16_t Missile, std::int32_t* zvel, std::int16_t ang,
                               bool test) {
    if (AutoAimOff(sp)) return -1;
    std::int16_t target = DoPickTarget(sp, static_cast<std::uint32_t>(ang), test);
    if (target < 0) return -1;
    // Gives the speed to the caller and leaves the sprite's own zvel as it was; *zvel is not
    // written when the two stand on one spot.
    AimMissile(Missile, target, zvel);
    return target;
}

std::int16_t WeaponAutoAimHitscan(spritetype* sp, std::int32_t* z, std::int16_t* ang, bool test) {
    if (AutoAimOff(sp)) return -1;
    std::int16_t target = DoPickTarget(sp, static_cast<std::uint32_t>(*ang), test);
    if (target < 0) return -1;
    spritetype* hp = &sprite[target];
    MarkTarget(target);
    *ang = static_cast<std::int16_t>(getangle(hp->x - sp->x, hp->y - sp->y) & 2047);
    std::int64_t dx = hp->x - sp->x, dy = hp->y - sp->y;
    // z comes in as the height to shoot from and goes out as a slope. When both stand on one spot
    // it still holds the height, although a target is returned.
    if (ksqrt(dx * dx + dy * dy) == 0) return target;
    *z = HitscanSlope(sp, hp, *ang, SpriteTopZ(*hp) + SizeZ(*hp) / 4 - *z);
    return target;
}

std::int16_t AimHitscanToTarget(spritetype* sp, std::int32_t* z, std::int16_t* ang, std::int32_t z_ratio) {
    USER* u = User[sp - sprite];
    // Takes the target the shooter already has instead of picking one, and does not look at the
    // auto-aim setting.
    if (!u || !u->tgt_sp) return -1;
    spritetype* hp = u->tgt_sp;
    auto target = static_cast<std::int16_t>(hp - sprite);
    MarkTarget(target);
    *ang = static_cast<std::int16_t>(getangle(hp->x - sp->x, hp->y - sp->y) & 2047);
    std::int64_t dx = hp->x - sp->x, dy = hp->y - sp->y;
    std::int64_t d = ksqrt(dx * dx + dy * dy);
    if (d == 0) return target;
    *z = HitscanSlope(sp, hp, *ang, SpriteTopZ(*hp) + SizeZ(*hp) / 4 - *z);
    // Refuses a shot that is too steep: a slope of 20000 at distance 1000 gives 20, which fails a
    // z_ratio of 15. By then *z, *ang and the target's flags have been changed, so a caller that
    // gets -1 must not count on the old values.
    if (std::abs(*z / d) > z_ratio) return -1;
    return target;
}

std::int32_t WeaponHitscanShootFeet(spritetype* sp, spritetype* hp, std::int32_t* zvect) {
    auto ang = static_cast<std::int16_t>(getangle(hp->x - sp->x, hp->y - sp->y) & 2047);
    std::int64_t dx = hp->x - sp->x, dy = hp->y - sp->y;
    // Returns 0 and leaves *zvect alone when both stand on one spot. Otherwise the aim is 5120
    // below the target's bottom, so the shot strikes the floor at its feet.
    if (ksqrt(dx * dx + dy * dy) == 0) return 0;
    *zvect = HitscanSlope(sp, hp, ang, SpriteBottomZ(*hp) + 5120 - sp->z);
    return *zvect;
}

SYM_DATA(s_Suicide);
SYM_CODE(SetSuicide, DoExpDamageTest, DoDamageTest, DoFlamesDamageTest, DoMineExpMine);
