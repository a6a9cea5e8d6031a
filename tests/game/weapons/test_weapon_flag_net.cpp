// Two game programs over UDP play the team level in team play, one side on each team: the first
// player walks east over his own flag (which stays) to the other side's, carries it back into his
// own base and captures it, again and again; the capture's broadcast puts a riot gun down in his
// base, which he takes on his way. The second stands in his base. No checksum byte differs.
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Out to the east wall and back to the west one, every 14 seconds; keys before the level runs are
// lost, so the first trips may go unseen.
std::string Walker(int quit_ms) {
    std::string s;
    for (int ms = 2000; ms + 14000 < quit_ms; ms += 14000)
        s += std::to_string(ms) + " key up down\n" + std::to_string(ms + 6000) + " key up up\n" +
             std::to_string(ms + 6500) + " key down down\n" + std::to_string(ms + 13000) + " key down up\n";
    return s + std::to_string(quit_ms) + " quit\n";
}

TEST(FlagNet, TheOtherSidesFlagIsCapturedInOnesBaseWithBothSidesInStep) {
    fs::path dir = fs::temp_directory_path() / ("qx_flag_net_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Deathmatch on level 23 (the level number less one) in team play; each side's colour (the ninth
    // number) is its team.
    std::array<std::string, 2> args;
    for (int i = 0; i < 2; i++)
        args[i] = " -autonet 0,22,0,0,1,0,0,0," + std::to_string(i) + ",0 -allsync";
    std::array<test_support::GameRun, 2> runs;
    ASSERT_TRUE(test_support::run_two_games(dir, {Walker(200000), "210000 quit\n"}, args, 300, &runs));
    for (const test_support::GameRun& run : runs) {
        EXPECT_EQ(run.rc, "0\n") << run.out;
        EXPECT_EQ(run.out.find("OUT OF SYNC"), std::string::npos) << run.out;
    }
    EXPECT_NE(runs[0].out.find("Riot Gun"), std::string::npos) << "a capture's reward taken\n" << runs[0].out;
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
