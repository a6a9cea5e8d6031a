// Whole frames of the sample levels at three screen sizes, and a view crowded with sprites, fixed by
// checksum: any change to the renderer that moves one pixel shows here.
#include "engine/build.h"
#include "engine/render.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/colormap.h"
#include "game/front/draw.h"
#include "game/player/player.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The visible pixels of the screen, row by row (the rows may lie further apart than their width).
std::uint64_t frame_checksum() {
    std::int32_t w = 0, h = 0;
    engine::screen_size(&w, &h);
    std::uint64_t sum = 14695981039346656037ull;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            sum = (sum ^ frameplace[static_cast<std::ptrdiff_t>(y) * bytesperline + x]) * 1099511628211ull;
    return sum;
}

bool OpenOnce() {
    static const bool opened = [] {
        if (!test_support::OpenSampleData()) return false;
        initengine();
        if (loadpics("tiles000.art") < 0) return false;
        InitPalette();
        return true;
    }();
    return opened;
}

bool StartLevel(int level) {
    if (!OpenOnce()) return false;
    flushperms(); // no picture kept from an earlier test's frame
    TerminateLevel();
    test_support::NewSinglePlayerGame();
    totalclock = 0;
    ototalclock = 0;
    if (!test_support::LoadSampleLevel(LevelInfo[level].LevelName)) return false;
    screenpeek = 0;
    InitPanelSpriteList(&Player[0]);
    return true;
}

std::uint64_t DrawAt(std::int32_t width, std::int32_t height) {
    engine::reset_screen(width, height);
    SetupAspectRatio();
    gs.BorderNum = 2;
    SetRedrawScreen(&Player[0]);
    drawscreen(&Player[0]);
    return frame_checksum();
}

TEST(Frames, EachSampleLevelAtEachSize) {
    const std::int32_t sizes[3][2] = {{320, 200}, {640, 480}, {1024, 768}};
    const struct {
        int level;
        std::uint64_t sums[3];
    } cases[] = {
        {1, {0x26e5682cd3b36e86, 0x09a0a363758c4acd, 0x0fd86c142ad35304}},
        {2, {0x9da757a311e9be2f, 0xd6600d3cd1c67f40, 0xb64e213bf86da2e1}},
        {3, {0xc9bfa4740e6833ef, 0x927650411837a310, 0x061ade1a429f3b62}},
        {4, {0xd391cae139614a9a, 0x1c507bf55439ec97, 0xf0ce5e3ca5c14362}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(StartLevel(c.level));
        for (int i = 0; i < 3; ++i) {
            std::uint64_t sum = DrawAt(sizes[i][0], sizes[i][1]);
            EXPECT_EQ(sum, c.sums[i]) << "level " << c.level << " at " << sizes[i][0] << "x" << sizes[i][1]
                                      << ": 0x" << std::hex << sum;
        }
    }
}

// Rows of face, wall-aligned, floor-aligned and translucent sprites ahead of the player, near and far.
TEST(Frames, AViewCrowdedWithSprites) {
    ASSERT_TRUE(StartLevel(3));
    const PLAYER& pp = Player[0];
    std::int16_t pic = -1;
    for (std::int16_t i = 0; i < MAXSPRITES && pic < 0; ++i)
        if (sprite[i].statnum < MAXSTATUS && tilesizx[sprite[i].picnum] > 8) pic = sprite[i].picnum;
    ASSERT_GE(pic, 0);
    std::int32_t cx = sintable[(pp.pang + 512) & 2047], sy = sintable[pp.pang & 2047];
    const std::int16_t kinds[] = {0, 0x10, 0x20, 0x2, 0x202, 0x4};
    for (int row = 0; row < 8; ++row)
        for (int col = -6; col <= 6; ++col) {
            std::int16_t s = insertsprite(pp.cursectnum, 0);
            ASSERT_GE(s, 0);
            spritetype& sp = sprite[s];
            std::int32_t ahead = 150 + row * 40, side = col * (24 + row * 6);
            sp.x = pp.posx + ((ahead * cx - side * sy) >> 14);
            sp.y = pp.posy + ((ahead * sy + side * cx) >> 14);
            sp.z = pp.posz + 1024 * (row % 3);
            sp.picnum = pic;
            sp.cstat = kinds[(row + col + 12) % 6];
            sp.xrepeat = sp.yrepeat = static_cast<std::uint8_t>(32 + (col + 6) * 4);
            sp.ang = static_cast<std::int16_t>((col * 150 + row * 90) & 2047);
            sp.shade = static_cast<std::int8_t>(row * 3);
            sp.owner = -1;
        }
    const struct {
        std::int32_t width, height;
        std::uint64_t sum;
    } cases[] = {{320, 200, 0xaf532a0ab982fd96}, {1024, 768, 0x66fe2c8fc63104b7}};
    for (const auto& c : cases) {
        std::uint64_t sum = DrawAt(c.width, c.height);
        EXPECT_EQ(sum, c.sum) << c.width << "x" << c.height << ": 0x" << std::hex << sum;
    }
}

} // namespace
