// Sector and wall tag set-up and the per-tic sector step, read back tic by tic.
#include "game/actors/sprite.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "platform/pc/machine.h"
#include "tests/game/world/map.h"

#include <gtest/gtest.h>

using namespace world_test;

namespace {

// Tests here write tags, hitags and marker sprites into the global map arrays, run the level
// set-up and call one step function at a time, comparing the arrays with values computed in the
// test. Each test starts from a reset machine and a cleared map, so the first sector and wall
// added have index 0, and many checks count on that. The animation and finder tests skip
// LevelSetup and call their functions directly.
class WorldSector : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        clear_map();
    }
    // Call this once the sectors, tags and markers are in place, since the set-up reads them here.
    void LevelSetup() {
        SpriteSetup();
        SectorSetup();
    }
};

// A room of 9 walls along a zig-zag: walls 0..7 form the sine group, wall 8 ends it.
std::int16_t SineWallRoom(std::int16_t begin, std::int16_t end, std::int16_t override_hitag) {
    std::int16_t s = add_room(
        {{0, 0}, {256, 0}, {512, 0}, {768, 0}, {1024, 0}, {1280, 0}, {1536, 0}, {1792, 0}, {1792, 2048}},
        -16384, 0);
    // Walls are addressed from 0, so this room must be the first one added after clear_map.
    wall[0].lotag = begin;
    // A hitag of 0 spreads one full wave over the 8 walls, 2048 / 8 = 256 apart; a hitag of 4
    // makes the spacing 2048 / 4 = 512.
    wall[2].hitag = override_hitag;
    wall[8].lotag = end;
    return s;
}

TEST_F(WorldSector, SineWallPhasesAndTheirStepPerTic) {
    SineWallRoom(TAG_WALL_SINE_Y_BEGIN, TAG_WALL_SINE_Y_END, 0);
    LevelSetup();
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(SineWall[0][k].wall, k);
        EXPECT_EQ(SineWall[0][k].sintable_ndx, 256 * k);
        EXPECT_EQ(SineWall[0][k].range, 250);
        // The integer division gives 62, so the wave is centred on y -62 and not on the wall's own
        // y of 0.
        EXPECT_EQ(SineWall[0][k].orig, 0 - 250 / 4);
        EXPECT_TRUE(wall[k].extra & WALLFX_DONT_STICK);
    }
    // A wall number of -1 ends the group: wall 8 carries the end tag but does not move, and the
    // second group is empty.
    EXPECT_EQ(SineWall[0][8].wall, -1);
    EXPECT_EQ(SineWall[1][0].wall, -1);
    for (int tic = 1; tic <= 5; ++tic) {
        DoSineWaveWall();
        for (int k = 0; k < 8; ++k) {
            int phase = (256 * k + 24 * tic) & 2047; // 3 << 3 per tic
            EXPECT_EQ(SineWall[0][k].sintable_ndx, phase);
            // The shift by 14 removes the sine table's scale, leaving a swing of up to 250 either
            // side of -62.
            EXPECT_EQ(wall[k].y, -62 + ((sintable[phase] * 250) >> 14)) << "tic " << tic << " wall " << k;
            EXPECT_EQ(wall[k].x, 256 * k);
        }
    }
}

TEST_F(WorldSector, SineWallCountOverrideAndXType) {
    SineWallRoom(TAG_WALL_SINE_X_BEGIN, TAG_WALL_SINE_X_END, 4);
    LevelSetup();
    EXPECT_EQ(SineWall[0][0].type, 1);
    EXPECT_EQ(SineWall[0][3].sintable_ndx, 512 * 3);
    EXPECT_EQ(SineWall[0][3].orig, 768 - 62);
    DoSineWaveWall();
    // In the x type the rest position is the wall's own x less 62, here 706, and y is left alone.
    EXPECT_EQ(wall[3].x, 768 - 62 + ((sintable[(1536 + 24) & 2047] * 250) >> 14));
    EXPECT_EQ(wall[3].y, 0);
}

// A row of sectors 0..n-1, each joined to the next; sector k carries lotag tag + k.
void SineFloorRow(int n, std::int16_t tag, std::int16_t first_hitag, std::int16_t last_hitag) {
    for (int k = 0; k < n; ++k) {
        std::int16_t s = add_box(k * 512, 0, k * 512 + 512, 512, -16384, 0);
        // The lotags count up along the row, which is how set-up follows the chain from one sector
        // to its neighbour.
        sector[s].lotag = static_cast<std::int16_t>(tag + k);
    }
    // The first hitag gives the range in units of 256, so 16 means 4096 and 8 means 2048.
    sector[0].hitag = first_hitag;
    sector[n - 1].hitag = last_hitag;
    link_walls();
}

TEST_F(WorldSector, SineFloorFallOffOfNineSectors) {
    SineFloorRow(9, TAG_SINE_WAVE_FLOOR, 16, 10); // range 4096; the 9th sector's hitag 10 is the fall-off
    LevelSetup();
    // The 9th sector's hitag also reaches no parameter (followers 1 to 3 set them).
    for (int k = 0; k < 9; ++k) {
        // The fall-off doubles with each sector away from the last: 4096 - 10 = 4086 at k 8, 2816
        // at k 1 and 1536 at k 0. This row stays above the lower limit of 1024.
        std::int32_t expected = std::max<std::int32_t>(4096 - (10 << (8 - k)), 1024);
        // The unary plus makes a temporary value, because EXPECT_EQ takes its arguments by
        // reference and would otherwise bind to the member itself.
        EXPECT_EQ(+SineWaveFloor[0][k].range, expected) << k;
        EXPECT_EQ(+SineWaveFloor[0][k].floor_origz, 0 - expected / 4);
        // Integer division makes the spacing 227, so the nine phases end at 1816.
        EXPECT_EQ(+SineWaveFloor[0][k].sintable_ndx, (2048 / 9) * k);
    }
    EXPECT_EQ(+SineWaveFloor[0][0].flags, 1);
    EXPECT_EQ(+SineWaveFloor[0][9].sector, -1);
}

TEST_F(WorldSector, SineFloorAndCeilingMovePerTic) {
    struct Case {
        std::int16_t tag;
        bool floor, ceiling;
    } cases[] = {{TAG_SINE_WAVE_FLOOR, true, false},
                 {TAG_SINE_WAVE_CEILING, false, true},
                 {TAG_SINE_WAVE_BOTH, true, true}};
    for (const Case& c : cases) {
        // Each case needs an empty map, because the checks below address its sectors as 0 to 2.
        clear_map();
        SineFloorRow(3, c.tag, 8, 0); // range 2048
        LevelSetup();
        for (int tic = 1; tic <= 3; ++tic) {
            DoSineWaveFloor();
            for (int k = 0; k < 3; ++k) {
                int phase = ((2048 / 3) * k + 24 * tic) & 2047;
                std::int32_t amount = (sintable[phase] * 2048) >> 14;
                // The resting height lies a quarter of the range above the original one, 2048 / 4
                // = 512; a surface that the tag does not name keeps its height.
                EXPECT_EQ(sector[k].floorz, c.floor ? -512 + amount : 0) << c.tag << " tic " << tic;
                EXPECT_EQ(sector[k].ceilingz, c.ceiling ? -16384 - 512 + amount : -16384) << c.tag;
            }
        }
    }
}

TEST_F(WorldSector, TooManySineWaveGroupsRefuseTheLevel) {
    for (int g = 0; g < MAX_SINE_WAVE + 1; ++g) {
        // Gaps of 512 keep the boxes apart, so each one starts a group of its own and the last is
        // one too many.
        std::int16_t s = add_box(g * 1024, 0, g * 1024 + 512, 512, -16384, 0);
        sector[s].lotag = TAG_SINE_WAVE_FLOOR;
    }
    EXPECT_THROW(LevelSetup(), pc::ProgramExit);
}

TEST_F(WorldSector, SineFloorChainLongerThanTheTableRefusesTheLevel) {
    SineFloorRow(MAX_SINE_WAVE_SECTORS + 1, TAG_SINE_WAVE_FLOOR, 4, 0);
    EXPECT_THROW(LevelSetup(), pc::ProgramExit);
}

TEST_F(WorldSector, LoopTagsMarkTheWholeLoopAndBothSides) {
    std::int16_t inner = add_box(0, 0, 512, 512, -8192, 0);
    std::int16_t outer = add_box(512, 0, 1024, 512, -8192, 0);
    link_walls();
    struct Case {
        std::int16_t lotag, bits;
        bool cleared;
    } cases[] = {
        {500, 0x1, false}, {501, 0x2, false}, {504, 0x10, true}, {507, 0x100, true}, {508, 0x210, false}};
    for (const Case& c : cases) {
        // Both fields are cleared on every wall so that bits and tags from the previous case
        // cannot show up in this one.
        for (int w = 0; w < numwalls; ++w)
            wall[w].extra = 0, wall[w].lotag = 0;
        // One tagged wall is enough: the bits must reach all four walls of its loop.
        wall[sector[inner].wallptr].lotag = c.lotag;
        WallSetup();
        for (int w = sector[inner].wallptr; w < sector[inner].wallptr + 4; ++w)
            EXPECT_EQ(wall[w].extra, c.bits) << c.lotag;
        std::int16_t other = wall[sector[inner].wallptr + 1].nextwall; // the shared edge
        EXPECT_EQ(wall[other].extra, c.bits) << c.lotag;
        // The outer box's first wall is not on the shared edge, so the mark must not spread around
        // the neighbour's loop.
        EXPECT_EQ(wall[sector[outer].wallptr].extra, 0);
        // Tags 504 and 507 are used up by the set-up, while the others stay on the wall.
        EXPECT_EQ(wall[sector[inner].wallptr].lotag, c.cleared ? 0 : c.lotag);
    }
}

TEST_F(WorldSector, SectorTagsLiquidsSecretsAndParallax) {
    std::int16_t water = add_box(0, 0, 512, 512, -8192, 0);
    std::int16_t lava = add_box(512, 0, 1024, 512, -8192, 0);
    std::int16_t secret = add_box(1024, 0, 1536, 512, -8192, 0);
    std::int16_t sky = add_box(1536, 0, 2048, 512, -8192, 0);
    link_walls();
    // The liquid kind comes from the floor picture, 300 for water and 175 for lava, while the
    // depth comes from the marker.
    sector[water].floorpicnum = 300;
    sector[lava].floorpicnum = 175;
    sector[secret].lotag = TAG_SECRET_AREA;
    sector[sky].ceilingstat = 1;
    sector[sky].floorstat = 1;
    sector[sky].floorpicnum = FAF_MIRROR_PIC;
    add_marker(water, 256, 256, 0, 0, 2); // liquid with depth 2
    add_marker(lava, 768, 256, 0, 0, 0);
    LevelSetup();
    EXPECT_EQ(sector[water].extra, SECTFX_SINK | SECTFX_LIQUID_WATER);
    EXPECT_EQ(SectUser[water]->depth, 2);
    EXPECT_EQ(sector[lava].extra, SECTFX_SINK | SECTFX_LIQUID_LAVA);
    EXPECT_EQ(SectUser[lava]->damage, 40);
    EXPECT_EQ(LevelSecrets, 1);
    EXPECT_EQ(sector[sky].extra, SECTFX_Z_ADJUST); // from the ceiling; the 341 floor gives nothing
    EXPECT_EQ(headspritestat[0], -1);              // depth markers go once read
}

TEST_F(WorldSector, PanningSpeedPerTicFromXvel) {
    struct Case {
        std::int16_t hitag, lotag, ang;
        int dx, dy;
    } cases[] = {
        {19, 64, 0, 1, 0},      {19, 64, 512, 0, 1}, {21, 128, 1024, -2, 0},
        {21, 256, 1536, 0, -4}, {19, 48, 0, 0, 0},
    };
    for (const Case& c : cases) {
        clear_map();
        std::int16_t s = add_box(0, 0, 1024, 1024, -8192, 0);
        std::int16_t m = add_marker(s, 512, 512, 0, c.hitag, c.lotag);
        sprite[m].ang = c.ang;
        LevelSetup();
        EXPECT_EQ(sprite[m].xvel, c.lotag);
        for (int tic = 1; tic <= 3; ++tic) {
            DoPanning();
            bool floor = c.hitag == 19;
            std::uint8_t x = floor ? sector[s].floorxpanning : sector[s].ceilingxpanning;
            std::uint8_t y = floor ? sector[s].floorypanning : sector[s].ceilingypanning;
            // Panning is an unsigned byte and wraps, so -2 a tic reads 254, 252, 250.
            EXPECT_EQ(x, static_cast<std::uint8_t>(c.dx * tic)) << c.lotag << " " << c.ang;
            EXPECT_EQ(y, static_cast<std::uint8_t>(c.dy * tic)) << c.lotag << " " << c.ang;
        }
    }
}

TEST_F(WorldSector, WallPanningFindsTheWallInFront) {
    std::int16_t s = add_box(0, 0, 1024, 1024, -8192, 0);
    std::int16_t m = add_marker(s, 512, 512, -1024, 23, 64);
    sprite[m].ang = 0;    // toward +x: the east wall
    sprite[m].yvel = 512; // the panning direction
    LevelSetup();
    EXPECT_EQ(sprite[m].statnum, STAT_WALL_PAN);
    // Set-up stores the number of the wall it found in the marker's owner.
    std::int16_t east = sprite[m].owner;
    EXPECT_EQ(wall[east].x, 1024);
    DoPanning();
    // The angle chose the wall, but yvel 512 gives the direction, so a speed of 64 pans y by 1.
    EXPECT_EQ(wall[east].ypanning, 1);
    EXPECT_EQ(wall[east].xpanning, 0);
}

TEST_F(WorldSector, ValueAnimations) {
    std::int32_t a = 0, b = 100, c = 0;
    AnimClear();
    // A goal already reached arrives at the next step and ends.
    EXPECT_EQ(AnimSet(&b, 100, 5), 0);
    std::int16_t slot = AnimSet(&a, 1000, 100); // 100 a tic, with 3 tics a step
    EXPECT_EQ(slot, 1);
    DoAnim(3);
    EXPECT_EQ(AnimCnt, 1);
    EXPECT_EQ(a, 300);
    // Setting the same address again replaces it in its slot.
    EXPECT_EQ(AnimSet(&a, -300, 200), 0);
    DoAnim(3);
    EXPECT_EQ(a, -300);
    EXPECT_EQ(AnimCnt, 0);
    // With a negative speed change the value can run away from its goal.
    AnimSetVelAdj(AnimSet(&c, 1000, 1), -256);
    DoAnim(1);
    DoAnim(1);
    EXPECT_EQ(c, 1);
    DoAnim(1);
    EXPECT_EQ(c, 0);
    AnimDelete(&c);
    EXPECT_EQ(AnimCnt, 0);
    static std::int32_t values[MAXANIM];
    for (std::int32_t& v : values)
        ASSERT_GE(AnimSet(&v, 1, 1), 0);
    EXPECT_EQ(AnimSet(&c, 5, 1), -1); // full: refused, nothing overwritten
    EXPECT_EQ(Anim[MAXANIM - 1].addr, &values[MAXANIM - 1]);
    // The table is shared and holds raw addresses, so it is emptied before the next test.
    AnimClear();
}

int callbacks;
std::int32_t chained;
void Done(ANIM*, void*) {
    ++callbacks;
}
void Rearm(ANIM*, void*) {
    ++callbacks;
    // Restarts the same address from inside its own callback, with Done in place of Rearm so that
    // the chain ends.
    AnimSetCallback(AnimSet(&chained, 0, 1000), Done, nullptr);
}

TEST_F(WorldSector, CallbackThatRestartsTheAnimationKeepsTheSlot) {
    AnimClear();
    callbacks = 0;
    chained = 0;
    AnimSetCallback(AnimSet(&chained, 600, 1000), Rearm, nullptr);
    // The speed of 1000 overshoots and is cut off at 600. Rearm then runs within this step, and
    // the count of 1 below shows that the finished step did not remove the restarted entry.
    DoAnim(1);
    EXPECT_EQ(chained, 600);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(AnimCnt, 1);
    DoAnim(1);
    EXPECT_EQ(chained, 0);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(AnimCnt, 0);
}

TEST_F(WorldSector, FindersAndMidPoint) {
    std::int16_t a = add_box(0, 0, 1000, 1000, -8000, 0);
    std::int16_t b = add_box(1000, 0, 2000, 1000, -8000, 0);
    std::int16_t c = add_box(5000, 0, 6000, 1000, -8000, 0);
    link_walls();
    sector[b].lotag = 7;
    sector[c].lotag = 7;
    std::int32_t x, y, z;
    SectorMidPoint(a, &x, &y, &z);
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 500);
    EXPECT_EQ(z, -4000);
    // The search goes through joined walls and finds b; c has the same tag but stands apart.
    EXPECT_EQ(FindNextSectorByTag(a, 7), b);
    EXPECT_EQ(FindNextSectorByTag(a, 8), -1);
    // Here the position decides between the two sectors tagged 7: (5500, 0) is nearer to c and (0,
    // 0) nearer to b.
    EXPECT_EQ(FindSectorByTag(5500, 0, 7), c);
    EXPECT_EQ(FindSectorByTag(0, 0, 7), b);
    // A sector of -1 gives a very large distance, so it loses any comparison for the nearest.
    EXPECT_EQ(SectorDistance(-1, a), 9999999);
}

} // namespace
