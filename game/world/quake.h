// Quakes: spots that shake the view of players near them, fired by a match or by a timer, and the
// starters of the game events that shake it.
#pragma once

#include <cstdint>

struct PLAYER;

void DoQuakeMatch(std::int16_t match);
// Every 4th tic: the running quakes count down, the repeating spots count to their next quake.
void ProcessQuakeOn();
void ProcessQuakeSpot();
// The offsets a running quake adds to a player's camera; all 0 when none is near or the game pauses.
void QuakeViewChange(const PLAYER* pp, std::int32_t* z_diff, std::int32_t* x_diff, std::int32_t* y_diff,
                     std::int16_t* ang_diff);

// A quake at a point: time in clock units, the height shake amount and the radius. The sprite, or -1
// when no sprite is free.
std::int16_t SpawnQuake(std::int16_t sectnum, std::int32_t x, std::int32_t y, std::int32_t z,
                        std::int16_t tics, std::int16_t amt, std::int32_t radius);
std::int16_t SetExpQuake(std::int16_t SpriteNum);
std::int16_t SetGunQuake(std::int16_t SpriteNum);
std::int16_t SetPlayerQuake(PLAYER* pp);
std::int16_t SetNuclearQuake(std::int16_t SpriteNum);
std::int16_t SetSumoQuake(std::int16_t SpriteNum);
std::int16_t SetSumoFartQuake(std::int16_t SpriteNum);
std::int16_t SetQuake(PLAYER* pp, std::int16_t tics, std::int16_t amt);
