// The ninja.
#pragma once

#include <cstdint>

int SetupNinja(std::int16_t SpriteNum);
// The step of a ninja leaving a track with a jump.
int NinjaJumpActionFunc(std::int16_t SpriteNum);
