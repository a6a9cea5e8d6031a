// The remote-ridicule file reader: a lump directory over one file, sounds loaded on first use.
// Sound n is lump n + 1. A damaged file or a sound past its end is refused with a message in
// RTS_ErrorString, never ending the program.
#pragma once

#include <cstdint>

struct LUMPINFO {
    char name[8]; // not terminated when 8 long
    std::int32_t handle;
    std::int32_t position;
    std::int32_t size;
};

extern std::int32_t numlumps;

// 0 when the file was read, -1 when it was refused.
std::int32_t RTS_Init(const char* filename);
void RTS_Shutdown();
// The sound's data, or nullptr when there is no such sound or it cannot be read.
const std::uint8_t* RTS_GetSound(std::int32_t sound);
// The sound's size in bytes, or -1 when there is no such sound.
std::int32_t RTS_SoundLength(std::int32_t sound);
std::int32_t RTS_ReadLump(std::int32_t lump, void* dest);
const char* RTS_ErrorString();
