// Warps: teleporter sectors and warp planes move a point to the joined marker, keeping its offset.
#pragma once

#include "engine/build.h"

#include <cstdint>

// Set while a predicted move runs: nothing warps then (owned by the prediction module).
extern std::uint8_t Prediction;

bool WarpSectorInfo(std::int16_t sectnum, spritetype** sp_warp);
bool WarpPlaneSectorInfo(std::int16_t sectnum, spritetype** sp_ceiling, spritetype** sp_floor);
// The destination marker, or null when the point did not warp (and is unchanged).
spritetype* Warp(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum);
spritetype* WarpPlane(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum);
spritetype* WarpToArea(spritetype* sp_from, std::int32_t* x, std::int32_t* y, std::int32_t* z,
                       std::int16_t* sectnum);
