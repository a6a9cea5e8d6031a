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

// STAT_LIST numbers the player code uses.
constexpr std::int16_t STAT_DEFAULT = 0, STAT_PLAYER0 = 21, STAT_PLAYER_UNDER0 = 29, STAT_REMOTE_CONTROL = 58,
                       STAT_START_DM = 600, STAT_START_COOP = 610;

// A new sprite with a fresh game record; a sector out of range is a fatal assertion.
std::int16_t SpawnSprite(std::int16_t stat, std::int16_t id, STATE* state, std::int16_t sectnum,
                         std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t ang, std::int32_t vel);

// ---- Stand-ins until the actors' decisions and movement land: DoActorPickClosePlayer (the nearest
// player), DoActorBeginJump (the flag and the group), DoActorMoveJump, NinjaJumpActionFunc and
// DoActorDuck (do nothing), PickJumpSpeed, DoActorSetSpeed (keeps the speed), InitActorDuck (the group
// and the wait), FindTrackToPlayer and FindTrackAwayFromPlayer (find none).
void DoActorPickClosePlayer(std::int16_t SpriteNum);
void DoActorBeginJump(std::int16_t SpriteNum);
int DoActorMoveJump(std::int16_t SpriteNum);
int NinjaJumpActionFunc(std::int16_t SpriteNum);
int DoActorDuck(std::int16_t SpriteNum);
int InitActorDuck(std::int16_t SpriteNum);
std::int16_t PickJumpSpeed(std::int16_t SpriteNum, std::int16_t pix_height);
void DoActorSetSpeed(std::int16_t SpriteNum, std::int16_t speed);
std::int16_t FindTrackToPlayer(USER* u);
std::int16_t FindTrackAwayFromPlayer(USER* u);
