// The view of a remote driver: from the lagoon's control booth it faces the tank he steers, wherever
// he looked when he took the controls; kept as a PCX picture in the build folder for a person to look at.
#include "engine/build.h"
#include "engine/render.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/colormap.h"
#include "game/front/draw.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "game/world/track.h"
#include "tests/support/programs.h"
#include "tests/support/sample_level.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(RemoteView, FacesTheSteeredObject) {
    ASSERT_TRUE(test_support::OpenSampleData());
    initengine();
    ASSERT_GE(loadpics("tiles000.art"), 0);
    InitPalette();
    setbrightness(0, palette);
    TerminateLevel();
    test_support::NewSinglePlayerGame();
    totalclock = ototalclock = 0;
    ASSERT_TRUE(test_support::LoadSampleLevel("$lagoon.map"));
    screenpeek = 0;
    InitPanelSpriteList(&Player[0]);
    engine::reset_screen(320, 200);
    SetupAspectRatio();
    gs.BorderNum = 2;
    PanelUpdateMode = 1;
    dimensionmode = 3;
    PLAYER& pp = Player[0];
    pp.posx = pp.oposx = -512, pp.posy = pp.oposy = 2560;
    updatesector(pp.posx, pp.posy, &pp.cursectnum);
    pp.posz = pp.oposz = sector[pp.cursectnum].floorz - PLAYER_HEIGHT;
    pp.pang = pp.oang = 1024; // looking west, at the booth's back wall
    pp.horiz = pp.ohoriz = 100;
    UpdatePlayerSprite(&pp);
    pp.remote_sprite = &sprite[headspritestat[STAT_REMOTE_CONTROL]];
    DoPlayerBeginRemoteOperate(&pp, &SectorObject[1]);
    ASSERT_EQ(pp.sop_remote, &SectorObject[1]);
    pp.pang = pp.oang = 1024;
    for (int i = 0; i < 2; ++i) {
        SetRedrawScreen(&pp);
        drawscreen(&pp);
    }
    fs::path in_game = fs::path(std::getenv("QX_DRIVE_C")) / "remote.pcx";
    fs::remove(in_game);
    ASSERT_EQ(screencapture("remote.pcx", 0), 0);
    fs::copy_file(in_game, test_support::build_dir() / "lagoon_remote.pcx",
                  fs::copy_options::overwrite_existing);
    test_support::EndSampleLevel();
}

} // namespace
