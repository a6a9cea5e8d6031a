// The coolie: a walking bomb whose ghost may rise from its remains.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

int SetupCoolie(std::int16_t SpriteNum);

int InitCoolieCharge(std::int16_t SpriteNum);
int DoCoolieMove(std::int16_t SpriteNum);
int NullCoolie(std::int16_t SpriteNum);
int CooliePain(std::int16_t SpriteNum);
int DoCoolieWaitBirth(std::int16_t SpriteNum);
// The die sequence's chance of a ghost: 70 in 100.
int SpawnCoolg(std::int16_t SpriteNum);

extern ATTRIBUTE CoolieAttrib;
extern PERSONALITY CooliePersonality;
extern ACTOR_ACTION_SET CoolieActionSet;
extern STATE_TABLE<1, 13> s_CoolieDie;
extern STATE_GROUP sg_CoolieRun, sg_CoolieCharge, sg_CoolieStand, sg_CooliePain, sg_CoolieDie, sg_CoolieDead;
