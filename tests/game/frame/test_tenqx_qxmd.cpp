// Two game programs joined through the loopback service's arena of processes play a level in step:
// both record the same tics until the first quits, and the other hears of it. The machine time the
// programs spend waiting for each other to come up varies, and a program's virtual clock runs on
// while it waits (on a loaded machine a second of it has cost about 170 s of the script's 200 s), so
// the quit is scripted late.
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

// 35 bytes of header, 18 a player's start, 22 of skill and rules, then 10 a player's tic; a
// recording ends with a record of 0xFF bytes.
constexpr std::size_t kTicsStart = 35 + 18 * 2 + 22, kTicSize = 10 * 2;

std::size_t RecordedTics(const std::string& demo) {
    std::size_t tics = 0;
    for (std::size_t at = kTicsStart; at + kTicSize <= demo.size(); at += kTicSize, ++tics)
        if (demo.compare(at, kTicSize, std::string(kTicSize, '\xff')) == 0) break;
    return tics;
}

TEST(TenGame, TwoProgramsThroughTheArenaPlayInStep) {
    fs::path dir = fs::temp_directory_path() / ("qx_ten_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const char* scripts[2] = {"3000 key up down\n9000 key up up\n400000 quit\n",
                              "5000 key left down\n7000 key left up\n600000 quit\n"};
    std::string ports =
        std::to_string(test_support::free_udp_port()) + "," + std::to_string(test_support::free_udp_port());
    std::string cmd;
    for (int i = 0; i < 2; i++) {
        fs::path d = dir / std::to_string(i);
        ASSERT_TRUE(test_support::make_game_folder(d));
        std::ofstream(d / "input.txt") << scripts[i];
        cmd += "(cd " + d.string() + " && QX_TEN_ARENA=" + std::to_string(i) + ":" + ports +
               " QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=input.txt timeout 120 " +
               (build_dir() / "game" / "qxmd").string() +
               " -ten -autonet 0,1,0,0,0,0,0,0,0,0 -allsync -dr > out.txt 2>&1; echo $? > rc.txt) & ";
    }
    cmd += "wait";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string out[2], demo[2];
    for (int i = 0; i < 2; i++) {
        fs::path d = dir / std::to_string(i);
        out[i] = read_file(d / "out.txt");
        demo[i] = read_file(d / "demo.dmo");
        EXPECT_EQ(read_file(d / "rc.txt"), "0\n") << out[i];
        EXPECT_EQ(out[i].find("OUT OF SYNC"), std::string::npos) << out[i];
        EXPECT_NE(out[i].find("2 player TEN game"), std::string::npos) << out[i];
    }
    // The arena's datagrams may be lost on a loaded machine, so the other side may not hear the quit
    // and play on alone for a while: the tics both recorded agree.
    std::size_t tics = std::min(RecordedTics(demo[0]), RecordedTics(demo[1]));
    EXPECT_GE(tics, 2000u) << "the tics both sides played";
    EXPECT_EQ(demo[0].compare(0, kTicsStart + tics * kTicSize, demo[1], 0, kTicsStart + tics * kTicSize), 0)
        << "the same tics on both sides";
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
