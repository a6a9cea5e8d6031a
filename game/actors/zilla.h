// The zilla, the last chapter's boss.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

// Declares the zilla's set-up routine, the animators its state tables call, and the tables and
// groups that describe how it moves, decides, fights and dies.
int SetupZilla(std::int16_t SpriteNum);
int NullZilla(std::int16_t SpriteNum);
int DoZillaMove(std::int16_t SpriteNum);
int DoZillaStomp(std::int16_t SpriteNum);
int DoZillaDeathMelt(std::int16_t SpriteNum);

extern ATTRIBUTE ZillaAttrib;
extern PERSONALITY ZillaPersonality;
extern ACTOR_ACTION_SET ZillaActionSet;
extern STATE_TABLE<5, 6> s_ZillaRun;
extern STATE_GROUP sg_ZillaRun, sg_ZillaStand, sg_ZillaPain, sg_ZillaRail, sg_ZillaRocket, sg_ZillaUzi,
    sg_ZillaDie, sg_ZillaDead;
