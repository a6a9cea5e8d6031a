// The fire mountain's route steered in closed loop from a fresh start on the second skill: on from the
// rim in the tank, driven along the causeway over the lava to the forge's door, the forge's green key,
// the riot gun and the missile launcher on the way, the lift up to the porch and its rail gun, the
// green lock and the temple door it unlocks; then the three bosses fought from the forge below, to the
// episode's end. The packets, behind the header of the program's own recording of the level, are
// played back by the program, which takes what the route takes and whose every tic's checksums the
// steered tics match.
#include "tests/game/frame/steered_run.h"

#include "game/world/track.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace steering;

class SteeredOnTheMountain : public SteeredRun {
  protected:
    // The program's recording of "-level20 -s2", quit soon after the level starts.
    void SetUp() override {
        SteeredRun::SetUp();
        RecordHeader("-level20 -s2 -nodemo -drhead", "3000 quit\n");
    }
};

constexpr std::uint32_t HEAL = 1u << 4; // the first inventory item's key: the medkit

const std::vector<Step> ToTheTemple = {
    // Onto the tank's deck and in; driven over the causeway's ninja to the forge's door, and out.
    Rush(1280, 1024), Use(0), Rush(5632, 1024), Use(0),
    // Through the forge to the green key; the lift's switch on its west wall, the ride up.
    Go(6400, 1024), Go(7500, 1024), Go(7900, 1024), Go(7680, -100), Go(7400, -512), Use(1024),
    Rise(7680, -512, -8192 + 256),
    // The porch's medkit, used at once; the green lock beside the temple door, and the door open.
    Go(7680, -1300), Go(7500, -1600), Press(HEAL), Go(7900, -1800), Use(1690), Go(7552, -1800), Use(1536),
    Open(7552, -2112)};

TEST_F(SteeredOnTheMountain, TheTankTheGreenKeyAndTheLiftToTheTempleDoorPlayBackInSync) {
    std::int32_t tank_x = 0;
    std::uint8_t green_key = 0;
    std::int32_t door_gap = 0;
    const Steered run = Steer(ToTheTemple, 2000, 10, [&] {
        for (const SECTOR_OBJECT& so : SectorObject)
            if (SO_IN_USE(so) && so.track == 98) tank_x = so.pivot_x;
        green_key = Player[0].KeyOwned[2];
        std::int16_t door = -1;
        updatesector(7552, -2112, &door);
        if (door >= 0) door_gap = sector[door].floorz - sector[door].ceilingz;
    });
    EXPECT_GE(tank_x, 5500) << "the tank left at the forge's door";
    EXPECT_NE(green_key, 0);
    EXPECT_GE(door_gap, OPEN_GAP) << "the temple door open to the green key";
    const std::string out = PlayBack(run, "-level20 -dpsteered");
    for (const char* got :
         {"Got the GREEN key!", "Riot Gun", "Missile Launcher", "Rail Gun", "Portable MedKit"})
        EXPECT_NE(out.find(got), std::string::npos) << got << "\n" << out;
}

// On from the open door: off the porch's edge down to the forge, where the bosses are fought from far
// off through the lift's shaft and the door (their fire hits one another); the serpent, then back to
// the forge's west side, out of their sight, for its missiles and medkits; the sumo and the zilla.
constexpr std::int32_t STAND_X = 7700, STAND_Y = 1500;
const std::vector<Step> TheFinale = {Rush(STAND_X, STAND_Y),
                                     Fight(STAND_X, STAND_Y, 1300),
                                     Rush(6300, 1350),
                                     Rush(6300, 1000),
                                     Rush(6300, 700),
                                     Rush(6300, 450),
                                     Fight(STAND_X, STAND_Y, 1210),
                                     Fight(STAND_X, STAND_Y, 5426)};

TEST_F(SteeredOnTheMountain, TheBossesKilledFromTheForgeEndTheEpisodeAndPlayBackInSync) {
    std::vector<Step> route = ToTheTemple;
    route.insert(route.end(), TheFinale.begin(), TheFinale.end());
    bool bosses_left = true;
    std::uint8_t finish = 0, exit_level = 0;
    std::int16_t door1 = -1, door2 = -1;
    std::int32_t gap1 = 0, gap2 = 0;
    const Steered run = Steer(route, 4000, 1000, [&] {
        bosses_left = false;
        for (std::int16_t i = 0; i < MAXSPRITES; ++i)
            if (User[i] && (User[i]->ID == 1300 || User[i]->ID == 1210 || User[i]->ID == 5426) &&
                User[i]->Health > 0)
                bosses_left = true;
        finish = FinishAnim;
        exit_level = ExitLevel;
        updatesector(9024, -3600, &door1);
        updatesector(9152, -3600, &door2);
        gap1 = sector[door1].floorz - sector[door1].ceilingz;
        gap2 = sector[door2].floorz - sector[door2].ceilingz;
    });
    EXPECT_FALSE(bosses_left);
    EXPECT_GT(gap1, 0) << "the serpent's death opened its door";
    EXPECT_GT(gap2, 0) << "the sumo's death opened its door";
    EXPECT_EQ(exit_level, 1);
    EXPECT_EQ(finish, 3) << "the zilla's death ends the episode";
    PlayBack(run, "-level20 -dpsteered");
    const std::vector<replayed::Event> events = ExpectHeard("-level20 -dpsteered");
    for (const char* death : {"the serpent's death", "the sumo's death", "the zilla's death"})
        EXPECT_EQ(replayed::Count(events, death), 1) << death;
}

} // namespace
