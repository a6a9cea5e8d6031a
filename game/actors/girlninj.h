// The girl ninja.
#pragma once

#include <cstdint>

int SetupGirlNinja(std::int16_t SpriteNum);
