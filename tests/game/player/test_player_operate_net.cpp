// Two game programs over UDP drive the lagoon's tanks, one predicting its own moves and the other
// started with "-nopredict", getting in and out every few seconds while holding forward: for 2,000
// tics and more their checksums agree and they record the same tics (the scripts run long: while a
// side waits on a slow peer its machine's clock runs on, and a loaded machine's waits cost many tics).
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

// Forward held from the start; the use key every five seconds, so that some presses land after the
// handshake and each side gets in and out several times. Keys before the level runs are lost.
std::string Script(int offset_ms, int quit_ms) {
    std::string s = std::to_string(2000 + offset_ms) + " key up down\n";
    for (int ms = 3000 + offset_ms; ms < quit_ms - 2000; ms += 5000)
        s += std::to_string(ms) + " press space\n";
    return s + std::to_string(quit_ms) + " quit\n";
}

TEST(LagoonNet, PredictingAndNotPredictingDriversStayInStep) {
    fs::path dir = fs::temp_directory_path() / ("qx_lagoon_net_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const char* names[2] = {"a", "b"};
    const std::string scripts[2] = {Script(0, 200000), Script(700, 210000)};
    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(test_support::make_game_folder(dir / names[i]));
        std::ofstream(dir / names[i] / "input.txt") << scripts[i];
    }
    std::string word = "127.0.0.1:" + std::to_string(test_support::free_udp_port()) +
                       ",127.0.0.1:" + std::to_string(test_support::free_udp_port());
    std::string cmd;
    for (int i = 0; i < 2; i++)
        cmd += "(cd " + (dir / names[i]).string() +
               " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=input.txt timeout 400 " +
               (build_dir() / "game" / "qxmd").string() + " -net " + std::to_string(i) + ":" + word +
               " -autonet 2,15,0,0,0,0,0,0,0,0 -allsync -dr" + (i == 1 ? " -nopredict" : "") +
               " > out.txt 2>&1; echo $? > rc.txt) & ";
    cmd += "wait";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string demo[2];
    for (int i = 0; i < 2; i++) {
        std::string out = read_file(dir / names[i] / "out.txt");
        EXPECT_EQ(read_file(dir / names[i] / "rc.txt"), "0\n") << names[i] << "\n" << out;
        EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos) << names[i] << "\n" << out;
        demo[i] = read_file(dir / names[i] / "demo.dmo");
    }
    // 35 bytes of header, 18 a player's start, 22 of skill and rules, then 10 a player's tic; the end
    // record is all ones.
    const std::size_t head = 35 + 18 * 2 + 22;
    std::size_t tics[2];
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(demo[i].compare(0, 11, "$lagoon.map"), 0) << "the lagoon";
        tics[i] = 0;
        while (head + 20 * (tics[i] + 1) <= demo[i].size() &&
               demo[i].compare(head + 20 * tics[i], 10, std::string(10, '\xFF')) != 0)
            ++tics[i];
        EXPECT_GE(tics[i], 2000u) << names[i] << "\n" << read_file(dir / names[i] / "out.txt");
    }
    std::size_t common = head + 20 * std::min(tics[0], tics[1]);
    EXPECT_TRUE(demo[0].compare(0, common, demo[1], 0, common) == 0) << "the same tics on both sides";
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
