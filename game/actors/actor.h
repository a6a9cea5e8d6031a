// Actor services: the action set of a kind and making a sprite with its game record.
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

// A new sprite with a fresh game record; a sector out of range is a fatal assertion.
std::int16_t SpawnSprite(std::int16_t stat, std::int16_t id, STATE* state, std::int16_t sectnum,
                         std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t ang, std::int32_t vel);

// The animator of dead bodies and floating debris.
int DoActorDebris(std::int16_t SpriteNum);
// Starts a jump at the record's jump_speed.
void DoActorBeginJump(std::int16_t SpriteNum);
