// The cameras, the heads-up overlays, the view keys and the overhead map; and the views of the tower
// level (a mirror, a camera screen, a monitor, the room under the gallery floor, the chase view, both
// maps with the heads-up lines) kept as PCX pictures in the build folder for a person to look at.
#include "engine/build.h"
#include "engine/render.h"
#include "game/frame/config.h"
#include "game/frame/game.h"
#include "game/frame/input.h"
#include "game/frame/player.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/colormap.h"
#include "game/front/draw.h"
#include "game/player/player.h"
#include "game/world/jsector.h"
#include "game/world/rooms.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"
#include "tests/game/world/map.h"
#include "utility/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void SetBit(std::uint8_t* bits, int n) {
    bits[n >> 3] |= static_cast<std::uint8_t>(1 << (n & 7));
}

// The case's copy of the sample data with its pictures and palette.
bool OpenArt() {
    if (!test_support::OpenSampleData()) return false;
    initengine();
    if (loadpics("tiles000.art") < 0) return false;
    InitPalette();
    setbrightness(0, palette);
    return true;
}

// The game folder of the case (drive C:), where the engine writes its captures.
fs::path GameFolder() {
    return fs::path(std::getenv("QX_DRIVE_C"));
}

// A room of 4096 x 4096 built in code, the viewed player standing in it.
class Views : public ::testing::Test {
  protected:
    std::int16_t room = -1;
    PLAYER& pp = Player[0];
    void SetUp() override {
        ASSERT_TRUE(OpenArt());
        world_test::clear_map();
        test_support::NewSinglePlayerGame();
        room = world_test::add_box(0, 0, 4096, 4096, -16384, 0);
        pp.PlayerSprite = world_test::add_sprite(room, 1024, 2048, 0, 1024, 0, 0);
        pp.SpriteP = &sprite[pp.PlayerSprite];
        pp.cursectnum = room;
        screenpeek = 0;
        engine::reset_screen(320, 200);
        SetupAspectRatio();
        dimensionmode = 3;
        totalclock = ototalclock = 0;
    }
    void TearDown() override { uninitgroupfile(); }
    // The chase camera from (x, 2048) looking east, so that it backs out west toward x = 0.
    std::int32_t Chase(std::int32_t x) {
        std::int32_t cx = x, cy = 2048, cz = -8192;
        std::int16_t sect = room, ang = 0;
        BackView(&cx, &cy, &cz, &sect, &ang, 100);
        return x - cx;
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
    static bool Has(std::uint8_t colour) { return AnyIn(0, 0, xdim - 1, ydim - 1, colour, false); }
};

// Against the wall at x = 0 the camera stops at once, pulled off it; away from the wall it backs
// out by 3072/65536 of its 2048 reach (96 units) a frame.
TEST_F(Views, TheChaseCameraMeetsAWallAtOnceAndBacksOutStepByStep) {
    pp.chase_frac = 65536;
    EXPECT_EQ(Chase(1024), 768);
    EXPECT_EQ(pp.chase_frac, 24576 + 3072);
    std::vector<std::int32_t> back;
    for (int i = 0; i < 4; ++i)
        back.push_back(Chase(3072));
    EXPECT_EQ(back, (std::vector<std::int32_t>{864, 960, 1056, 1152}));
}

TEST_F(Views, TheChaseRayPassesThroughAnActorButStopsAtAWallSprite) {
    std::int16_t actor = world_test::add_sprite(room, 512, 2048, 0, 1024, 0, 0);
    sprite[actor].cstat = 0x101;
    pp.chase_frac = 65536;
    EXPECT_EQ(Chase(1024), 768) << "as if the actor were not there";
    EXPECT_EQ(sprite[actor].cstat, 0x101) << "its blocking bits are back";
    sprite[actor].cstat = 0x111;
    sprite[actor].ang = 0; // lying north-south, across the ray
    sprite[actor].xrepeat = 64;
    sprite[actor].yrepeat = 255;
    sprite[actor].picnum = 2326;
    pp.chase_frac = 65536;
    EXPECT_LT(Chase(1024), 512) << "stops this side of the wall sprite";
}

// The field test compares the signed difference of the camera's angle (0) and the direction to the
// viewer: with lotag 0 a viewer on the negative side passes, one on the positive side does not.
TEST_F(Views, ADemoCameraOfLotagZeroSeesEveryViewerOnTheNegativeSide) {
    std::int16_t cam = world_test::add_marker(room, 512, 2048, -8192, 0, 0);
    change_sprite_stat(cam, 59);
    sprite[cam].clipdist = 0;
    const struct {
        std::int32_t x, y;
        bool seen;
    } cases[] = {
        {3000, 2600, true}, {3000, 3900, true}, {1000, 3900, true}, {3000, 1500, false}, {1000, 200, false}};
    for (const auto& k : cases) {
        pp.camera_hold = 0;
        pp.Flags &= ~PLF_VIEW_FROM_CAMERA;
        std::int32_t x = k.x, y = k.y, z = -8192, horiz = 100;
        std::int16_t sect = room, ang = 5;
        CameraView(&pp, &x, &y, &z, &sect, &ang, &horiz);
        EXPECT_EQ(x == 512 && y == 2048, k.seen) << k.x << "," << k.y;
        EXPECT_EQ((pp.Flags & PLF_VIEW_FROM_CAMERA) != 0, k.seen);
        EXPECT_EQ(pp.camera_hold, k.seen ? 60 : 0);
    }
}

// The ten compass tiles at (140 + 4i, 157): the point ahead in the middle pair, the brightest.
TEST_F(Views, TheCompassShowsThePointAheadBrightest) {
    PanelUpdateMode = 1;
    gs.BorderNum = 2;
    const struct {
        std::int16_t ang;
        std::int16_t first, middle; // the tiles at i = 0 and i = 4
    } cases[] = {{0, 2390, 2386}, {512, 2390, 2384}, {1024, 2390, 2388}};
    for (const auto& k : cases) {
        pp.pang = k.ang;
        clearview(0);
        DrawCompass(&pp);
        for (auto [i, pic, shade] : {std::tuple{0, k.first, 25}, std::tuple{4, k.middle, 1}}) {
            ASSERT_EQ(tilesizx[pic], 4);
            ASSERT_NE(waloff[pic], nullptr);
            const std::uint8_t* table = engine::shade_table(0, shade);
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < tilesizy[pic]; ++y) {
                    std::uint8_t texel = waloff[pic][x * tilesizy[pic] + y];
                    std::uint8_t want = texel == 255 ? 0 : table[texel];
                    ASSERT_EQ(Pixel(140 + 4 * i + x, 157 + y), want)
                        << "angle " << k.ang << " tile " << i << " at " << x << "," << y << " texel "
                        << int(texel);
                }
        }
    }
}

// The rate is printed only in frames whose clock differs from the stamp of 16 frames before.
TEST_F(Views, TheFrameRateLineOnlyWhenTheClockMoved) {
    LocationInfo = 1;
    auto printed = [] {
        clearview(0);
        PrintLocationInfo(&Player[0]);
        return AnyIn(windowx1 + 2, windowy1 + 2, windowx1 + 60, windowy1 + 8);
    };
    totalclock = 5000;
    for (int i = 0; i < 16; ++i)
        printed(); // every stamp is now 5000
    std::vector<bool> seen;
    for (int i = 0; i < 17; ++i)
        seen.push_back(printed());
    totalclock = 5001;
    seen.push_back(printed());
    totalclock = 0;
    std::vector<bool> want(17, false);
    want.push_back(true);
    EXPECT_EQ(seen, want);
}

TEST_F(Views, F5StepsThroughTheAllowedModes) {
    getvalidvesamodes();
    ASSERT_EQ(setgamemode(1, 640, 480), 0);
    const struct {
        std::int32_t x, y;
        int mode;
    } steps[] = {{800, 600, 1}, {320, 200, 2}};
    for (const auto& k : steps) {
        KB_KeyDown[0x3f] = 1;
        DrawCheckKeys(&pp);
        EXPECT_EQ(KB_KeyDown[0x3f], 0);
        EXPECT_EQ(xdim, k.x);
        EXPECT_EQ(ydim, k.y);
        EXPECT_EQ(ScreenMode, k.mode);
        EXPECT_EQ(ScreenWidth, k.x);
    }
    engine::reset_screen(320, 200);
}

TEST_F(Views, TheMapZoomStaysWithinItsBounds) {
    dimensionmode = 5;
    for (auto [key, bound] : {std::pair{0x0c, 48}, {0x0d, 4096}, {0x4a, 48}, {0x4e, 4096}}) {
        KB_KeyDown[key] = 1;
        for (int i = 0; i < 200; ++i)
            ResizeView(&pp);
        KB_KeyDown[key] = 0;
        EXPECT_EQ(zoom, bound) << key;
    }
}

TEST_F(Views, F12WritesAScreenshotAndShiftInvertsIt) {
    fs::path dir = GameFolder();
    for (const char* n : {"qxcp0000.pcx", "qxcp0001.pcx"})
        fs::remove(dir / n);
    clearview(7);
    auto capture = [&](bool shift) {
        KB_KeyDown[sc_LeftShift] = shift;
        KB_KeyDown[0x58] = 1;
        DrawCheckKeys(&pp);
        KB_KeyDown[sc_LeftShift] = 0;
        EXPECT_EQ(KB_KeyDown[0x58], 0);
    };
    capture(false);
    capture(true);
    auto read = [&](const char* n) {
        std::ifstream f(dir / n, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    std::vector<char> plain = read("qxcp0000.pcx"), inverted = read("qxcp0001.pcx");
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(plain.size(), inverted.size());
    EXPECT_NE(plain, inverted);
}

// ---- The overhead map

class Map : public Views {
  protected:
    std::int32_t cx = 0, cy = 0;
    void SetUp() override {
        Views::SetUp();
        sprite[pp.PlayerSprite].x = cx = 2048;
        sprite[pp.PlayerSprite].y = cy = 2048;
        clearview(0);
    }
    void Draw(std::int32_t czoom = 4096, std::int16_t ang = 0) { drawoverheadmap(cx, cy, czoom, ang); }
    std::int16_t OtherPlayer() {
        numplayers = 2;
        connectpoint2[0] = 1;
        connectpoint2[1] = -1;
        Player[1].PlayerSprite = world_test::add_sprite(room, 2300, 2048, 0, 1024, 0, 0);
        return Player[1].PlayerSprite;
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

class TowerViews : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(OpenArt());
        TerminateLevel();
        test_support::NewSinglePlayerGame();
        totalclock = 0;
        ototalclock = 0;
        ASSERT_TRUE(test_support::LoadSampleLevel("$tower.map"));
        JS_InitMirrors();
        SetupMirrorTiles();
        screenpeek = 0;
        InitPanelSpriteList(&Player[0]);
        engine::reset_screen(320, 200);
        SetupAspectRatio();
        gs.BorderNum = 2;
        PanelUpdateMode = 1;
        dimensionmode = 3;
    }
    void TearDown() override { test_support::EndSampleLevel(); }

    // Stands the player at a point looking along an angle (the previous tic there too).
    static void Stand(std::int32_t x, std::int32_t y, std::int16_t ang) {
        PLAYER& pp = Player[0];
        pp.posx = pp.oposx = x;
        pp.posy = pp.oposy = y;
        updatesector(x, y, &pp.cursectnum);
        pp.posz = pp.oposz = sector[pp.cursectnum].floorz - (40 << 8);
        pp.pang = pp.oang = ang;
        pp.horiz = pp.ohoriz = 100;
        if (pp.SpriteP) {
            pp.SpriteP->x = x, pp.SpriteP->y = y, pp.SpriteP->z = sector[pp.cursectnum].floorz;
            changespritesect(pp.PlayerSprite, pp.cursectnum);
        }
    }

    // Draws 17 frames (each sees what the last marked as shown; a monitor draws every 16th) and
    // keeps the picture.
    static void Shoot(const std::string& name) {
        for (int i = 0; i < 17; ++i) {
            SetRedrawScreen(&Player[0]);
            drawscreen(&Player[0]);
        }
        // The engine writes the capture into the game folder (drive C:); it is kept beside the build.
        fs::path in_game = GameFolder() / "tower.pcx";
        fs::remove(in_game);
        ASSERT_EQ(screencapture("tower.pcx", 0), 0);
        fs::copy_file(in_game, test_support::build_dir() / ("tower_" + name + ".pcx"),
                      fs::copy_options::overwrite_existing);
    }
};

TEST_F(TowerViews, Pictures) {
    Stand(2048, 2048, 1024);
    Shoot("mirror");
    Stand(2048, 1024, 1536);
    Shoot("camera_screen");
    Stand(1536, 2560, 512);
    Shoot("monitor");
    const std::uint8_t* monitor = waloff[CAMSPRITE];
    ASSERT_NE(monitor, nullptr);
    EXPECT_NE(std::count(monitor, monitor + 128 * 128, 0), 128 * 128) << "the panning camera drew into it";
    Stand(5000, 1200, 0);
    Player[0].horiz = Player[0].ohoriz = 20;
    Shoot("gallery");
    Stand(1024, 1792, 0);
    Player[0].horiz = Player[0].ohoriz = 60;
    Shoot("hall_to_gallery");
    Player[0].horiz = Player[0].ohoriz = 100;
    Stand(2048, 2048, 0);
    Player[0].Flags |= PLF_VIEW_OUTSIDE;
    Player[0].chase_frac = 65536;
    Shoot("chase");
    Player[0].Flags &= ~PLF_VIEW_OUTSIDE;
    LocationInfo = 2;
    dimensionmode = 5;
    Shoot("map5");
    dimensionmode = 6;
    Shoot("map6");
}

} // namespace
