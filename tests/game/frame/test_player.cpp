// The per-tic step: counters, the network pause, quits, the level limits and the finish timer.
#include "engine/build.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/player/player.h"
#include "tests/game/single_player.h"

#include <gtest/gtest.h>

namespace {

// A three-player network game with player 0 as the local one. Run feeds domovethings one packet
// per player, and TearDown restores the single-player globals because they outlive the fixture.
class Tic : public testing::Test {
  protected:
    void SetUp() override {
        initspritelists(); // the step walks the status lists (the sync checks)
        numplayers = 3;
        myconnectindex = 0;
        connecthead = 0;
        connectpoint2[0] = 1;
        connectpoint2[1] = 2;
        connectpoint2[2] = -1;
        CommEnabled = 1;
        CommPlayers = 3;
        for (PLAYER& pp : Player)
            pp = PLAYER{};
        InitNetVars();
        InitTimingVars();
        GamePaused = QuitFlag = ExitLevel = FinishedLevel = 0;
        FinishTimer = 0;
        gNet = {};
        screenpeek = 0;
    }
    void TearDown() override {
        RestoreSinglePlayer();
        GamePaused = 0;
    }
    // Queues one tic of input for every player and runs it.
    void Run(std::uint32_t bits0 = 0, std::uint32_t bits1 = 0, std::uint32_t bits2 = 0) {
        const std::uint32_t bits[3] = {bits0, bits1, bits2};
        // The packet goes into the slot the next tic reads; the mask wraps the ring, so tic 256
        // uses slot 0 again.
        for (int i = 0; i < 3; i++)
            Player[i].InputRing[movefifoplc & 255].bits = bits[i];
        domovethings();
    }
};

TEST_F(Tic, PauseBitTogglesOnceAPressAndStopsOnlyTheWorld) {
    Run();
    EXPECT_EQ(PlayClock, 3);
    // The world adds 3 to PlayClock per tic, so it stays at 3 once paused, while totalsynctics
    // counts all six tics: 6 * 3 = 18.
    for (int k = 0; k < 5; k++)
        Run(0, SK_PAUSE); // held: pauses once
    EXPECT_EQ(GamePaused, 1);
    EXPECT_EQ(PlayClock, 3);
    EXPECT_EQ(movefifoplc, 6);
    EXPECT_EQ(MoveThingsCount, 6);
    EXPECT_EQ(totalsynctics, 18);
    // Releasing the key leaves the game paused. The tic that resumes also moves the world, so
    // PlayClock goes from 3 to 6.
    Run();
    Run(0, 0, SK_PAUSE); // another player resumes
    EXPECT_EQ(GamePaused, 0);
    EXPECT_EQ(PlayClock, 6);
}

TEST_F(Tic, AutoAimBitTogglesOnlyWithoutANetwork) {
    Run(SK_AUTO_AIM);
    EXPECT_FALSE(Player[0].Flags & PLF_AUTO_AIM);
    CommEnabled = 0;
    Run(SK_AUTO_AIM);
    Run(SK_AUTO_AIM);
    EXPECT_TRUE(Player[0].Flags & PLF_AUTO_AIM);
}

TEST_F(Tic, RemoteQuittersAreUnlinkedBeforeTheWorldMoves) {
    screenpeek = 2;
    Run(0, SK_QUIT, SK_QUIT);
    EXPECT_EQ(numplayers, 1);
    EXPECT_EQ(CommPlayers, 1);
    EXPECT_EQ(connecthead, 0);
    EXPECT_EQ(connectpoint2[0], -1);
    EXPECT_EQ(screenpeek, 0);
    EXPECT_EQ(PlayClock, 3);
    EXPECT_EQ(QuitFlag, 0);
}

TEST_F(Tic, TheLocalQuitEndsTheTicAtOnce) {
    // The packet is consumed, so movefifoplc is 1, but the tic stops before the world moves and
    // both counters below stay 0.
    Run(SK_QUIT);
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_EQ(ready2send, 0);
    EXPECT_EQ(movefifoplc, 1);
    EXPECT_EQ(MoveThingsCount, 0);
    EXPECT_EQ(PlayClock, 0);
}

TEST_F(Tic, FinishTimerEndsTheLevel) {
    // Each tic takes 3 off the timer: 840 runs out after 280 tics and 1800 after 600.
    for (std::int32_t start : {840, 1800}) {
        ExitLevel = FinishedLevel = 0;
        FinishTimer = start;
        int tics = 0;
        while (!ExitLevel) {
            Run();
            tics++;
        }
        EXPECT_EQ(tics, start / 3);
        EXPECT_EQ(FinishedLevel, 1);
        EXPECT_EQ(FinishTimer, 0);
    }
}

TEST_F(Tic, DeathmatchLimits) {
    gNet.MultiGameType = 1;
    gNet.KillLimit = 10;
    // Nine kills are one short of the limit and the tenth ends the level. Level 22 goes on to 23,
    // and 23 stays at 23.
    for (std::int16_t level : {std::int16_t(22), std::int16_t(23)}) {
        Level = level;
        ExitLevel = 0;
        Player[2].Kills = 9;
        Run();
        EXPECT_EQ(ExitLevel, 0);
        Player[2].Kills = 10;
        Run();
        EXPECT_EQ(ExitLevel, 1);
        EXPECT_EQ(Level, 23);
    }
    gNet.KillLimit = 0;
    gNet.TimeLimit = gNet.TimeLimitClock = 30;
    ExitLevel = 0;
    int tics = 0;
    while (!ExitLevel) {
        Run();
        tics++;
    }
    EXPECT_EQ(tics, 10);
    EXPECT_EQ(gNet.TimeLimitClock, 30);
}

} // namespace
