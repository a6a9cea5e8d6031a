// The ripper.
#pragma once

#include <cstdint>

int SetupRipper(std::int16_t SpriteNum);
// The ripper tears out the heart of the player it killed.
int DoRipperRipHeart(std::int16_t SpriteNum);
