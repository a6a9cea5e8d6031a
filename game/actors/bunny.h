// The bunnies: the white fighter, the male and the female, which grow up, mate and breed.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

int SetupBunny(std::int16_t SpriteNum);
// The bunnies alive; no birth while there are 20 or more.
extern std::int16_t Bunny_Count;
// The bunny tears out the heart of the player it killed.
int DoBunnyRipHeart(std::int16_t SpriteNum);
// A bunny hatched at an item spot; the new sprite.
std::int16_t BunnyHatch2(std::int16_t Weapon);
// A birth of the mother's young.
int BunnyHatch(std::int16_t Weapon);
// A bunny within 1000 in sight becomes the partner (lo_sp, tgt_sp); its sprite or -1.
std::int16_t DoPickCloseBunny(std::int16_t SpriteNum);
// 1 when a male started a fight's kill or a mating.
int DoBunnyQuickJump(std::int16_t SpriteNum);

int DoBunnyMove(std::int16_t SpriteNum);
int DoBunnyEat(std::int16_t SpriteNum);
int DoBunnyScrew(std::int16_t SpriteNum);
int DoBunnyGrowUp(std::int16_t SpriteNum);
int DoBunnyMoveJump(std::int16_t SpriteNum);
int DoBunnyStandKill(std::int16_t SpriteNum);
int NullBunny(std::int16_t SpriteNum);
int DoBunnyPain(std::int16_t SpriteNum);
int BunnySpew(std::int16_t SpriteNum);

extern ATTRIBUTE BunnyAttrib, WhiteBunnyAttrib;
extern PERSONALITY BunnyPersonality, WhiteBunnyPersonality;
extern ACTOR_ACTION_SET BunnyActionSet, BunnyWhiteActionSet;
extern STATE_GROUP sg_BunnyRun, sg_BunnyStand, sg_BunnyScrew, sg_BunnySwipe, sg_BunnyHeart, sg_BunnyPain,
    sg_BunnyJump, sg_BunnyFall, sg_BunnyDie, sg_BunnyDead, sg_BunnyDeathJump, sg_BunnyDeathFall;
