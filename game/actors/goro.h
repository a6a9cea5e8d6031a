// The guardian.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

// Set-up, move, null and pain functions share one signature, a sprite number in and an int out, so
// one function pointer type fits them.
int SetupGoro(std::int16_t SpriteNum);

int DoGoroMove(std::int16_t SpriteNum);
int NullGoro(std::int16_t SpriteNum);
int DoGoroPain(std::int16_t SpriteNum);

extern ATTRIBUTE GoroAttrib;
extern PERSONALITY GoroPersonality;
extern ACTOR_ACTION_SET GoroActionSet;
extern STATE_GROUP sg_GoroRun, sg_GoroStand, sg_GoroPain, sg_GoroChop, sg_GoroSpell, sg_GoroDie, sg_GoroDead;
