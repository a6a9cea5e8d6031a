// The ripper.
#pragma once

#include <cstdint>

int SetupRipper(std::int16_t SpriteNum);
// The jump speed that clears a height: from -600 in steps of -100 until the jump tops it by 20.
std::int16_t PickJumpSpeed(std::int16_t SpriteNum, std::int16_t pix_height);
