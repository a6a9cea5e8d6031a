// Two game programs over UDP drive the lagoon's tanks, one predicting its own moves and the other
// started with "-nopredict", getting in and out every few seconds while holding forward: for 2,000
// tics and more their checksums agree and they record the same tics.
#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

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
    const std::string args = " -autonet 2,15,0,0,0,0,0,0,0,0 -allsync -dr";
    std::array<test_support::GameRun, 2> runs;
    ASSERT_TRUE(test_support::run_two_games(dir, {Script(0, 200000), Script(700, 210000)},
                                            {args, args + " -nopredict"}, 400, &runs));
    for (const test_support::GameRun& run : runs) {
        EXPECT_EQ(run.rc, "0\n") << run.out;
        EXPECT_EQ(run.out.find("OUT OF SYNC"), std::string::npos) << run.out;
        EXPECT_EQ(run.demo.compare(0, 11, "$lagoon.map"), 0) << "the lagoon";
        EXPECT_GE(test_support::demo_tics(run.demo, 2), 2000u) << run.out;
    }
    EXPECT_TRUE(test_support::same_common_tics(runs)) << "the same tics on both sides";
    if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

} // namespace
