// The hornet.
#pragma once

#include <cstdint>

int SetupHornet(std::int16_t SpriteNum);
