// The eel: a swimmer that keeps to its target's height inside the water and shocks what it touches.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

int SetupEel(std::int16_t SpriteNum);
// The settings every eel shares: clip distance, clearances, base height, size and reach.
void EelCommon(std::int16_t SpriteNum);
int DoEelMove(std::int16_t SpriteNum);
int NullEel(std::int16_t SpriteNum);
int DoEelDeath(std::int16_t SpriteNum);
int DoEelMatchPlayerZ(std::int16_t SpriteNum);

extern ATTRIBUTE EelAttrib;
extern PERSONALITY EelPersonality;
extern ACTOR_ACTION_SET EelActionSet;
extern STATE_TABLE<5, 4> s_EelRun;
extern STATE_GROUP sg_EelRun, sg_EelStand, sg_EelAttack, sg_EelDie, sg_EelDead;
