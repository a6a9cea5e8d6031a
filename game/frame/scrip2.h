// The game's whitespace tokenizer and the two tile lists it reads: voxel models and the tiles shown
// instead under the parental lock.
#pragma once

#include "engine/build.h"

#include <cstdint>

struct VOXEL_ENTRY {
    std::int16_t Voxel;    // voxel slot replacing the tile in the view, -1 none
    std::int16_t Parental; // tile shown instead under the parental lock, -1 none
};
extern VOXEL_ENTRY aVoxelArray[MAXTILES];

// The tokenizer's state, apart from the utility library's token reader of the same names.
namespace scrip2 {
constexpr int MAXTOKEN = 255;
extern std::uint8_t* scriptbuffer;
extern std::uint8_t* script_p;
extern std::uint8_t* scriptend_p;
extern std::int32_t scriptline;
extern char token[MAXTOKEN];
extern std::uint8_t endofscript;
extern std::uint8_t tokenready;
} // namespace scrip2

bool LoadScriptFile(const char* filename);
void GetToken(bool crossline);
void UnGetToken();
bool TokenAvailable();
void LoadKVXFromScript(const char* filename);
void LoadPLockFromScript(const char* filename);
