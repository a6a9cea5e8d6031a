// The big ripper.
#pragma once

#include <cstdint>

int SetupRipper2(std::int16_t SpriteNum);
