// Rooms over rooms, drawing support: the stacked-sector search, the view through a ceiling or a
// floor with the planes moved for it and put back, and the level-start checks of the markers.
#include "game/actors/user.h"
#include "game/front/draw.h"
#include "game/test_world_movers.h"
#include "game/world/rooms.h"
#include "platform/pc/machine.h"

#include <vector>

using namespace world_test;

namespace {

constexpr std::int16_t MATCH = 7;

// An upper room (floor at 0) over a lower one (ceiling at 8192), the same footprint, with the level
// markers (111 above, 110 below) and the two reference markers at the same point.
class Stack : public Movers {
  protected:
    std::int16_t upper = -1, lower = -1;
    void SetUp() override {
        Movers::SetUp();
        upper = add_box(0, 0, 2048, 2048, -16384, 0);
        lower = add_box(0, 0, 2048, 2048, 8192, 24576);
        sector[upper].floorpicnum = 2356;
        sector[lower].ceilingpicnum = 2356;
        Marker(upper, 111);
        Marker(lower, 110);
        Marker(upper, 121);
        Marker(lower, 120);
        GlobStackSect[0] = GlobStackSect[1] = -1;
        gotpic[2356 >> 3] &= static_cast<std::uint8_t>(~(1 << (2356 & 7)));
    }
    std::int16_t Marker(std::int16_t sect, std::int16_t hitag, std::int16_t match = MATCH) {
        std::int16_t m = add_marker(sect, 1024, 1024, sector[sect].floorz, hitag, match);
        change_sprite_stat(m, STAT_FAF);
        return m;
    }
    static void MarkSeeThroughDrawn() { gotpic[2356 >> 3] |= static_cast<std::uint8_t>(1 << (2356 & 7)); }
    static int ExitCode(void (*f)()) {
        try {
            f();
        } catch (const pc::ProgramExit& e) {
            return e.code;
        }
        return -1;
    }
};

// An eye 40,000 below the upper room's floor F: the floors of the 111 sectors move to F + 65,536,
// the smallest whole step of 32,768 past the eye; a see-through plane keeps its picture, others show
// the blank one; the pass puts every one back.
TEST_F(Stack, TheViewThroughACeilingMovesTheUpperFloorsAndPutsThemBack) {
    std::int16_t side = add_box(2048, 0, 4096, 2048, -16384, 0);
    Marker(side, 111);
    sector[side].floorpicnum = 5;
    sector[side].floorheinum = 300;
    std::int32_t x = 1000, y = 1000;
    std::int16_t sect = lower;
    ASSERT_TRUE(FindCeilingView(MATCH, &x, &y, 40000, &sect));
    EXPECT_EQ(sect, upper);
    EXPECT_EQ(sector[upper].floorz, 65536);
    EXPECT_EQ(sector[side].floorz, 65536);
    EXPECT_EQ(sector[upper].floorpicnum, 2356);
    EXPECT_EQ(sector[side].floorpicnum, 2357);
    EXPECT_EQ(sector[side].floorheinum, 0);
    // The same through the whole pass: drawn, the planes come back.
    sector[upper].floorz = sector[side].floorz = 0;
    sector[side].floorpicnum = 5;
    sector[side].floorheinum = 300;
    MarkSeeThroughDrawn();
    DrawOverlapRoom(1000, 1000, 40000, 0, 100, lower);
    EXPECT_EQ(sector[upper].floorz, 0);
    EXPECT_EQ(sector[side].floorz, 0);
    EXPECT_EQ(sector[side].floorpicnum, 5);
    EXPECT_EQ(sector[side].floorheinum, 300);
}

TEST_F(Stack, TheViewThroughAFloorMovesTheLowerCeilings) {
    std::int32_t x = 1000, y = 1000;
    std::int16_t sect = upper;
    ASSERT_TRUE(FindFloorView(MATCH, &x, &y, -1000, &sect));
    EXPECT_EQ(sect, lower);
    EXPECT_EQ(sector[lower].ceilingz, 8192 - 32768);
}

TEST_F(Stack, ADrawnSeeThroughPictureAndAWatchingMarkerAreBothNeeded) {
    EXPECT_EQ(ViewSectorInScene(lower, 110), -1) << "not drawn since the mark was cleared";
    MarkSeeThroughDrawn();
    EXPECT_EQ(ViewSectorInScene(upper, 110), -1) << "no level-110 marker there";
    EXPECT_TRUE(PicInView(2356, false));
    EXPECT_EQ(ViewSectorInScene(lower, 110), MATCH);
    EXPECT_FALSE(PicInView(2356, false));
    for (std::int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == 110) sprite[i].ang = 1536; // an ignored marker
    MarkSeeThroughDrawn();
    EXPECT_EQ(ViewSectorInScene(lower, 110), -1);
}

TEST_F(Stack, TheStackedSearchOrdersByFloorAndRemembersThePair) {
    const struct {
        const char* what;
        std::int32_t upper_floor, lower_floor;
        std::int16_t glob0, glob1; // -2: the stack's own pair in this order
        bool lower_expected_first;
    } cases[] = {
        {"the greater floor is lower", 0, 24576, -1, -1, false},
        {"equal floors, the full search's first (highest number) is lower", 0, 0, -1, -1, false},
        {"equal floors, the remembered first is lower", 0, 0, 0, 1, true},
    };
    for (const auto& k : cases) {
        sector[upper].floorz = k.upper_floor;
        sector[lower].floorz = k.lower_floor;
        GlobStackSect[0] = k.glob0 == -1 ? -1 : (k.glob0 == 0 ? upper : lower);
        GlobStackSect[1] = k.glob1 == -1 ? -1 : (k.glob1 == 0 ? upper : lower);
        std::int16_t up = -5, down = -5;
        GetUpperLowerSector(MATCH, 1000, 1000, &up, &down);
        if (k.lower_expected_first) {
            EXPECT_EQ(down, upper) << k.what;
            EXPECT_EQ(up, lower) << k.what;
        } else {
            EXPECT_EQ(down, lower) << k.what;
            EXPECT_EQ(up, upper) << k.what;
        }
        EXPECT_EQ(GlobStackSect[0] == upper || GlobStackSect[0] == lower, true) << k.what;
    }
    std::int16_t up = -5, down = -5;
    GetUpperLowerSector(MATCH, 9000, 9000, &up, &down);
    EXPECT_EQ(up, -1) << "no stacked sector there";
    EXPECT_EQ(down, -1);
}

// A third stacked sector at the point: the search steps aside, where the pair the full search
// remembered (the two highest numbers) answers.
TEST_F(Stack, MoreThanTwoStackedSectorsStepAside) {
    std::int16_t third = add_box(990, 0, 3000, 2048, 30000, 40000);
    Marker(third, 112);
    std::int16_t up = -5, down = -5;
    GetUpperLowerSector(MATCH, 1000, 1000, &up, &down);
    EXPECT_EQ(GlobStackSect[0], third);
    EXPECT_EQ(GlobStackSect[1], lower);
    EXPECT_EQ(up, lower);
    EXPECT_EQ(down, third);
}

TEST_F(Stack, LevelStartConvertsThePlaceholdersAndRefusesBrokenStacks) {
    sector[upper].floorpicnum = 341;
    sector[upper].ceilingpicnum = 342;
    sector[lower].ceilingpicnum = 341;
    EXPECT_EQ(ExitCode(SetupMirrorTiles), -1);
    EXPECT_EQ(sector[upper].floorpicnum, 2356);
    EXPECT_TRUE(sector[upper].floorstat & 1);
    EXPECT_EQ(sector[upper].ceilingpicnum, 2357);
    EXPECT_FALSE(sector[upper].ceilingstat & 1);
    EXPECT_EQ(sector[lower].ceilingpicnum, 2356);
    EXPECT_TRUE(sector[lower].ceilingstat & 1);

    Marker(upper, 110, 8); // a stack without reference markers
    EXPECT_EQ(ExitCode(SetupMirrorTiles), 1);
}

TEST_F(Stack, AStackMovingMoreThan399PlanesIsRefused) {
    for (int i = 1; i < 399; ++i)
        Marker(upper, 111);
    EXPECT_EQ(ExitCode(SetupMirrorTiles), -1) << "399 planes fit";
    Marker(upper, 111);
    EXPECT_EQ(ExitCode(SetupMirrorTiles), 1);
}

} // namespace
