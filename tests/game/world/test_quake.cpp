// Quakes: spots fired by match and by their timer, the count-down of running quakes, the view shake
// and its fade, and the starters of game events.
#include "tests/game/world/movers.h"
#include "game/world/quake.h"
#include "game/world/tags.h"
#include "utility/mathutil.h"

#include <vector>

using namespace world_test;

namespace {

// The tests run in one large room with player 0 as the viewer. A running quake is a sprite on the
// STAT_QUAKE_ON list: xvel holds the time left, clipdist the amount, ang the radius in eighths,
// and zvel the angle shake (high byte) and the position shake (low byte).
class Quakes : public Movers {
  protected:
    std::int16_t room = -1;
    void SetUp() override {
        Movers::SetUp();
        room = add_box(-65536, -65536, 65536, 65536, -65536, 0);
        GamePaused = 0;
        // Fixed seeds make results that draw on either generator repeat from run to run.
        StdSeed(7);
        randomseed = 11;
    }
    void TearDown() override { GamePaused = 0; }
    // Keeps the order of the status list, which the equal-distance test relies on; as a copy it
    // stays valid while its sprites are killed.
    std::vector<std::int16_t> Running() const {
        std::vector<std::int16_t> out;
        for (std::int16_t i = headspritestat[STAT_QUAKE_ON]; i >= 0; i = nextspritestat[i])
            out.push_back(i);
        return out;
    }
    struct Shake {
        std::int32_t z, x, y;
        std::int16_t ang;
        bool still() const { return z == 0 && x == 0 && y == 0 && ang == 0; }
    };
    Shake ViewAt(std::int32_t x, std::int32_t y, std::int32_t z) {
        Player[0].posx = x, Player[0].posy = y, Player[0].posz = z;
        Shake s{};
        QuakeViewChange(&Player[0], &s.z, &s.x, &s.y, &s.ang);
        return s;
    }
    // A running quake with big shakes of every kind.
    std::int16_t Quake(std::int32_t x, std::int32_t radius) {
        std::int16_t q = SpawnQuake(room, x, 0, 0, 400, 200, radius);
        // The starters of game events leave the low byte at 0 (zvel 8 << 8), so a position shake
        // has to be set by hand.
        sprite[q].zvel = (100 << 8) | 100;
        return q;
    }
};

// 40 - 12 gives 28, then 16, then 4; the fourth step would pass 0, so the sprite is removed.
TEST_F(Quakes, ATimeOf40CountsDownBy12AndGoesAtItsFourthStep) {
    std::int16_t q = SpawnQuake(room, 0, 0, 0, 40, 4, 20000);
    ASSERT_GE(q, 0);
    for (std::int16_t left : {28, 16, 4}) {
        ProcessQuakeOn();
        ASSERT_EQ(Running().size(), 1u);
        EXPECT_EQ(sprite[q].xvel, left);
    }
    ProcessQuakeOn();
    EXPECT_TRUE(Running().empty());
}

TEST_F(Quakes, TheNearestShakesFadingToNothingAtItsRadius) {
    // A point whose distance is a whole radius (radii are kept in eighths).
    std::int32_t at = 800;
    // A distance that is no multiple of 8 would be cut when stored, and the point would then lie
    // just outside the radius instead of on it.
    while (FindDistance3D(at, 0, 0) % 8 != 0)
        ++at;
    std::int16_t q = Quake(0, FindDistance3D(at, 0, 0));
    EXPECT_TRUE(ViewAt(at, 0, 0).still()) << "at the radius the fade is 0";
    EXPECT_TRUE(ViewAt(5000, 0, 0).still()) << "outside it";
    Shake near = ViewAt(10, 0, 0);
    EXPECT_FALSE(near.still());
    EXPECT_NE(near.x, 0);
    GamePaused = 1;
    EXPECT_TRUE(ViewAt(10, 0, 0).still()) << "paused";
    GamePaused = 0;
    // ang is the stored radius, so this tests a viewer standing exactly on a quake of radius 0.
    sprite[q].ang = 0;
    EXPECT_TRUE(ViewAt(0, 0, 0).still()) << "a radius of 0 shakes nothing";
}

TEST_F(Quakes, OfTwoEquallyNearTheFirstInListOrderShakes) {
    for (bool first_shakes : {false, true}) {
        SCOPED_TRACE(first_shakes);
        Quake(-1000, 8000);
        Quake(1000, 8000);
        std::vector<std::int16_t> order = Running();
        ASSERT_EQ(order.size(), 2u);
        std::int16_t still = first_shakes ? order[1] : order[0];
        // Both quakes are 1000 away from the viewer. The silenced one shows which was picked: the
        // view is still only if the silent quake comes first in the list.
        sprite[still].zvel = 0, sprite[still].clipdist = 0;
        EXPECT_EQ(ViewAt(0, 0, 0).still(), !first_shakes);
        for (std::int16_t i : order)
            KillSprite(i);
    }
}

TEST_F(Quakes, EachStarterGivesItsTimeAmountAndRadius) {
    // Source and player stand at different points, so x and z tell which of them the starter used.
    std::int16_t source = add_sprite(room, 300, 400, -500, 1, 0, 0);
    Player[0].posx = 10, Player[0].posy = 20, Player[0].posz = 30, Player[0].cursectnum = room;
    struct Case {
        // Lambdas without captures turn into plain function pointers, which lets starters with
        // different parameters share one table.
        std::int16_t (*start)(std::int16_t source);
        std::int16_t time, amount;
        std::int32_t radius;
        bool at_player;
    };
    const Case cases[] = {
        {[](std::int16_t s) { return SetExpQuake(s); }, 40, 4, 20000, false},
        {[](std::int16_t s) { return SetGunQuake(s); }, 40, 8, 40000, false},
        {[](std::int16_t) { return SetPlayerQuake(&Player[0]); }, 40, 8, 40000, true},
        {[](std::int16_t s) { return SetNuclearQuake(s); }, 400, 8, 64000, false},
        {[](std::int16_t s) { return SetSumoQuake(s); }, 120, 4, 20000, false},
        {[](std::int16_t s) { return SetSumoFartQuake(s); }, 60, 4, 4000, false},
        {[](std::int16_t) { return SetQuake(&Player[0], 90, 6); }, 90, 6, 30000, true},
    };
    for (const Case& c : cases) {
        std::int16_t q = c.start(source);
        ASSERT_GE(q, 0);
        const spritetype& sp = sprite[q];
        EXPECT_EQ(sp.statnum, STAT_QUAKE_ON);
        EXPECT_EQ(sp.xvel, c.time);
        EXPECT_EQ(sp.clipdist, c.amount);
        // Eighths let a radius of 64000 fit the 16-bit field, as 8000.
        EXPECT_EQ(sp.ang * 8, c.radius);
        EXPECT_EQ(sp.zvel, 8 << 8) << "angle shake 8, no position shake";
        EXPECT_EQ(sp.x, c.at_player ? 10 : 300);
        EXPECT_EQ(sp.z, c.at_player ? 30 : -500);
        EXPECT_EQ(sp.lotag, -1);
    }
}

TEST_F(Quakes, SpotsFireByMatchOrByTheirTimer) {
    std::int16_t once = add_marker(room, 0, 0, 0, 133, 4); // a one-time spot with a period
    // xvel is the duration in seconds, yvel the period in tens of seconds, and extra 0x80 marks
    // the one-time spot.
    sprite[once].xvel = 2, sprite[once].yvel = 1, sprite[once].extra = 0x80;
    std::int16_t matched = add_marker(room, 0, 0, 0, 133, 5); // fires only when matched
    sprite[matched].xvel = 3, sprite[matched].clipdist = 9;
    std::int16_t waiting = add_marker(room, 0, 0, 0, 133, 6); // repeats once its match came
    sprite[waiting].xvel = 1, sprite[waiting].yvel = 1, sprite[waiting].extra = 0x100;
    LevelSetup();
    ASSERT_EQ(sprite[once].statnum, STAT_QUAKE_SPOT);
    DoQuakeMatch(5);
    ASSERT_EQ(Running().size(), 1u);
    // The spot's xvel of 3 becomes 3 * 120 = 360 in the copy.
    const spritetype& copy = sprite[Running()[0]];
    EXPECT_EQ(copy.xvel, 360) << "seconds in clock units";
    EXPECT_EQ(copy.clipdist, 9);
    EXPECT_EQ(copy.owner, -1);
    EXPECT_EQ(copy.extra, 0);
    EXPECT_EQ(sprite[matched].statnum, STAT_QUAKE_SPOT) << "a spot stays";
    // A period of 10 s is 1200 units, 100 steps of 12; the 101st fires.
    for (int step = 0; step < 100; ++step)
        ProcessQuakeSpot();
    EXPECT_EQ(Running().size(), 1u);
    ProcessQuakeSpot();
    EXPECT_EQ(Running().size(), 2u);
    EXPECT_EQ(sprite[once].statnum, MAXSTATUS) << "the one-time spot went at its first firing";
    // The match only arms this spot: the count grows by one only after the 101 steps that follow.
    // ProcessQuakeOn is not called here, so the earlier quakes stay in the count.
    DoQuakeMatch(6);
    EXPECT_FALSE(sprite[waiting].extra & 0x100);
    for (int step = 0; step < 101; ++step)
        ProcessQuakeSpot();
    EXPECT_EQ(Running().size(), 3u);
}

} // namespace
