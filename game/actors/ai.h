// Actor decisions: targets and the action routines the kinds' lists name.
#pragma once

#include <cstdint>

struct USER;

// Sets the actor's target.
int DoActorPickClosePlayer(std::int16_t SpriteNum);
// The jumping actor's step; the duck and its wait.
int DoActorMoveJump(std::int16_t SpriteNum);
int InitActorDuck(std::int16_t SpriteNum);
int DoActorDuck(std::int16_t SpriteNum);
// Sets the speed index and the speed it gives.
void DoActorSetSpeed(std::int16_t SpriteNum, std::int16_t speed);
// A free track toward or away from the target, with the record's point and direction set; -1 none.
std::int16_t FindTrackToPlayer(USER* u);
std::int16_t FindTrackAwayFromPlayer(USER* u);
