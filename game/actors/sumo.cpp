// The sumo and the bosses' health bars. Stand-ins until the bosses land: BossHealthMeter draws nothing,
// SetupSumo leaves the map sprite as it is.
#include "game/actors/sumo.h"

void BossHealthMeter() {}
int SetupSumo(std::int16_t) {
    return 0;
}
