// The guardian.
#pragma once

#include <cstdint>

int SetupGoro(std::int16_t SpriteNum);
