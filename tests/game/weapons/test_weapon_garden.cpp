// The stone garden's range on the sample data: its dive link and drip markers are set up; a rocket
// fired down at the pond dives into the grotto; the launchers fired for the player each tic while he
// walks into the pond give the same world every tic in two runs; and a recorded walk into the pond
// under the drips plays back in sync.
#include "game/frame/sync.h"
#include "game/weapons/weapon.h"

#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

// Plays the sample level at two depths. Garden loads it into this process and calls the engine
// directly, finding the pond and the grotto by sector bits and comparing the sync sums of two
// equal runs tic by tic. GardenRun instead starts the built game as a separate program in a
// temporary folder, feeds it key scripts and judges it by exit code and printed output. Data must
// be opened before the art and the level are loaded, and the group file is released after each
// Garden test.
class Garden : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_EQ(loadpics("tiles000.art"), 0);
        test_support::NewSinglePlayerGame();
        ASSERT_TRUE(test_support::LoadSampleLevel("$garden.map"));
        for (std::int16_t s = 0; s < numsectors; ++s) {
            if (sector[s].extra & 0x80) pond = s;
            if (sector[s].extra & 0x100) grotto = s;
        }
    }
    void TearDown() override {
        uninitgroupfile();
        ::unsetenv("QX_DRIVE_C");
    }
    std::int16_t pond = -1, grotto = -1;
};

// Status lists 49 and 50 hold the two ends of the dive link, so each must have at least one
// sprite.
TEST_F(Garden, TheRangeHasItsSlopesDiveLinkAndDripMarkers) {
    ASSERT_GE(pond, 0);
    ASSERT_GE(grotto, 0);
    EXPECT_GE(headspritestat[49], 0);
    EXPECT_GE(headspritestat[50], 0);
    bool steep = false, gentle = false;
    for (std::int16_t s = 0; s < numsectors; ++s)
        if (sector[s].floorstat & 2) (std::abs(sector[s].floorheinum) > 4096 ? steep : gentle) = true;
    EXPECT_TRUE(steep && gentle);
    int drips = 0;
    for (std::int16_t i = headspritestat[STAT_NO_STATE]; i >= 0; i = nextspritestat[i])
        drips += User[i] && User[i]->ActorActionFunc == GenerateDrips;
    EXPECT_EQ(drips, 3);
}

TEST_F(Garden, ARocketFiredDownAtThePondDivesIntoTheGrotto) {
    std::int16_t m =
        SpawnSprite(STAT_MISSILE, 2018, s_Rocket.s[0], pond, 6000, 5000, sector[pond].floorz - 2048, 0, 1350);
    USER* u = User[m];
    u->ceiling_dist = u->floor_dist = 768;
    // A positive zchange carries the rocket down, since z grows downward, from 2048 above the
    // pond's floor.
    u->zchange = 2000;
    u->Counter = 1;
    // The loop ends as soon as the rocket leaves the pond's sector, so the checks below see it
    // fresh from the crossing. Four calls are the most it may need.
    for (int call = 0; call < 4 && User[m] && sprite[m].sectnum == pond; ++call)
        DoRocket(m);
    ASSERT_TRUE(User[m]);
    EXPECT_EQ(sprite[m].sectnum, grotto);
    EXPECT_TRUE(u->Flags & UF_UNDERWATER);
    // The grotto lies 16384 east of the pond on the map, so x goes from 6000 to 22384, with no
    // sideways drift allowed.
    EXPECT_EQ(sprite[m].x, 6000 + 16384);
    int splashes = 0;
    for (std::int16_t i = headspritesect[pond]; i >= 0; i = nextspritesect[i])
        splashes += sprite[i].picnum == 772;
    EXPECT_EQ(splashes, 1);
}

// The player walks south-east into the pond; every eighth tic a launcher fires for him, looking down.
std::vector<std::vector<std::uint16_t>> RunWithLaunchers(int tics, bool& dove, bool& dripped) {
    static int (*const launchers[])(PLAYER*) = {InitRocket, InitGrenade,  InitStar,        InitMine,
                                                InitRail,   InitFireball, InitSpellNapalm, InitHeartAttack};
    PLAYER* pp = &Player[0];
    pp->pang = 176;
    std::vector<std::vector<std::uint16_t>> trace;
    dove = dripped = false;
    for (int t = 0; t < tics; ++t) {
        // Ammunition is topped up every tic so that no launcher runs dry during the run.
        for (std::int16_t& a : pp->WpnAmmo)
            a = 20;
        if (t % 8 == 0) {
            pp->horiz = 60;
            // The eight launchers take turns: tic 0 fires InitRocket, tic 8 InitGrenade, and tic
            // 64 InitRocket again. In 480 tics that makes 60 shots.
            launchers[(t / 8) % 8](pp);
        }
        INPUT_PACKET p{};
        // The packet holds the push as map components, cosine in vel and sine in svel. The sine
        // table peaks at 16384, so a full push is 35 * 16384 >> 9 = 1120; at angle 176 it splits
        // into about 960 and 575.
        p.vel = static_cast<std::int16_t>(35 * sintable[(pp->pang + 512) & 2047] >> 9);
        p.svel = static_cast<std::int16_t>(35 * sintable[pp->pang & 2047] >> 9);
        // The packet must be in the ring slot the coming tic will read, so it is stored before
        // domovethings runs. The mask needs a ring size that is a power of two.
        pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p;
        domovethings();
        std::vector<std::uint16_t> sums;
        // SyncFunc ends with a null entry. The sums are taken after the tic has moved everything,
        // one set per tic.
        for (int f = 0; SyncFunc[f]; ++f)
            sums.push_back(SyncFunc[f]());
        trace.push_back(sums);
        for (std::int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            if (User[i] && (User[i]->Flags & UF_UNDERWATER) && sector[sprite[i].sectnum].extra & 0x100)
                dove = true;
        for (std::int16_t i = headspritestat[STAT_SKIP2]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->ID == 1720) dripped = true;
    }
    return trace;
}

TEST_F(Garden, LaunchersFiredEachTicGiveTheSameWorldInTwoRuns) {
    bool dove = false, dripped = false;
    auto first = RunWithLaunchers(480, dove, dripped);
    EXPECT_TRUE(dove) << "a missile crossed into the grotto";
    EXPECT_TRUE(dripped);
    // The group file and the level are loaded afresh, so the second run starts from the same
    // world. State left over from the first run would show up as a difference.
    uninitgroupfile();
    ASSERT_TRUE(test_support::OpenSampleData());
    test_support::NewSinglePlayerGame();
    ASSERT_TRUE(test_support::LoadSampleLevel("$garden.map"));
    auto second = RunWithLaunchers(480, dove, dripped);
    ASSERT_EQ(first.size(), second.size());
    // The assertion stops at the first tic that differs, which is the one worth looking at; later
    // ones would only follow from it.
    for (std::size_t t = 0; t < first.size(); ++t)
        ASSERT_EQ(first[t], second[t]) << "tic " << t;
}

class GardenRun : public testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test programs running side by side out of each other's folders.
        dir_ = fs::temp_directory_path() / ("qx_gardenrun_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(test_support::make_game_folder(dir_));
    }
    void TearDown() override {
        // A failed run keeps its folder, so that out.txt and the scripts can be read afterwards.
        if (!HasFailure()) fs::remove_all(dir_);
    }
    // The script is a bare file name, found because the command first changes into the folder.
    // Each call overwrites out.txt, so it holds the latest run alone, and a run stopped by the 120
    // second limit gives a nonzero result.
    int Run(const std::string& args, const char* script) {
        std::string cmd = "cd " + dir_.string() +
                          " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=" + script +
                          " timeout 120 " + (test_support::build_dir() / "game" / "qxmd").string() + " " +
                          args + " > out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    fs::path dir_;
};

TEST_F(GardenRun, AWalkIntoThePondUnderTheDripsPlaysBackInSync) {
    // The stream is a temporary that closes at the end of the statement, so the script is fully on
    // disk before the game starts.
    std::ofstream(dir_ / "record.txt") << "500 key right down\n800 key right up\n1000 key up down\n"
                                          "5000 key up up\n5500 screenshot garden.png\n6000 quit\n";
    std::ofstream(dir_ / "play.txt") << "60000 quit\n";
    ASSERT_EQ(Run("-level9 -dr", "record.txt"), 0) << read_file(dir_ / "out.txt");
    ASSERT_TRUE(fs::exists(dir_ / "garden.png"));
    // The folder is deleted on success, so the picture is copied out for viewing; overwriting lets
    // the test be repeated.
    fs::copy_file(dir_ / "garden.png", test_support::build_dir() / "garden_pond.png",
                  fs::copy_options::overwrite_existing);
    // Both playbacks use a script without keys, so the walking comes from the recording alone.
    ASSERT_EQ(Run("-level9 -dp -demosyncrecord", "play.txt"), 0) << read_file(dir_ / "out.txt");
    ASSERT_EQ(Run("-level9 -dp -demosynctest", "play.txt"), 0) << read_file(dir_ / "out.txt");
    EXPECT_EQ(read_file(dir_ / "out.txt").find("out of sync"), std::string::npos)
        << read_file(dir_ / "out.txt");
}

TEST_F(GardenRun, TwoProgramsOneWithoutPredictionAgreeWhileAPlayerWadesInAndOut) {
    const char* names[2] = {"a", "b"};
    for (const char* n : names)
        ASSERT_TRUE(test_support::make_game_folder(dir_ / n));
    // Into the pond (right turn, forward), then back out of it (about turn, forward).
    std::ofstream(dir_ / "a" / "in.txt") << "3000 key right down\n3300 key right up\n3500 key up down\n"
                                            "8000 key up up\n8200 key left down\n9400 key left up\n"
                                            "9600 key up down\n13000 key up up\n40000 quit\n";
    std::ofstream(dir_ / "b" / "in.txt") << "50000 quit\n";
    std::string word = "127.0.0.1:" + std::to_string(test_support::free_udp_port()) +
                       ",127.0.0.1:" + std::to_string(test_support::free_udp_port());
    std::string cmd;
    // Each program runs in its own background subshell and folder. Both get the same address pair
    // and differ in the index before it; the second also gets -nopredict.
    for (int i = 0; i < 2; i++)
        cmd += "(cd " + (dir_ / names[i]).string() +
               " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=in.txt timeout 200 " +
               (test_support::build_dir() / "game" / "qxmd").string() + " -net " + std::to_string(i) + ":" +
               word + " -autonet 0,1,0,0,0,0,0,1,0,0 -short -allsync -level9" + (i ? " -nopredict" : "") +
               " > out.txt 2>&1; echo $? > rc.txt) & ";
    // A plain wait returns 0 whatever the games did, so each subshell saves its own exit code in
    // rc.txt, checked below.
    cmd += "wait";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* n : names) {
        std::string out = read_file(dir_ / n / "out.txt");
        EXPECT_EQ(read_file(dir_ / n / "rc.txt"), "0\n") << out;
        // The search is case-sensitive: network play is checked for the capitals, the demo test
        // above for small letters.
        EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos) << out;
    }
}

} // namespace
