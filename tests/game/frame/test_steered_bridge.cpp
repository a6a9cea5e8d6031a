// The rope bridge's river steered in closed loop from the program's own recording of "-level11 -s2":
// off the bridge into each reach of the river, the north one's gate switch reached by a jump and its
// secret cave, the south one's dive to the sunken reach and back to the surface; the program plays
// the steered packets back in sync.
#include "tests/game/frame/steered_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace steering;

class SteeredBridge : public SteeredRun {
  protected:
    void SetUp() override {
        SteeredRun::SetUp();
        RecordHeader("-level11 -s2 -nodemo -drhead", "2000 quit\n");
    }

    // The printout of the program's playback of the run, which must have played in sync.
    std::string PlayBack(const Steered& run) { return SteeredRun::PlayBack(run, "-level11 -dpsteered"); }
};

// The sector holding a point.
std::int16_t SectorAt(std::int32_t x, std::int32_t y) {
    std::int16_t s = 0;
    updatesector(x, y, &s);
    return s;
}

// Off the bridge's north edge into the river; the switch on the reach's north wall is above a wading
// player's reach, so used at a jump's height; the gate it opens; the cave off the reach.
const std::vector<Step> ToTheGateSwitch = {Go(2300, 1024),       Go(2600, 1024),   Go(2600, 300),
                                           UseHigh(1536, 12288), Open(8256, 1024), Go(3328, 200),
                                           Go(3328, -256)};

TEST_F(SteeredBridge, TheNorthReachsSwitchReachedByAJumpOpensTheGateAndTheCaveIsFound) {
    std::int32_t gate_gap = 0;
    const Steered run = Steer(ToTheGateSwitch, 1500, 10, [&] {
        const sectortype& gate = sector[SectorAt(8256, 1024)];
        gate_gap = gate.floorz - gate.ceilingz;
    });
    EXPECT_GE(gate_gap, OPEN_GAP) << "the gate is open";
    const std::string out = PlayBack(run);
    EXPECT_NE(out.find("You found a secret area!"), std::string::npos) << out;
}

// Off the bridge's south edge into the river's south reach; a dive to the sunken reach, the shells on
// its bed, and back up to the surface near the lift.
const std::vector<Step> ThroughTheSunkenReach = {Go(2300, 1024),  Go(2300, 1600),  Dive(),
                                                 Go(21000, 1750), Go(21632, 1750), Surface()};

TEST_F(SteeredBridge, TheSouthReachsDiveTakesTheSunkenReachsShellsAndSurfacesAgain) {
    std::int16_t shells = 0, sect = -1;
    bool under = true;
    const Steered run = Steer(ThroughTheSunkenReach, 1500, 10, [&] {
        shells = Player[0].WpnAmmo[WPN_SHOTGUN];
        sect = Player[0].cursectnum;
        under = Player[0].Flags & PLF_UNDER_WATER;
    });
    EXPECT_EQ(shells, 24);
    EXPECT_FALSE(under);
    EXPECT_EQ(sect, SectorAt(5632, 1700)) << "back on the south reach's surface";
    const std::string out = PlayBack(run);
    EXPECT_NE(out.find("Shotshells"), std::string::npos) << out;
}

} // namespace
