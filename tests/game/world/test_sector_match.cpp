// The match broadcast and what it reaches: movers, wall moves, sector copies, sound spots, changors,
// delete markers and traps.
#include "game/world/copysect.h"
#include "game/world/tags.h"
#include "game/world/vator.h"
#include "game/world/wallmove.h"
#include "tests/game/world/movers.h"

using namespace world_test;

namespace {

// Places markers that share a number, broadcasts that number, and checks both the effect on the
// map and what becomes of the marker. A statnum of MAXSTATUS means that the sprite has been
// deleted, which is how a used-up marker shows. Some tests send the number to everything through
// DoMatchEverything, while others call the function for one kind directly. Copy adds a pair of
// rooms for the sector copies.
class Match : public Movers {};

TEST_F(Match, ASecondBroadcastDoesNotReverseMovingDoors) {
    std::int16_t s = add_box(0, 0, 512, 512, 0, 0);
    std::int16_t m = add_marker(s, 256, 256, -8192, MOVER_VATOR, 3);
    sprite[m].cstat = 0x8;
    sprite[m].ang = 16;
    sprite[m].xvel = 4;
    LevelSetup();
    DoMatchEverything(nullptr, 3, -1);
    Tic(2);
    // The mover is still on its way after two tics. A reversal here would show as another target
    // or a negative rate.
    DoMatchEverything(nullptr, 3, -1);
    EXPECT_EQ(User[m]->z_tgt, -8192);
    EXPECT_GT(User[m]->vel_rate, 0);
}

// A marker of three moves pushes its corner three steps along the same line, then is used up; one
// whose position is no corner still counts down.
TEST_F(Match, WallMovesPushTheCornerStepByStep) {
    std::int16_t s = add_box(0, 0, 1024, 1024, -16384, 0);
    std::int16_t m = add_marker(s, 1024, 0, 0, 103, 4);
    sprite[m].ang = 0;
    sprite[m].xoffset = 100, sprite[m].yoffset = 0;
    // The high byte of owner counts the moves left: 3 here, and 2 for the stray marker below.
    sprite[m].owner = 3 << 8;
    // This becomes the picture of the wall that starts at the corner; yvel does the same for the
    // wall that ends there.
    sprite[m].xvel = 7;
    std::int16_t stray = add_marker(s, 500, 500, 0, 103, 4);
    sprite[stray].owner = 2 << 8;
    LevelSetup();
    const std::int16_t corner = sector[s].wallptr + 1;
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(DoWallMoveMatch(4));
        // The offset of 100 is added to the corner's present place, giving 1124, 1224 and 1324.
        EXPECT_EQ(wall[corner].x, 1024 + 100 * k);
        EXPECT_EQ(wall[corner].y, 0);
    }
    EXPECT_EQ(wall[corner].picnum, 7);
    EXPECT_EQ(wall[corner - 1].picnum, 0) << "yvel 0 keeps the wall ending there";
    EXPECT_EQ(sprite[m].statnum, MAXSTATUS);
    EXPECT_EQ(sprite[stray].statnum, MAXSTATUS) << "counted down to 0 at the second broadcast";
    // Both markers are gone by now, so nothing answers the number.
    EXPECT_FALSE(DoWallMoveMatch(4));
}

class Copy : public Movers {
  protected:
    std::int16_t dest = -1, src = -1, dm = -1, sm = -1;
    // The two clipdist values must agree for the markers to pair up: 0 with 0 copies, 1 with 2
    // does not. The source has five walls with pictures 20 to 24 against the destination's four,
    // so a copy has to cope with unequal loops.
    void Rooms(std::uint8_t dest_clip, std::uint8_t src_clip) {
        dest = add_box(0, 0, 1024, 1024, -16384, 0);
        src = add_room({{5000, 0}, {6024, 0}, {6024, 1024}, {5512, 1024}, {5000, 1024}}, -20000, 512);
        sector[src].floorpicnum = 9;
        sector[src].lotag = 77;
        for (int w = sector[src].wallptr; w < sector[src].wallptr + 5; ++w)
            wall[w].picnum = static_cast<std::int16_t>(20 + w - sector[src].wallptr);
        dm = add_marker(dest, 100, 100, 0, 58, 6);
        sm = add_marker(src, 5100, 100, 0, 59, 6);
        sprite[dm].clipdist = dest_clip;
        sprite[sm].clipdist = src_clip;
        LevelSetup();
    }
};

TEST_F(Copy, TheDestinationTakesTheSourcesLookTagsAndSprites) {
    Rooms(0, 0);
    std::int16_t plain = add_sprite(dest, 300, 300, 0, 5, 0, 0);
    std::int16_t actor = add_sprite(dest, 400, 400, 0, 5, 0, 0);
    // The User record is what makes this sprite an actor; otherwise it is like the plain one,
    // which is deleted.
    SpawnUser(actor, 0, nullptr);
    std::int16_t moved = add_sprite(src, 5512 + 10, 512 + 20, 0, 6, 0, 0);
    CopySectorMatch(6);
    EXPECT_EQ(sprite[plain].statnum, MAXSTATUS) << "plain visible sprites go";
    EXPECT_EQ(sprite[actor].sectnum, dest) << "actors stay";
    EXPECT_EQ(sprite[moved].sectnum, dest);
    std::int32_t mx, my, mz;
    SectorMidPoint(src, &mx, &my, &mz);
    std::int32_t dx, dy, dz;
    SectorMidPoint(dest, &dx, &dy, &dz);
    // Sprites keep their offset from the sector's middle: 10 right of the source's 5512 becomes 10
    // right of 512, so x 5522 turns into 522.
    EXPECT_EQ(sprite[moved].x, 5512 + 10 + dx - mx);
    EXPECT_EQ(sector[dest].floorz, 512);
    EXPECT_EQ(sector[dest].ceilingz, -20000);
    EXPECT_EQ(sector[dest].floorpicnum, 9);
    EXPECT_EQ(sector[dest].lotag, 77);
    EXPECT_EQ(sector[dest].wallptr, 0) << "the wall range stays";
    // Four steps over the source's five walls.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(wall[sector[dest].wallptr + k].picnum, 20 + k);
    EXPECT_EQ(sprite[dm].statnum, MAXSTATUS);
    EXPECT_EQ(sprite[sm].statnum, MAXSTATUS);
}

TEST_F(Copy, UnpairedMarkersCopyNothingButAreUsedUp) {
    Rooms(1, 2);
    CopySectorMatch(6);
    EXPECT_EQ(sector[dest].floorz, 0);
    EXPECT_EQ(sprite[dm].statnum, MAXSTATUS);
    EXPECT_EQ(sprite[sm].statnum, MAXSTATUS);
    // With both markers deleted, a second broadcast must be harmless too.
    CopySectorMatch(6);
    EXPECT_EQ(sector[dest].floorz, 0);
}

TEST_F(Copy, AShortSourceLoopIsWalkedAgain) {
    dest = add_room({{0, 0}, {512, 0}, {1024, 0}, {1024, 1024}, {512, 1024}, {0, 1024}}, -16384, 0);
    src = add_box(5000, 0, 6024, 1024, -16384, 0);
    for (int k = 0; k < 4; ++k)
        wall[sector[src].wallptr + k].picnum = static_cast<std::int16_t>(30 + k);
    LevelSetup();
    CopySectorWalls(dest, src);
    // The source has four walls for six, so after 33 the walk starts over at 30.
    std::int16_t want[] = {30, 31, 32, 33, 30, 31};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(wall[sector[dest].wallptr + k].picnum, want[k]) << k;
}

TEST_F(Match, ChangorsDeleteMarkersTrapsAndSoundSpots) {
    std::int16_t s = add_box(0, 0, 1024, 1024, -16384, 0);
    std::int16_t changor = add_marker(s, 100, 100, 0, 146, 8);
    sprite[changor].ang = 12;
    // The floor height changes by xvel * 256, so 2 lowers the floor by 512 at each broadcast.
    sprite[changor].xvel = 2;
    // The slope change is added to the floor's own: 0 + 100 sets the slope bit, and the later -100
    // brings it back to 0 and clears the bit.
    sprite[changor].yvel = 100;
    sprite[changor].extra = 0x80;
    std::int16_t doomed = add_sprite(s, 700, 700, 0, 5, 0, 0);
    std::int16_t near_miss = add_sprite(s, 701, 700, 0, 5, 0, 0);
    add_marker(s, 700, 700, 0, 141, 8);
    std::int16_t trap = add_marker(s, 300, 300, 0, 43, 8);
    std::int16_t once = add_marker(s, 400, 400, 0, 134, 8);
    // Bit 0x40 makes the spot once-only, and set-up leaves it unspent; the broadcast marks it with
    // 0x800.
    sprite[once].extra = 0x40;
    LevelSetup();
    DoMatchEverything(nullptr, 8, -1);
    EXPECT_EQ(sector[s].floorpicnum, 12);
    EXPECT_EQ(sector[s].floorz, 512);
    EXPECT_EQ(sector[s].floorheinum, 100);
    EXPECT_TRUE(sector[s].floorstat & FLOOR_STAT_SLOPE);
    EXPECT_EQ(sprite[changor].statnum, 94) << "a changor with 0x80 stays";
    EXPECT_EQ(sprite[doomed].statnum, MAXSTATUS);
    EXPECT_EQ(sprite[near_miss].statnum, 0) << "only exactly at the marker";
    EXPECT_EQ(User[trap]->WaitTics, 120) << "reset and fired at once";
    EXPECT_TRUE(sprite[once].extra & 0x800) << "a once-only sound spot is spent";
    sprite[changor].yvel = -100;
    DoMatchEverything(nullptr, 8, -1);
    EXPECT_EQ(sector[s].floorz, 1024);
    EXPECT_FALSE(sector[s].floorstat & FLOOR_STAT_SLOPE);
    // The last broadcast put the wait back to 120. Each call takes off 3, so 39 calls leave 120 -
    // 117 = 3, and the 40th reaches 0, fires and starts again at 120.
    for (int k = 0; k < 39; ++k)
        DoTrapMatch(8);
    EXPECT_EQ(User[trap]->WaitTics, 3);
    DoTrapMatch(8);
    EXPECT_EQ(User[trap]->WaitTics, 120) << "a trap fires once per 120 clock units";
}

} // namespace
