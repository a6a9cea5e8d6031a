// Actor decisions: targets and the action routines the kinds' lists name.
#pragma once

#include <cstdint>

// Sets the actor's target.
int DoActorPickClosePlayer(std::int16_t SpriteNum);
// An actor stands still for its PauseTics.
int InitActorPause(std::int16_t SpriteNum);
