// Computer-controlled players: the input packet a bot makes from what it sees.
#pragma once

#include <cstdint>

struct INPUT_PACKET;
struct PLAYER;
struct USER;

// The fighting distance by the bot's weapon (row) and the opponent's (column).
extern const std::int32_t fdmatrix[13][13];
extern std::int32_t goalplayer[8], goalsect[8], goalwall[8], goalsprite[8];
extern std::int32_t goalx[8], goaly[8], goalz[8], clipmovecount[8];

// Fills out with the bot's packet for the next tic; leaves it as it was on the tic in four that
// MoveSkip4 leaves open.
void computergetinput(int player, INPUT_PACKET* out);
void BOT_ChooseWeapon(PLAYER* pp, USER* u, INPUT_PACKET* out);
// An item's worth to a bot by its picture; 0 not worth walking to.
int getspritescore(int player, int picture);
