/*
 * Checks the engine's movement, height, hitscan, sight, sector and tag queries against small maps
 * whose answers can be worked out by hand. The map lives in globals, so each test builds its own
 * first and may then edit wall, sector or sprite fields before it asks. Walls are numbered in the
 * order rooms are added, four to a room here, so expected indices depend on that order. Hit codes
 * put the kind in the top bits and add the index: 0x4000 for a sector, 0x8000 for a wall, 0xC000
 * for a sprite.
 */
#include "engine/build.h"
#include "map_builder.h"

#include <gtest/gtest.h>

using namespace engine_test;

namespace {

// z grows downward, so the ceiling has the smaller value and the eye is 8192 above the floor.
constexpr std::int32_t floor_a = 32768, ceil_a = 0, eye = floor_a - 8192;
// The low word is matched against walls and the high word against sprites.
constexpr std::uint32_t walk_mask = 0x10001;

// Room 0 is (0,0)-(1024,1024); room 1 joins it at x = 1024 and reaches 2048, its floor `step` higher.
void two_rooms(std::int32_t step) {
    clear_map();
    add_box(0, 0, 1024, 1024, ceil_a, floor_a);
    // Subtracting raises the floor, because smaller z is higher.
    add_box(1024, 0, 2048, 1024, ceil_a, floor_a - step);
    link_walls();
}

struct Move {
    const char* name;
    std::int32_t step;
    // The vectors have 14 fraction bits: 100 << 14 moves 100 units, from x 512 to 612.
    std::int32_t x, y, xvect, yvect;
    int hit; // expected code
    // Both ends are inclusive; a stopped body may rest a unit or two from the exact clearance.
    std::int32_t xmin, xmax, ymin, ymax;
    std::int16_t sect;
};

} // namespace

// The body keeps 128 from a wall, so it stops near x 128 in the west and 1024 - 128 = 896 in the
// east. It needs 4096 of room below the eye: a 2048 step leaves 8192 - 2048 = 6144 and is climbed,
// a 6000 step leaves 2192 and acts as a wall.
TEST(EngineClipMove, MovesStopSlideAndClimbAsTheBandAllows) {
    const Move moves[] = {
        {"free", 0, 512, 512, 100 << 14, 0, 0, 612, 612, 512, 512, 0},
        {"stops at the west wall", 0, 512, 512, -1000 << 14, 0, 0x8000 + 3, 127, 130, 512, 512, 0},
        {"stops short of the wall's line", 0, 512, 512, -400 << 14, 0, 0x8000 + 3, 127, 130, 512, 512, 0},
        {"slides along the west wall", 0, 512, 512, -1000 << 14, 300 << 14, 0x8000 + 3, 127, 130, 700, 812,
         0},
        {"climbs a step within the band", 2048, 900, 512, 400 << 14, 0, 0, 1300, 1300, 512, 512, 1},
        {"refuses a higher step", 6000, 800, 512, 400 << 14, 0, 0x8000 + 1, 894, 897, 512, 512, 0},
    };
    for (const Move& m : moves) {
        two_rooms(m.step);
        // clipmove writes its results through these pointers, so every row needs fresh copies.
        std::int32_t x = m.x, y = m.y, z = eye;
        std::int16_t sect = 0;
        int hit = clipmove(&x, &y, &z, &sect, m.xvect, m.yvect, 128, 4 << 8, 4096, walk_mask);
        EXPECT_EQ(hit, m.hit) << m.name;
        EXPECT_GE(x, m.xmin) << m.name;
        EXPECT_LE(x, m.xmax) << m.name;
        EXPECT_GE(y, m.ymin) << m.name;
        EXPECT_LE(y, m.ymax) << m.name;
        EXPECT_EQ(sect, m.sect) << m.name;
    }
}

TEST(EngineClipMove, BlockingSpriteStopsOnlyWhenTheMaskHasItsBit) {
    two_rooms(0);
    std::int16_t s = add_sprite(0, 800, 512, floor_a, 0x1);
    for (std::uint32_t mask : {walk_mask, 0x00001u}) {
        std::int32_t x = 300, y = 512, z = eye;
        std::int16_t sect = 0;
        int hit = clipmove(&x, &y, &z, &sect, 400 << 14, 0, 128, 1024, 4096, mask);
        if (mask >> 16) {
            EXPECT_EQ(hit, 0xC000 + s);
            // The two clearances add up, so the sprite stops the body by x 544, although the free
            // move would end at 700, short of the sprite's centre.
            EXPECT_LE(x, 800 - 128 - 128);
        } else {
            EXPECT_EQ(hit, 0);
            EXPECT_EQ(x, 700);
        }
    }
}

TEST(EngineClipMove, NeverCrossesABlockingWallEvenFromTooClose) {
    two_rooms(0);
    wall[1].cstat = wall[4 + 3].cstat = 1; // the shared wall, both sides
    // Only 4 units from the wall, the body starts well inside its own clearance of 128.
    std::int32_t x = 1020, y = 512, z = eye;
    std::int16_t sect = 0;
    clipmove(&x, &y, &z, &sect, 300 << 14, 0, 128, 1024, 4096, walk_mask);
    EXPECT_LT(x, 1024);
    EXPECT_EQ(sect, 0);
}

TEST(EnginePushMove, PushesOutOfAWallAndFailsWhenStuck) {
    two_rooms(0);
    std::int32_t x = 40, y = 512, z = eye;
    std::int16_t sect = 0;
    EXPECT_EQ(pushmove(&x, &y, &z, &sect, 128, 1024, 4096, walk_mask), 0);
    // The west wall pushes straight along x to about 128, which is why y must not change.
    EXPECT_GE(x, 124);
    EXPECT_EQ(y, 512);

    clear_map();
    // A clearance of 128 on both sides needs 256 units, so no position in a room 100 wide will do.
    add_box(0, 0, 100, 1000, ceil_a, floor_a); // narrower than the body
    x = 50, y = 500;
    sect = 0;
    EXPECT_EQ(pushmove(&x, &y, &z, &sect, 128, 1024, 4096, walk_mask), -1);
}

TEST(EngineZRange, SlopesFloorSpritesAndNeighbours) {
    two_rooms(2048);
    std::int32_t cz, ch, fz, fh;
    getzrange(512, 512, eye, 0, &cz, &ch, &fz, &fh, 128, walk_mask);
    EXPECT_EQ(cz, ceil_a);
    EXPECT_EQ(fh, 0x4000 + 0);
    EXPECT_EQ(fz, floor_a);

    // The portal is 24 units away, inside the reach of 128; from x 512 it was not, and room 0's
    // own floor was the answer.
    getzrange(1000, 512, eye, 0, &cz, &ch, &fz, &fh, 128, walk_mask);
    EXPECT_EQ(fz, floor_a - 2048) << "the higher floor next door is within reach";
    EXPECT_EQ(fh, 0x4000 + 1);

    std::int16_t s = add_sprite(0, 512, 512, floor_a - 1000, 0x21);
    getzrange(512, 512, eye, 0, &cz, &ch, &fz, &fh, 128, walk_mask);
    EXPECT_EQ(fz, floor_a - 1000);
    EXPECT_EQ(fh, 0xC000 + s);
    getzrange(512, 512, eye, 0, &cz, &ch, &fz, &fh, 128, 0x1);
    EXPECT_EQ(fh, 0x4000) << "sprites need the mask's high word";

    // The slope hinges on the sector's first wall, here along y = 0, so the height depends on y
    // alone: 100 x 16 = 1600.
    sector[0].floorstat = 2, sector[0].floorheinum = 4096; // 45 degrees: 16 z per unit away from wall 0
    EXPECT_EQ(getflorzofslope(0, 512, 100), floor_a + 1600);
    EXPECT_EQ(getflorzofslope(0, 512, 0), floor_a);
    // Solves for the slope through the given point: 800 z over 200 units is 4 per unit, a quarter
    // of 16, hence 4096 / 4 = 1024.
    alignflorslope(0, 512, 200, floor_a + 800);
    EXPECT_EQ(sector[0].floorheinum, 1024);
    EXPECT_EQ(getflorzofslope(0, 700, 200), floor_a + 800);
}

TEST(EngineHitscan, WallsFloorsSpritesAndMaskedWalls) {
    two_rooms(0);
    std::int16_t hs, hw, hsp;
    std::int32_t hx, hy, hz;
    // The mask's low word, 0x40, selects walls with that bit; its high word holds the 0x100 that
    // the sprite below carries.
    hitscan(512, 512, eye, 0, -16384, 0, 0, &hs, &hw, &hsp, &hx, &hy, &hz, 0x41000040);
    EXPECT_EQ(hw, 3);
    EXPECT_EQ(hx, 0);
    EXPECT_EQ(hz, eye);

    // z falls 32 per unit forward, so the floor 8192 below is met after 256 units. A floor hit
    // gives the sector and leaves the wall at -1.
    hitscan(512, 512, eye, 0, 16384, 0, 16384 * 32, &hs, &hw, &hsp, &hx, &hy, &hz, 0x41000040);
    EXPECT_EQ(hs, 0);
    EXPECT_EQ(hw, -1);
    EXPECT_EQ(hz, floor_a);
    EXPECT_EQ(hx, 512 + 256) << "8192 z units down over 256 units forward";

    hitscan(512, 512, eye, 0, 16384, 0, 0, &hs, &hw, &hsp, &hx, &hy, &hz, 0x41000040);
    EXPECT_EQ(hs, 1) << "through the open portal to the far wall";
    EXPECT_EQ(hx, 2048);

    wall[1].cstat = 0x50; // masked and blocking hitscans
    hitscan(512, 512, eye, 0, 16384, 0, 0, &hs, &hw, &hsp, &hx, &hy, &hz, 0x41000040);
    EXPECT_EQ(hw, 1);
    EXPECT_EQ(hx, 1024);

    // Wall 1 still blocks at x 1024, but the sprite is nearer and wins.
    std::int16_t s = add_sprite(0, 800, 512, floor_a, 0x100);
    hitscan(512, 512, eye, 0, 16384, 0, 0, &hs, &hw, &hsp, &hx, &hy, &hz, 0x41000040);
    EXPECT_EQ(hsp, s);
    EXPECT_EQ(hx, 800);
}

TEST(EngineCansee, ThroughPortalsAndBlocked) {
    two_rooms(0);
    EXPECT_EQ(cansee(100, 500, eye, 0, 1900, 500, eye, 1), 1);
    sector[1].floorz = eye - 100; // the far room's floor rises above the line
    EXPECT_EQ(cansee(100, 500, eye, 0, 1900, 500, eye, 1), 0);
    clear_map();
    add_box(0, 0, 1024, 1024, ceil_a, floor_a);
    // Without link_walls the touching edges stay two solid walls, even though the coordinates
    // match.
    add_box(1024, 0, 2048, 1024, ceil_a, floor_a); // not joined: a solid wall between
    EXPECT_EQ(cansee(100, 500, eye, 0, 1900, 500, eye, 1), 0);
}

// Room 1's floor slopes along x (its first wall is its east one): 100 above room 0's floor where
// the rooms meet, rising 16 a unit westward, so a height read anywhere but at the wall is wrong.
TEST(EngineQueries, ASlopedNeighbourIsReadWhereTheWallIsMet) {
    clear_map();
    add_box(0, 0, 1024, 1024, ceil_a, floor_a);
    // The height given holds at x 2048; 1024 units west it has risen 16384, and 16284 - 16384 =
    // -100.
    add_room({{2048, 0}, {2048, 1024}, {1024, 1024}, {1024, 0}}, ceil_a, floor_a + 16284);
    link_walls();
    sector[1].floorstat = 2, sector[1].floorheinum = -4096;
    ASSERT_EQ(getflorzofslope(1, 1024, 512), floor_a - 100);

    std::int32_t cz, ch, fz, fh;
    getzrange(1000, 512, eye, 0, &cz, &ch, &fz, &fh, 128, walk_mask);
    EXPECT_EQ(fz, floor_a - 100) << "at the wall, not at the body";
    EXPECT_EQ(fh, 0x4000 + 1);

    // Extended back to the viewer at x 100, the slope would stand 14884 above room 0's floor,
    // higher than the eye, and would wrongly block the line.
    EXPECT_EQ(cansee(100, 512, eye, 0, 1900, 512, eye, 1), 1) << "the line clears the floor where it crosses";

    std::int32_t x = 700, y = 512, z = eye;
    std::int16_t sect = 0;
    // Read at the start, x 700, the floor would be 100 + 324 x 16 = 5284 up, beyond the band, and
    // the move would be refused.
    EXPECT_EQ(clipmove(&x, &y, &z, &sect, 600 << 14, 0, 128, 4 << 8, 4096, walk_mask), 0)
        << "no step where the body meets the wall";
    EXPECT_EQ(x, 1300);
    EXPECT_EQ(sect, 1);
}

TEST(EngineSectors, LookUpInOverlappingSectorsAndOutside) {
    clear_map();
    add_box(0, 0, 1024, 1024, 0, 32768);       // lower room
    add_box(0, 0, 1024, 1024, -65536, -32768); // upper room at the same x, y
    std::int16_t s = 0;
    updatesector(500, 500, &s);
    EXPECT_EQ(s, 0) << "the current sector is kept while it holds the point";
    s = 1;
    updatesector(500, 500, &s);
    EXPECT_EQ(s, 1);
    s = -1;
    updatesector(500, 500, &s);
    EXPECT_EQ(s, 1) << "a search without a start finds the highest number";
    updatesector(5000, 500, &s);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(inside(1, 1, 0), 1);
    EXPECT_EQ(inside(1025, 500, 0), 0);
    // No sector 7 exists, which gives -1 and not the 0 of a point outside a valid sector.
    EXPECT_EQ(inside(1, 1, 7), -1);
}

TEST(EngineSectors, DragPointMovesJoinedPointsAndNeighboursAreFound) {
    two_rooms(2048);
    dragpoint(1, 1100, 0); // (1024, 0) is wall 1 of room 0 and wall 4 of room 1
    EXPECT_EQ(wall[1].x, 1100);
    EXPECT_EQ(wall[4].x, 1100);
    EXPECT_EQ(wall[0].x, 0);
    // The third argument picks floors and the last the direction: -1 looks for a higher one, 1 for
    // a lower one.
    EXPECT_EQ(nextsectorneighborz(0, floor_a, 1, -1), 1);
    EXPECT_EQ(nextsectorneighborz(0, floor_a, 1, 1), -1);
    // The result is 0 when the line misses the box of 128 around the point; otherwise 1 or 2 tells
    // which side of the line the point is on.
    EXPECT_EQ(clipinsideboxline(512, 100, 0, 0, 1024, 0, 128), 1);
    EXPECT_EQ(clipinsideboxline(512, -100, 0, 0, 1024, 0, 128), 2);
    EXPECT_EQ(clipinsideboxline(512, 300, 0, 0, 1024, 0, 128), 0);
}

TEST(EngineNeartag, FindsTaggedWallsAndSkipsUntagged) {
    two_rooms(0);
    std::int16_t ns, nw, nsp;
    std::int32_t dist;
    // Angle 1024 is half a turn, so this looks west. The last argument chooses the tags: 1 for
    // lotag, 2 for hitag, 3 for both.
    neartag(512, 512, eye, 0, 1024, &ns, &nw, &nsp, &dist, 1024, 3);
    EXPECT_EQ(nw, -1) << "the west wall has no tag";
    wall[3].lotag = 5;
    neartag(512, 512, eye, 0, 1024, &ns, &nw, &nsp, &dist, 1024, 3);
    EXPECT_EQ(nw, 3);
    EXPECT_EQ(dist, 512);
    neartag(512, 512, eye, 0, 1024, &ns, &nw, &nsp, &dist, 400, 3);
    EXPECT_EQ(nw, -1) << "out of range";
    sector[1].hitag = 9;
    // Facing east, the ray meets the portal at distance 512 and reports the tagged sector behind
    // it.
    neartag(512, 512, eye, 0, 0, &ns, &nw, &nsp, &dist, 1024, 2);
    EXPECT_EQ(ns, 1);
}
