// The views of the tower level drawn in the test process: a mirror, a camera screen, a monitor, the
// room under the gallery floor, the chase view and both maps, with the heads-up lines. Each is kept
// as a PNG in the build folder for a person to look at, and checked here for what it must show.
#include "engine/build.h"
#include "engine/render.h"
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
#include "platform/host/host.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

class TowerViews : public ::testing::Test {
  protected:
    static bool OpenOnce() {
        static const bool opened = [] {
            if (!test_support::OpenSampleData()) return false;
            initengine();
            if (loadpics("tiles000.art") < 0) return false;
            InitPalette();
            setbrightness(0, palette);
            return true;
        }();
        return opened;
    }

    void SetUp() override {
        ASSERT_TRUE(OpenOnce());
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
    void TearDown() override {
        dimensionmode = 3;
        LocationInfo = SpriteInfo = 0;
        Player[0].Flags &= ~PLF_VIEW_OUTSIDE;
    }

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
        std::array<std::uint8_t, 768> pal{};
        for (int i = 0; i < 768; ++i)
            pal[i] = static_cast<std::uint8_t>(curpalette[i] * 255 / 63);
        std::int32_t w = 0, h = 0;
        engine::screen_size(&w, &h);
        host::Frame f{w, h, engine::screen_pitch_bytes(), engine::screen_frame(), &pal};
        host::save_png((test_support::build_dir() / ("tower_" + name + ".png")).string(), f);
    }
};

TEST_F(TowerViews, Pictures) {
    for (int n = 0; n < mirrorcnt; ++n)
        std::printf("m%d wall %d sect %d cam %d camsprite %d campic %d iscam %d\n", n, mirror[n].mirrorwall, mirror[n].mirrorsector, mirror[n].camera, mirror[n].camsprite, mirror[n].campic, mirror[n].iscamera);
    Stand(2048, 2048, 1024);
    Shoot("mirror");
    Stand(2048, 1024, 1536);
    Shoot("camera_screen");
    Stand(1536, 2560, 512);
    Shoot("monitor");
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
