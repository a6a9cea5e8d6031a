// Two game programs over UDP in a co-operative game on the cold ridge, one predicting its own moves
// and the other started with "-nopredict", both walking the ridge for its items and then firing every
// weapon in turn: the panel code idles in prediction, so no checksum byte differs and both record the
// same tics (the scripts start late and run long: keys before the level runs are lost, and while a side
// waits on a slow peer its machine's clock runs on).
#include "tests/game/arsenal_script.h"
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::build_dir;
using test_support::read_file;

// The arsenal script later by offset_ms, its quit moved to quit_ms.
std::string Script(int offset_ms, int quit_ms) {
    std::istringstream in(arsenal::ArsenalScript);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::size_t space = line.find(' ');
        if (line.compare(space + 1, 4, "quit") == 0) break;
        out += std::to_string(std::stoi(line.substr(0, space)) + offset_ms) + line.substr(space) + "\n";
    }
    return out + std::to_string(quit_ms) + " quit\n";
}

TEST(ArsenalNet, FiringEveryWeaponWithAndWithoutPredictionStaysInStep) {
    fs::path dir = fs::temp_directory_path() / ("qx_arsenal_net_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const char* names[2] = {"a", "b"};
    const std::string scripts[2] = {Script(2000, 200000), Script(2700, 210000)};
    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(test_support::make_game_folder(dir / names[i]));
        std::ofstream(dir / names[i] / "input.txt") << scripts[i];
    }
    std::string word = "127.0.0.1:" + std::to_string(test_support::free_udp_port()) +
                       ",127.0.0.1:" + std::to_string(test_support::free_udp_port());
    // A co-operative game (2) on level 13 (the level number less one).
    std::string cmd;
    for (int i = 0; i < 2; i++)
        cmd += "(cd " + (dir / names[i]).string() +
               " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=input.txt timeout 300 " +
               (build_dir() / "game" / "qxmd").string() + " -net " + std::to_string(i) + ":" + word +
               " -autonet 2,12,0,0,0,0,0,0,0,0 -allsync -dr" + (i == 1 ? " -nopredict" : "") +
               " > out.txt 2>&1; echo $? > rc.txt) & ";
    cmd += "wait";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string demo[2];
    int taken = 0; // the ridge's two nukes go to whichever players reach them first
    for (int i = 0; i < 2; i++) {
        std::string out = read_file(dir / names[i] / "out.txt");
        EXPECT_EQ(read_file(dir / names[i] / "rc.txt"), "0\n") << names[i] << "\n" << out;
        EXPECT_EQ(out.find("OUT OF SYNC"), std::string::npos) << names[i] << "\n" << out;
        taken += out.find("\nNuclear Warhead\n") != std::string::npos;
        demo[i] = read_file(dir / names[i] / "demo.dmo");
    }
    EXPECT_GE(taken, 1) << "the items taken";
    // 35 bytes of header, 18 a player's start, 22 of skill and rules, then 10 a player's tic; the end
    // record is all ones.
    const std::size_t head = 35 + 18 * 2 + 22;
    std::size_t tics[2];
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(demo[i].compare(0, 10, "$ridge.map"), 0) << "the ridge";
        tics[i] = 0;
        while (head + 20 * (tics[i] + 1) <= demo[i].size() &&
               demo[i].compare(head + 20 * tics[i], 10, std::string(10, '\xFF')) != 0)
            ++tics[i];
        EXPECT_GE(tics[i], 2200u) << names[i] << ": past the nuke";
    }
    std::size_t common = head + 20 * std::min(tics[0], tics[1]);
    EXPECT_TRUE(demo[0].compare(0, common, demo[1], 0, common) == 0) << "the same tics on both sides";
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
