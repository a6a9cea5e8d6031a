// Wall moves: a wall corner shifted by a marker, by match or by an explosion.
#pragma once

#include "engine/build.h"

#include <cstdint>

// Status lists of the wall-move markers and their sight points.
enum : std::int16_t { STAT_WALL_MOVE = 78, STAT_WALL_MOVE_CANSEE = 79 };

bool DoWallMoveMatch(std::int16_t match);
bool DoWallMove(spritetype* sp);
bool CanSeeWallMove(spritetype* wp, std::int16_t match);

// A wall move of a sector object's wall point (its offsets from the pivot).
void SOwallmove(std::int16_t wallnum, std::int16_t marker, std::int16_t dist, std::int32_t* dx,
                std::int32_t* dy);
