// Quakes. Stand-ins until the quake spots land: DoQuakeMatch, ProcessQuakeOn, ProcessQuakeSpot and
// QuakeViewChange find no quake.
#include "game/world/quake.h"

void DoQuakeMatch(std::int16_t) {}
void ProcessQuakeOn() {}
void ProcessQuakeSpot() {}
void QuakeViewChange(const PLAYER*, std::int32_t*, std::int32_t*, std::int32_t*, std::int16_t*) {}
