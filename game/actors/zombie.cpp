// The zombie. Stand-in until the kind lands: SpawnZombie2 raises none.
#include "game/actors/zombie.h"

#include "game/weapons/weapon.h"

std::int16_t SpawnZombie2(std::int16_t Weapon) {
    if (weapon_stand_in_watch) weapon_stand_in_watch("SpawnZombie2", Weapon);
    return -1;
}
