// The overhead map drawn over a cleared screen: the own arrow, the other players by game type, the
// walls it leaves off, and where the level's name goes.
#include "engine/build.h"
#include "engine/render.h"
#include "game/frame/game.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/front/colormap.h"
#include "game/front/border.h"
#include "game/player/player.h"
#include "tests/game/world/map.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void SetBit(std::uint8_t* bits, int n) {
    bits[n >> 3] |= static_cast<std::uint8_t>(1 << (n & 7));
}

// A room of 4096 x 4096 with the viewed player at its centre, the fonts and heads of the sample data.
class Map : public ::testing::Test {
  protected:
    std::int16_t room = -1;
    PLAYER& pp = Player[0];
    std::int32_t cx = 2048, cy = 2048;
    void SetUp() override {
        ASSERT_TRUE(test_support::OpenSampleData());
        initengine();
        ASSERT_GE(loadpics("tiles000.art"), 0);
        InitPalette();
        world_test::clear_map();
        test_support::NewSinglePlayerGame();
        room = world_test::add_box(0, 0, 4096, 4096, -16384, 0);
        pp.PlayerSprite = world_test::add_sprite(room, cx, cy, 0, 1024, 0, 0);
        pp.SpriteP = &sprite[pp.PlayerSprite];
        pp.cursectnum = room;
        screenpeek = 0;
        engine::reset_screen(320, 200);
        SetupAspectRatio();
        clearview(0);
    }
    void TearDown() override { uninitgroupfile(); }
    void Draw(std::int32_t czoom = 4096, std::int16_t ang = 0) { drawoverheadmap(cx, cy, czoom, ang); }
    std::int16_t OtherPlayer() {
        numplayers = 2;
        connectpoint2[0] = 1;
        connectpoint2[1] = -1;
        Player[1].PlayerSprite = world_test::add_sprite(room, 2300, 2048, 0, 1024, 0, 0);
        return Player[1].PlayerSprite;
    }
    static std::uint8_t Pixel(std::int32_t x, std::int32_t y) {
        return frameplace[static_cast<std::ptrdiff_t>(y) * bytesperline + x];
    }
    static bool AnyIn(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::uint8_t colour = 0, bool not_colour = true) {
        for (std::int32_t y = y1; y <= y2; ++y)
            for (std::int32_t x = x1; x <= x2; ++x)
                if ((Pixel(x, y) != colour) == not_colour) return true;
        return false;
    }
};

// The own arrow: a shaft through the centre and a head of two lines to its top end, whatever the
// sprite's own angle.
TEST_F(Map, TheOwnArrowPointsUpAtTheCentre) {
    dimensionmode = 5;
    sprite[pp.PlayerSprite].ang = 700;
    Draw(4096, 300);
    std::int32_t mx = xdim / 2, my = ydim / 2;
    EXPECT_EQ(Pixel(mx, my), 31);
    EXPECT_TRUE(AnyIn(mx - 1, my - 20, mx + 1, my - 20, 31, false)) << "the shaft above the centre";
    EXPECT_TRUE(AnyIn(mx - 16, my - 16, mx - 8, my - 8, 31, false)) << "the head's left line";
    EXPECT_TRUE(AnyIn(mx + 8, my - 16, mx + 16, my - 8, 31, false)) << "the head's right line";
    EXPECT_FALSE(AnyIn(mx + 8, my + 8, mx + 16, my + 16, 31, false)) << "nothing below the sides";
}

TEST_F(Map, ADeathmatchHidesTheOtherPlayers) {
    std::int16_t other = OtherPlayer();
    SetBit(gotsector, room);
    const struct {
        int mode, game_type;
        bool shown;
    } cases[] = {{5, 0, true}, {5, 1, false}, {6, 0, true}, {6, 1, false}};
    for (const auto& k : cases) {
        gNet.MultiGameType = static_cast<std::int16_t>(k.game_type);
        dimensionmode = k.mode;
        clearview(0);
        Draw(2048, 1536); // looking north: map x to the right, 2048 / 16384 pixels a unit
        std::int32_t ox = xdim / 2 + (sprite[other].x - cx) / 8;
        EXPECT_EQ(AnyIn(ox - 8, ydim / 2 - 8, std::min(ox + 8, xdim - 1), ydim / 2 + 8), k.shown)
            << "mode " << k.mode << " type " << k.game_type;
    }
}

// Map lines of a second room east of the first: the shared wall between equal heights is not drawn,
// nor a one-sided wall whose picture has no pixels; a step in the floor is.
TEST_F(Map, WallsThatShowNothingAreLeftOff) {
    dimensionmode = 5;
    std::int16_t east = world_test::add_box(4096, 0, 8192, 4096, -16384, 0);
    world_test::link_walls();
    for (std::int16_t w = 0; w < numwalls; ++w) {
        wall[w].picnum = 2; // a stone texture
        SetBit(show2dwall, w);
    }
    std::int16_t empty = sector[room].wallptr; // the north wall, y = 0
    std::int16_t no_pixels = 100;
    while (tilesizx[no_pixels] > 0)
        ++no_pixels;
    wall[empty].picnum = no_pixels;
    cx = 4096, cy = 2048;
    Draw(256, 1536); // looking north: map x to the right, a pixel per 64 units
    auto column_has = [&](std::int32_t mapx, std::uint8_t col) {
        std::int32_t sx = xdim / 2 + (mapx - cx) / 64;
        return AnyIn(sx, 0, sx, ydim - 1, col, false);
    };
    EXPECT_FALSE(column_has(4096, 152)) << "equal heights";
    EXPECT_TRUE(column_has(8192 - 32, 24)) << "the far east wall";
    // The west room's columns: its north wall (upper half) is empty, its south wall drawn.
    EXPECT_FALSE(AnyIn(xdim / 2 - 60, 0, xdim / 2 - 4, ydim / 2 - 4, 24, false)) << "an empty picture";
    EXPECT_TRUE(AnyIn(xdim / 2 - 60, ydim / 2 + 4, xdim / 2 - 4, ydim - 1, 24, false));
    sector[east].floorz = -2048;
    clearview(0);
    Draw(256, 1536);
    EXPECT_TRUE(column_has(4096, 152)) << "a step";
}

TEST_F(Map, ABorderOfTwoOrMoreMovesTheNameUp) {
    Level = 8;
    for (auto [border, row] : {std::pair{0, 168}, {1, 168}, {2, 147}, {5, 147}}) {
        gs.BorderNum = static_cast<std::int8_t>(border);
        clearview(0);
        Draw();
        std::int32_t other = 315 - row;
        EXPECT_TRUE(AnyIn(7, row, 60, row + 6)) << border;
        EXPECT_FALSE(AnyIn(7, other, 60, other + 6)) << border << ": not at the other row";
    }
}

} // namespace
