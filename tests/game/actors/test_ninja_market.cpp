// The ninjas' level on the sample data: every palette and picture of the kind set up as the level
// start makes them, the pools and the burning floor acting on them, runs of one script that come out
// the same every tic with sound on and off, and a recorded run that plays back in sync.
#include "engine/build.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/frame/sync.h"
#include "game/front/console.h"
#include "game/player/player.h"
#include "game/world/rooms.h"
#include "tests/game/single_player.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

class MarketLevel : public testing::Test {
  protected:
    void SetUp() override {
        fx_on_ = gs.FxOn;
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_TRUE(test_support::LoadSampleLevel("$market.map"));
    }
    void TearDown() override {
        gs.FxOn = fx_on_;
        uninitgroupfile();
        RestoreSinglePlayer();
    }
    // The ninja placed at (x, y).
    static std::int16_t NinjaAt(std::int32_t x, std::int32_t y) {
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (sprite[i].statnum < MAXSTATUS && User[i] && User[i]->Attrib &&
                (User[i]->Attrib == &NinjaAttrib || User[i]->Attrib == &InvisibleNinjaAttrib) &&
                Distance(sprite[i].x, sprite[i].y, x, y) < 64)
                return i;
        return -1;
    }
    static void Tics(int n) {
        for (int t = 0; t < n; ++t)
            test_support::PlayTic(&Player[0], 0, 0);
    }
    std::uint8_t fx_on_ = 0;
};

TEST_F(MarketLevel, EachNinjaIsSetUpByItsPaletteAndPicture) {
    struct Case {
        std::int32_t x, y;
        ACTOR_ACTION_SET* set;
        std::int16_t health;
        bool dark;
    };
    const Case cases[] = {
        {3072, 2048, &NinjaActionSet, 40, false},       {4608, 1024, &NinjaGrenadeActionSet, 160, false},
        {4608, 3072, &NinjaRedActionSet, 160, false},   {5632, 800, &NinjaSeekerActionSet, 160, false},
        {7168, 2048, &NinjaGreenActionSet, 160, true},  {7680, 3584, &NinjaActionSet, 160, true},
        {7168, -512, &NinjaSniperActionSet, 40, false},
    };
    for (const Case& c : cases) {
        std::int16_t i = NinjaAt(c.x, c.y);
        ASSERT_GE(i, 0) << c.x << "," << c.y;
        EXPECT_EQ(User[i]->ActorActionSet, c.set) << c.x << "," << c.y;
        EXPECT_EQ(User[i]->Health, c.health) << c.x << "," << c.y;
        EXPECT_EQ(sprite[i].hitag == 9998, c.dark) << c.x << "," << c.y;
        EXPECT_EQ(sprite[i].statnum, STAT_ENEMY);
    }
    EXPECT_EQ(TotalKillable, 10);
}

TEST_F(MarketLevel, PoolsAndTheBurningFloorActOnTheNinjasInThem) {
    std::int16_t wader = NinjaAt(1024, 5632), swimmer = NinjaAt(2048, 5632), burnt = NinjaAt(3072, 5632);
    ASSERT_GE(wader, 0);
    ASSERT_GE(swimmer, 0);
    ASSERT_GE(burnt, 0);
    const std::int32_t surface = sector[sprite[swimmer].sectnum].floorz;
    EXPECT_EQ(sprite[wader].z, surface + 35 * 256) << "set up on the bottom";
    Tics(4);
    EXPECT_FALSE(User[wader]->Flags & UF_SWIMMING);
    EXPECT_TRUE(User[swimmer]->Flags & UF_SWIMMING);
    EXPECT_EQ(sprite[swimmer].z, User[swimmer]->loz - 36 * 256);
    EXPECT_EQ(sprite[burnt].statnum, STAT_DEAD_ACTOR) << "the lava's 40 ends a plain ninja at once";
    EXPECT_EQ(User[burnt]->ID, 4096) << "a floor death keeps the kind";
}

// Each palette's launcher, fired at the player from across the hall by the only ninja left: the first
// hit takes what that launcher's row gives (a direct hit its range, a blast up to three quarters of
// its top), and the dark ninja's flash bomb only whitens his screen.
TEST_F(MarketLevel, EachPalettesLauncherHurtsThePlayerByItsRow) {
    struct Case {
        std::int32_t x, y; // where the level places the ninja
        STATE_GROUP* attack;
        std::int32_t reach; // east of the player
        int lo, hi;         // the health the first hit takes; 0 for none
    };
    // A rocket's hit takes half the rocket's row, and the bolt blast it leaves hurts in the same tic.
    const int rocket_lo = DamageData[WPN_ROCKET].damage_lo / 2,
              rocket_hi = DamageData[WPN_ROCKET].damage_hi / 2 + DamageData[DMG_BOLT_EXP].damage_hi * 3 / 4;
    const Case cases[] = {
        {3072, 2048, &sg_NinjaStar, 2048, DamageData[WPN_STAR].damage_lo, DamageData[WPN_STAR].damage_hi},
        {4608, 1024, &sg_NinjaGrenade, 4096, 1, DamageData[DMG_GRENADE_EXP].damage_hi * 3 / 4},
        {4608, 3072, &sg_NinjaRocket, 2048, rocket_lo, rocket_hi},
        {5632, 800, &sg_NinjaRocket, 2048, rocket_lo, rocket_hi},
        {7168, 2048, &sg_NinjaFlashBomb, 2048, 0, 0},
    };
    uninitgroupfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_EQ(loadpics("tiles000.art"), 0) << "a missile starts at its launcher's picture's height";
        ASSERT_TRUE(test_support::LoadSampleLevel("$market.map"));
        PLAYER* pp = &Player[0];
        USER* pu = User[pp->PlayerSprite];
        pp->Armor = 0;
        pp->MaxHealth = pu->Health = 500; // no hit ends him, so each takes its whole amount
        const std::int16_t ninja = NinjaAt(c.x, c.y);
        ASSERT_GE(ninja, 0);
        for (std::int16_t i = headspritestat[STAT_ENEMY], next; i >= 0; i = next) {
            next = nextspritestat[i];
            if (i != ninja) KillSprite(i);
        }
        // In reach, facing the player; a grenade is lobbed over whoever stands nearer.
        setsprite(ninja, pp->posx + c.reach, pp->posy, sprite[ninja].z);
        sprite[ninja].ang = 1024;
        User[ninja]->tgt_sp = pp->SpriteP;
        NewStateGroup(ninja, c.attack);
        const std::int16_t health = pu->Health;
        int tic = 0;
        while (tic < 120 && pu->Health == health && pp->FadeAmt == 0) {
            test_support::PlayTic(pp, 0, 0);
            ++tic;
        }
        ASSERT_LT(tic, 120) << "the attack lands";
        if (c.hi == 0) {
            EXPECT_EQ(pu->Health, health) << "the flash hurts no one";
            EXPECT_EQ(pp->FlashColor, 1) << "a white flash";
            Tics(10);
            EXPECT_EQ(pu->Health, health) << "and leaves nothing behind that does";
        } else {
            EXPECT_GE(health - pu->Health, c.lo);
            EXPECT_LE(health - pu->Health, c.hi);
        }
        test_support::EndSampleLevel();
    }
}

// The state after each tic: every sprite in use (a freed slot keeps the last run's pattern), the
// records' movement and decision fields, the sync bytes.
std::vector<std::uint8_t> Snapshot() {
    std::vector<std::uint8_t> v;
    for (const spritetype& sp : sprite)
        if (sp.statnum != MAXSTATUS)
            v.insert(v.end(), reinterpret_cast<const std::uint8_t*>(&sp),
                     reinterpret_cast<const std::uint8_t*>(&sp + 1));
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (const USER* u = User[i])
            for (std::int32_t f :
                 {u->Flags, u->Tics, u->hiz, u->loz, u->ret, std::int32_t{u->WaitTics}, std::int32_t{u->Dist},
                  std::int32_t{u->Health}, std::int32_t{u->jump_speed}, std::int32_t{u->PauseTics}})
                for (int b = 0; b < 4; ++b)
                    v.push_back(static_cast<std::uint8_t>(f >> (8 * b)));
    for (int k = 0; SyncFunc[k]; ++k) {
        std::uint16_t s = SyncFunc[k]();
        v.push_back(static_cast<std::uint8_t>(s));
        v.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    return v;
}

// Walking into the hall, turning among the ninjas and back.
std::vector<std::vector<std::uint8_t>> RunScript(bool sound) {
    gs.FxOn = sound;
    EXPECT_TRUE(test_support::OpenSampleData());
    EXPECT_TRUE(test_support::LoadSampleLevel("$market.map"));
    std::vector<std::vector<std::uint8_t>> states;
    for (int tic = 0; tic < 400; ++tic) {
        std::int8_t turn = tic % 100 < 15 ? 12 : 0;
        test_support::PlayTic(&Player[0], 0, tic % 80 < 50 ? 60 : 0, 0, turn);
        states.push_back(Snapshot());
    }
    uninitgroupfile();
    return states;
}

TEST_F(MarketLevel, TwoRunsOfOneScriptMatchEveryTicWithSoundOnAndOff) {
    uninitgroupfile();
    auto first = RunScript(true);
    auto again = RunScript(true);
    auto silent = RunScript(false);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t t = 0; t < first.size(); ++t) {
        ASSERT_TRUE(first[t] == again[t]) << "tic " << t;
        ASSERT_TRUE(first[t] == silent[t]) << "tic " << t << " without sound";
    }
    EXPECT_TRUE(first[10] != first.back()) << "the ninjas act";
}

// The game program records a walk through the hall and plays it back in sync.
TEST(MarketDemo, ARecordedRunAmongTheNinjasPlaysBackInSync) {
    // The programs' drive C: is the game folder, not the sample folder this process reads its levels from.
    ::unsetenv("QX_DRIVE_C");
    fs::path dir = fs::temp_directory_path() / ("qx_market_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    std::ofstream(dir / "walk.txt") << "500 key up down\n2500 key left down\n2900 key left up\n"
                                       "4000 key up up\n4500 key right down\n5200 key right up\n"
                                       "5400 key up down\n7000 key up up\n8000 quit\n";
    std::ofstream(dir / "play.txt") << "60000 quit\n";
    auto run = [&](const std::string& args, const char* script) {
        std::string cmd = "cd " + dir.string() +
                          " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=" + script +
                          " timeout 90 " + (test_support::build_dir() / "game" / "qxmd").string() + " " +
                          args + " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("-level7 -dr", "walk.txt"), 0) << test_support::read_file(dir / "out.txt");
    ASSERT_EQ(run("-level7 -dp -demosyncrecord", "play.txt"), 0) << test_support::read_file(dir / "out.txt");
    EXPECT_GT(fs::file_size(dir / "demo.dms"), 9u * 200);
    EXPECT_EQ(run("-level7 -dp -demosynctest", "play.txt"), 0) << test_support::read_file(dir / "out.txt");
    EXPECT_EQ(test_support::read_file(dir / "out.txt").find("out of sync"), std::string::npos);
    fs::remove_all(dir);
}

} // namespace
