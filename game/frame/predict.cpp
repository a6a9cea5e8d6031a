// Local prediction: the predicted copy comes with the network game.
#include "game/frame/predict.h"

std::uint8_t PredictionOn = 1;
