// Text over the 3D view: the message (quote) lines and console lines, the tile fonts drawn
// directly, timed text lines made of panel sprites, and the numbers and strings of the status bar,
// mini bar and frag bar.
#pragma once

#include <cstdint>

struct PLAYER;
struct PANEL_SPRITE;

constexpr int MAXUSERQUOTES = 6, MAXCONQUOTES = 13, QUOTE_SIZE = 256;

extern char user_quote[MAXUSERQUOTES][QUOTE_SIZE];
extern std::int16_t user_quote_time[MAXUSERQUOTES];
extern std::int32_t quotebot, quotebotgoal;
extern char con_quote[MAXCONQUOTES][QUOTE_SIZE];
extern std::int32_t conbot, conbotgoal;
extern std::int32_t GlobInfoStringTime;

// Quote and console lines.
void adduserquote(const char* text);
void operatefta();
void addconquote(const char* text);
void operateconfta();

// Tile fonts drawn directly over the whole screen.
std::int32_t minigametext(std::int32_t x, std::int32_t y, const char* text, std::int8_t shade,
                          std::uint8_t bits);
void gametext(std::int32_t x, std::int32_t y, const char* text, std::int8_t shade, std::uint8_t bits);
void minitext(std::int32_t x, std::int32_t y, const char* text, std::uint8_t pal, std::uint8_t bits);
void minitextshade(std::int32_t x, std::int32_t y, const char* text, std::int8_t shade, std::uint8_t pal,
                   std::uint8_t bits);

// Timed text lines: one panel sprite per character.
void PutStringTimer(PLAYER* pp, std::int16_t x, std::int16_t y, const char* text, std::int16_t seconds);
void StringTimer(PANEL_SPRITE* psp);
void pClearTextLineID(PLAYER* pp, std::int16_t id, std::int32_t y, std::int16_t priority);
void pMenuClearTextLineID(PLAYER* pp, std::int16_t id, std::int32_t y, std::int16_t priority);
void pClearTextLine(PLAYER* pp, std::int32_t y);
void KillString(PLAYER* pp, std::int32_t y);
void pMenuClearTextLine(PLAYER* pp);
void PutStringInfo(PLAYER* pp, const char* text);
void PutStringInfoLine(PLAYER* pp, const char* text);
void PutStringInfoLine2(PLAYER* pp, const char* text);
void PutStringPlayerInfo(PLAYER* pp, const char* text);
void pClearSpriteXY(PLAYER* pp, std::int32_t x, std::int32_t y);
void pClearSpriteID(PLAYER* pp, std::int16_t id);

// Numbers and short strings.
void DisplayPanelNumber(PLAYER* pp, std::int16_t x, std::int16_t y, std::int32_t value);
void DisplayMiniBarNumber(PLAYER* pp, std::int16_t x, std::int16_t y, std::int32_t value);
void DisplaySummaryString(PLAYER* pp, std::int16_t x, std::int16_t y, std::int16_t colour, std::int16_t shade,
                          const char* text);
void DisplayMiniBarSmString(PLAYER* pp, std::int16_t x, std::int16_t y, std::uint8_t pal, const char* text);
void DisplaySmString(PLAYER* pp, std::int16_t x, std::int16_t y, std::uint8_t pal, const char* text);
void DisplayFragString(PLAYER* pp, std::int16_t x, std::int16_t y, const char* text);
void DisplayFragNumbers(PLAYER* pp);
void DisplayFragNames(PLAYER* pp);
