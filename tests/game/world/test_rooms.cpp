// Stacked rooms, warps and the queries that see through them, on maps built here; and the drawing
// support: the stacked-sector search, the view through a ceiling or a floor with the planes moved for
// it and put back, and the level-start checks of the markers.
#include "game/actors/sprite.h"
#include "game/actors/user.h"
#include "game/front/draw.h"
#include "game/world/interp.h"
#include "game/world/interpsh.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "game/world/warp.h"
#include "platform/pc/machine.h"
#include "tests/game/world/map.h"
#include "tests/game/world/movers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace world_test;

namespace {

// Upper room A over lower room B at the same x and y; A's floor is see-through and B's ceiling too.
// Beside them a teleporter W between R1 and R2, its destination D, and two plane-warp rooms P and Q.
class WorldRooms : public ::testing::Test {
  protected:
    // clear_map and the order of the add_box calls number these 0 to 7. The case tables write the
    // numbers directly (0 for A, 1 for B, 2 for R1, 5 for D), so a box added before them or in
    // another order breaks the tables.
    std::int16_t A, B, R1, W, R2, D, P, Q;
    void SetUp() override {
        pc::reset_machine();
        clear_map();
        A = add_box(0, 0, 1024, 1024, -16384, 0);
        // z grows downwards. The ceiling of B at 256 leaves a gap under the floor of A at 0, and z
        // 128 serves the tests as a height in no sector.
        B = add_box(0, 0, 1024, 1024, 256, 16384);
        sector[A].floorpicnum = FAF_MIRROR_PIC_GAME;
        sector[B].ceilingpicnum = FAF_MIRROR_PIC_GAME;
        R1 = add_box(4000, 0, 5000, 1024, -16384, 0);
        W = add_box(5000, 0, 6000, 1024, -16384, 0);
        R2 = add_box(6000, 0, 7000, 1024, -16384, 0);
        D = add_box(10000, 0, 12000, 1024, -16384, 0);
        P = add_box(20000, 0, 21000, 1024, -16384, 0);
        Q = add_box(30000, 0, 31000, 1024, -16384, 0);
        link_walls();
        add_marker(A, 512, 512, -100, 110, 1);
        add_marker(B, 512, 512, 100, 111, 1);
        add_marker(W, 5500, 512, 0, WARP_TELEPORTER, 1);
        std::int16_t dest = add_marker(D, 11000, 512, 0, WARP_TELEPORTER, 1);
        sprite[dest].owner = 1; // receives only
        add_marker(P, 20500, 512, -10000, WARP_CEILING_PLANE, 2);
        add_marker(Q, 30500, 512, -2000, WARP_FLOOR_PLANE, 2);
        SpriteSetup();
        SectorSetup();
    }
};

// The planes themselves count as inside: z 0 and -16384 give A, 256 gives B. A start of -1 or of
// the wrong room still finds the right one, and a height in the gap or under both rooms gives -1.
TEST_F(WorldRooms, SectorLookUpInOverlappingSectors) {
    struct Case {
        std::int32_t z;
        std::int16_t start, expected;
    } cases[] = {
        {-100, 0, 0}, {-100, 1, 0}, {5000, 0, 1},   {5000, -1, 1},  {128, 0, -1},
        {0, -1, 0},   {256, -1, 1}, {-16384, 1, 0}, {20000, 0, -1},
    };
    for (const Case& c : cases) {
        std::int16_t s = c.start;
        updatesectorz(512, 512, c.z, &s);
        EXPECT_EQ(s, c.expected) << "z " << c.z << " from " << c.start;
    }
}

TEST_F(WorldRooms, SetspriteMovesBetweenStackedRooms) {
    std::int16_t i = add_sprite(A, 300, 300, -500, 0, 0, 0);
    EXPECT_EQ(setsprite(i, 300, 300, 6000), 0);
    EXPECT_EQ(sprite[i].sectnum, B);
    // 128 lies in the gap between the rooms: the call reports -1 and the sprite keeps its old
    // sector, yet takes the new position.
    EXPECT_EQ(setsprite(i, 300, 300, 128), -1);
    EXPECT_EQ(sprite[i].sectnum, B);
    EXPECT_EQ(sprite[i].z, 128);
}

TEST_F(WorldRooms, HitscanThroughPlanesAndWarpWalls) {
    struct Case {
        const char* what;
        std::int32_t x, z;
        std::int16_t sect;
        std::int32_t vz;
        bool close_floor;
        std::int16_t hit_sect;
        std::int32_t hit_x;
        bool hit_wall;
    } cases[] = {
        // Down 16 z a unit from x 200: the floor of A at x 700, then B's far wall at x 1024.
        {"see-through floor", 200, -8000, 0, 16 * 16384, false, 1, 1024, true},
        {"closed floor", 200, -8000, 0, 16 * 16384, true, 0, 700, false},
        // Level along +x from R1: W's wall to R2 warps to D, whose far wall stops the trace.
        {"warp wall", 4500, -4096, 2, 0, false, 5, 12000, true},
    };
    for (const Case& c : cases) {
        if (c.close_floor)
            sector[A].floorstat =
                static_cast<std::int16_t>(sector[A].floorstat | FLOOR_STAT_FAF_BLOCK_HITSCAN);
        std::int16_t hs, hw, hsp;
        std::int32_t hx, hy, hz;
        FAFhitscan(c.x, 512, c.z, c.sect, 16384, 0, c.vz, &hs, &hw, &hsp, &hx, &hy, &hz, CLIPMASK_MISSILE);
        EXPECT_EQ(hs, c.hit_sect) << c.what;
        EXPECT_NEAR(hx, c.hit_x, 2) << c.what;
        EXPECT_EQ(hw >= 0, c.hit_wall) << c.what;
        sector[A].floorstat = 0;
    }
    // The warp walls carry their bit again after the trace.
    for (int w = sector[W].wallptr; w < sector[W].wallptr + 4; ++w)
        EXPECT_EQ((wall[w].cstat & CSTAT_WALL_WARP_HITSCAN) != 0, wall[w].nextwall >= 0);
}

TEST_F(WorldRooms, LineOfSightAcrossTheStackedPair) {
    struct Case {
        const char* what;
        std::int32_t x1, z1;
        std::int16_t s1;
        std::int32_t x2, z2;
        std::int16_t s2;
        bool solid_floor;
        bool expected;
    } cases[] = {
        {"down through the plane", 200, -8000, 0, 900, 3000, 1, false, true},
        {"up through the plane", 900, 3000, 1, 200, -8000, 0, false, true},
        {"ordinary floor between", 200, -8000, 0, 900, 3000, 1, true, false},
        {"within the upper room", 200, -8000, 0, 900, -4000, 0, false, true},
    };
    for (const Case& c : cases) {
        // Both sides of the plane change together: picture 0 on the floor of A and on the ceiling
        // of B makes an ordinary floor.
        sector[A].floorpicnum = c.solid_floor ? 0 : FAF_MIRROR_PIC_GAME;
        sector[B].ceilingpicnum = c.solid_floor ? 0 : FAF_MIRROR_PIC_GAME;
        EXPECT_EQ(FAFcansee(c.x1, 512, c.z1, c.s1, c.x2, 512, c.z2, c.s2), c.expected) << c.what;
    }
    // The planes are open again after the last case, so the refusal comes from the start sector of
    // -1 alone.
    EXPECT_FALSE(FAFcansee(200, 512, -8000, -1, 900, 512, 3000, B));
}

TEST_F(WorldRooms, TeleporterAndPlaneWarps) {
    // The point keeps its offset from the marker: 5600 is 100 past the sender at 5500, so it
    // arrives 100 past the receiver at 11000. Both markers have the same y and z, which leaves
    // those two unchanged.
    std::int32_t x = 5600, y = 400, z = -300;
    std::int16_t s = W;
    ASSERT_NE(Warp(&x, &y, &z, &s), nullptr);
    EXPECT_EQ(x, 11100);
    EXPECT_EQ(y, 400);
    EXPECT_EQ(z, -300);
    EXPECT_EQ(s, D);
    // The receiving teleporter sends nothing back.
    EXPECT_EQ(Warp(&x, &y, &z, &s), nullptr);

    // A ceiling plane takes points at or above it, a floor plane points below it. The point keeps
    // how far it went past and lands another 512 clear of the other plane, so it does not warp
    // straight back: -11000 is 1000 past -10000 and arrives at -2000 - 1000 - 512 = -3512; -1500
    // is 500 past -2000 and arrives at -10000 + 500 + 512 = -8988.
    struct Case {
        std::int16_t from;
        std::int32_t z;
        bool warps;
        std::int16_t to;
        std::int32_t z_after;
    } cases[] = {
        {P, -9000, false, P, -9000},
        {P, -10000, true, Q, -2000 - 512},
        {P, -11000, true, Q, -2000 - 1000 - 512},
        {Q, -2100, false, Q, -2100},
        {Q, -1500, true, P, -10000 + 500 + 512},
    };
    for (const Case& c : cases) {
        std::int32_t px = sprite[headspritesect[c.from]].x + 40, py = 512, pz = c.z;
        std::int16_t ps = c.from;
        EXPECT_EQ(WarpPlane(&px, &py, &pz, &ps) != nullptr, c.warps) << c.z;
        EXPECT_EQ(ps, c.to) << c.z;
        EXPECT_EQ(pz, c.z_after) << c.z;
    }
    Prediction = 1;
    // The first warp did not change y and z, so restoring x and the sector gives the very start
    // that warped before; only Prediction stops it now.
    x = 5600, s = W;
    EXPECT_EQ(Warp(&x, &y, &z, &s), nullptr);
    Prediction = 0;
}

// One unit of a marker's lotag or of the depth is 256 in z: 4 moves the floor to 1024, 2 lifts the
// ceiling by 512 and a depth of 3 gives 768.
TEST_F(WorldRooms, ZRangesWithAdjustmentMarkersAndWater) {
    struct Case {
        const char* what;
        std::int16_t ceil_lotag, floor_lotag, depth;
        bool plax_floor;
        std::int32_t hiz, loz;
    } cases[] = {
        {"plain", 0, 0, 0, false, -16384, 0},
        {"floor marker 4", 0, 4, 0, false, -16384, 1024},
        {"ceiling marker 2", 2, 0, 0, false, -16384 - 512, 0},
        {"parallaxed floor", 0, 0, 0, true, -16384, 300},
        {"water depth 3", 0, 0, 3, false, -16384, 768},
    };
    for (const Case& c : cases) {
        clear_map();
        std::int16_t s = add_box(0, 0, 1024, 1024, -16384, 0);
        if (c.floor_lotag) add_marker(s, 100, 100, 0, SECT_FLOOR_Z_ADJUST, c.floor_lotag);
        if (c.ceil_lotag) add_marker(s, 100, 100, 0, SECT_CEILING_Z_ADJUST, c.ceil_lotag);
        if (c.depth) add_marker(s, 100, 100, 0, 0, c.depth);
        // The adjustment is kept in clipdist, a byte, so 300 becomes 300 & 0xFF = 44, and 44 is
        // the floor the check below expects.
        if (c.plax_floor) {
            sector[s].floorstat = FLOOR_STAT_PLAX;
            std::int16_t m = add_marker(s, 100, 100, 0, 90, 0);
            sprite[m].clipdist = 300 & 0xFF; // the global floor adjustment comes from clipdist
        }
        SpriteSetup();
        SectorSetup();
        std::int32_t hiz, ceilhit, loz, florhit;
        FAFgetzrange(512, 512, -4000, s, &hiz, &ceilhit, &loz, &florhit, 128, CLIPMASK_MISSILE);
        EXPECT_EQ(hiz, c.hiz) << c.what;
        EXPECT_EQ(loz, c.plax_floor ? (300 & 0xFF) : c.loz) << c.what;
        FAFgetzrangepoint(512, 512, -4000, s, &hiz, &ceilhit, &loz, &florhit);
        EXPECT_EQ(hiz, c.hiz) << c.what;
    }
}

TEST_F(WorldRooms, ZRangeReachesPastTheSeeThroughPlanes) {
    std::int32_t hiz, ceilhit, loz, florhit;
    // The range runs on through the plane: from A down to the floor of B, and from B up to the
    // ceiling of A. The hit names the sector at the far end, not the one the point is in.
    FAFgetzrange(512, 512, -4000, A, &hiz, &ceilhit, &loz, &florhit, 128, CLIPMASK_MISSILE);
    EXPECT_EQ(loz, 16384);
    EXPECT_EQ(florhit, HIT_SECTOR + B);
    FAFgetzrangepoint(512, 512, 8000, B, &hiz, &ceilhit, &loz, &florhit);
    EXPECT_EQ(hiz, -16384);
    EXPECT_EQ(ceilhit, HIT_SECTOR + A);
    // With the plane closed the floor stops the range.
    sector[A].floorstat = static_cast<std::int16_t>(FLOOR_STAT_FAF_BLOCK_HITSCAN);
    FAFgetzrange(512, 512, -4000, A, &hiz, &ceilhit, &loz, &florhit, 128, CLIPMASK_MISSILE);
    EXPECT_EQ(loz, 0);
}

TEST(WorldInterpolation, InBetweenValuesAndRestore) {
    // The list is global and keeps addresses, so it is emptied first, and again before the locals
    // go out of scope.
    clearinterpolations();
    std::int32_t rising = 1000, lowering = 1000, still = 7;
    setinterpolation(&rising);
    // Registering an address twice must leave one entry, which is why the count below is 3.
    setinterpolation(&rising);
    setinterpolation(&lowering);
    setinterpolation(&still);
    EXPECT_EQ(numinterpolations, 3);
    updateinterpolations();
    rising += 512;
    lowering -= 512;
    // The ratio is in 65536ths of the way from the old value to the new: 32768 gives 1000 + 512 /
    // 2 = 1256, 16384 gives 1000 + 512 / 4 = 1128.
    struct Case {
        std::int32_t ratio, rising, lowering;
    } cases[] = {{0, 1000, 1000}, {32768, 1256, 744}, {65536, 1512, 488}, {16384, 1128, 872}};
    for (const Case& c : cases) {
        dointerpolations(c.ratio);
        EXPECT_EQ(rising, c.rising);
        EXPECT_EQ(lowering, c.lowering);
        EXPECT_EQ(still, 7);
        // Without this the next ratio would be applied to a blended value instead of to the true
        // one of 1512.
        restoreinterpolations();
        EXPECT_EQ(rising, 1512);
        EXPECT_EQ(lowering, 488);
    }
    stopinterpolation(&rising);
    EXPECT_EQ(numinterpolations, 2);
    clearinterpolations();
    // One entry more than the list takes: the last registration must leave the count at the
    // maximum.
    static std::int32_t many[MAXINTERPOLATIONS + 1];
    for (std::int32_t& v : many)
        setinterpolation(&v);
    EXPECT_EQ(numinterpolations, MAXINTERPOLATIONS);
    clearinterpolations();
}

TEST(WorldInterpolation, ShortValues) {
    short_clearinterpolations();
    std::int16_t slope = -100;
    short_setinterpolation(&slope);
    short_updateinterpolations();
    slope = 300;
    // Half-way from -100 to 300 is 100, so a change of sign is covered too.
    short_dointerpolations(32768);
    EXPECT_EQ(slope, 100);
    short_restoreinterpolations();
    EXPECT_EQ(slope, 300);
    short_stopinterpolation(&slope);
    EXPECT_EQ(short_numinterpolations, 0);
}

} // namespace

// ---- Drawing support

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
        // gotpic keeps one bit a picture: 2356 >> 3 is byte 294 and 2356 & 7 is bit 4. A clear bit
        // means the picture has not been drawn.
        gotpic[2356 >> 3] &= static_cast<std::uint8_t>(~(1 << (2356 & 7)));
    }
    std::int16_t Marker(std::int16_t sect, std::int16_t hitag, std::int16_t match = MATCH) {
        std::int16_t m = add_marker(sect, 1024, 1024, sector[sect].floorz, hitag, match);
        change_sprite_stat(m, STAT_FAF);
        return m;
    }
    static void MarkSeeThroughDrawn() { gotpic[2356 >> 3] |= static_cast<std::uint8_t>(1 << (2356 & 7)); }
    // Turns the program's exit into a value: the code carried by ProgramExit, or -1 if f returns.
    // A -1 from SetupMirrorTiles thus means that the level was accepted.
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
    // This sector does not lie over the lower one, but its 111 marker has the same match, so its
    // floor moves too. Picture 5 and slope 300 make it an ordinary floor that must be blanked and
    // flattened.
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
    // FindCeilingView alone leaves the planes moved, so the test puts them back by hand before the
    // full pass.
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
    // One step of 32768 brings the ceiling from 8192 to -24576, already past the eye at -1000.
    EXPECT_EQ(sector[lower].ceilingz, 8192 - 32768);
}

TEST_F(Stack, ADrawnSeeThroughPictureAndAWatchingMarkerAreBothNeeded) {
    EXPECT_EQ(ViewSectorInScene(lower, 110), -1) << "not drawn since the mark was cleared";
    MarkSeeThroughDrawn();
    // A failed search leaves the drawn bit set, as the next check shows. The successful one after
    // it clears the bit, so the mark has to be set again before the last search.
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
        // -1 empties the memory and forces the full search; 0 and 1 stand for the upper and the
        // lower sector.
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
    // x 990 to 3000 puts the point 1000, 1000 inside all three sectors. The floor at 40000 is
    // greater than the lower room's 24576, so of the remembered pair the third sector comes out as
    // the lower one.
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
    // 341 becomes the see-through picture 2356 with stat bit 1 set; 342 becomes the blank 2357
    // with that bit clear.
    EXPECT_EQ(ExitCode(SetupMirrorTiles), -1);
    EXPECT_EQ(sector[upper].floorpicnum, 2356);
    EXPECT_TRUE(sector[upper].floorstat & 1);
    EXPECT_EQ(sector[upper].ceilingpicnum, 2357);
    EXPECT_FALSE(sector[upper].ceilingstat & 1);
    EXPECT_EQ(sector[lower].ceilingpicnum, 2356);
    EXPECT_TRUE(sector[lower].ceilingstat & 1);

    // The new match 8 makes this a stack of its own, which the markers 120 and 121 of match 7 do
    // not serve.
    Marker(upper, 110, 8); // a stack without reference markers
    EXPECT_EQ(ExitCode(SetupMirrorTiles), 1);
}

TEST_F(Stack, AStackMovingMoreThan399PlanesIsRefused) {
    // SetUp has placed one 111 marker already, so 398 more make 399. Each marker counts, though
    // all of these sit on one sector; the one added after the first check is the 400th.
    for (int i = 1; i < 399; ++i)
        Marker(upper, 111);
    EXPECT_EQ(ExitCode(SetupMirrorTiles), -1) << "399 planes fit";
    Marker(upper, 111);
    EXPECT_EQ(ExitCode(SetupMirrorTiles), 1);
}

} // namespace
