// The bunnies.
#pragma once

#include <cstdint>

int SetupBunny(std::int16_t SpriteNum);
// The bunnies alive; a killed one lowers it.
extern std::int16_t Bunny_Count;
// The bunny tears out the heart of the player it killed.
int DoBunnyRipHeart(std::int16_t SpriteNum);
