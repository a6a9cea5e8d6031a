// Local prediction. The predicted move runs the player's own movement on the copy, with the real
// sprite made non-blocking, its actor record swapped for the copy's and the shared random seed put
// back afterwards, so the lock-step simulation never sees it.
#include "game/frame/predict.h"
#include "game/frame/symutil.h"

#include "engine/build.h"
#include "game/frame/net.h"
#include "game/player/player.h"

#include <cstring>

std::uint8_t PredictionOn = 1;
std::uint8_t Prediction;
PLAYER PredictPlayer;
PLAYER* ppp = &PredictPlayer;
USER PredictUser;
std::int32_t predictmovefifoplc;
PREDICT Predict[PREDICT_SIZE];

namespace {

bool ValidSprite(std::int16_t sp) {
    return sp >= 0 && sp < MAXSPRITES;
}

void RunPredictedMove(PLAYER* pp) {
    Prediction = 1;
    DoPlayerSectorUpdatePreMove(pp);
    DoPlayerAction(pp);
    DoPlayerSectorUpdatePostMove(pp);
    Prediction = 0;
}

} // namespace

// Predicting restarts from the next packet to simulate (0 at a level's start).
void InitPrediction(PLAYER* pp) {
    if (!PredictionOn) return;
    predictmovefifoplc = movefifoplc;
    PredictPlayer = *pp;
    if (ValidSprite(pp->PlayerSprite) && User[pp->PlayerSprite]) PredictUser = *User[pp->PlayerSprite];
}

void DoPrediction(PLAYER* pp) {
    const PLAYER& real = Player[myconnectindex];
    pp->input = real.InputRing[predictmovefifoplc & (MOVEFIFOSIZE - 1)];
    // Only the continuous controls: the predicted move never fires, opens, selects or uses anything,
    // and the removed bits count as handled.
    pp->input.bits &= PREDICT_BITS_KEPT;
    pp->KeyPressFlags |= ~PREDICT_BITS_KEPT;

    std::int16_t sp = real.PlayerSprite;
    spritetype saved_sprite{};
    USER* saved_user = nullptr;
    if (ValidSprite(sp)) {
        saved_sprite = sprite[sp];
        sprite[sp].cstat = 0;
        saved_user = User[sp];
        User[sp] = &PredictUser;
    }
    pp->oang = pp->pang;
    pp->oposx = pp->posx, pp->oposy = pp->posy, pp->oposz = pp->posz;
    pp->ohoriz = static_cast<std::int16_t>(pp->horiz);
    std::int32_t saved_seed = randomseed;
    RunPredictedMove(pp);
    if (ValidSprite(sp)) {
        User[sp] = saved_user;
        sprite[sp] = saved_sprite;
    }
    Predict[predictmovefifoplc & (PREDICT_SIZE - 1)] = {pp->posx, pp->posy, pp->posz, pp->horiz, pp->pang};
    randomseed = saved_seed;
    predictmovefifoplc++;
}

void CorrectPrediction(int actualfifoplc) {
    if (!PredictionOn || !CommEnabled) return;
    const PLAYER& real = Player[myconnectindex];
    const PREDICT& p = Predict[actualfifoplc & (PREDICT_SIZE - 1)];
    if (p.ang == real.pang && p.x == real.posx && p.y == real.posy && p.z == real.posz &&
        p.horiz == real.horiz)
        return;
    InitPrediction(&Player[myconnectindex]);
    while (predictmovefifoplc < real.InputCount)
        DoPrediction(ppp);
}

SYM_CODE(RunPredictedMove, InitPrediction, DoPrediction);
