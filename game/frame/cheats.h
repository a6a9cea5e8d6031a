// Cheats: the codes typed into the message line and their handlers.
#pragma once

#include <cstdint>

// The god-mode cheat's toggle.
extern std::int32_t GodMode;
