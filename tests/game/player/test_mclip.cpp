// Clipping of driven objects on a plain box room: clip-point probes, the rectangle's move and turn,
// and the point-in-quad crossing test.
#include "game/player/mclip.h"

#include "game/player/player.h"
#include "game/world/track.h"
#include "tests/game/world/map.h"

#include <gtest/gtest.h>

namespace {

// A room 0..8192 square; the driver stands at (x, y) driving a bare object.
class Mclip : public testing::Test {
  protected:
    PLAYER p{};
    SECTOR_OBJECT so{};
    std::int16_t room = -1;

    void SetUp() override {
        world_test::clear_map();
        room = world_test::add_box(0, 0, 8192, 8192, -32768, 0);
        so.limit_ang_center = -1;
        p.sop = &so;
        p.cursectnum = room;
    }
    void At(std::int32_t x, std::int32_t y) { p.posx = x, p.posy = y, p.posz = -0x3A00; }
    void ClipPoint(std::int16_t ang, std::int16_t dist) {
        so.clip_point_ang[so.clip_point_count] = ang;
        so.clip_point_dist[so.clip_point_count++] = dist;
    }
};

TEST_F(Mclip, TheClipPointThatGetsLeastFarDecidesTheMove) {
    At(4096, 4096);
    ClipPoint(0, 512);    // ahead, east
    ClipPoint(1024, 512); // behind
    p.xvect = 100 << 14;  // 100 units east a tic
    EXPECT_EQ(MultiClipMove(&p, -0x3000, 0x3000), 0);
    EXPECT_EQ(p.posx, 4196);
    At(8192 - 512 - 50, 4096); // the front point is 50 from the east wall
    EXPECT_EQ(MultiClipMove(&p, -0x3000, 0x3000) & 0xC000, 0x8000) << "the wall the front point met";
    EXPECT_LT(p.posx, 8192 - 512 - 50 + 50);
    EXPECT_GT(p.posx, 8192 - 512 - 50);
}

TEST_F(Mclip, AFrontClipPointInsideAWallPullsTheVehicleBack) {
    At(8192 - 300, 4096); // the front point, 512 ahead, is 212 past the east wall
    ClipPoint(0, 512);
    ClipPoint(1024, 512);
    p.xvect = 100 << 14;
    EXPECT_EQ(MultiClipMove(&p, -0x3000, 0x3000), 0);
    EXPECT_LT(p.posx, 8192 - 300) << "pulled back west, not moved on east";
    At(8192 - 300, 4096);
    EXPECT_FALSE(MultiClipTurn(&p, 1024, -0x3000, 0x3000)) << "a half turn puts the rear point in the wall";
    At(4096, 4096);
    EXPECT_TRUE(MultiClipTurn(&p, 512, -0x3000, 0x3000));
}

TEST_F(Mclip, RectClipMoveTakesTheFullStepOrHalfAStepSideways) {
    At(4096, 4096);
    // Corner 1 is the north-east one; the full step east puts it past the wall.
    std::int32_t qx[4] = {3596, 8100, 8100, 3596}, qy[4] = {3596, 3596, 4596, 4596};
    p.xvect = 200 << 14, p.yvect = 0;
    EXPECT_FALSE(RectClipMove(&p, qx, qy));
    EXPECT_EQ(p.posx, 4096 + (p.yvect >> 15));
    EXPECT_EQ(p.posy, 4096 - (p.xvect >> 15)) << "(yvect >> 15, -(xvect >> 15))";
    std::int32_t small_x[4] = {3596, 4596, 4596, 3596};
    At(4096, 4096);
    EXPECT_TRUE(RectClipMove(&p, small_x, qy));
    EXPECT_EQ(p.posx, 4096 + 200);
    EXPECT_EQ(p.posy, 4096);
}

TEST_F(Mclip, RectClipTurnTurnsTheUnturnedCornersWhenTheyFit) {
    At(4096, 4096);
    const std::int32_t ox[4] = {3596, 4596, 4596, 3596}, oy[4] = {3896, 3896, 4296, 4296};
    std::int32_t qx[4], qy[4];
    for (int i = 0; i < 4; ++i)
        qx[i] = ox[i], qy[i] = oy[i];
    ASSERT_TRUE(RectClipTurn(&p, 512, qx, qy, ox, oy));
    EXPECT_EQ(qx[0], 4096 + 200);
    EXPECT_EQ(qy[0], 4096 - 500) << "a quarter turn about the driver";
    At(300, 4096); // a long box reaching past the west wall
    const std::int32_t lx[4] = {-400, 1000, 1000, -400}, ly[4] = {4000, 4000, 4192, 4192};
    std::int32_t before = qx[0];
    EXPECT_FALSE(RectClipTurn(&p, 0, qx, qy, lx, ly));
    EXPECT_EQ(qx[0], before) << "refused: the corners stay";
}

TEST_F(Mclip, TestPointInQuadCountsAnEdgeWhenTheSignsOfY1AndY2Differ) {
    const std::int32_t qx[4] = {0, 100, 100, 0}, qy[4] = {0, 0, 100, 100};
    struct Case {
        std::int32_t x, y;
        bool inside;
    } cases[] = {{50, 50, true},
                 {150, 50, false},
                 {-1, 50, false},
                 {50, 150, false},
                 // level with the top corners: y1 = 0 counts as positive, as y2 = 100 does: no crossing
                 {50, 0, false},
                 // level with the bottom corners: y1 = 100 − 100 = 0 positive, y2 = 0 − 100 negative
                 {50, 100, true}};
    for (const Case& c : cases)
        EXPECT_EQ(testpointinquad(c.x, c.y, qx, qy), c.inside) << c.x << "," << c.y;
}

TEST_F(Mclip, TestQuadInSectNamesTheCornerOutside) {
    std::int32_t x[4] = {100, 200, 9000, 100}, y[4] = {100, 100, 200, 200};
    int point = 7;
    EXPECT_FALSE(testquadinsect(&point, x, y, room));
    EXPECT_EQ(point, 2);
    x[2] = 200;
    EXPECT_TRUE(testquadinsect(&point, x, y, room));
    EXPECT_EQ(point, -1);
}

} // namespace
