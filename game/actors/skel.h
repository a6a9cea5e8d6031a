// The skeleton priest, which teleports instead of ducking.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

// Declares the priest's set-up, its frame handlers and its tables; the three teleport handlers
// form one sequence, in which collision is switched off, the sprite is moved, and collision is
// switched on again.
int SetupSkel(std::int16_t SpriteNum);

int DoSkelInitTeleport(std::int16_t SpriteNum);
int DoSkelTeleport(std::int16_t SpriteNum);
int DoSkelTermTeleport(std::int16_t SpriteNum);
int DoSkelMove(std::int16_t SpriteNum);
int NullSkel(std::int16_t SpriteNum);
int DoSkelPain(std::int16_t SpriteNum);

extern ATTRIBUTE SkelAttrib;
extern PERSONALITY SkelPersonality;
extern ACTOR_ACTION_SET SkelActionSet;
extern STATE_GROUP sg_SkelRun, sg_SkelStand, sg_SkelSlash, sg_SkelSpell, sg_SkelPain, sg_SkelTeleport,
    sg_SkelDie;
