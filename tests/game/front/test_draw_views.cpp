// The cameras, the heads-up overlays and the view keys; and the views of the tower level (a mirror, a
// camera screen, a monitor, the room under the gallery floor, the chase view, both maps with the
// heads-up lines) kept as PCX pictures in the build folder for a person to look at.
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

class TowerViews : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(OpenArt());
        TerminateLevel();
        test_support::NewSinglePlayerGame();
        totalclock = 0;
        ototalclock = 0;
        ASSERT_TRUE(test_support::LoadSampleLevel("$tower.map"));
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
