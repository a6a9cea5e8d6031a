// Rotators and slidors: swinging and sliding doors, their wall points read tic by tic.
#include "game/world/rotator.h"
#include "game/world/slidor.h"
#include "game/world/tags.h"
#include "game/world/vator.h"
#include "tests/game/world/movers.h"

using namespace world_test;

namespace {

// Builds a small map with one door, runs the level set-up and checks the door's wall points and
// mover state against values worked out by hand. Rotator and Slidor lay out the sectors, put the
// marker sprite in the panel and leave the indices in room, panel and marker for the test. A test
// then operates the panel's sector, steps with Tic and reads the mover through r(), which serves
// both door kinds and needs LevelSetup to have filled User[marker] first.
class Doors : public Movers {
  protected:
    std::int16_t room = -1, panel = -1, marker = -1;

    // A panel inside a room, turned about (512, 528): open at 512, speed 32 growing by 4.
    void Rotator(std::int16_t clipdist, bool pivot) {
        room = add_room({{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}}, -16384, 0);
        panel = add_box(512, 512, 1536, 544, 0, 0);
        marker = add_marker(panel, 1024, 528, 0, MOVER_ROTATOR, 7);
        sprite[marker].xvel = 512;
        // The high byte is the first tic's speed and the low byte its growth: 0x20 is 32 and 0x04
        // is 4.
        sprite[marker].zvel = 0x2004;
        sprite[marker].clipdist = clipdist;
        sprite[marker].owner = 0;
        // The pivot is a second marker with the same number 7, halfway along the panel's west
        // edge.
        if (pivot) add_marker(room, 512, 528, 0, 144, 7);
        LevelSetup();
    }
    // A door strip whose tagged wall moves +y from 8 to 8 + 256, speed 16 growing by 2.
    void Slidor(std::int16_t extra) {
        // The room ends at y 0 where the panel begins, so the tagged wall has one of the room's
        // walls behind it.
        room = add_box(0, -1024, 512, 0, -16384, 0);
        panel = add_box(0, 0, 512, 512, 0, 0);
        wall[sector[panel].wallptr].lotag = TAG_WALL_SLIDOR_DOWN;
        marker = add_marker(panel, 256, 32, 0, MOVER_SLIDOR, 9);
        sprite[marker].xvel = 256;
        sprite[marker].zvel = 0x1002;
        sprite[marker].extra = extra;
        sprite[marker].owner = 0;
        LevelSetup();
    }
    ROTATOR* r() { return User[marker]->rotator; }
};

TEST_F(Doors, RotatorTurnsItsWallsAboutThePivotTicByTic) {
    Rotator(0, true);
    EXPECT_EQ(sector[panel].lotag, 218);
    EXPECT_EQ(sector[panel].hitag, 7);
    ASSERT_EQ(DoRotatorOperate(nullptr, panel), marker);
    EXPECT_TRUE(TestRotatorMatchActive(7));
    // The position runs 32, 68, 108 and on to 500, where the next step of 72 is cut off at 512.
    // Arrival sets the target to 0, which ends the loop.
    for (std::int32_t pos = 32, speed = 36; r()->target != 0; pos = std::min(pos + speed, 512), speed += 4) {
        Tic();
        ASSERT_EQ(r()->position, pos);
        for (int j = 0; j < 4; ++j) {
            std::int32_t x, y;
            // The expected points are turned from the stored start points by the whole angle, so
            // rounding does not add up from tic to tic.
            rotatepoint(512, 528, r()->start_x[j], r()->start_y[j], static_cast<std::int16_t>(pos), &x, &y);
            EXPECT_EQ(wall[sector[panel].wallptr + j].x, x);
            EXPECT_EQ(wall[sector[panel].wallptr + j].y, y);
        }
    }
    EXPECT_FALSE(User[marker]->Flags & UF_ACTIVE);
    EXPECT_EQ(r()->speed_step, -4);
    // This corner starts at (1536, 512), 1024 along x from the pivot, so a quarter turn brings it
    // to about y 1552.
    EXPECT_NEAR(wall[sector[panel].wallptr + 1].y, 528 + 1024, 16) << "a quarter turn";
}

TEST_F(Doors, RotatorWithoutPivotKeepsItsWalls) {
    Rotator(0, false);
    DoRotatorOperate(nullptr, panel);
    Tic(3);
    // The mover still advances without a pivot; it is the walls that stay.
    EXPECT_GT(r()->position, 0);
    EXPECT_EQ(wall[sector[panel].wallptr + 1].x, 1536);
}

TEST_F(Doors, MatchOnlyKindsAndUntaggedSectorsRefuseTheHand) {
    Rotator(1, true);
    // A clipdist of 1 refuses operation by hand but still answers a match on number 7.
    EXPECT_EQ(DoRotatorOperate(nullptr, panel), -1);
    EXPECT_EQ(DoRotatorMatch(nullptr, 7, false), marker);
    SetUp();
    Rotator(0, true);
    // Set-up copied the marker's 7 into the sector's hitag. Clearing it is enough to refuse the
    // hand, although clipdist 0 would allow it.
    sector[panel].hitag = 0;
    EXPECT_EQ(DoRotatorOperate(nullptr, panel), -1);
}

TEST_F(Doors, SlidorMovesItsTaggedWallAndTheJoinedPoints) {
    Slidor(0);
    const std::int16_t w = sector[panel].wallptr;
    ASSERT_EQ(DoSlidorOperate(nullptr, panel), marker);
    // The wall runs 16, 34, 54 and on to 250, and the last step of 36 is cut off at 256.
    for (std::int32_t y = 16, speed = 18; r()->target != 0; y = std::min(y + speed, 256), speed += 2) {
        Tic();
        ASSERT_EQ(wall[w].y, y);
        ASSERT_EQ(wall[w + 1].y, y) << "the wall's own two points";
        EXPECT_EQ(wall[w + 3].y, 512) << "the previous wall's point stays with a wall behind it";
    }
    EXPECT_EQ(wall[w + 2].y, 512);
    EXPECT_EQ(wall[sector[room].wallptr + 2].y, 256) << "the room's joined corner moved along";
}

// Without a wall behind it, the tagged wall moves its own point, the previous wall's point (the
// sector's last wall, for the first wall) and the next two.
TEST_F(Doors, SlidorFirstWallWithoutAnotherSideMovesTheLastWallsPoint) {
    Slidor(0);
    const std::int16_t w = sector[panel].wallptr;
    wall[w].nextwall = wall[w].nextsector = -1;
    DoSlidorMoveWalls(marker, 10);
    EXPECT_EQ(wall[w].y, 10);
    EXPECT_EQ(wall[w + 1].y, 10);
    // The far corners start at 512 and take the same 10, so here the whole panel shifts.
    EXPECT_EQ(wall[w + 2].y, 522);
    EXPECT_EQ(wall[w + 3].y, 522);
}

TEST_F(Doors, ClosingSlidorMeetingAPlayerOpensAgain) {
    Slidor(SPRX_BLOCKED_REVERSE);
    DoSlidorOperate(nullptr, panel);
    while (User[marker]->Flags & UF_ACTIVE)
        Tic();
    DoSlidorOperate(nullptr, panel);
    Tic(2);
    ASSERT_LT(r()->position, 256);
    // The player arrives while the door is partly closed, and one tic is enough to turn the target
    // back to 256.
    PlayerOn(panel);
    Tic();
    EXPECT_EQ(r()->target, 256) << "reversed";
    PlayerOn(-1);
    while (User[marker]->Flags & UF_ACTIVE)
        Tic();
    EXPECT_EQ(r()->position, 256);
}

TEST_F(Doors, SlidorClosedAtSetUpOntoItsMarker) {
    room = add_box(0, -1024, 512, 0, -16384, 0);
    panel = add_box(0, 0, 512, 512, 0, 0);
    wall[sector[panel].wallptr].lotag = TAG_WALL_SLIDOR_DOWN;
    marker = add_marker(panel, 256, 300, 0, MOVER_SLIDOR, 9);
    // With this bit the wall goes to the marker's y of 300 during set-up, before any tic.
    sprite[marker].extra = 0x400;
    LevelSetup();
    EXPECT_EQ(wall[sector[panel].wallptr].y, 300);
    EXPECT_EQ(wall[sector[panel].wallptr + 1].y, 300);
}

} // namespace
