// Weapon services: no decals exist until the weapon code lands.
// Stand-ins until the weapon code lands: QueueReset (no decals exist), SpawnSectorExp, SpawnShrap,
// the three traps, MissileHitMatch, SpriteQueueDelete, InitBloodSpray, UpdateSinglePlayKills,
// PlayerUpdateTimeLimit, SpawnVehicleSmoke, DoBladeDamage, InitTurretMgun (no smoke, blade damage or
// turret shot), PlayerUpdateKills (the count only), the star lists (empty), PlayerUpdateHealth
// (the body's health only), PlayerUpdateArmor, PlayerCheckDeath (the dead flag only),
// PlayerUpdatePanelInfo, PlayerUpdateWeapon, QueueFootPrint, QueueFloorBlood, SpriteWarpToUnderwater,
// s_TeleportEffect (a picture the art lacks), CheckBreakToughness (the weapon list only),
// SpawnBreakFlames (no flames), DoStaticFlamesDamage, DoLavaErupt, SetSuicide, DoSuicide and s_Suicide;
// PlayerTakeDamage (every player may be hurt), SpawnBlood, InitPlasmaFountain (no blood),
// DoFindGroundPoint (the record's z range), and the enemy launchers InitEnemyUzi, InitEnemyStar,
// InitEnemyMirv, InitEnemyNapalm, InitEnemyRocket, InitSpriteGrenade and InitFlashBomb (nothing is
// launched).
#include "game/actors/move.h"
#include "game/actors/state.h"
#include "game/actors/user.h"
#include "game/actors/sprite.h"
#include "game/frame/player.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/break.h"
#include "game/world/track.h"

#include <algorithm>
#include <iterator>

void QueueReset() {}

std::int16_t SpawnSectorExp(std::int16_t) {
    return -1;
}
void (*weapon_stand_in_watch)(const char* routine, std::int16_t SpriteNum);

namespace {
void Watch(const char* routine, std::int16_t SpriteNum) {
    if (weapon_stand_in_watch) weapon_stand_in_watch(routine, SpriteNum);
}
} // namespace

int SpawnShrap(std::int16_t ParentNum, std::int16_t) {
    Watch("SpawnShrap", ParentNum);
    return 0;
}
void InitFireballTrap(std::int16_t) {}
void InitBoltTrap(std::int16_t) {}
void InitSpearTrap(std::int16_t) {}
int MissileHitMatch(std::int16_t, std::int16_t, std::int16_t) {
    return 0;
}
void SpriteQueueDelete(std::int16_t) {}
void InitBloodSpray(std::int16_t, bool, std::int16_t) {}
void UpdateSinglePlayKills(std::int16_t) {}
void PlayerUpdateTimeLimit(PLAYER*) {}

// No star is thrown until the weapon code lands: empty lists.
STATE s_Star[1], s_StarStuck[1], s_StarDown[1], s_StarDownStuck[1];
extern const std::int16_t StarStateCount = 0;

// The frag count without the status bar's own number drawing: kills wrap at 1000.
void PlayerUpdateKills(PLAYER* pp, std::int16_t value) {
    pp->Kills = static_cast<std::int16_t>((pp->Kills + value) % 1000);
    DisplayFragNumbers(pp);
}

// Health lives in the body's record, limited to MaxHealth when it rises.
void PlayerUpdateHealth(PLAYER* pp, std::int16_t value) {
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    if (!u) return;
    std::int32_t h = u->Health + value;
    if (value > 0 && h > pp->MaxHealth) h = u->Health > pp->MaxHealth ? u->Health : pp->MaxHealth;
    u->Health = static_cast<std::int16_t>(h < 0 ? 0 : h);
}
void PlayerUpdateArmor(PLAYER*, std::int16_t) {}
void PlayerCheckDeath(PLAYER* pp, std::int16_t Weapon) {
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    if (u && u->Health <= 0 && !(pp->Flags & PLF_DEAD)) {
        pp->Flags |= PLF_DEAD;
        pp->Killer = Weapon;
    }
}
void PlayerUpdatePanelInfo(PLAYER*) {}
void PlayerUpdateWeapon(PLAYER*, int) {}
void QueueFootPrint(std::int16_t) {}
int QueueFloorBlood(std::int16_t) {
    return 0;
}
bool SpriteWarpToUnderwater(std::int16_t) {
    return false;
}

// Until the weapons' flash lands: one held state of a picture the sample art lacks, so nothing is drawn.
STATE s_TeleportEffect[1] = {{6143, 100, nullptr, &s_TeleportEffect[0], nullptr}};

// Until the fire lands: static flames hurt nobody.
int DoStaticFlamesDamage(std::int16_t) {
    return 0;
}
// Until the shrapnel lands: a lava eruption throws nothing.
int DoLavaErupt(std::int16_t) {
    return 0;
}

// Until the damage model lands: the removal of a sprite at its next state step.
int DoSuicide(std::int16_t SpriteNum) {
    KillSprite(SpriteNum);
    return 0;
}
STATE s_Suicide[1] = {{1, 100, DoSuicide, &s_Suicide[0], nullptr}};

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

bool CheckBreakToughness(const BREAK_INFO* break_info, std::int16_t ID) {
    static constexpr std::int16_t breakers[] = {817,  820,  822,  2010, 2016, 2017, 2018, 2036, 2098,
                                                2099, 2196, 3072, 3100, 3105, 3107, 3121, 3122};
    if (!(break_info->flags & BF_TOUGH)) return true;
    return std::find(std::begin(breakers), std::end(breakers), ID) != std::end(breakers);
}

void SpawnBreakFlames(std::int16_t SpriteNum) {
    Watch("SpawnBreakFlames", SpriteNum);
}

// Until the vehicles' weapons land: no smoke, blade damage or turret shot; tests watch the calls (the
// turret's by its centre sprite).
int SpawnVehicleSmoke(std::int16_t SpriteNum) {
    Watch("SpawnVehicleSmoke", SpriteNum);
    return 0;
}
int DoBladeDamage(std::int16_t SpriteNum) {
    Watch("DoBladeDamage", SpriteNum);
    return 0;
}
int InitTurretMgun(SECTOR_OBJECT* sop) {
    Watch("InitTurretMgun", static_cast<std::int16_t>(sop->centre_sprite - sprite));
    return 0;
}
bool PlayerTakeDamage(PLAYER*, std::int16_t) {
    return true;
}
int SpawnBlood(std::int16_t SpriteNum, std::int16_t, std::int16_t, std::int32_t, std::int32_t, std::int32_t) {
    Watch("SpawnBlood", SpriteNum);
    return 0;
}
int InitPlasmaFountain(spritetype*, spritetype* sp) {
    Watch("InitPlasmaFountain", static_cast<std::int16_t>(sp - sprite));
    return 0;
}
int DoFindGroundPoint(std::int16_t SpriteNum) {
    DoActorZrange(SpriteNum);
    return 0;
}

int InitEnemyUzi(std::int16_t SpriteNum) {
    Watch("InitEnemyUzi", SpriteNum);
    return 0;
}
int InitEnemyStar(std::int16_t SpriteNum) {
    Watch("InitEnemyStar", SpriteNum);
    return 0;
}
int InitEnemyMirv(std::int16_t SpriteNum) {
    Watch("InitEnemyMirv", SpriteNum);
    return 0;
}
int InitEnemyNapalm(std::int16_t SpriteNum) {
    Watch("InitEnemyNapalm", SpriteNum);
    return 0;
}
int InitEnemyRocket(std::int16_t SpriteNum) {
    Watch("InitEnemyRocket", SpriteNum);
    return 0;
}
int InitSpriteGrenade(std::int16_t SpriteNum) {
    Watch("InitSpriteGrenade", SpriteNum);
    return 0;
}
int InitFlashBomb(std::int16_t SpriteNum) {
    Watch("InitFlashBomb", SpriteNum);
    return 0;
}
