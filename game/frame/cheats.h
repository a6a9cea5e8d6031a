// Cheats: the codes typed into the message line and their handlers.
#pragma once

#include <cstdint>

// The god-mode cheat's toggle.
extern std::int32_t GodMode;
// Acts on the cheat word the message line holds (the console's handler of the cheat words).
void CheatInput();
