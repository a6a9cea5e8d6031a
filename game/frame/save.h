// Saved games: ten slots, each a file with a description, a thumbnail and the whole game state.
#pragma once

#include <cstdint>
#include <cstdio>

struct PLAYER;
struct PANEL_SPRITE;

constexpr std::int16_t MAX_SAVE_SLOTS = 10;

// 0 on success, -1 when the game cannot be saved or loaded; a failed load changes nothing, a failed
// save leaves the slot's old file.
int SaveGame(std::int16_t slot);
int LoadGame(std::int16_t slot);
// The slot's description (80 bytes), level and skill, and its thumbnail tile, or -1 without a file.
std::int16_t LoadGameFullHeader(std::int16_t slot, char* descr, std::int16_t* level, std::int16_t* skill);
// The slot's description; left as it was when the slot has no file.
void LoadGameDescr(std::int16_t slot, char* descr);
// The timing variables reset after a load, keeping the loaded play clock, tic count, random seed and
// skip counters, so the game goes on as it was saved (a level start's reset would start them again).
void InitTimingVarsAfterLoad();
// Why the last save or load failed.
const char* SaveGameError();

// Every block after the thumbnail (the symbol tables loaded): 0, or -1 for a pointer in no named object.
int SaveGameBlocks(std::FILE* file);

// A panel-sprite reference as a list position: 9999 the list head, -1 null or not in the list.
std::int16_t PanelSpriteToNdx(PLAYER* pp, PANEL_SPRITE* psp);
PANEL_SPRITE* PanelNdxToSprite(PLAYER* pp, std::int16_t ndx);
