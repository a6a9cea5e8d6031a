// The sumo, and the bosses' health bars.
#pragma once

#include <cstdint>

void BossHealthMeter();
int SetupSumo(std::int16_t SpriteNum);
