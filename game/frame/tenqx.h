// The glue to the online game service.
#pragma once

#include <cstdint>

extern std::uint8_t gTenActivated;
// Starts the online service's client from the menus.
void TEN_Setup();
// A kill reported to the online service.
int tenQxScore(int killer, int victim);
