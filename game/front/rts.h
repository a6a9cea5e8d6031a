// The remote-ridicule file: a directory of lumps read at start, each sound loaded into the engine's
// cache when first played. Lump 0 is not a sound; lump n is sound n.
#pragma once

#include <cstdint>

struct lumpinfo_t {
    char name[8]; // zero-padded, not terminated when all 8 are used
    std::int32_t handle;
    std::int32_t position;
    std::int32_t size;
};

#define MAX_RTS_LOCKS 11 // lumps 0 to 10 have a lock byte

extern lumpinfo_t* lumpinfo;
extern std::int32_t numlumps;
extern void** lumpcache;
extern std::uint8_t lumplockbyte[MAX_RTS_LOCKS];

// Every failure here is fatal with a message: a missing file, a wrong identification, a damaged
// directory, a file without lumps.
void RTS_Init(const char* filename);
void RTS_AddFile(const char* filename);
void RTS_Shutdown();
std::int32_t RTS_NumSounds();
std::int32_t RTS_SoundLength(std::int32_t i);
const char* RTS_GetSoundName(std::int32_t i);
void RTS_ReadLump(std::int32_t lump, void* dest);
// The bytes of sound i + 1, loaded and locked.
void* RTS_GetSound(std::int32_t i);
// Plays sound n at full volume. A number the file has no playable sound for (1 to 10) is ignored:
// it may come from another player.
void PlaySoundRTS(std::int32_t n);
