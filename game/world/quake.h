// Quakes: the spots that shake the view of players near them, started by match or by a timer.
#pragma once

#include <cstdint>

struct PLAYER;

void DoQuakeMatch(std::int16_t match);
void ProcessQuakeOn();
void ProcessQuakeSpot();
// Shakes the view of a player near a running quake.
void QuakeViewChange(const PLAYER* pp, std::int32_t* z, std::int32_t* x, std::int32_t* y, std::int16_t* ang);
