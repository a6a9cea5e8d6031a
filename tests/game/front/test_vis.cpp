// Visibility flashes: the walk down to the target and back, the sectors that refuse them, and the
// view's choice of the lowest flash it sees.
#include "game/front/vis.h"
#include "tests/game/world/movers.h"

using namespace world_test;

namespace {

// Runs visibility flashes through their whole life in a world of two unconnected boxes. SpawnVis
// makes a sprite whose lotag is the current visibility, ProcessVisOn moves that value one step per
// call, and VisViewChange picks the value a player's view gets. Both the steps and the view depend
// on NormalVisibility, which SetUp fixes at 1024.
constexpr std::int16_t STAT_VIS_ON = 93;
constexpr std::int32_t UF2_VIS_ON = 0x00800000;

class Flashes : public Movers {
  protected:
    std::int16_t room = -1, closed = -1;
    void SetUp() override {
        Movers::SetUp();
        room = add_box(0, 0, 4096, 4096, -16384, 0);
        closed = add_box(8192, 0, 12288, 4096, -16384, 0); // no opening to the first room
        NormalVisibility = 1024;
        GamePaused = 0;
    }
    // The last case leaves the game paused, so the flag is dropped before anything else runs.
    void TearDown() override { GamePaused = 0; }
    std::int16_t Parent(std::int16_t sect, std::int32_t x) {
        std::int16_t p = add_sprite(sect, x, 2048, -4096, 1, 0, 0);
        SpawnUser(p, 0, nullptr);
        return p;
    }
    std::int32_t ViewFrom(std::int16_t sect, std::int32_t x) {
        Player[0].posx = x, Player[0].posy = 2048, Player[0].posz = -8192, Player[0].cursectnum = sect;
        // No flash gives -1, so a result of -1 means that VisViewChange wrote nothing.
        std::int32_t vis = -1;
        VisViewChange(&Player[0], &vis);
        return vis;
    }
};

TEST_F(Flashes, AFlashHalvesDownToItsTargetAndDoublesBackUp) {
    std::int16_t p = Parent(room, 1000);
    std::int16_t f = SpawnVis(p, -1, 0, 0, 0, 16);
    ASSERT_GE(f, 0);
    EXPECT_EQ(sprite[f].lotag, 1024);
    EXPECT_TRUE(User[p]->Flags2 & UF2_VIS_ON);
    // Down, each value is half the last until the target of 16; back up, each is twice the last
    // plus 1, so 16 gives 33 and 33 gives 67.
    for (std::int16_t v : {512, 256, 128, 64, 32, 16, 33, 67, 135, 271, 543}) {
        ProcessVisOn();
        ASSERT_EQ(sprite[f].statnum, STAT_VIS_ON);
        EXPECT_EQ(sprite[f].lotag, v);
    }
    // The next value would be 1087, past the normal 1024, so the flash ends here and its parent's
    // flag is cleared.
    ProcessVisOn();
    EXPECT_EQ(headspritestat[STAT_VIS_ON], -1) << "removed back at the normal visibility";
    EXPECT_FALSE(User[p]->Flags2 & UF2_VIS_ON);
    // A target at or above half the normal value is reached in the first tic.
    f = SpawnVis(-1, room, 100, 100, 0, 600);
    // Half of 1024 is 512, already below the target, so the value stops at 600.
    ProcessVisOn();
    EXPECT_EQ(sprite[f].lotag, 600);
    EXPECT_EQ(sprite[f].clipdist, 0);
}

TEST_F(Flashes, FloorPalettesRefuseFlashesAndAParentKeepsOnlyItsNewest) {
    sector[closed].floorpal = 5;
    EXPECT_EQ(SpawnVis(Parent(closed, 9000), -1, 0, 0, 0, 16), -1);
    std::int16_t point = SpawnVis(-1, closed, 9000, 100, 0, 16);
    ASSERT_GE(point, 0) << "palette 5 refuses only a parent's flash";
    // The flash was given z 0 and sits 5120 above it, as z falls going up.
    EXPECT_EQ(sprite[point].z, -5120);
    sector[closed].floorpal = 1;
    EXPECT_EQ(SpawnVis(-1, closed, 9000, 100, 0, 16), -1);
    EXPECT_EQ(SpawnVis(-1, 999, 0, 0, 0, 16), -1);
    std::int16_t p = Parent(room, 1000);
    SpawnVis(p, -1, 0, 0, 0, 16);
    // One step takes the first flash to 512, so the 1024 checked below can only belong to the new
    // one.
    ProcessVisOn();
    std::int16_t newest = SpawnVis(p, -1, 0, 0, 0, 16);
    int owned = 0;
    for (std::int16_t i = headspritestat[STAT_VIS_ON]; i >= 0; i = nextspritestat[i])
        owned += sprite[i].owner == p;
    EXPECT_EQ(owned, 1) << "the old one went";
    EXPECT_EQ(sprite[newest].lotag, 1024);
}

TEST_F(Flashes, TheViewTakesTheLowestFlashItSees) {
    std::int16_t seen = SpawnVis(Parent(room, 3000), -1, 0, 0, 0, 16);
    std::int16_t unseen = SpawnVis(Parent(closed, 9000), -1, 0, 0, 0, 16);
    ProcessVisOn();
    ProcessVisOn();
    // Two steps brought both flashes to 256; the lower value here shows that the room's view
    // ignores a darker flash it can't see.
    sprite[unseen].lotag = 64;
    EXPECT_EQ(sprite[seen].lotag, 256);
    EXPECT_EQ(ViewFrom(room, 1000), 256);
    EXPECT_EQ(ViewFrom(closed, 11000), 64);
    KillSprite(seen);
    EXPECT_EQ(ViewFrom(room, 1000), 1024) << "an unseen flash leaves the view";
    GamePaused = 1;
    EXPECT_EQ(ViewFrom(room, 1000), -1) << "paused: nothing written";
}

} // namespace
