// Two game programs over UDP in a co-operative game on the cold ridge, one predicting its own moves
// and the other started with "-nopredict", both walking the ridge for its items and then firing every
// weapon in turn: the panel code idles in prediction, so no checksum byte differs and both record the
// same tics (the scripts start late, as keys before the level runs are lost; neither side's clock runs
// more than a quarter second past the other's, so a script's times fall on nearly the same tics
// however loaded the machine is).
#include "tests/game/arsenal_script.h"
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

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
    // A co-operative game (2) on level 13 (the level number less one).
    const std::string args = " -autonet 2,12,0,0,0,0,0,0,0,0 -allsync -dr";
    std::array<test_support::GameRun, 2> runs;
    ASSERT_TRUE(test_support::run_two_games(dir, {Script(2000, 200000), Script(2700, 210000)},
                                            {args, args + " -nopredict"}, 300, &runs));
    int taken = 0; // the ridge's two nukes go to whichever players reach them first
    for (const test_support::GameRun& run : runs) {
        EXPECT_EQ(run.rc, "0\n") << run.out;
        EXPECT_EQ(run.out.find("OUT OF SYNC"), std::string::npos) << run.out;
        taken += run.out.find("\nNuclear Warhead\n") != std::string::npos;
        EXPECT_EQ(run.demo.compare(0, 10, "$ridge.map"), 0) << "the ridge";
        EXPECT_GE(test_support::demo_tics(run.demo, 2), 2200u) << "past the nuke\n" << run.out;
    }
    EXPECT_GE(taken, 1) << "the items taken";
    EXPECT_TRUE(test_support::same_common_tics(runs)) << "the same tics on both sides";
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
