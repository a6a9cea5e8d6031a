// Fast approximate distances and the approximate arc tangent in the 2048-unit angle system.
#pragma once

#include <cstdint>

std::int32_t FindDistance2D(std::int32_t x, std::int32_t y);
std::int32_t FindDistance3D(std::int32_t x, std::int32_t y, std::int32_t z);
std::int32_t FindDistance3D_HP(std::int32_t x, std::int32_t y, std::int32_t z);
std::int32_t ArcTangentAppx(std::int32_t dx, std::int32_t dy);
