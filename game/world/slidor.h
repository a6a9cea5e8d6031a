// Slidors: the walls of a sector tagged 220 to 223 slid along x or y.
#pragma once

#include <cstdint>

struct PLAYER;

// Slidor wall lotags: the direction a wall moves as the door opens.
enum : std::int16_t {
    TAG_WALL_SLIDOR_LEFT = 220,
    TAG_WALL_SLIDOR_RIGHT = 221,
    TAG_WALL_SLIDOR_UP = 222,
    TAG_WALL_SLIDOR_DOWN = 223
};

void SetSlidorActive(std::int16_t SpriteNum);
void SetSlidorInactive(std::int16_t SpriteNum);
void ReverseSlidor(std::int16_t SpriteNum);
std::int16_t DoSlidorOperate(PLAYER* pp, std::int16_t sectnum);
std::int16_t DoSlidorMatch(PLAYER* pp, std::int16_t match, bool manual);
bool TestSlidorMatchActive(std::int16_t match);
void DoSlidorInterp(std::int16_t SpriteNum, void (*interp)(std::int32_t*));
void DoSlidorMoveWalls(std::int16_t SpriteNum, std::int32_t amt);
void DoSlidorInstantClose(std::int16_t SpriteNum);
void DoSlidorMove(std::int16_t SpriteNum);
int DoSlidor(std::int16_t SpriteNum);
