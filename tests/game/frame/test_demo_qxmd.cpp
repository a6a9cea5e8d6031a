// The game program records a demo headless from a scripted input stream, plays it back writing the
// per-tic checksum side file, and checks a later playback against it.
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

struct RunResult {
    int code;
    std::string out;
};

class DemoRun : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qx_demorun_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        ASSERT_TRUE(test_support::make_game_folder(dir_));
        // Forward and turning while recording; playback ends at the demo's end record.
        std::ofstream(dir_ / "record.txt") << "500 key up down\n1500 key left down\n2000 key left up\n"
                                              "2500 key up up\n3000 quit\n";
        std::ofstream(dir_ / "play.txt") << "60000 quit\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    RunResult Run(const std::string& args, const char* script) {
        std::string cmd = "cd " + dir_.string() +
                          " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=" + script +
                          " timeout 90 " + (build_dir() / "game" / "qxmd").string() + " " + args +
                          " > out.txt 2>&1";
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir_ / "out.txt")};
    }
    void RecordAndSync() {
        ASSERT_EQ(Run("-level1 -dr", "record.txt").code, 0);
        ASSERT_TRUE(fs::exists(dir_ / "demo.dmo"));
        RunResult r = Run("-level1 -dp -demosyncrecord", "play.txt");
        ASSERT_EQ(r.code, 0) << r.out;
        ASSERT_GT(fs::file_size(dir_ / "demo.dms"), 9u * 40) << "one 9-byte record per played tic";
        ASSERT_EQ(fs::file_size(dir_ / "demo.dms") % 9, 0u);
    }
    void Patch(const char* file, std::size_t offset, std::uint8_t value) {
        std::fstream f(dir_ / file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(offset));
        f.put(static_cast<char>(value));
    }
    fs::path dir_;
};

TEST_F(DemoRun, APlaybackMatchesItsSideFileAndTwoPlaybacksAreIdentical) {
    RecordAndSync();
    std::string first = read_file(dir_ / "demo.dms");
    RunResult r = Run("-level1 -dp -demosynctest", "play.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("out of sync"), std::string::npos) << r.out;
    ASSERT_EQ(Run("-level1 -dp -demosyncrecord", "play.txt").code, 0);
    EXPECT_EQ(read_file(dir_ / "demo.dms"), first) << "every tic's checksums, bit for bit";
}

TEST_F(DemoRun, AChangedChecksumFailsTheTestAtItsTic) {
    RecordAndSync();
    Patch("demo.dms", 9 * 20 + 1, static_cast<std::uint8_t>(read_file(dir_ / "demo.dms")[9 * 20 + 1] ^ 0x10));
    RunResult r = Run("-level1 -dp -demosynctest", "play.txt");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find("Demo out of sync - Sync Byte Number 1 - Iteration 21."), std::string::npos)
        << r.out;
}

TEST_F(DemoRun, AChangedInputByteFailsTheTest) {
    RecordAndSync();
    std::string sync = read_file(dir_ / "demo.dms");
    bool moved = false;
    for (std::size_t i = 9; i < sync.size() && !moved; i++)
        moved = sync[i] != sync[i % 9];
    ASSERT_TRUE(moved) << "the recorded input must move the player: every tic's checksums are the same";
    // The forward speed of the 10th packet, while the player still walks freely in the open.
    Patch("demo.dmo", 75 + 10 * 10, 0x40);
    RunResult r = Run("-level1 -dp -demosynctest", "play.txt");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find("Demo out of sync - Sync Byte Number"), std::string::npos) << r.out;
}

// The movement course: walking and jumping up the step to the ledge, turning, crouching.
TEST_F(DemoRun, TheMovementCoursePlaysBackInSync) {
    std::ofstream(dir_ / "course.txt")
        << "500 key up down\n1000 key a down\n1300 key a up\n2200 key left down\n"
           "2800 key left up\n3000 key z down\n3600 key z up\n4000 key up up\n"
           "4500 quit\n";
    ASSERT_EQ(Run("-level4 -dr", "course.txt").code, 0);
    ASSERT_EQ(Run("-level4 -dp -demosyncrecord", "play.txt").code, 0);
    std::string sync = read_file(dir_ / "demo.dms");
    ASSERT_GT(sync.size(), 9u * 120);
    std::size_t changes = 0;
    for (std::size_t i = 9; i < sync.size(); i += 9)
        changes += sync.compare(i, 9, sync, i - 9, 9) != 0;
    EXPECT_GT(changes, 60u) << "the player moves for most of the demo";
    RunResult r = Run("-level4 -dp -demosynctest", "play.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("out of sync"), std::string::npos) << r.out;
}

// Stars thrown, the fist and the sword swung: recorded and played back in sync, the stars in flight
// showing in the missiles' checksum.
TEST_F(DemoRun, TheWeaponsInTheHandsPlayBackInSync) {
    std::ofstream(dir_ / "weapons.txt")
        << "1500 key 2 down\n1800 key 2 up\n2000 key lctrl down\n3200 key lctrl up\n3400 key 1 down\n"
           "3700 key 1 up\n3900 key lctrl down\n4900 key lctrl up\n5100 key 1 down\n5400 key 1 up\n"
           "5600 key lctrl down\n6400 key lctrl up\n7000 quit\n";
    ASSERT_EQ(Run("-level1 -dr", "weapons.txt").code, 0);
    ASSERT_EQ(Run("-level1 -dp -demosyncrecord", "play.txt").code, 0);
    std::string sync = read_file(dir_ / "demo.dms");
    ASSERT_GT(sync.size(), 9u * 150);
    std::size_t missiles = 0;
    for (std::size_t i = 5; i < sync.size(); i += 9)
        missiles += sync[i] != 0;
    EXPECT_GT(missiles, 0u) << "thrown stars fly";
    RunResult r = Run("-level1 -dp -demosynctest", "play.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("out of sync"), std::string::npos) << r.out;
}

// The tower: recorded in the chase view with the maps, in sight of its mirrors, camera screen and
// monitor, walking into the gallery and dropping into the cellar; played back (the demo cameras
// then move the view) with other views, still in sync.
TEST_F(DemoRun, TheTowerViewsPlayBackInSync) {
    std::ofstream(dir_ / "views.txt") << "300 press f7\n600 press tab\n900 key left down\n1500 key left up\n"
                                         "1800 press tab\n2100 key left down\n2700 key left up\n"
                                         "2800 press tab\n3000 key up down\n5500 key up up\n6000 quit\n";
    std::ofstream(dir_ / "other.txt") << "1000 press tab\n3000 press f7\n60000 quit\n";
    ASSERT_EQ(Run("-level8 -dr", "views.txt").code, 0);
    RunResult r = Run("-level8 -dp -demosyncrecord", "play.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_GT(fs::file_size(dir_ / "demo.dms"), 9u * 150);
    r = Run("-level8 -dp -demosynctest", "other.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("out of sync"), std::string::npos) << r.out;
}

// Two computer players join a local game on the second arena from the command line; they walk and
// fight through the door while the person stands still, and their packets, recorded like a person's,
// play back in sync.
TEST_F(DemoRun, ComputerPlayersOnTheSecondArenaPlayBackInSync) {
    std::ofstream(dir_ / "bots.txt") << "15000 quit\n";
    ASSERT_EQ(Run("-level24 -duzuvur2 -dr", "bots.txt").code, 0);
    std::string demo = read_file(dir_ / "demo.dmo");
    RunResult r = Run("-level24 -dp -demosyncrecord", "play.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    std::string sync = read_file(dir_ / "demo.dms");
    ASSERT_GT(sync.size(), 9u * 400);
    std::size_t changes = 0;
    for (std::size_t i = 9; i < sync.size(); i += 9)
        changes += sync.compare(i, 9, sync, i - 9, 9) != 0;
    EXPECT_GT(changes, 200u) << "the computer players move for most of the demo";
    r = Run("-level24 -dp -demosynctest", "play.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("out of sync"), std::string::npos) << r.out;
}

TEST_F(DemoRun, DamagedDemosAreRefused) {
    ASSERT_EQ(Run("-level1 -dr", "record.txt").code, 0);
    std::string good = read_file(dir_ / "demo.dmo");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no players", good.substr(0, 16) + '\0' + good.substr(17)},
        {"cut short", good.substr(0, 40)},
        {"map name without its end", std::string(16, 'A') + good.substr(16)},
    };
    for (const Case& c : cases) {
        std::ofstream(dir_ / "bad.dmo", std::ios::binary) << c.bytes;
        RunResult r = Run("-level1 -dpbad.dmo", "play.txt");
        EXPECT_NE(r.code, 0) << c.what;
        EXPECT_NE(r.out.find("File bad.dmo is not a valid demo file."), std::string::npos) << c.what << r.out;
    }
    RunResult r = Run("-level1 -dpmissing.dmo", "play.txt");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find("File missing.dmo is not a valid demo file."), std::string::npos) << r.out;
}

} // namespace

// The menu level plays the demos of "demos.run" in turn: a name that cannot be played ends the
// program only when its turn comes, and "-nodemo" plays none.
TEST_F(DemoRun, TitleDemosPlayInTheListsOrder) {
    std::ofstream(dir_ / "broken.dmo") << "not a demo";
    std::ofstream(dir_ / "soon.txt") << "5000 quit\n";
    std::ofstream(dir_ / "late.txt") << "120000 quit\n";
    struct Case {
        const char* list;
        const char* args;
        const char* script;
        int code;
        const char* said;
    } cases[] = {
        {"nothere.dmo", "", "soon.txt", 1, "File nothere.dmo is not a valid demo file."},
        {"nothere.dmo", "-nodemo", "soon.txt", 0, nullptr},
        {"title1.dmo broken.dmo", "", "soon.txt", 0, nullptr},
        {"title1.dmo broken.dmo", "", "late.txt", 1, "File broken.dmo is not a valid demo file."},
        {"title1.dmo\ntitle2.dmo", "", "late.txt", 0, nullptr},
    };
    for (const Case& c : cases) {
        std::ofstream(dir_ / "demos.run") << c.list;
        RunResult r = Run(c.args, c.script);
        EXPECT_EQ(r.code, c.code) << c.list << " " << c.script << "\n" << r.out;
        if (c.said)
            EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        else
            EXPECT_EQ(r.out.find("not a valid demo"), std::string::npos) << r.out;
    }
}

// The marker level: walking past its actors, items and markers, turning and using what is in front.
TEST_F(DemoRun, TheMarkerLevelPlaysBackInSync) {
    std::ofstream(dir_ / "walk.txt") << "500 key up down\n1800 key left down\n2100 key left up\n"
                                        "2600 press space\n3400 key right down\n3900 key right up\n"
                                        "4200 press space\n5000 key up up\n5500 quit\n";
    ASSERT_EQ(Run("-level18 -dr", "walk.txt").code, 0);
    RunResult r = Run("-level18 -dp -demosyncrecord", "play.txt");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_GT(fs::file_size(dir_ / "demo.dms"), 9u * 120);
    r = Run("-level18 -dp -demosynctest", "play.txt");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("out of sync"), std::string::npos) << r.out;
}
