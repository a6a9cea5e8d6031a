// Breakables: the wall and sprite break tables, their marks at level start and the break operations
// that weapons, explosions and vehicles call.
#pragma once

#include "engine/build.h"

#include <cstdint>

struct USER;

struct BREAK_INFO {
    std::int16_t picnum;       // the picture that breaks (the key)
    std::int16_t breaknum;     // the picture it becomes; -1 none
    std::int16_t shrap_type;   // the kind of debris
    std::int16_t flags;        // BF_ bits (sprites)
    std::int16_t shrap_amount; // 0: the kind's default amount
};

// BREAK_INFO flags.
constexpr std::int16_t BF_TOUGH = 0x1, BF_KILL = 0x2, BF_BURN = 0x4, BF_OVERRIDE_BLOCK = 0x8,
                       BF_FIRE_FALL = 0x10, BF_LEAVE_BREAK = 0x20;

// The row of the object whose debris is being thrown; null otherwise.
extern BREAK_INFO* GlobBreakInfo;

// SetupSpriteForBreak's answer for a sprite whose row wants it blocking and which does not block.
extern BREAK_INFO* const BREAK_NOT_BLOCKING;

// Sorts both tables by picture; once at program start, before the first lookup.
void SortBreakInfo();
BREAK_INFO* FindWallBreakInfo(std::int16_t picnum);
BREAK_INFO* FindSpriteBreakInfo(std::int16_t picnum);

BREAK_INFO* SetupWallForBreak(walltype* wallp);
BREAK_INFO* SetupSpriteForBreak(spritetype* sp);

// A shot, thrown weapon or blast met a breakable wall; type is the weapon's ID, 0 for none.
bool HitBreakWall(walltype* wallp, std::int32_t hit_x, std::int32_t hit_y, std::int32_t hit_z,
                  std::int16_t ang, std::int16_t type);
// True when the sprite went away.
bool HitBreakSprite(std::int16_t BreakSprite, std::int16_t type);
// Where a breaking wall's debris starts: 128 units inside its sector from its middle. False (and x
// 0x7FFFFFFF) when that point lies in no sector.
bool WallBreakPosition(std::int16_t hit_wall, std::int16_t* sectnum, std::int32_t* x, std::int32_t* y,
                       std::int32_t* z, std::int16_t* ang);

bool AutoBreakWall(walltype* wallp, std::int32_t hit_x, std::int32_t hit_y, std::int32_t hit_z,
                   std::int16_t ang, std::int16_t type);
void UserBreakWall(walltype* wp);
bool AutoBreakSprite(std::int16_t BreakSprite, std::int16_t type);
bool UserBreakSprite(std::int16_t BreakSprite);

void KillBreakSprite(std::int16_t BreakSprite);
// The user-break descriptor serving a match, or -1.
std::int16_t FindBreakSpriteMatch(std::int16_t match);
std::int16_t SectorOfWall(std::int16_t theline);
void DoWallBreakMatch(std::int16_t match);
void DoWallBreakSpriteMatch(std::int16_t match);
bool NullActor(const USER* u);
