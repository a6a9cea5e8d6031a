// The glue to the online game service.
#pragma once

#include <cstdint>

extern std::uint8_t gTenActivated;
