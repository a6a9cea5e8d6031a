// The ripper, and the jump and scaling routines the big ripper, the bunny and the track follower share.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

int SetupRipper(std::int16_t SpriteNum);

// The height a jump of that start speed and gravity rises.
std::int32_t GetJumpHeight(std::int16_t jump_speed, std::int16_t jump_grav);
// The jump speed that clears a height: from -600 in steps of -100 until the jump tops it by 20.
std::int16_t PickJumpSpeed(std::int16_t SpriteNum, std::int16_t pix_height);
// The strongest jump from max_speed down that keeps the apex 4096 below the ceiling.
std::int16_t PickJumpMaxSpeed(std::int16_t SpriteNum, std::int16_t max_speed);
// One step of a set scale change toward scale_tgt.
int DoScaleSprite(std::int16_t SpriteNum);

// The ripper tears out the heart of the player it killed.
int DoRipperRipHeart(std::int16_t SpriteNum);

int InitRipperHang(std::int16_t SpriteNum);
// The leap at a wall 2000 to 7000 away that both rippers' hangs start with, in their own groups and
// from their own start speed; deciding again when no wall is in reach.
int StartRipperHang(std::int16_t SpriteNum, STATE_GROUP* jump, STATE_GROUP* fall, std::int16_t max_speed);
int DoRipperHang(std::int16_t SpriteNum);
int DoRipperMoveHang(std::int16_t SpriteNum);
int DoRipperHangJF(std::int16_t SpriteNum);
int DoRipperBeginJumpAttack(std::int16_t SpriteNum);
int DoRipperMoveJump(std::int16_t SpriteNum);
int DoRipperStandHeart(std::int16_t SpriteNum);
int DoRipperMove(std::int16_t SpriteNum);
int NullRipper(std::int16_t SpriteNum);
int DoRipperPain(std::int16_t SpriteNum);

extern ATTRIBUTE RipperAttrib;
extern PERSONALITY RipperPersonality;
extern ACTOR_ACTION_SET RipperActionSet, RipperBrownActionSet;
extern STATE_GROUP sg_RipperRun, sg_RipperStand, sg_RipperSwipe, sg_RipperSpew, sg_RipperJumpAttack,
    sg_RipperJump, sg_RipperFall, sg_RipperHang, sg_RipperHangJump, sg_RipperHangFall, sg_RipperHeart,
    sg_RipperPain, sg_RipperDie, sg_RipperDead, sg_RipperDeathJump, sg_RipperDeathFall;
