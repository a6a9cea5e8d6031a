// The zombie: a short-lived ally that a player's heart weapon raises.
#pragma once

#include <cstdint>

// The zombie raised at the blood worm, or -1 when none may rise.
std::int16_t SpawnZombie2(std::int16_t Weapon);
