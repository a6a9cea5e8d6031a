// The rope bridge steered in closed loop from the program's own recording of "-level11 -s2": off the
// bridge into the river's north reach, its gate switch reached by a jump, its secret cave and the stair
// out of it, along the ledge and through the open gate and the lodge to the exit; and the south reach's
// dive to the sunken reach and back to the surface. The program plays the steered packets back in sync.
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
// player's reach, so used at a jump's height; the gate it opens; the cave off the reach; out of the
// reach by a jump onto the stair's first step and up the stair to the bank beside the ledge.
const std::vector<Step> OutOfTheNorthReach = {
    Go(2300, 1024), Go(2600, 1024), Go(2600, 300), UseHigh(1536, 12288), Open(8256, 1024),
    Go(3328, 200),  Go(3328, -256), Go(3328, 300), Go(4480, 300),        Leap(4480, -384),
    Go(5100, -384), Go(5550, -384), Go(5950, -384)};

// Off the bridge's south edge into the river's south reach; a dive to the sunken reach, the riot gun
// and shells on its bed, and back up to the surface near the lift.
const std::vector<Step> ThroughTheSunkenReach = {Go(2300, 1024),  Go(2300, 1600),  Dive(),
                                                 Go(21000, 1750), Go(21632, 1750), Surface()};

TEST_F(SteeredBridge, TheSouthReachsDiveTakesTheSunkenReachsRiotGunAndShellsAndSurfacesAgain) {
    std::int16_t shells = 0, sect = -1;
    bool under = true, riot_gun = false;
    const Steered run = Steer(ThroughTheSunkenReach, 1500, 10, [&] {
        shells = Player[0].WpnAmmo[WPN_SHOTGUN];
        riot_gun = Player[0].WpnFlags >> WPN_SHOTGUN & 1;
        sect = Player[0].cursectnum;
        under = Player[0].Flags & PLF_UNDER_WATER;
    });
    EXPECT_TRUE(riot_gun);
    EXPECT_EQ(shells, 8 + 24) << "the riot gun's and the box's";
    EXPECT_FALSE(under);
    EXPECT_EQ(sect, SectorAt(5632, 1700)) << "back on the south reach's surface";
    const std::string out = PlayBack(run);
    for (const char* item : {"Riot Gun", "Shotshells"})
        EXPECT_NE(out.find(item), std::string::npos) << item << "\n" << out;
}

// Out of the north reach by its stair, along the ledge past the serpent (which the player leaves
// behind the pillar) to the open gate, and on through the lodge to its exit, rushing past the ninjas.
const std::vector<Step> ToTheExit = [] {
    std::vector<Step> r = OutOfTheNorthReach;
    for (const Step& s : {Rush(6400, -384), Rush(6400, 1024), Rush(8600, 1024), Rush(10000, 1800), Exit(0)})
        r.push_back(s);
    return r;
}();

TEST_F(SteeredBridge, TheNorthReachsSwitchOpensTheGateAndTheStairLeadsToTheLedgeAndOnToTheExit) {
    std::int32_t gate_gap = 0;
    bool ended = false;
    std::int16_t next = 0;
    const Steered run = Steer(ToTheExit, 2000, 10, [&] {
        const sectortype& gate = sector[SectorAt(8256, 1024)];
        gate_gap = gate.floorz - gate.ceilingz;
        ended = ExitLevel != 0;
        next = Level;
    });
    EXPECT_GE(gate_gap, OPEN_GAP) << "the gate is open";
    EXPECT_EQ(sector[SectorAt(5950, -384)].floorz, sector[SectorAt(6400, 1024)].floorz)
        << "the stair's top is at the ledge's height";
    EXPECT_TRUE(ended) << "the exit switch used";
    EXPECT_EQ(next, 20) << "the level the exit switch names";
    const std::string out = PlayBack(run);
    EXPECT_NE(out.find("You found a secret area!"), std::string::npos) << out;
    ExpectHeard("-level11 -dpsteered");
}

} // namespace
