// Saved games: ten slots, each a file with a description, a thumbnail and the whole game state.
#pragma once

#include <cstdint>

constexpr std::int16_t MAX_SAVE_SLOTS = 10;

// 0 on success, -1 when the game cannot be saved or loaded; a failed load changes nothing.
int SaveGame(std::int16_t slot);
int LoadGame(std::int16_t slot);
// The slot's description (80 bytes), level and skill, and its thumbnail tile, or -1 without a file.
std::int16_t LoadGameFullHeader(std::int16_t slot, char* descr, std::int16_t* level, std::int16_t* skill);
// The slot's description; left as it was when the slot has no file.
void LoadGameDescr(std::int16_t slot, char* descr);
