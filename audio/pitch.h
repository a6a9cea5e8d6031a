// Pitch offsets in cents to 16.16 rate factors.
#pragma once

#include <cstdint>

std::uint32_t PITCH_GetScale(int pitchoffset);
int PITCH_LockMemory();
void PITCH_UnlockMemory();
