// Visibility flashes: muzzle flashes and explosions that light the world for a moment.
#pragma once

#include <cstdint>

struct PLAYER;

// The level's own visibility, which every flash returns to.
extern std::int16_t NormalVisibility;

// A flash of a sprite (parent >= 0, at its position) or at a point; its target visibility is amount.
// The flash sprite, or -1 when the sector's floor palette refuses one or no sprite is free.
std::int16_t SpawnVis(std::int16_t Parent, std::int16_t sectnum, std::int32_t x, std::int32_t y,
                      std::int32_t z, std::int16_t amt);
// Every tic: the flashes walk down to their target and back up.
void ProcessVisOn();
// The lowest visibility among the flashes the player sees; unchanged while the game pauses.
void VisViewChange(const PLAYER* pp, std::int32_t* vis);
