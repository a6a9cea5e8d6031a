// Actor services: the action set and constants of a kind, making a sprite with its game record, and
// the physics every kind shares: jumps and falls, floor keeping and swimming, the knock-back slide,
// floor damage and crushing, the common death, the death flight and bodies in liquid.
#pragma once

#include "game/actors/state.h"

#include <cstdint>

// The state groups of one kind; an empty slot means the kind cannot do that.
struct ACTOR_ACTION_SET {
    STATE_GROUP *Stand{}, *Run{}, *Jump{}, *Fall{}, *Crawl{}, *Swim{}, *Fly{}, *Rise{}, *Sit{}, *Look{},
        *Climb{}, *Pain{}, *Death1{}, *Death2{}, *Dead{}, *DeathJump{}, *DeathFall{};
    STATE_GROUP* CloseAttack[2]{};
    std::int16_t CloseAttackPercent[2]{};
    STATE_GROUP* Attack[6]{};
    std::int16_t AttackPercent[6]{};
    STATE_GROUP* Special[2]{};
    STATE_GROUP *Duck{}, *Dive{};
};

// A kind's constants: speeds and tic adjustments by speed index, and its sounds by slot (0 none).
struct ATTRIBUTE {
    std::int16_t Speed[4];
    std::int8_t TicAdjust[4];
    std::int32_t Sounds[11];
};

// The killer codes of DoActorDie that are no sprite.
constexpr std::int16_t WPN_FLOOR_DAMAGE = -8, WPN_CRUSHED = -9;

// A new sprite with a fresh game record; a sector out of range is a fatal assertion.
std::int16_t SpawnSprite(std::int16_t stat, std::int16_t id, STATE* state, std::int16_t sectnum,
                         std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t ang, std::int32_t vel);

// The death by the killer's kind; weapon is the killing sprite or a negative code.
int DoActorDie(std::int16_t SpriteNum, std::int16_t weapon);
// True when floor damage or crushing ended the actor in this call.
bool DoActorSectorDamage(std::int16_t SpriteNum);
int KeepActorOnFloor(std::int16_t SpriteNum);
int DoActorBeginSlide(std::int16_t SpriteNum, std::int16_t ang, std::int16_t vel, std::int16_t dec);
// True while the slide goes on.
bool DoActorSlide(std::int16_t SpriteNum);

// Jumps and falls that switch the kind's groups and land it.
int DoActorBeginJump(std::int16_t SpriteNum);
int DoActorJump(std::int16_t SpriteNum);
int DoActorBeginFall(std::int16_t SpriteNum);
int DoActorFall(std::int16_t SpriteNum);
int DoActorStopFall(std::int16_t SpriteNum);
// Jumps and falls of z and flags alone, stopping floor_dist above the floor.
int DoBeginJump(std::int16_t SpriteNum);
int DoJump(std::int16_t SpriteNum);
int DoBeginFall(std::int16_t SpriteNum);
int DoFall(std::int16_t SpriteNum);

// The animator of death-flight states.
int DoActorDeathMove(std::int16_t SpriteNum);
// The animator of dead bodies and floating debris.
int DoActorDebris(std::int16_t SpriteNum);
// True when the move was free.
bool move_debris(std::int16_t SpriteNum, std::int32_t xchange, std::int32_t ychange, std::int32_t zchange);
int DoDebrisCurrent(std::int16_t SpriteNum);
