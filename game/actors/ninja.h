// The ninja.
#pragma once

#include <cstdint>

int SetupNinja(std::int16_t SpriteNum);
