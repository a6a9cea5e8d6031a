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

// The menus' tile fonts (320x200 units): the normal font (tile 4575 + code) and the small one
// (2897 + code). A space advances 4; any other character outside "!".."~" ends the text.
std::int16_t MNU_MeasureString(const char* text);
void MNU_DrawString(std::int16_t x, std::int16_t y, const char* text, std::int16_t shade, std::int16_t pal);
std::int16_t MNU_MeasureSmallString(const char* text);
void MNU_DrawSmallString(std::int16_t x, std::int16_t y, const char* text, std::int16_t shade,
                         std::int16_t pal);

void MNU_DrawMenu();
// The menus' small text field: 1 still editing, 0 Enter, -1 Escape.
int MNU_InputSmallString(char* buffer, int width);
// The parental lock set for this run alone (the menus' password).
extern std::uint8_t Global_PLock;
