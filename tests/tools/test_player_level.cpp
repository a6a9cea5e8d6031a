// The player on the sample world level, loaded from the sample group and moved tic by tic through
// the per-tic step by input packets.
#include "engine/build.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/player.h"
#include "game/player/player.h"
#include "game/world/light.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

class PlayerOnLevel : public testing::Test {
  protected:
    PLAYER* pp = &Player[0];

    void SetUp() override {
        setenv("QX_DRIVE_C", std::filesystem::absolute("../sample").c_str(), 1);
        pc::reset_machine();
        ASSERT_GE(initgroupfile("qx.grp"), 0);
        numplayers = 1;
        myconnectindex = connecthead = 0;
        connectpoint2[0] = -1;
        CommEnabled = 0;
        gNet = {};
        NewGame = 1;
        for (PLAYER& p : Player)
            p = PLAYER{};
        ASSERT_EQ(loadboard("$dozer.map", &pp->posx, &pp->posy, &pp->posz, &pp->pang, &pp->cursectnum), 0);
        randomseed = 1;
        SpriteSetup();
        SpriteSetupPost();
        InitLighting();
        SectorSetup();
        InitNetVars();
        InitTimingVars();
        InitAllPlayers();
        InitMultiPlayerInfo();
        InitAllPlayerSprites();
    }
    void TearDown() override { uninitgroupfile(); }
    void Tic(std::uint32_t bits = 0, std::int16_t vel = 0, std::int16_t svel = 0, std::int8_t angvel = 0) {
        INPUT_PACKET& in = pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)];
        in = INPUT_PACKET{};
        in.vel = vel, in.svel = svel, in.angvel = angvel;
        in.bits = bits;
        domovethings();
    }
    std::int16_t Health() const { return User[pp->PlayerSprite]->Health; }
};

// The level's start stands on the see-through floor of the upper room: the player falls into the
// room below and lands, walks, turns around, and jumps up through its see-through ceiling and back.
TEST_F(PlayerOnLevel, FallsWalksTurnsAndJumpsThroughTheStackedRooms) {
    const std::int16_t upper = pp->cursectnum;
    std::int16_t lower = -1;
    updatesectorz(pp->posx, pp->posy, 8000, &lower);
    ASSERT_NE(lower, upper);
    Tic(); // the level start's run mode
    Tic();
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerFall) << "nothing holds him on a see-through floor";
    int tics = 1;
    for (std::int32_t speed = pp->jump_speed; pp->DoPlayerAction == DoPlayerFall && tics < 40; ++tics) {
        Tic();
        if (pp->DoPlayerAction == DoPlayerFall) {
            EXPECT_EQ(pp->jump_speed, speed + 3 * 24) << tics;
            speed = pp->jump_speed;
        }
    }
    EXPECT_EQ(tics, 12) << "the landing tic, counting the first falling one";
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_EQ(pp->cursectnum, lower);
    EXPECT_EQ(sprite[pp->PlayerSprite].sectnum, lower);
    EXPECT_EQ(Health(), 100) << "too short a fall to hurt";
    for (int t = 0; t < 25; ++t)
        Tic();
    EXPECT_LT(std::abs(pp->posz - (sector[lower].floorz - PLAYER_HEIGHT)), 8) << "the eye settles at standing height";

    const std::int32_t y = pp->posy;
    for (int t = 0; t < 40; ++t) {
        const std::int32_t x = pp->posx;
        Tic(0, 127);
        EXPECT_GT(pp->posx, x) << t;
    }
    EXPECT_EQ(pp->posy, y);
    EXPECT_EQ(pp->cursectnum, lower);

    Tic(SK_TURN_180);
    tics = 1;
    while ((pp->Flags & PLF_TURNING_AROUND) && tics < 40) {
        Tic();
        ++tics;
    }
    EXPECT_EQ(tics, 16);
    EXPECT_EQ(pp->pang, 1024);
    EXPECT_EQ(sprite[pp->PlayerSprite].ang, 1024);

    for (int t = 0; t < 10; ++t)
        Tic();
    const std::int32_t standing = pp->posz;
    Tic(SK_JUMP);
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerJump);
    std::int32_t peak = pp->posz;
    bool went_up = false;
    for (tics = 1; pp->DoPlayerAction != DoPlayerRun && tics < 60; ++tics) {
        Tic();
        peak = std::min(peak, pp->posz);
        went_up = went_up || pp->cursectnum == upper;
    }
    EXPECT_TRUE(went_up) << "up through the see-through ceiling";
    EXPECT_LT(peak, sector[lower].ceilingz);
    EXPECT_LT(peak, standing - 0x2000);
    EXPECT_EQ(tics, 21) << "the landing tic, counting the jump's own";
    EXPECT_EQ(pp->cursectnum, lower);
    EXPECT_EQ(Health(), 100);
}

} // namespace
