// The big ripper.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

// Declares what other code needs to set up and run the big ripper: handlers that each take one
// 16-bit index and return an int, and the attribute, personality, action and state tables they
// work with. The tables are extern, so each needs one definition in a source file.
int SetupRipper2(std::int16_t SpriteNum);
// The big ripper tears out the heart of the player it killed.
int DoRipper2RipHeart(std::int16_t SpriteNum);
// A big ripper hatches where a teleport flash stands.
int Ripper2Hatch(std::int16_t Weapon);

int InitRipper2Hang(std::int16_t SpriteNum);
int InitRipper2Charge(std::int16_t SpriteNum);
int ChestRipper2(std::int16_t SpriteNum);
int DoRipper2Hang(std::int16_t SpriteNum);
int DoRipper2MoveHang(std::int16_t SpriteNum);
int DoRipper2HangJF(std::int16_t SpriteNum);
int DoRipper2BeginJumpAttack(std::int16_t SpriteNum);
int DoRipper2MoveJump(std::int16_t SpriteNum);
int DoRipper2StandHeart(std::int16_t SpriteNum);
int DoRipper2Move(std::int16_t SpriteNum);
int NullRipper2(std::int16_t SpriteNum);
int DoRipper2Pain(std::int16_t SpriteNum);

extern ATTRIBUTE Ripper2Attrib;
extern PERSONALITY Ripper2Personality;
// Two action sets are offered here beside a single attribute table and a single personality.
extern ACTOR_ACTION_SET Ripper2ActionSet, Ripper2BrownActionSet;
extern STATE_GROUP sg_Ripper2Run, sg_Ripper2RunFast, sg_Ripper2Stand, sg_Ripper2Swipe, sg_Ripper2Kong,
    sg_Ripper2JumpAttack, sg_Ripper2Jump, sg_Ripper2Fall, sg_Ripper2Hang, sg_Ripper2HangJump,
    sg_Ripper2HangFall, sg_Ripper2Heart, sg_Ripper2Pain, sg_Ripper2Die, sg_Ripper2Dead, sg_Ripper2DeathJump,
    sg_Ripper2DeathFall;
