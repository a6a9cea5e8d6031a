// The actors' records and the services the game frame calls: sprite set-up from the map, the per-tic
// sprite step and sprite removal.
#pragma once

#include "engine/build.h"

#include <cstdint>

// The game record of one sprite (the fields the frame reads).
struct USER {
    std::int16_t ID; // the actor kind
};

extern USER* User[MAXSPRITES];

void PreMapCombineFloors();
void SpriteSetup();
void SpriteSetupPost();
void SpriteControl();
// Removes a sprite and its game record.
void KillSprite(std::int16_t SpriteNum);
