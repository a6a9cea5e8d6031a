// The ripper.
#pragma once

#include <cstdint>

int SetupRipper(std::int16_t SpriteNum);
