// Local prediction of the player's own moves in a network game.
#pragma once

#include <cstdint>

extern std::uint8_t PredictionOn;
