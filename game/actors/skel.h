// The skeleton priest.
#pragma once

#include <cstdint>

int SetupSkel(std::int16_t SpriteNum);
