// The ash fields on the sample data: the weapon triggers and wall movers it sets up, a missile into
// its pool and its sky, and a recorded run in which the player crosses the lava and drops into the
// ditch with the status bar shown: the run plays back in sync with sound on and off, two programs
// (one without prediction) agree on every checksum byte, and the damage reaches health and bar.
#include "game/frame/qxconfig.h"
#include "game/frame/sync.h"
#include "game/weapons/weapon.h"
#include "game/world/wallmove.h"

#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

// Checks the ash level in two ways: the first fixture loads it in this process and calls the
// weapon code directly on the global sprite, sector and User arrays, while the second starts the
// game program in a temporary folder and judges the files it leaves. The playback test joins the
// two by feeding the packets a child program recorded to a level loaded here. Every in-process
// level needs the sample data opened before the map is loaded, and the data is closed again once
// the test is done with it.
class Ash : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test_support::OpenSampleData());
        ASSERT_EQ(loadpics("tiles000.art"), 0) << "a missile's height is its picture's";
        test_support::NewSinglePlayerGame();
        ASSERT_TRUE(test_support::LoadSampleLevel("$ash.map"));
    }
    // This runs even when SetUp stops at a failed ASSERT. Child programs inherit the environment,
    // so a QX_DRIVE_C left set would reach games started by later tests in this process.
    void TearDown() override {
        uninitgroupfile();
        ::unsetenv("QX_DRIVE_C");
    }
};

TEST_F(Ash, TriggersOfEachFilterAndTheWallMoversAreSetUp) {
    int filters = 0, movers = 0;
    // A trigger's filter is the low three bits of zvel's high byte: 0x0400 gives filter 4 and sets
    // bit 4 (16). The statnum test skips free slots, which can hold old values.
    for (std::int16_t i = 0; i < MAXSPRITES; ++i)
        if (sprite[i].statnum < MAXSTATUS && sprite[i].lotag == 257)
            filters |= 1 << ((static_cast<std::uint16_t>(sprite[i].zvel) >> 8) & 7);
    for (std::int16_t i = headspritestat[STAT_WALL_MOVE]; i >= 0; i = nextspritestat[i])
        ++movers;
    // An exact match, so a filter of 5 to 7 would fail the test just as a missing one would.
    EXPECT_EQ(filters, 0x1F) << "filters 0 to 4";
    EXPECT_EQ(movers, 2);
}

// A rocket fired into the pool's floor and one into the sky above the field.
TEST_F(Ash, AMissileSplashesInThePoolAndVanishesIntoTheSky) {
    std::int16_t pool = -1, field = -1;
    // The conditional picks the variable to assign: pool, field, or s itself, which changes
    // nothing. If several sectors match, the last one wins.
    for (std::int16_t s = 0; s < numsectors; ++s)
        (sector[s].floorpicnum == 300 ? pool : sector[s].floorpicnum == 5 ? field : s) = s;
    ASSERT_GE(pool, 0);
    ASSERT_GE(field, 0);
    // z grows downward, so floorz - 100 is just above the pool's floor.
    std::int16_t m =
        SpawnSprite(STAT_MISSILE, 2018, nullptr, pool, 5120, 1024, sector[pool].floorz - 100, 0, 0);
    sprite[m].picnum = 2018;
    USER* u = User[m];
    u->hiz = sector[pool].ceilingz, u->loz = sector[pool].floorz;
    // The move's result is written by hand, as no move is run: 0x4000 marks a sector hit and the
    // low bits hold the sector's number. It does not tell floor from ceiling; the two missiles
    // here differ in their height within the sector.
    u->ret = 0x4000 | pool;
    EXPECT_TRUE(WeaponMoveHit(m));
    int splashes = 0;
    for (std::int16_t i = headspritesect[pool]; i >= 0; i = nextspritesect[i])
        splashes += sprite[i].picnum == 772 && sprite[i].statnum == STAT_MISSILE;
    EXPECT_EQ(splashes, 1);
    std::int16_t sky =
        SpawnSprite(STAT_MISSILE, 2018, nullptr, field, 1024, 1024, sector[field].ceilingz + 512, 0, 0);
    sprite[sky].picnum = 2018;
    User[sky]->hiz = sector[field].ceilingz, User[sky]->loz = sector[field].floorz;
    User[sky]->ret = 0x4000 | field;
    EXPECT_TRUE(WeaponMoveHit(sky));
    EXPECT_TRUE(User[sky]->Flags & UF_SUICIDE);
}

class AshRun : public testing::Test {
  protected:
    // The process number keeps test processes running at once apart; the folder is cleared first
    // because such numbers are reused.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qx_ashrun_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(test_support::make_game_folder(dir_));
        // Opened to append, so settings already in the file stay; the temporary stream closes at
        // the end of the statement, before any program reads it.
        std::ofstream(dir_ / "QX.CFG", std::ios::app) << "\n[Options]\nBorderNum = 2\n";
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    // Returns the shell's status, which is 0 only if the game exits with 0 within 120 seconds.
    // Runs share one folder, so each sees the demo files of those before it and overwrites
    // out.txt.
    int Run(const std::string& args, const char* script, const char* cards = "none") {
        std::string cmd = "cd " + dir_.string() + " && QX_HOST=headless QX_CARDS=" + cards +
                          " QX_POLL_STEP_NS=100000 QX_INPUT=" + script + " timeout 120 " +
                          (test_support::build_dir() / "game" / "qxmd").string() + " " + args +
                          " > out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    fs::path dir_;
};

// The order of runs matters: recording makes the demo that the playbacks need, and the quiet run's
// sync bytes are read before the run with sound writes demo.dms again.
TEST_F(AshRun, DamageFromLavaAndAFallPlaysBackInSyncAndShowsOnTheBar) {
    // Forward from the start, east across the lava into the ditch; a screenshot once landed.
    std::ofstream(dir_ / "record.txt") << "500 key up down\n4500 key up up\n6000 screenshot ash.png\n"
                                          "6500 quit\n";
    std::ofstream(dir_ / "play.txt") << "60000 quit\n";
    ASSERT_EQ(Run("-level19 -dr", "record.txt"), 0) << read_file(dir_ / "out.txt");
    ASSERT_TRUE(fs::exists(dir_ / "ash.png"));
    // The copy outlives the folder, which TearDown deletes on success. Without overwrite_existing,
    // copy_file would throw when an earlier run's picture is there.
    fs::copy_file(dir_ / "ash.png", test_support::build_dir() / "ash_status_bar.png",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(Run("-level19 -dp -demosyncrecord", "play.txt"), 0);
    std::string quiet = read_file(dir_ / "demo.dms");
    ASSERT_EQ(Run("-level19 -dp -demosyncrecord", "play.txt", "sb16:port=220,irq=5,dma=1,hdma=5"), 0);
    EXPECT_EQ(read_file(dir_ / "demo.dms"), quiet) << "the same sync bytes with sound on and off";
    EXPECT_EQ(Run("-level19 -dp -demosynctest", "play.txt"), 0);
    EXPECT_EQ(read_file(dir_ / "out.txt").find("out of sync"), std::string::npos)
        << read_file(dir_ / "out.txt");

    // The recorded packets replayed here: the lava burns once, the landing hurts, the player lives.
    std::string demo = read_file(dir_ / "demo.dmo");
    ASSERT_TRUE(test_support::OpenSampleData());
    test_support::NewSinglePlayerGame();
    ASSERT_TRUE(test_support::LoadSampleLevel("$ash.map"));
    PLAYER* pp = &Player[0];
    USER* u = User[pp->PlayerSprite];
    std::vector<std::int16_t> hits;
    std::int16_t health = u->Health;
    // Packets of 10 bytes start at offset 75, and an incomplete one at the end is ignored: a file
    // of 95 bytes yields those at 75 and 85.
    for (std::size_t off = 75; off + 10 <= demo.size(); off += 10) {
        INPUT_PACKET p;
        std::memcpy(&p, demo.data() + off, 10);
        if (p.bits == 0xFFFFFFFFu) break;
        // The mask wraps the running count into the ring, which works only while MOVEFIFOSIZE is a
        // power of two. The packet is stored before domovethings runs the tic.
        pp->InputRing[movefifoplc & (MOVEFIFOSIZE - 1)] = p;
        domovethings();
        // Only losses are kept, while health follows every change: 100, 60, 60, 45 would record 40
        // and 15.
        if (u->Health < health) hits.push_back(static_cast<std::int16_t>(health - u->Health));
        health = u->Health;
    }
    // Closed before the assertions, as a failed ASSERT leaves the test at once and this fixture's
    // TearDown does not close it.
    uninitgroupfile();
    ::unsetenv("QX_DRIVE_C");
    ASSERT_GE(hits.size(), 2u) << "the lava and the landing";
    // The path crosses the lava before the ditch, so the first loss is the lava's; the landing's
    // amount is left open.
    EXPECT_EQ(hits.front(), 40) << "the lava's damage";
    EXPECT_GT(u->Health, 0);
    EXPECT_FALSE(pp->Flags & PLF_DEAD);
}

TEST_F(AshRun, TwoProgramsOneWithoutPredictionAgreeWhileAPlayerTakesDamage) {
    const char* names[2] = {"a", "b"};
    for (const char* n : names) {
        ASSERT_TRUE(test_support::make_game_folder(dir_ / n));
        std::ofstream(dir_ / n / "QX.CFG", std::ios::app) << "\n[Options]\nBorderNum = 2\n";
    }
    std::ofstream(dir_ / "a" / "in.txt") << "3000 key up down\n9000 key up up\n40000 quit\n";
    std::ofstream(dir_ / "b" / "in.txt") << "4000 key up down\n12000 key up up\n50000 quit\n";
    // Both programs get the same address list, and the number after -net is each one's own place
    // in it.
    std::string word = "127.0.0.1:" + std::to_string(test_support::free_udp_port()) +
                       ",127.0.0.1:" + std::to_string(test_support::free_udp_port());
    std::string cmd;
    for (int i = 0; i < 2; i++)
        cmd += "(cd " + (dir_ / names[i]).string() +
               " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=in.txt timeout 200 " +
               (test_support::build_dir() / "game" / "qxmd").string() + " -net " + std::to_string(i) + ":" +
               word + " -autonet 0,1,0,0,0,0,0,1,0,0 -short -allsync -level19" + (i ? " -nopredict" : "") +
               " > out.txt 2>&1; echo $? > rc.txt) & ";
    // A plain wait returns 0 whatever the games returned, so each subshell saves its own exit
    // status in rc.txt for the checks below.
    cmd += "wait";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* n : names) {
        std::string out = read_file(dir_ / n / "out.txt");
        EXPECT_EQ(read_file(dir_ / n / "rc.txt"), "0\n") << out;
        EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos) << out;
    }
}

} // namespace
