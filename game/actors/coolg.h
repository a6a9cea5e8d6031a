// The coolie ghost.
#pragma once

#include <cstdint>

int SetupCoolg(std::int16_t SpriteNum);
