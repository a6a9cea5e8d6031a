// The menus: the state the game frame reads, and the start of a network game.
#pragma once

#include <cstdint>

extern std::uint8_t UsingMenus, MenuInputMode, QuickSaveMode, FirstTimeIntoGame;
extern std::int16_t ControlPanelType, QuickLoadNum;

// Sets the rules of a network game from the options and, in a network game, sends them to every
// other player as the new-game packet; the running level ends and the new game starts. Returns 1.
bool MNU_StartNetGame();
// Drops any modal menu routine and gives the keyboard back to the game.
void ResetMenuInput();
