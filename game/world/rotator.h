// The record of a rotating or sliding door, reached from its marker's `USER`.
#pragma once

#include <cstdint>

struct ROTATOR {
    std::int32_t position, open_position, target;
    std::int32_t speed, start_speed, speed_step;
    std::int32_t wall_count;
    std::int32_t* start_x;
    std::int32_t* start_y;
};
