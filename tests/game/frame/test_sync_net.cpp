// Two game programs over UDP with full sync checks: in step with and without prediction, both
// recording the same demo, and a map that differs on one side reported by both.
#include "engine/build.h"
#include "platform/pc/machine.h"

#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::free_udp_port;
using test_support::read_file;

// A recording's packets, after its header of 35 bytes, an 18-byte start record per player and 22
// bytes of skill and rules, up to its end marker.
std::vector<std::string> Packets(const std::string& demo) {
    std::vector<std::string> packets;
    if (demo.size() < 35) return packets;
    for (std::size_t p = 35 + 18 * static_cast<std::uint8_t>(demo[16]) + 22; p + 10 <= demo.size(); p += 10) {
        if (demo.compare(p + 6, 4, std::string(4, '\xFF')) == 0) break;
        packets.push_back(demo.substr(p, 10));
    }
    return packets;
}

class SyncNet : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qx_syncnet_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        for (const char* n : names_)
            ASSERT_TRUE(test_support::make_game_folder(dir_ / n));
        // The deathmatch's time limit (3 minutes, halved by "-short") ends the first level after 3,600
        // tics on both sides, moving and turning; both quit long after, in the next level.
        std::ofstream(dir_ / "a" / "in.txt") << "3000 key up down\n20000 key left down\n25000 key left up\n"
                                                "40000 key up up\n200000 quit\n";
        std::ofstream(dir_ / "b" / "in.txt") << "4000 key down down\n30000 key down up\n260000 quit\n";
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    void Play(const std::string& extra_a, const std::string& extra_b) {
        const std::string* extra[2] = {&extra_a, &extra_b};
        std::string word =
            "127.0.0.1:" + std::to_string(free_udp_port()) + ",127.0.0.1:" + std::to_string(free_udp_port());
        std::string cmd;
        for (int i = 0; i < 2; i++)
            cmd += "(cd " + (dir_ / names_[i]).string() +
                   " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=in.txt timeout 200 " +
                   (build_dir() / "game" / "qxmd").string() + " -net " + std::to_string(i) + ":" + word +
                   " -autonet 0,1,0,0,0,0,0,1,0,0 -short -allsync -dr " + *extra[i] +
                   " > out.txt 2>&1; echo $? > rc.txt) & ";
        cmd += "wait";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string Out(const char* n) { return read_file(dir_ / n / "out.txt"); }
    fs::path dir_;
    const char* names_[2] = {"a", "b"};
};

void ExpectInStep(const std::string& out) {
    EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos) << out;
}

TEST_F(SyncNet, BothSidesStayInStepAndRecordTheSameDemo) {
    Play("", "");
    for (const char* n : names_) {
        EXPECT_EQ(read_file(dir_ / n / "rc.txt"), "0\n") << Out(n);
        ExpectInStep(Out(n));
    }
    std::string a = read_file(dir_ / "a" / "demo.dmo");
    EXPECT_EQ(a, read_file(dir_ / "b" / "demo.dmo")) << "both sides recorded the same level, tic for tic";
    ASSERT_GT(a.size(), 93u);
    EXPECT_EQ(a[16], 2) << "two players";
    std::vector<std::string> packets = Packets(a);
    EXPECT_EQ(packets.size(), 2u * 3600) << "the time limit ends the level after 3,600 tics";
    std::size_t moving = 0;
    for (const std::string& p : packets)
        moving += p != std::string(10, '\0');
    EXPECT_GT(moving, 2u * 500) << "both players moved";
}

// One side predicts and the other does not: every checksum byte still agrees on every tic, so the
// predicted moves leave the simulation alone.
TEST_F(SyncNet, PredictionDoesNotChangeTheSimulation) {
    Play("", "-nopredict");
    for (const char* n : names_) {
        EXPECT_EQ(read_file(dir_ / n / "rc.txt"), "0\n") << Out(n);
        ExpectInStep(Out(n));
    }
    EXPECT_EQ(Packets(read_file(dir_ / "a" / "demo.dmo")).size(), 2u * 3600);
}

// On the tower level one side looks in its mirrors, the camera screen and the monitor, from the chase
// view and over both maps, while the other just walks: the drawing changes nothing the tics compute.
TEST_F(SyncNet, ViewsOnOneSideLeaveTheSimulationAlone) {
    std::ofstream(dir_ / "a" / "in.txt")
        << "3000 press f7\n3500 press tab\n4000 key left down\n4600 key left up\n"
           "5000 press tab\n6000 key left down\n6600 key left up\n"
           "7000 key up down\n12000 key up up\n14000 press tab\n"
           "15000 press f7\n200000 quit\n";
    Play("-autonet 0,8,0,0,0,0,0,1,0,0", "-autonet 0,8,0,0,0,0,0,1,0,0");
    for (const char* n : names_) {
        EXPECT_EQ(read_file(dir_ / n / "rc.txt"), "0\n") << Out(n);
        ExpectInStep(Out(n));
    }
    // The level ends when one side quits, so one side may have recorded tics the other never ran:
    // the tics both recorded agree.
    std::vector<std::string> a = Packets(read_file(dir_ / "a" / "demo.dmo"));
    std::vector<std::string> b = Packets(read_file(dir_ / "b" / "demo.dmo"));
    std::size_t both = std::min(a.size(), b.size());
    EXPECT_GE(both, 2u * 2000);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(both), b.begin()));
}

// Each side plays the first level's map from its own folder, and on one side its hall's floor lies a
// little lower: the players stand at different heights from the first tic, and both sides say so at
// once.
TEST_F(SyncNet, AStateThatDiffersOnOneSideIsReportedByBoth) {
    for (const char* n : names_) {
        ::setenv("QX_DRIVE_C", (dir_ / n).c_str(), 1);
        pc::reset_machine();
        ASSERT_GE(initgroupfile("qx.grp"), 0);
        std::int32_t x, y, z;
        std::int16_t ang, sect;
        ASSERT_EQ(loadboard("$bullet.map", &x, &y, &z, &ang, &sect), 0);
        uninitgroupfile();
        if (n == names_[1])
            sector[sect].floorz += 1000; // not a multiple of 256: the checksums take each value's low byte
        ASSERT_EQ(saveboard("$bullet.map", &x, &y, &z, &ang, &sect), 0);
    }
    ::unsetenv("QX_DRIVE_C");
    pc::reset_machine();
    Play("-map '$bullet.map'", "-map '$bullet.map'");
    for (const char* n : names_) {
        std::string out = Out(n);
        std::size_t at = out.find("OUT OF SYNC - PlayerSync (MoveCount ");
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_LT(std::atoi(out.c_str() + at + 36), 40) << out;
    }
}

} // namespace
