// The boss levels and the forge on the sample data: a boss's death opens the door its lotag names,
// the forge sets up its civilians, machines, lamps, hive, eels and mines, a machine's play runs the same
// with sound on and off, and a recorded run on each of these levels plays back in sync.
#include "engine/build.h"
#include "game/actors/miscactr.h"
#include "game/actors/sprite.h"
#include "game/actors/serp.h"
#include "game/actors/sumo.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/frame/sync.h"
#include "game/player/player.h"
#include "game/world/sector.h"
#include "tests/game/single_player.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::int16_t FirstOfKind(std::int16_t id) {
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS && User[i] && User[i]->ID == id) return i;
    return -1;
}

class BossLevel : public testing::Test {
  protected:
    void SetUp() override { fx_on_ = gs.FxOn; }
    void TearDown() override {
        gs.FxOn = fx_on_;
        uninitgroupfile();
        RestoreSinglePlayer();
    }
    static void Tics(int n) {
        for (int t = 0; t < n; ++t)
            test_support::PlayTic(&Player[0], 0, 0);
    }
    std::uint8_t fx_on_ = 0;
};

TEST_F(BossLevel, TheSumosDeathOpensTheGateItsLotagNames) {
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_TRUE(test_support::LoadSampleLevel("$bridge.map"));
    std::int16_t sumo = FirstOfKind(1210);
    ASSERT_GE(sumo, 0);
    EXPECT_EQ(sprite[sumo].lotag, 40);
    std::int16_t door = -1;
    updatesector(8256, 1024, &door);
    ASSERT_GE(door, 0);
    const std::int32_t closed = sector[door].ceilingz;
    DoSumoDeathMelt(sumo);
    EXPECT_EQ(BossSpriteNum[1], -2);
    Tics(80);
    EXPECT_LT(sector[door].ceilingz, closed) << "the door opens";
}

// The canal's serpent opens the door to its exit; in the temple the serpent and the sumo each open one
// of the two doors before the exit (the zilla's death ends the episode), and use opens none of them.
TEST_F(BossLevel, EachBossDeathOpensItsDoorOnTheWayToTheExit) {
    struct Case {
        const char* map;
        std::int16_t boss;
        std::int32_t door_x, door_y;
        int (*death)(std::int16_t);
    };
    const Case cases[] = {{"$canal.map", 1300, 11328, 1024, DoDeathSpecial},
                          {"$volcano.map", 1300, 9024, -3600, DoDeathSpecial},
                          {"$volcano.map", 1210, 9152, -3600, DoSumoDeathMelt}};
    DebugOperate = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " " + std::to_string(c.boss));
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_TRUE(test_support::LoadSampleLevel(c.map));
        std::int16_t boss = FirstOfKind(c.boss), door = -1;
        ASSERT_GE(boss, 0);
        updatesector(c.door_x, c.door_y, &door);
        ASSERT_GE(door, 0);
        const std::int32_t closed = sector[door].ceilingz;
        PLAYER* pp = &Player[0];
        pp->posx = c.door_x - 256, pp->posy = c.door_y, pp->pang = 0;
        updatesector(pp->posx, pp->posy, &pp->cursectnum);
        pp->posz = sector[pp->cursectnum].floorz - PLAYER_HEIGHT;
        UpdatePlayerSprite(pp);
        for (int t = 0; t < 20; ++t)
            test_support::PlayTic(pp, t % 2 ? SK_OPERATE : 0, 0);
        Tics(80);
        EXPECT_EQ(sector[door].ceilingz, closed) << "use leaves it shut";
        c.death(boss);
        Tics(80);
        EXPECT_LT(sector[door].ceilingz, closed) << "the death opens it";
        for (const Case& o : cases) {
            std::int16_t other = -1;
            updatesector(o.door_x, o.door_y, &other);
            if (o.map == c.map && other != door) {
                EXPECT_EQ(sector[other].ceilingz, sector[other].floorz) << "another boss's door stays shut";
            }
        }
        uninitgroupfile();
    }
    DebugOperate = 0;
}

TEST_F(BossLevel, TheForgeHoldsEveryHarmlessKindAndTheFlyersSwimmersAndMines) {
    ASSERT_TRUE(test_support::OpenSampleData());
    ASSERT_TRUE(test_support::LoadSampleLevel("$forge.map"));
    std::map<std::int16_t, int> kinds;
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS && User[i]) ++kinds[User[i]->ID];
    for (std::int16_t id : {5023, 5032, 4594, 4590, 4600, 4604, 2540, 4768, 4792, 4816, 4840})
        EXPECT_EQ(kinds[id], 1) << id;
    EXPECT_EQ(kinds[623], 8) << "two lamps a machine";
    EXPECT_EQ(kinds[800], 4) << "a hive and its swarm";
    EXPECT_EQ(kinds[3780], 2);
    EXPECT_EQ(kinds[820], 5);
    EXPECT_EQ(kinds[817], 1);
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
        if (User[i]->ID == 623) {
            EXPECT_EQ(sprite[i].lotag, 9997);
        }
}

// The state after each tic: every sprite in use, the records' waits and health, the sync bytes.
std::vector<std::uint8_t> Snapshot() {
    std::vector<std::uint8_t> v;
    for (const spritetype& sp : sprite)
        if (sp.statnum != MAXSTATUS)
            v.insert(v.end(), reinterpret_cast<const std::uint8_t*>(&sp),
                     reinterpret_cast<const std::uint8_t*>(&sp + 1));
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (const USER* u = User[i])
            for (std::int32_t f : {u->Flags, u->Tics, std::int32_t{u->WaitTics}, std::int32_t{u->Health},
                                   std::int32_t{u->aux_value}, u->action_tics})
                for (int b = 0; b < 4; ++b)
                    v.push_back(static_cast<std::uint8_t>(f >> (8 * b)));
    for (int k = 0; SyncFunc[k]; ++k) {
        std::uint16_t s = SyncFunc[k]();
        v.push_back(static_cast<std::uint8_t>(s));
        v.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    return v;
}

// Every machine played, every civilian spoken to, then a walk along the street.
std::vector<std::vector<std::uint8_t>> ForgeRun(bool sound) {
    gs.FxOn = sound;
    // The last run's records go, as at a level end: the items its machines threw still had theirs.
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        FreeUser(i);
    EXPECT_TRUE(test_support::OpenSampleData());
    EXPECT_TRUE(test_support::LoadSampleLevel("$forge.map"));
    Pachinko_Win_Cheat = 1;
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS && User[i] && sprite[i].lotag == User[i]->ID)
            OperateSprite(i, false);
    std::vector<std::vector<std::uint8_t>> states;
    for (int tic = 0; tic < 500; ++tic) {
        test_support::PlayTic(&Player[0], 0, tic % 90 < 40 ? 40 : 0, 0, tic % 120 < 10 ? 16 : 0);
        states.push_back(Snapshot());
    }
    Pachinko_Win_Cheat = 0;
    uninitgroupfile();
    return states;
}

TEST_F(BossLevel, TheForgesPlaysAndRemarksRunTheSameWithSoundOnAndOff) {
    auto first = ForgeRun(true);
    auto silent = ForgeRun(false);
    ASSERT_EQ(first.size(), silent.size());
    for (std::size_t t = 0; t < first.size(); ++t)
        ASSERT_TRUE(first[t] == silent[t]) << "tic " << t << " without sound";
    EXPECT_TRUE(first[10] != first.back()) << "the forge acts";
}

class BossDemo : public testing::TestWithParam<int> {};

// The game program records a walk with use presses and plays it back in sync.
TEST_P(BossDemo, ARecordedRunPlaysBackInSync) {
    ::unsetenv("QX_DRIVE_C");
    const std::string level = std::to_string(GetParam());
    fs::path dir = fs::temp_directory_path() / ("qx_boss_" + level + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(test_support::make_game_folder(dir));
    std::ofstream(dir / "walk.txt")
        << "500 key up down\n1500 press space\n2500 key left down\n2900 key left up\n"
           "3500 press space\n4000 key up up\n4500 key right down\n5200 key right up\n"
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
    ASSERT_EQ(run("-level" + level + " -dr", "walk.txt"), 0) << test_support::read_file(dir / "out.txt");
    ASSERT_EQ(run("-level" + level + " -dp -demosyncrecord", "play.txt"), 0)
        << test_support::read_file(dir / "out.txt");
    EXPECT_EQ(run("-level" + level + " -dp -demosynctest", "play.txt"), 0)
        << test_support::read_file(dir / "out.txt");
    EXPECT_EQ(test_support::read_file(dir / "out.txt").find("out of sync"), std::string::npos);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, BossDemo, testing::Values(5, 11, 15, 20));

// Two programs on the forge: the first player plays the machine he faces at the start, again and
// again, and walks on; neither reports the game out of sync.
TEST(ForgeNet, TwoProgramsPlayAMachineInSync) {
    ::unsetenv("QX_DRIVE_C");
    fs::path dir = fs::temp_directory_path() / ("qx_forgenet_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const char* names[2] = {"a", "b"};
    for (const char* n : names)
        ASSERT_TRUE(test_support::make_game_folder(dir / n));
    std::ofstream(dir / "a" / "in.txt")
        << "3000 press space\n6000 press space\n9000 press space\n"
           "12000 press space\n15000 key up down\n17000 key up up\n30000 quit\n";
    std::ofstream(dir / "b" / "in.txt") << "40000 quit\n";
    std::string word = "127.0.0.1:" + std::to_string(test_support::free_udp_port()) +
                       ",127.0.0.1:" + std::to_string(test_support::free_udp_port());
    std::string cmd;
    for (int i = 0; i < 2; i++)
        cmd += "(cd " + (dir / names[i]).string() +
               " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=in.txt timeout 200 " +
               (test_support::build_dir() / "game" / "qxmd").string() + " -net " + std::to_string(i) + ":" +
               word +
               " -autonet 0,1,0,0,0,0,0,1,0,0 -short -allsync -level15 > out.txt 2>&1; echo $? > rc.txt) & ";
    cmd += "wait";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* n : names) {
        std::string out = test_support::read_file(dir / n / "out.txt");
        EXPECT_EQ(test_support::read_file(dir / n / "rc.txt"), "0\n") << out;
        EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos) << out;
    }
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
