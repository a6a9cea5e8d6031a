// The zilla.
#pragma once

#include <cstdint>

int SetupZilla(std::int16_t SpriteNum);
