// Local prediction: a private copy of the local player moved ahead with the local packets the
// lock-step simulation has not used yet, so the view answers the controls at once.
#pragma once

#include "game/actors/user.h"
#include "game/player/player.h"

#include <cstdint>

// The predicted state after one local packet.
struct PREDICT {
    std::int32_t x, y, z, horiz;
    std::int16_t ang;
};
constexpr int PREDICT_SIZE = 256;

extern std::uint8_t PredictionOn;
// Set while a predicted move runs: code with side effects does nothing for it.
extern std::uint8_t Prediction;
extern PLAYER PredictPlayer;
extern PLAYER* ppp;
extern USER PredictUser;
extern std::int32_t predictmovefifoplc;
extern PREDICT Predict[PREDICT_SIZE];

// The continuous controls a predicted move keeps; firing, opening, selecting and using are dropped.
constexpr std::uint32_t PREDICT_BITS_KEPT = 0x93f9fe00;

void InitPrediction(PLAYER* pp);
void DoPrediction(PLAYER* pp);
void CorrectPrediction(int actualfifoplc);
