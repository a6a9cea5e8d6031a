// The skull and betty mines.
#pragma once

#include <cstdint>

int SetupSkull(std::int16_t SpriteNum);
int SetupBetty(std::int16_t SpriteNum);
// The mines' deaths: they blow up.
int DoSkullBeginDeath(std::int16_t SpriteNum);
int DoBettyBeginDeath(std::int16_t SpriteNum);
