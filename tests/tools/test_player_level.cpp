// The player on the sample levels, loaded from the sample group and moved tic by tic through the
// per-tic step by input packets: the world level's stacked rooms and the movement course.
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
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

class PlayerOnLevel : public testing::Test {
  protected:
    PLAYER* pp = &Player[0];
    virtual const char* Map() const { return "$dozer.map"; }

    void SetUp() override {
        ASSERT_TRUE(test_support::OpenSampleData());
        Load(Map());
    }
    void Load(const char* map) { ASSERT_TRUE(test_support::LoadSampleLevel(map)) << map; }
    void TearDown() override { test_support::EndSampleLevel(); }
    void Tic(std::uint32_t bits = 0, std::int16_t vel = 0, std::int16_t svel = 0, std::int8_t angvel = 0) {
        test_support::PlayTic(pp, bits, vel, svel, angvel);
    }
    std::int16_t Health() const { return User[pp->PlayerSprite]->Health; }
    std::int16_t Sector(const char* name) const {
        static const char* const names[] = {"hall", "step", "ledge", "crawl", "den", "thud", "hurt", "kill"};
        for (std::int16_t i = 0; i < 8; ++i)
            if (std::string_view(names[i]) == name) return i;
        return -1;
    }
    // One tic of the movement keys as the sampler turns them into map axes: forward and sideways
    // steps (35 walking, 70 running) along the angle he faces.
    void Walk(std::int32_t forward, std::int32_t strafe = 0, std::uint32_t bits = 0) {
        const std::int64_t c = sintable[(pp->pang + 512) & 2047], s = sintable[pp->pang & 2047],
                           ns = sintable[(pp->pang + 1536) & 2047];
        Tic(bits, static_cast<std::int16_t>((forward * c >> 9) + (strafe * s >> 9)),
            static_cast<std::int16_t>((forward * s >> 9) + (strafe * ns >> 9)));
    }
    // Walks ahead until he has fallen and landed (or died).
    void WalkUntilLanded(int max_tics) {
        bool fell = false;
        for (int t = 0; t < max_tics && !(pp->Flags & PLF_DEAD); ++t) {
            Walk(35);
            fell = fell || pp->DoPlayerAction == DoPlayerFall;
            if (fell && pp->DoPlayerAction == DoPlayerRun) return;
        }
    }
};

// Walking into the world level's teleporter room sends him to the arrival room, where he stands
// still for ten tics.
TEST_F(PlayerOnLevel, TheTeleporterSendsHimOnAndHoldsHimBriefly) {
    Tic();
    std::int16_t hall = -1, arrival = -1;
    updatesector(4300, 4500, &hall);
    updatesector(11000, 4500, &arrival);
    ASSERT_GE(hall, 0);
    pp->posx = 4300, pp->posy = 4500, pp->posz = sector[hall].floorz - PLAYER_CRAWL_HEIGHT;
    pp->cursectnum = hall;
    pp->pang = 0;
    int t = 0;
    while (pp->DoPlayerAction != DoPlayerTeleportPause && t++ < 100)
        Walk(35);
    ASSERT_EQ(pp->DoPlayerAction, DoPlayerTeleportPause);
    EXPECT_EQ(pp->cursectnum, arrival);
    EXPECT_EQ(sprite[pp->PlayerSprite].sectnum, arrival);
    const std::int32_t x = pp->posx;
    for (t = 0; pp->DoPlayerAction == DoPlayerTeleportPause && t < 40; ++t)
        Walk(35);
    EXPECT_EQ(t, 9) << "ten tics with the arrival's own, in which the pause already ran";
    EXPECT_EQ(pp->posx, x);
    Walk(35);
    EXPECT_GT(pp->posx, x) << "walking again";
    EXPECT_EQ(pp->cursectnum, arrival) << "the arrival room does not send him back";
}

class PlayerOnCourse : public PlayerOnLevel {
  protected:
    const char* Map() const override { return "$woods.map"; }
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
    EXPECT_LT(std::abs(pp->posz - (sector[lower].floorz - PLAYER_HEIGHT)), 8)
        << "the eye settles at standing height";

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

TEST_F(PlayerOnCourse, RunsUpTheStepAndIsStoppedByTheLedge) {
    Tic();
    for (int t = 0; t < 60; ++t)
        Walk(70, 0, SK_RUN);
    EXPECT_EQ(pp->cursectnum, Sector("step"));
    EXPECT_LT(std::abs(pp->posz - (sector[Sector("step")].floorz - PLAYER_HEIGHT)), 8);
    EXPECT_LT(pp->posx, 5120);
    EXPECT_GT(pp->posx, 5120 - 300);
}

TEST_F(PlayerOnCourse, CrawlsThroughTheLowPassageAndStandsUpBeyond) {
    Tic();
    pp->posx = 2048;
    pp->pang = 512; // south
    for (int t = 0; t < 60; ++t)
        Walk(35); // standing, the passage's ceiling stops him
    EXPECT_EQ(pp->cursectnum, Sector("hall"));
    EXPECT_LT(pp->posy, 4096);
    for (int t = 0; t < 10; ++t)
        Walk(35, 0, SK_CRAWL);
    ASSERT_EQ(pp->cursectnum, Sector("crawl"));
    for (int t = 0; t < 5; ++t)
        Walk(35); // no room to stand: he goes on crawling
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerCrawl);
    for (int t = 0; t < 200 && pp->cursectnum != Sector("den"); ++t)
        Walk(35);
    ASSERT_EQ(pp->cursectnum, Sector("den"));
    for (int t = 0; t < 10; ++t)
        Walk(35); // clear of the passage's low ceiling
    for (int t = 0; t < 30; ++t)
        Tic();
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    EXPECT_LT(std::abs(pp->posz - (sector[Sector("den")].floorz - PLAYER_HEIGHT)), 8);
}

TEST_F(PlayerOnCourse, StrafesAlongTheHallWall) {
    Tic();
    pp->posy = 512;
    for (int t = 0; t < 50; ++t)
        Walk(35); // east, to the wall at x 4096 beside the step
    const std::int32_t x = pp->posx;
    EXPECT_GT(x, 4096 - 300);
    for (int t = 0; t < 5; ++t)
        Walk(35, 35); // into the wall and strafing north along it
    EXPECT_EQ(pp->posx, x);
    EXPECT_LT(pp->posy, 512 - 100);
}

// Walking off the hall's north edge into drops of 16,384, 65,536 and 344,064.
TEST_F(PlayerOnCourse, TheDropsThudHurtAndKill) {
    struct Drop {
        const char* pit;
        std::int32_t x;
        std::int16_t health;
        bool dead;
    } drops[] = {{"thud", 512, 100, false}, {"hurt", 2048, 95, false}, {"kill", 3584, 0, true}};
    for (const Drop& d : drops) {
        SetUp();
        Tic();
        pp->posx = d.x;
        pp->posy = 600;
        pp->pang = 1536; // north
        WalkUntilLanded(400);
        EXPECT_EQ(pp->cursectnum, Sector(d.pit)) << d.pit;
        EXPECT_EQ(Health(), d.health) << d.pit;
        EXPECT_EQ((pp->Flags & PLF_DEAD) != 0, d.dead) << d.pit;
        TearDown();
    }
}

// The next level of a game keeps the body's health and weapon; a new game starts them afresh.
TEST_F(PlayerOnCourse, HealthAndWeaponCarryIntoTheNextLevel) {
    Tic();
    User[pp->PlayerSprite]->Health = 60;
    User[pp->PlayerSprite]->WeaponNum = 2;
    TerminateLevel();
    EXPECT_EQ(pp->PlayerSprite, -1);
    EXPECT_EQ(pp->DoPlayerAction, nullptr);
    NewGame = 0;
    Load("$dozer.map");
    EXPECT_EQ(Health(), 60);
    EXPECT_EQ(User[pp->PlayerSprite]->WeaponNum, 2);
    Tic();
    EXPECT_EQ(pp->DoPlayerAction, DoPlayerRun);
    TerminateLevel();
    NewGame = 1;
    InitNewGame();
    Load(Map());
    EXPECT_EQ(Health(), 100);
    EXPECT_EQ(User[pp->PlayerSprite]->WeaponNum, 13);
}

} // namespace
