// The coolie.
#pragma once

#include <cstdint>

int SetupCoolie(std::int16_t SpriteNum);
