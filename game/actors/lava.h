// The lava monster.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

// SetupLava readies a sprite as the monster; its state tables then call DoLavaMove and NullLava,
// using the data declared below.
int SetupLava(std::int16_t SpriteNum);

int DoLavaMove(std::int16_t SpriteNum);
int NullLava(std::int16_t SpriteNum);

extern ATTRIBUTE LavaAttrib;
extern PERSONALITY LavaPersonality;
extern ACTOR_ACTION_SET LavaActionSet;
extern STATE_GROUP sg_LavaStand, sg_LavaRun, sg_LavaThrow, sg_LavaFlame, sg_LavaDie, sg_LavaDead;
