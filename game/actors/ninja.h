// The ninja, the model enemy kind, and the set-up every kind shares.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

// The common set-up of an enemy: lists, clearances, blocking, health bookkeeping, water depth and the
// kind's tables.
int EnemyDefaults(std::int16_t SpriteNum, ACTOR_ACTION_SET* action, PERSONALITY* personality);
int SetupNinja(std::int16_t SpriteNum);

int DoNinjaMove(std::int16_t SpriteNum);
int NullNinja(std::int16_t SpriteNum);
int DoNinjaPain(std::int16_t SpriteNum);
int NinjaJumpActionFunc(std::int16_t SpriteNum);
int CheckFire(std::int16_t SpriteNum);
int DoNinjaSpecial(std::int16_t SpriteNum);
int DoNinjaHariKari(std::int16_t SpriteNum);
int DoNinjaGrabThroat(std::int16_t SpriteNum);

extern ATTRIBUTE NinjaAttrib, InvisibleNinjaAttrib;
extern PERSONALITY NinjaPersonality, NinjaSniperPersonality;
extern ACTOR_ACTION_SET NinjaActionSet, NinjaRedActionSet, NinjaSeekerActionSet, NinjaGrenadeActionSet,
    NinjaGreenActionSet, NinjaSniperActionSet;

extern STATE_TABLE<5, 4> s_NinjaRun;
extern STATE_TABLE<1, 12> s_NinjaDieSliced;
extern STATE_GROUP sg_NinjaRun, sg_NinjaStand, sg_NinjaRise, sg_NinjaCrawl, sg_NinjaKneelCrawl, sg_NinjaDuck,
    sg_NinjaSit, sg_NinjaJump, sg_NinjaFall, sg_NinjaSwim, sg_NinjaDive, sg_NinjaClimb, sg_NinjaFly,
    sg_NinjaPain, sg_NinjaStar, sg_NinjaMirv, sg_NinjaNapalm, sg_NinjaRocket, sg_NinjaGrenade,
    sg_NinjaFlashBomb, sg_NinjaUzi, sg_NinjaHariKari, sg_NinjaGrabThroat, sg_NinjaDie, sg_NinjaDieSliced,
    sg_NinjaDead, sg_NinjaDeathJump, sg_NinjaDeathFall;
