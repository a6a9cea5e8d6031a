// Local prediction: the predicted copy runs ahead on the local packets without touching the
// simulation, and is rebuilt from the real player when a simulated tic comes out otherwise.
#include "engine/build.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/frame/predict.h"
#include "game/player/player.h"
#include "tests/game/single_player.h"
#include "tests/game/world/map.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace world_test;

constexpr std::uint32_t FIRE = 1u << 17, OPEN = 1u << 18;

class Predict : public testing::Test {
  protected:
    PLAYER* pp = &Player[0];

    void SetUp() override {
        clear_map();
        std::memset(User, 0, sizeof User);
        add_box(0, 0, 16384, 16384, -400000, 0);
        myconnectindex = connecthead = 0;
        connectpoint2[0] = -1;
        numplayers = 1;
        CommEnabled = 1; // prediction and its correction run only in a network game
        PredictionOn = 1;
        gNet = {};
        NewGame = 1;
        for (PLAYER& p : Player)
            p = PLAYER{};
        InitNetVars();
        InitTimingVars();
        pp->posx = 2048, pp->posy = 8192, pp->posz = -PLAYER_HEIGHT;
        pp->cursectnum = 0;
        InitAllPlayers();
        InitMultiPlayerInfo();
        InitAllPlayerSprites();
        InitPrediction(pp);
    }
    void TearDown() override { RestoreSinglePlayer(); }

    // The local packets the simulation has not used yet: forward, with fire and open held.
    void Queue(int tics) {
        for (int i = 0; i < tics; i++) {
            INPUT_PACKET& in = pp->InputRing[pp->InputCount++ & (MOVEFIFOSIZE - 1)];
            in = INPUT_PACKET{};
            in.vel = 1120;
            in.bits = FIRE | OPEN;
        }
    }
    void PredictAll() {
        while (predictmovefifoplc < pp->InputCount)
            DoPrediction(ppp);
    }
};

TEST_F(Predict, PredictedMovesRunAheadAndLeaveTheSimulationAlone) {
    Queue(20);
    PLAYER real = *pp;
    spritetype body = sprite[pp->PlayerSprite];
    USER body_user = *User[pp->PlayerSprite];
    std::int32_t seed = randomseed;
    PredictAll();
    EXPECT_EQ(std::memcmp(&real, pp, sizeof real), 0) << "the real player";
    EXPECT_EQ(std::memcmp(&body, &sprite[pp->PlayerSprite], sizeof body), 0) << "its sprite";
    EXPECT_EQ(std::memcmp(&body_user, User[pp->PlayerSprite], sizeof body_user), 0) << "its actor record";
    EXPECT_EQ(randomseed, seed);
    EXPECT_GT(ppp->posx, real.posx) << "the copy walked ahead";
    EXPECT_EQ(ppp->input.bits & (FIRE | OPEN), 0u) << "nor fires nor opens";
    EXPECT_EQ(ppp->KeyPressFlags & (FIRE | OPEN), FIRE | OPEN);
    EXPECT_EQ(predictmovefifoplc, 20);
}

// Simulating the same packets gives what was predicted: nothing is predicted again.
TEST_F(Predict, ARightPredictionStands) {
    Queue(10);
    PredictAll();
    PLAYER ahead = *ppp;
    for (int i = 0; i < 10; i++) {
        domovethings();
        const PREDICT& p = ::Predict[i];
        EXPECT_EQ(p.x, pp->posx) << "tic " << i;
        EXPECT_EQ(p.y, pp->posy);
        EXPECT_EQ(p.z, pp->posz);
        EXPECT_EQ(p.ang, pp->pang);
    }
    EXPECT_EQ(predictmovefifoplc, 10);
    EXPECT_EQ(ppp->posx, ahead.posx);
}

// A tic that comes out otherwise (here the real player was pushed) rebuilds the copy from the real
// player and predicts every outstanding packet again in the same call.
TEST_F(Predict, AWrongPredictionIsRebuiltAndRunsAheadAgain) {
    Queue(10);
    PredictAll();
    std::int32_t predicted_end = ppp->posx;
    pp->posy += 512;
    domovethings();
    EXPECT_EQ(predictmovefifoplc, 10) << "all nine outstanding packets predicted again";
    EXPECT_EQ(ppp->posy, pp->posy);
    EXPECT_EQ(ppp->posx, predicted_end) << "the same walk from the corrected place";
}

} // namespace
