// The big ripper.
#pragma once

#include <cstdint>

int SetupRipper2(std::int16_t SpriteNum);
// The big ripper tears out the heart of the player it killed.
int DoRipper2RipHeart(std::int16_t SpriteNum);
// A big ripper hatches where a teleport flash stands.
int Ripper2Hatch(std::int16_t Weapon);
