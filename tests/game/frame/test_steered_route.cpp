// The canal steered in closed loop from the game the menu starts, the whole level: the level started in
// the test process as the program starts it is stepped with the steerer's input toward each waypoint,
// and the packets so chosen, behind the header of the program's own recording from the menu, are played
// back by the program, which takes what the route takes and whose every tic's checksums the steered
// tics match.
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

constexpr std::int16_t SERPENT = 1300;

// The canal by its stages, from the quay's start.
const std::vector<Step> TheCanal = [] {
    const std::vector<std::vector<Step>> stages = {
        // The secret nook's armour and medkit taken from its mouth, before the quay's ninja comes.
        {Go(512, 1750)},
        // The quay door (a ninja may have opened it already), the office switch on the
        // warehouse's south wall, the office door it opens, and the red key.
        {Go(1850, 1024), Door(2112, 1024, 0), Go(2500, 1024), Go(3584, 1800), Use(512), Open(2944, -64),
         Go(2944, 100), Go(2944, -600)},
        // The lift ridden up to the bank, the launcher and missiles on the way to the red lock, and the
        // red door it unlocks.
        {Go(2944, 500), Go(4608, 200), Use(1536), Rise(4608, 512, -8192 + 256), Go(5400, 420), Go(6100, 700),
         Go(6500, 1100), Go(6950, 1792), Use(0), Go(6700, 1500), Go(6950, 1024), Door(7232, 1024, 0)},
        // The serpent fought with missiles from the bank's far end through the door: it keeps to the
        // canal and the wharf, where their blasts do not reach the player (who leaves the lift's corner
        // north-east after).
        {Fight(5400, 1024, SERPENT), Go(5400, 420)},
        // Across the canal over the wharf's health and armour to the door its death opened, and the
        // exit switch behind it.
        {Go(10900, 1024), Open(11328, 1024), Go(11600, 1024), Exit(0)},
    };
    std::vector<Step> route;
    for (const std::vector<Step>& stage : stages)
        route.insert(route.end(), stage.begin(), stage.end());
    return route;
}();

TEST_F(SteeredFromTheMenu, TheWholeCanalIsPlayedToItsExitAndPlaysBackInSync) {
    std::uint8_t red_key = 0;
    bool serpent = true, exited = false;
    std::int16_t next = 0;
    const Steered run = Steer(TheCanal, 4000, 0, [&] {
        red_key = Player[0].KeyOwned[0];
        serpent = std::any_of(std::begin(User), std::end(User),
                              [](const USER* u) { return u && u->ID == SERPENT && u->Health > 0; });
        exited = ExitLevel;
        next = Level;
    });
    EXPECT_NE(red_key, 0);
    EXPECT_FALSE(serpent) << "the serpent is dead";
    EXPECT_TRUE(exited);
    EXPECT_EQ(next, 10) << "the exit switch goes on to the counting house";
    const std::string out = PlayBack(run, "-level5 -dpsteered");
    const std::vector<std::string> taken = taken_lines(out);
    for (const char* item : {"Got the RED key!", "Missile Launcher"})
        EXPECT_NE(std::find(taken.begin(), taken.end(), item), taken.end()) << item << "\n" << out;
    const std::vector<replayed::Event> events = ExpectHeard("-level5 -dpsteered");
    EXPECT_EQ(replayed::Count(events, "the serpent's death"), 1);
}

} // namespace
