// The girl ninja.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

// Offers the girl ninja to the rest of the game: the set-up that prepares a sprite, the animators
// its state rows call, and the attribute, personality and action tables with the state groups they
// lead to.
int SetupGirlNinja(std::int16_t SpriteNum);

int DoGirlNinjaMove(std::int16_t SpriteNum);
int NullGirlNinja(std::int16_t SpriteNum);
int DoGirlNinjaPain(std::int16_t SpriteNum);
// A dark (spal 21) girl ninja shows herself.
int DoGirlNinjaSpecial(std::int16_t SpriteNum);

extern ATTRIBUTE GirlNinjaAttrib;
extern PERSONALITY GirlNinjaPersonality;
extern ACTOR_ACTION_SET GirlNinjaActionSet;
extern STATE_GROUP sg_GirlNinjaRun, sg_GirlNinjaStand, sg_GirlNinjaRise, sg_GirlNinjaDuck, sg_GirlNinjaSit,
    sg_GirlNinjaJump, sg_GirlNinjaFall, sg_GirlNinjaPain, sg_GirlNinjaCrossbow, sg_GirlNinjaSticky,
    sg_GirlNinjaDie, sg_GirlNinjaDead, sg_GirlNinjaDeathJump, sg_GirlNinjaDeathFall;
