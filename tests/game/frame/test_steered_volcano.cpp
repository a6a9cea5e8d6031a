// The fire mountain's route steered in closed loop from a fresh start on the second skill: on from the
// rim in the tank, driven along the causeway over the lava to the forge's door, the forge's green key,
// the lift up to the porch, the green lock and the temple door it unlocks, into the temple; the
// packets, behind the header of the program's own recording of the level, are played back by the
// program, which takes what the route takes and whose every tic's checksums the steered tics match.
// The route stops in the temple: a fresh start finds too little on the level to kill its bosses.
#include "tests/game/frame/steered_run.h"

#include "game/world/track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace steering;
using test_support::taken_lines;

class SteeredOnTheMountain : public SteeredRun {
  protected:
    // The program's recording of "-level20 -s2", quit soon after the level starts. The use key drives
    // and opens as it does in the program, which turns it on at its start.
    void SetUp() override {
        SteeredRun::SetUp();
        DebugOperate = 1;
        RecordHeader("-level20 -s2 -nodemo -drhead", "3000 quit\n");
    }
    void TearDown() override {
        DebugOperate = 0;
        SteeredRun::TearDown();
    }
};

constexpr std::uint32_t HEAL = 1u << 4; // the first inventory item's key: the medkit

const std::vector<Step> ToTheTemple = {
    // Onto the tank's deck and in; driven over the causeway's ninja to the forge's door, and out.
    Rush(1280, 1024), Use(0), Rush(5632, 1024), Use(0),
    // Through the forge to the green key; the lift's switch on its west wall, the ride up.
    Go(6400, 1024), Go(7500, 1024), Go(7900, 1024), Go(7680, -100), Go(7400, -512), Use(1024),
    Rise(7680, -512, -8192 + 256),
    // The porch's medkit, used at once; the green lock beside the temple door, the door, and in.
    Go(7680, -1300), Go(7500, -1600), Press(HEAL), Go(7900, -1800), Use(1690), Go(7552, -1800), Use(1536),
    Open(7552, -2112), Go(7552, -2250)};

TEST_F(SteeredOnTheMountain, TheTankTheGreenKeyAndTheLiftToTheTemplePlayBackInSync) {
    std::int32_t tank_x = 0;
    std::uint8_t green_key = 0;
    std::int16_t in = -1, temple = -1;
    const Steered run = Steer(ToTheTemple, 2000, 10, [&] {
        for (const SECTOR_OBJECT& so : SectorObject)
            if (SO_IN_USE(so) && so.track == 98) tank_x = so.pivot_x;
        green_key = Player[0].KeyOwned[2];
        in = Player[0].cursectnum;
        updatesector(7552, -3000, &temple);
    });
    EXPECT_GE(tank_x, 5500) << "the tank left at the forge's door";
    EXPECT_NE(green_key, 0);
    EXPECT_EQ(in, temple);
    const std::string out = PlayBack(run, "-level20 -dpsteered");
    const std::vector<std::string> taken = taken_lines(out);
    EXPECT_NE(std::find(taken.begin(), taken.end(), "Got the GREEN key!"), taken.end()) << out;
}

} // namespace
