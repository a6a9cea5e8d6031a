// The coolie ghost: a flyer that keeps to its target's height, bobs, circles, fades in and out of
// sight and spits fire.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

int SetupCoolg(std::int16_t SpriteNum);
// The ghost rising from the coolie's remains, in its birth sequence.
int NewCoolg(std::int16_t SpriteNum);
int DoCoolgBirth(std::int16_t SpriteNum);

int InitCoolgCircle(std::int16_t SpriteNum);
int DoCoolgCircle(std::int16_t SpriteNum);
int DoCoolgMatchPlayerZ(std::int16_t SpriteNum);
int DoCoolgMove(std::int16_t SpriteNum);
int NullCoolg(std::int16_t SpriteNum);
int DoCoolgPain(std::int16_t SpriteNum);
int DoCoolgDeath(std::int16_t SpriteNum);

extern ATTRIBUTE CoolgAttrib;
extern PERSONALITY CoolgPersonality;
extern ACTOR_ACTION_SET CoolgActionSet;
extern STATE_GROUP sg_CoolgRun, sg_CoolgStand, sg_CoolgAttack, sg_CoolgPain, sg_CoolgDie, sg_CoolgDead,
    sg_CoolgBirth;
