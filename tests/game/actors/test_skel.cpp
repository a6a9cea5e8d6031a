// The skeleton priest's teleport: how far it lands, that it does not block meanwhile, and that with no
// sector in reach it stays where it was.
#include "game/actors/actors_fixture.h"

#include "game/actors/skel.h"
#include "game/world/rooms.h"

#include <cstdlib>

namespace actors_test {
namespace {

// The fixture fixes the height of picture 1367 at 64 and restores it afterwards. The tests build
// their own sectors, because the room's size decides whether a teleport can land.
class Skeletons : public Actors {
  protected:
    void SetUp() override {
        Actors::SetUp();
        saved_ = tilesizy[1367];
        tilesizy[1367] = 64;
    }
    void TearDown() override {
        tilesizy[1367] = saved_;
        Actors::TearDown();
    }
    std::int16_t Skeleton(std::int16_t sect, std::int32_t x, std::int32_t y) {
        std::int16_t i = add_sprite(sect, x, y, 0, 1367, 0, 0);
        SetupSkel(i);
        return i;
    }
    std::int16_t saved_ = 0;
};

TEST_F(Skeletons, ATeleportLands512To1535AwayOnEachAxisAndDoesNotBlockMeanwhile) {
    std::int16_t room = add_box(-8192, -8192, 8192, 8192, -32768, 0);
    std::int16_t s = Skeleton(room, 0, 0);
    DoSkelInitTeleport(s);
    EXPECT_EQ(sprite[s].cstat & 0x101, 0);
    // The landing spot is random, so many tries are checked. Each starts again from the origin,
    // which makes the coordinates themselves the distance moved, and the room reaches 8192 each
    // way, so every landing is inside it.
    for (int k = 0; k < 200; ++k) {
        setsprite(s, 0, 0, 0);
        DoSkelTeleport(s);
        EXPECT_GE(std::abs(sprite[s].x), 512);
        EXPECT_LE(std::abs(sprite[s].x), 1535);
        EXPECT_GE(std::abs(sprite[s].y), 512);
        EXPECT_LE(std::abs(sprite[s].y), 1535);
        EXPECT_EQ(sprite[s].sectnum, room);
    }
    DoSkelTermTeleport(s);
    EXPECT_EQ(sprite[s].cstat & 0x101, 0x101);
}

TEST_F(Skeletons, WithNoSectorInReachItStaysInPlace) {
    // From the middle of this cell even the shortest jump of 512 ends at -256 or 768, outside the
    // walls on both axes.
    std::int16_t cell = add_box(0, 0, 512, 512, -32768, 0);
    std::int16_t s = Skeleton(cell, 256, 256);
    DoSkelTeleport(s);
    EXPECT_EQ(sprite[s].x, 256);
    EXPECT_EQ(sprite[s].y, 256);
    EXPECT_EQ(sprite[s].sectnum, cell);
}

} // namespace
} // namespace actors_test
