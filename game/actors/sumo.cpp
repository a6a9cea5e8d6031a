// The sumo and the bosses' health bars. Stand-in until the bosses land: BossHealthMeter draws nothing.
#include "game/actors/sumo.h"

void BossHealthMeter() {}
