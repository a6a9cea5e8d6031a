// The zombie: a short-lived ally that a player's heart weapon raises.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

// The zombie raised at the blood worm, or -1 when none may rise.
std::int16_t SpawnZombie2(std::int16_t Weapon);
// The zombie's tables on a sprite whose record exists.
int SetupZombie(std::int16_t SpriteNum);

int DoZombieMove(std::int16_t SpriteNum);
int NullZombie(std::int16_t SpriteNum);
int DoZombiePain(std::int16_t SpriteNum);

extern ATTRIBUTE ZombieAttrib;
extern PERSONALITY ZombiePersonality;
extern ACTOR_ACTION_SET ZombieActionSet;
extern STATE_GROUP sg_ZombieRun, sg_ZombieStand, sg_ZombiePain, sg_ZombieRail, sg_ZombieFall;
