// The sumo, and the bosses' health bars.
#pragma once

#include <cstdint>

void BossHealthMeter();
