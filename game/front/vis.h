// Visibility flashes: muzzle flashes and explosions that light the world for a moment.
#pragma once

#include <cstdint>

struct PLAYER;

void ProcessVisOn();
// The engine's visibility for the view of a player near a flash.
void VisViewChange(const PLAYER* pp, std::int32_t* vis);
