// The serpent, the first chapter's boss.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

int SetupSerp(std::int16_t SpriteNum);
int NullSerp(std::int16_t SpriteNum);
int DoSerpMove(std::int16_t SpriteNum);
// The serpent's death: its match to the world, the level music back, its boss slot closed.
int DoDeathSpecial(std::int16_t SpriteNum);

extern ATTRIBUTE SerpAttrib;
extern PERSONALITY SerpPersonality;
extern ACTOR_ACTION_SET SerpActionSet;
extern STATE_TABLE<5, 4> s_SerpRun;
extern STATE_GROUP sg_SerpRun, sg_SerpStand, sg_SerpSlash, sg_SerpSkullSpell, sg_SerpSpell, sg_SerpRapidSpell,
    sg_SerpDie, sg_SerpDead;
