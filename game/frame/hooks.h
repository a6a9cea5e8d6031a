// What the sound library calls back: the end of a sound, and memory.
#pragma once

#include <cstdint>

// Lowers the cache lock of the sound that ended: a sound-table row, or (negated) a remote-ridicule lump.
void SoundCallBack(std::uint32_t num);
extern std::uint8_t* SoundCallBackLumpLock; // the remote-ridicule lumps' lock bytes, when loaded
extern std::int32_t SoundCallBackLumps;
