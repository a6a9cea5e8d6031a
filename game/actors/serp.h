// The serpent.
#pragma once

#include <cstdint>

int SetupSerp(std::int16_t SpriteNum);
