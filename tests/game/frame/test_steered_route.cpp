// The canal's route steered in closed loop from the game the menu starts: the level started in the test
// process as the program starts it is stepped with the steerer's input toward each waypoint, and the
// packets so chosen, behind the header of the program's own recording from the menu, are played back
// by the program, which takes what the route takes and whose every tic's checksums the steered tics
// match.
#include "tests/game/frame/steered_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace steering;
using test_support::taken_lines;

class SteeredFromTheMenu : public SteeredRun {
  protected:
    // The menu's keys a second apart: new game, the episode, the second skill; the program quits soon
    // after the level starts, and its recording's header is the steered recording's.
    void SetUp() override {
        SteeredRun::SetUp();
        RecordHeader("-nodemo -drhead", "1000 press x\n1500 press x\n3000 press x\n4000 press enter\n"
                                        "5000 press down\n6000 press enter\n7000 press up\n8000 press "
                                        "enter\n9500 quit\n");
    }
};

// From the quay's start through the quay door, to the office switch on the warehouse's south wall,
// through the office door it opens, to the red key.
const std::vector<Step> ToTheRedKey = {Go(1850, 1024),  Use(0),         Open(2112, 1024),
                                       Go(2500, 1024),  Go(3584, 1800), Use(512),
                                       Open(2944, -64), Go(2944, 100),  Go(2944, -600)};

TEST_F(SteeredFromTheMenu, TheRouteToTheRedKeyPlaysBackInSync) {
    std::uint8_t red_key = 0;
    const Steered run = Steer(ToTheRedKey, 2000, 20, [&] { red_key = Player[0].KeyOwned[0]; });
    EXPECT_NE(red_key, 0);
    const std::vector<std::string> taken = taken_lines(PlayBack(run, "-level5 -dpsteered"));
    EXPECT_NE(std::find(taken.begin(), taken.end(), "Got the RED key!"), taken.end());
}

// On from the red key: the lift ridden up to the bank, the launcher and missiles on the way to the red
// lock, and the red door it unlocks opened.
const std::vector<Step> ToTheRedDoor = [] {
    std::vector<Step> route = ToTheRedKey;
    for (const Step& s :
         {Go(2944, 500), Go(4608, 200), Use(1536), Rise(4608, 512, -8192 + 256), Go(5400, 420), Go(6100, 700),
          Go(6500, 1100), Go(6950, 1792), Use(0), Go(6700, 1500), Go(6950, 1024), Use(0), Open(7232, 1024)})
        route.push_back(s);
    return route;
}();

TEST_F(SteeredFromTheMenu, TheRouteOnThroughTheLiftToTheRedDoorPlaysBackInSync) {
    const Steered run = Steer(ToTheRedDoor, 4000, 10);
    const std::string out = PlayBack(run, "-level5 -dpsteered");
    const std::vector<std::string> taken = taken_lines(out);
    for (const char* item : {"Got the RED key!", "Missile Launcher"})
        EXPECT_NE(std::find(taken.begin(), taken.end(), item), taken.end()) << item << "\n" << out;
}

} // namespace
