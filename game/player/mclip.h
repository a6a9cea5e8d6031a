// Clipping of driven sector objects: probes from the pivot to the object's clip points, and a
// rectangle of four corners that must stay inside the map.
#pragma once

#include <cstdint>

struct PLAYER;

// Moves the driver by (xvect, yvect) as far as the clip point that gets least far allows; the hit code.
std::int32_t MultiClipMove(PLAYER* pp, std::int32_t z, std::int32_t floor_dist);
// Whether the driven object may turn to new_ang.
bool MultiClipTurn(PLAYER* pp, std::int16_t new_ang, std::int32_t z, std::int32_t floor_dist);
// Whether the rectangle lies in the sector; point_num names the corner found outside, else -1.
bool testquadinsect(int* point_num, const std::int32_t x[4], const std::int32_t y[4], std::int16_t sectnum);
// Moves the driver by (xvect, yvect) if the moved rectangle fits, else half a step sideways; true only
// for the full move.
bool RectClipMove(PLAYER* pp, const std::int32_t qx[4], const std::int32_t qy[4]);
// Turns the rectangle (from its unturned corners) to new_ang if it fits, replacing qx and qy.
bool RectClipTurn(PLAYER* pp, std::int16_t new_ang, std::int32_t qx[4], std::int32_t qy[4],
                  const std::int32_t ox[4], const std::int32_t oy[4]);
// The crossing test of a point against a four-cornered polygon.
bool testpointinquad(std::int32_t x, std::int32_t y, const std::int32_t qx[4], const std::int32_t qy[4]);
