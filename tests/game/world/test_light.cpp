// Lights: their shades per tic, matches and the diffuse followers.
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/world/light.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "platform/pc/machine.h"
#include "tests/game/world/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace world_test;

namespace {

// Two rooms that share a wall, with known shades. Some tests call SetUp() again to start over
// within one test.
class WorldLight : public ::testing::Test {
  protected:
    std::int16_t room = -1, next_room = -1;
    void SetUp() override {
        pc::reset_machine();
        clear_map();
        room = add_box(0, 0, 1024, 1024, -8192, 0);
        next_room = add_box(1024, 0, 2048, 1024, -8192, 0);
        link_walls();
        sector[room].floorshade = 4;
        sector[room].ceilingshade = 6;
        // Each wall gets its own number as shade, so a shade restored to the wrong wall would
        // show.
        for (int w = sector[room].wallptr; w < sector[room].wallptr + 4; ++w)
            wall[w].shade = static_cast<std::int8_t>(w);
        // A fixed seed makes the random shades of the flicker light repeat after each SetUp().
        randomseed = 17;
    }
    std::int16_t Light(std::uint8_t type, std::int16_t period, std::int16_t bright, std::int16_t dark,
                       std::int16_t step, std::int16_t extra) {
        std::int16_t i = add_marker(room, 512, 512, 0, 108, 1);
        sprite[i].clipdist = type;
        sprite[i].ang = period;
        sprite[i].xvel = bright;
        sprite[i].yvel = dark;
        // The step sits in the high byte of zvel: a step of 2 is stored as 512.
        sprite[i].zvel = static_cast<std::int16_t>(step << 8);
        sprite[i].extra = extra;
        sprite[i].pal = 3;
        return i;
    }
    void LevelSetup() {
        SpriteSetup();
        InitLighting();
    }
};

TEST_F(WorldLight, ConstantLightShadesFloorCeilingAndWalls) {
    std::int16_t i = Light(LIGHT_CONSTANT, 0, 10, 20, 0, LIGHTF_ON);
    LevelSetup();
    EXPECT_EQ(sprite[i].statnum, STAT_LIGHTING);
    // A light's shade is added to the surface's own, and brightness counts as negative: 4 - 10
    // gives -6.
    EXPECT_EQ(sector[room].floorshade, 4 - 10);
    EXPECT_EQ(sector[room].ceilingshade, 6 - 10);
    EXPECT_EQ(sector[room].floorpal, 3);
    for (int w = sector[room].wallptr; w < sector[room].wallptr + 4; ++w)
        EXPECT_EQ(wall[w].shade, w - 10);
    // Toggled twice it ends where it started.
    DoLightingMatch(1, -1);
    // Worked out from the shade at level start and not from the present one: 4 + 20 is 24, where
    // adding 20 to the lit -6 would give 14. Without this, repeated switching would drift.
    EXPECT_EQ(sector[room].floorshade, 4 + 20);
    EXPECT_EQ(sector[room].floorpal, 0);
    DoLightingMatch(1, -1);
    EXPECT_EQ(sector[room].floorshade, 4 - 10);
    EXPECT_EQ(sector[room].floorpal, 3);
}

TEST_F(WorldLight, ExtraBitsLeavePartsAloneNegateAndReachTheOtherSide) {
    Light(LIGHT_CONSTANT, 0, 10, 20, 0, LIGHTF_ON | LIGHTF_NO_CEILING | LIGHTF_NEGATE | LIGHTF_NEXT_WALLS);
    // The box's corners start at (0, 0) and go east first, so its second wall runs along x = 1024.
    std::int16_t shared = sector[room].wallptr + 1; // the east wall, shared with the next room
    // Set before LevelSetup(), which takes the shades it finds as the ones to light from.
    wall[wall[shared].nextwall].shade = 9;
    LevelSetup();
    EXPECT_EQ(sector[room].floorshade, 4 + 10); // negated: darker where others brighten
    EXPECT_EQ(sector[room].ceilingshade, 6);
    EXPECT_EQ(wall[wall[shared].nextwall].shade, 9 + 10);
}

TEST_F(WorldLight, PulseStepsPerTicByItsPeriod) {
    struct Case {
        std::int16_t period;
        int steps_per_tic;
    } cases[] = {{3, 1}, {1, 3}, {6, 0}, {0, 1}}; // period 6: a step every second tic; 0 is taken as 3
    for (const Case& c : cases) {
        // Each period starts on a new map, with no light left from the case before.
        SetUp();
        std::int16_t i = Light(LIGHT_PULSE, c.period, 8, 8, 2, LIGHTF_ON);
        LevelSetup();
        ASSERT_EQ(sprite[i].shade, 0); // switching on leaves the shade to the animation
        // Brightening by 2 a step down to -8, then back toward 8.
        int shade = 0, steps = 0;
        bool darker = false;
        for (int tic = 1; tic <= 6; ++tic) {
            DoLighting();
            // A tic is worth three units of the period, so period 6 steps on even tics, where the
            // comparison gives 1.
            int n = c.steps_per_tic ? c.steps_per_tic : (tic % 2 == 0);
            for (int k = 0; k < n; ++k, ++steps) {
                if (darker) {
                    shade += 2;
                    if (shade >= 8) darker = false;
                } else {
                    shade -= 2;
                    if (shade <= -8) darker = true;
                }
            }
            EXPECT_EQ(sprite[i].shade, shade) << "period " << c.period << " tic " << tic;
            EXPECT_EQ(sector[room].floorshade, static_cast<std::int8_t>(4 + shade));
        }
        EXPECT_GT(steps, 0);
    }
}

TEST_F(WorldLight, FadeOnceStopsAtFullBrightness) {
    std::int16_t i = Light(LIGHT_FADE_TO_ON, 3, 6, 6, 3, 0);
    LevelSetup(); // starting off means fading darker
    EXPECT_TRUE(sprite[i].extra & LIGHTF_DARKER);
    // The second argument sets the state: 1 is on, 0 is off, and -1 in the tests above toggles.
    DoLightingMatch(1, 1); // fade brighter
    // Steps of 3 from 0 reach the bright limit of 6 in two tics, and the shade then holds.
    int expected[] = {-3, -6, -6, -6};
    for (int e : expected) {
        DoLighting();
        EXPECT_EQ(sprite[i].shade, e);
    }
    // The light switches itself off when the fade is done, yet the room keeps the shade it
    // reached.
    EXPECT_EQ(sprite[i].extra & LIGHTF_ON, 0);
    EXPECT_EQ(sector[room].floorshade, 4 - 6);
}

TEST_F(WorldLight, DiffuseLightFollowsWithItsGrade) {
    std::int16_t i = Light(LIGHT_CONSTANT, 0, 10, 20, 0, LIGHTF_ON);
    std::int16_t d = add_marker(next_room, 1536, 512, 0, 109, 1);
    sprite[d].clipdist = 1;
    sprite[d].ang = 4;
    LevelSetup();
    EXPECT_EQ(sprite[d].statnum, STAT_LIGHTING_DIFFUSE);
    // The follower's grade of (1 + 1) * 4 darkens what it copies: 8 - 10 gives -2, so it is dimmer
    // than the light it follows.
    EXPECT_EQ(sector[next_room].floorshade, (1 + 1) * 4 - 10);
    DoLightingMatch(1, 0);
    EXPECT_EQ(sprite[i].shade, 20);
    // The sum would be 20 + 8, or 28, without the cap.
    EXPECT_EQ(sector[next_room].floorshade, 20); // capped by the light's dark shade
}

TEST_F(WorldLight, FlickerIsTheSameOnEveryRun) {
    auto run = [this] {
        // Puts back both the map and the seed. Without it the second run would go on from the
        // random numbers of the first.
        SetUp();
        std::int16_t i = Light(LIGHT_FLICKER, 3, 10, 10, 0, LIGHTF_ON);
        LevelSetup();
        std::vector<int> shades;
        for (int tic = 0; tic < 40; ++tic) {
            DoLighting();
            shades.push_back(sprite[i].shade);
        }
        return shades;
    };
    std::vector<int> first = run();
    EXPECT_EQ(first, run());
    // Sorting loses the order of the tics, so it comes after the comparison. The ends are then the
    // lowest and highest shade.
    std::sort(first.begin(), first.end());
    EXPECT_NE(first.front(), first.back()); // it does flicker
}

} // namespace
