// The counting house's route steered in closed loop from the program's own start of the level on the
// second skill: the packets so chosen, behind that recording's header, are played back by the program,
// which takes what the route takes and whose every tic's checksums the steered tics match.
#include "tests/game/frame/steered_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace steering;
using test_support::taken_lines;

class SteeredVault : public SteeredRun {
  protected:
    // The program started on the level, quitting soon after: its recording's header is the steered one's.
    void SetUp() override {
        SteeredRun::SetUp();
        RecordHeader("-level10 -s2 -drhead", "1000 quit\n");
    }
};

// With the sword, cutting down the ninjas who come near: through the archive's door (used again from
// inside, as it shuts behind) to its blue key and the clip, the medkit in the lobby, the blue lock and
// the blue door it unlocks, into the counting hall (the sword taken up again after the hall's uzi, which
// items' reach takes from the doorway), down its well into the vault under it, and across the vault to
// the exit switch on its south wall.
const std::vector<Step> ToTheExit = {
    Blade(),         Go(250, 1024),  Use(1024),      Open(-64, 1024), Go(-400, 1024),   Go(-1750, 1024),
    Go(-1400, 1750), Go(-400, 1024), Use(0),         Open(-64, 1024), Go(300, 1024),    Go(1800, 300),
    Go(1750, 1536),  Use(0),         Go(1750, 1024), Use(0),          Open(2112, 1024), Go(2450, 1024),
    Blade(),         Go(3072, 1024), Drop(0),        Go(3392, 2170),  Exit(512)};

TEST_F(SteeredVault, TheRouteToTheExitPlaysBackInSync) {
    std::uint8_t blue_key = 0;
    bool ended = false;
    std::int16_t next = 0;
    const Steered run = Steer(ToTheExit, 2000, 10, [&] {
        blue_key = Player[0].KeyOwned[1];
        ended = ExitLevel != 0;
        next = Level;
    });
    EXPECT_NE(blue_key, 0);
    EXPECT_TRUE(ended) << "the exit switch used";
    EXPECT_EQ(next, 11) << "the level the exit switch names";
    const std::string out = PlayBack(run, "-level10 -dpsteered");
    const std::vector<std::string> taken = taken_lines(out);
    EXPECT_NE(std::find(taken.begin(), taken.end(), "Got the BLUE key!"), taken.end()) << out;
    ExpectHeard("-level10 -dpsteered");
}

} // namespace
