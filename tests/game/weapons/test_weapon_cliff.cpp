// The cliff road on the sample data: stepping on the gate fires the three traps along their angle at
// the player; the road's shootable switches, the ford and the cliff's edge take the player's bullets
// by their rules; and a recorded run past the gate, under the traps' and a ninja's fire, plays back in
// sync with sound on and off.
#include "game/actors/user.h"
#include "game/front/console.h"
#include "game/weapons/weapon.h"

#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

TEST(Cliff, TheGateFiresTheTrapsAlongTheirAngleAtThePlayer) {
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_EQ(loadpics("tiles000.art"), 0) << "the shots' heights are their pictures'";
    ASSERT_TRUE(test_support::LoadSampleLevel("$cliff.map"));
    PLAYER* pp = &Player[0];
    std::set<std::int16_t> fired;
    std::int16_t health = User[pp->PlayerSprite]->Health;
    // The player stands on the gate.
    pp->posx = pp->SpriteP->x = 2560;
    updatesector(pp->posx, pp->posy, &pp->cursectnum);
    ASSERT_EQ(sector[pp->cursectnum].lotag, 43);
    for (int tic = 0; tic < 200; ++tic) {
        test_support::PlayTic(pp, 0, 0);
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i]) {
            std::int16_t id = User[i] ? User[i]->ID : 0;
            if (id != 2035 && id != 2018 && id != 2230) continue;
            fired.insert(id);
            EXPECT_EQ(sprite[i].ang, 1024) << id;
        }
    }
    EXPECT_EQ(fired, (std::set<std::int16_t>{2018, 2035, 2230}));
    EXPECT_LT(User[pp->PlayerSprite]->Health, health) << "the shots reach the player";
    test_support::EndSampleLevel();
}

// The cliff level with the player holding an uzi, and helpers to aim and count what the shots leave.
class CliffShots : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_EQ(loadpics("tiles000.art"), 0) << "the switches' sizes are their pictures'";
        ASSERT_TRUE(test_support::LoadSampleLevel("$cliff.map"));
        pp = &Player[0];
        for (std::int16_t s = 0; s < numsectors; ++s) {
            if (sector[s].ceilingz == sector[s].floorz) door = s;
            if (sector[s].extra & 0x100) flooded = s;
        }
        for (std::int16_t i = 0; i < MAXSPRITES; ++i) {
            if (sprite[i].statnum >= MAXSTATUS) continue;
            if (sprite[i].picnum == 558) north_switch = i;
            if (sprite[i].picnum == 577) south_switch = i;
        }
        pp->WpnAmmo[WPN_UZI] = 200;
    }
    void TearDown() override { test_support::EndSampleLevel(); }

    void Aim(std::int32_t x, std::int32_t y, std::int16_t ang, std::int16_t horiz) {
        pp->posx = pp->SpriteP->x = x;
        pp->posy = pp->SpriteP->y = y;
        updatesector(x, y, &pp->cursectnum);
        pp->posz = sector[pp->cursectnum].floorz - PLAYER_HEIGHT;
        pp->pang = pp->SpriteP->ang = ang;
        pp->horiz = horiz;
        pp->bob_offset = 0;
    }
    // The puffs of the player's bullets (uzi smoke, and the shotgun smoke a bullet leaves after crossing
    // water), in a sector or anywhere (-1).
    int Puffs(std::int16_t sect = -1) const {
        int n = 0;
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            if (User[i] && (User[i]->ID == 2146 || User[i]->ID == 2147) &&
                (sect < 0 || sprite[i].sectnum == sect))
                ++n;
        return n;
    }
    int Splashes() const {
        int n = 0;
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            n += sprite[i].picnum == 772;
        return n;
    }
    // Fires the uzi until the sprite's picture changes, at most 30 times; whether it changed.
    bool ShootUntilChanged(std::int16_t target) {
        std::int16_t pic = sprite[target].picnum;
        for (int shot = 0; shot < 30 && sprite[target].picnum == pic; ++shot)
            InitUzi(pp);
        return sprite[target].picnum != pic;
    }

    PLAYER* pp = nullptr;
    std::int16_t door = -1, flooded = -1, north_switch = -1, south_switch = -1;
};

TEST_F(CliffShots, TheRoadsSwitchesOpenTheStoreAndFireTheTraps) {
    ASSERT_GE(door, 0);
    ASSERT_GE(north_switch, 0);
    ASSERT_GE(south_switch, 0);
    Aim(1400, 256, 0, 100);
    ASSERT_TRUE(ShootUntilChanged(north_switch));
    EXPECT_EQ(sprite[north_switch].picnum, 560) << "a spent switch";
    for (int tic = 0; tic < 120; ++tic)
        test_support::PlayTic(pp, 0, 0);
    EXPECT_LT(sector[door].ceilingz, sector[door].floorz - 8192) << "the store's door opened";

    Aim(1400, 1792, 0, 100);
    ASSERT_TRUE(ShootUntilChanged(south_switch));
    EXPECT_EQ(sprite[south_switch].picnum, 578);
    std::set<std::int16_t> fired;
    for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        if (User[i]) fired.insert(User[i]->ID);
    EXPECT_TRUE(fired.count(2018) && fired.count(2035) && fired.count(2230)) << "the traps fired";
}

TEST_F(CliffShots, BulletsOverTheCliffsEdgeGoIntoTheSkyAndBelowItIntoTheGorge) {
    Aim(7000, 1700, 0, 100);
    for (int shot = 0; shot < 10; ++shot)
        InitUzi(pp);
    EXPECT_EQ(Puffs(), 0) << "level shots over the rim leave nothing";
    Aim(7000, 1700, 0, 0);
    InitUzi(pp);
    EXPECT_EQ(Puffs(), 1) << "a shot down past the rim hits the gorge";
}

TEST_F(CliffShots, ABulletIntoTheFordSplashesAndGoesOnInTheFloodedRoom) {
    ASSERT_GE(flooded, 0);
    Aim(1024, 600, 0, 0);
    InitUzi(pp);
    EXPECT_EQ(Splashes(), 1);
    EXPECT_EQ(Puffs(flooded), 1) << "the bullet went on below the water";
    EXPECT_EQ(Puffs(), 1);
}

TEST(CliffRun, ARunUnderTheTrapsAndANinjasFirePlaysBackInSync) {
    fs::path dir = fs::temp_directory_path() / ("qx_cliffrun_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    auto run = [&](const std::string& args, const char* script, const char* cards = "none") {
        std::string cmd = "cd " + dir.string() + " && QX_HOST=headless QX_CARDS=" + cards +
                          " QX_POLL_STEP_NS=100000 QX_INPUT=" + script + " timeout 120 " +
                          (test_support::build_dir() / "game" / "qxmd").string() + " " + args +
                          " > out.txt 2>&1";
        return std::system(cmd.c_str());
    };
    // Forward onto the gate, then standing under fire; a screenshot of the shots.
    std::ofstream(dir / "record.txt") << "500 key up down\n2300 key up up\n3500 screenshot cliff.png\n"
                                         "6000 quit\n";
    std::ofstream(dir / "play.txt") << "60000 quit\n";
    ASSERT_EQ(run("-level21 -dr", "record.txt"), 0) << read_file(dir / "out.txt");
    ASSERT_TRUE(fs::exists(dir / "cliff.png"));
    fs::copy_file(dir / "cliff.png", test_support::build_dir() / "cliff_traps.png",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(run("-level21 -dp -demosyncrecord", "play.txt"), 0);
    std::string quiet = read_file(dir / "demo.dms");
    ASSERT_EQ(run("-level21 -dp -demosyncrecord", "play.txt", "sb16:port=220,irq=5,dma=1,hdma=5"), 0);
    EXPECT_EQ(read_file(dir / "demo.dms"), quiet) << "the same sync bytes with sound on and off";
    EXPECT_EQ(run("-level21 -dp -demosynctest", "play.txt"), 0);
    EXPECT_EQ(read_file(dir / "out.txt").find("out of sync"), std::string::npos)
        << read_file(dir / "out.txt");
    if (!HasFailure()) fs::remove_all(dir);
}

} // namespace
