// The hornet: a small fast flyer that keeps to its target's height, circles, stings on touch and can
// swarm about a hive.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

int SetupHornet(std::int16_t SpriteNum);
// A swarm member's search for a hive nearer than the closest player; 1 when it ran.
int DoCheckSwarm(std::int16_t SpriteNum);
int InitHornetCircle(std::int16_t SpriteNum);
int DoHornetCircle(std::int16_t SpriteNum);
int DoHornetMove(std::int16_t SpriteNum);
int NullHornet(std::int16_t SpriteNum);
int DoHornetDeath(std::int16_t SpriteNum);
int DoHornetMatchPlayerZ(std::int16_t SpriteNum);

extern ATTRIBUTE HornetAttrib;
extern PERSONALITY HornetPersonality;
extern ACTOR_ACTION_SET HornetActionSet;
extern STATE_TABLE<5, 2> s_HornetRun;
extern STATE_GROUP sg_HornetRun, sg_HornetStand, sg_HornetDie, sg_HornetDead;
