// The game-port reader: the four axis counts of the one-shot timers at port 0x201.
#pragma once

#include <cstdint>

constexpr std::int32_t MAXJOYCOUNT = 4999;

extern std::uint8_t Joy_mask; // bit 0 x1, 1 y1, 2 x2, 3 y2
extern std::int32_t Joy_x1, Joy_y1, Joy_x2, Joy_y2;

void JoyStick_Vals();
