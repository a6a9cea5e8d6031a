// The eel.
#pragma once

#include <cstdint>

int SetupEel(std::int16_t SpriteNum);
