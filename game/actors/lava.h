// The lava monster.
#pragma once

#include <cstdint>

int SetupLava(std::int16_t SpriteNum);
