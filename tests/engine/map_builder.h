// Small maps built in code: rectangular rooms joined by shared walls.
#pragma once

#include "engine/build.h"

#include <initializer_list>
#include <utility>

namespace engine_test {

// Starts an empty map with fresh sprite lists.
void clear_map();

// A room from its corners in order (clockwise with y down); the interior is on each wall's right.
std::int16_t add_room(std::initializer_list<std::pair<std::int32_t, std::int32_t>> corners,
                      std::int32_t ceilingz, std::int32_t floorz);
std::int16_t add_box(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::int32_t ceilingz, std::int32_t floorz);

// Joins every pair of walls with the same two points in opposite directions.
void link_walls();

std::int16_t add_sprite(std::int16_t sect, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t cstat,
                        std::int16_t picnum = 0, std::int16_t statnum = 0);

} // namespace engine_test
