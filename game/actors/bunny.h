// The bunnies.
#pragma once

#include <cstdint>

int SetupBunny(std::int16_t SpriteNum);
