// Screen-size steps: the view window of each step and mode, the border, bevel and status-bar
// pictures the steps spawn, the frag bar's rows and the column clips.
#include "engine/build.h"
#include "engine/render.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "tests/game/single_player.h"

#include <gtest/gtest.h>

namespace {

// SetBorder spawns its pictures into Player[0]'s sprite list. Tests clear that list between steps,
// so Count and Has see only what the latest step spawned.
class Border : public testing::Test {
  protected:
    void SetUp() override {
        for (PLAYER& pp : Player)
            pp = PLAYER{};
        // A picture of size 0 counts as missing from the art and no border is drawn with it, so
        // the first border picture needs a size here.
        for (std::int16_t t : {BorderTest[0], STATUS_BAR})
            tilesizx[t] = 64, tilesizy[t] = 64;
        tilesizx[STATUS_BAR] = 320, tilesizy[STATUS_BAR] = 48;
        tilesizx[FRAG_BAR] = 320, tilesizy[FRAG_BAR] = 10;
        gs.BorderTile = 0;
        // With BorderAdjust at 0 SetBorder changes nothing, and it acts only for the local player,
        // here player 0.
        BorderAdjust = 1;
        screenpeek = myconnectindex = 0;
    }
    void TearDown() override {
        // The list is emptied while Player[0] still holds it; the next SetUp overwrites the whole
        // PLAYER.
        pClearSpriteList(&Player[0]);
        RestoreSinglePlayer();
        gNet = {};
        engine::reset_screen(320, 200);
        SetupAspectRatio();
    }
    void Mode(int w, int h) {
        engine::reset_screen(w, h);
        // The aspect ratio depends on the screen size, so it is worked out again after the reset.
        SetupAspectRatio();
    }
    int Count(std::int16_t id) {
        int n = 0;
        for (PANEL_SPRITE* p = pFirstSprite(&Player[0]); !pListEnd(&Player[0], p); p = p->next)
            n += p->id == id;
        return n;
    }
    bool Has(std::int16_t pic) {
        for (PANEL_SPRITE* p = pFirstSprite(&Player[0]); !pListEnd(&Player[0], p); p = p->next)
            if (p->pic == pic) return true;
        return false;
    }
};

TEST_F(Border, EachStepGivesItsViewWindow) {
    struct Case {
        int w, h, step;
        std::int32_t x1, y1, x2, y2;
    };
    // At 320x200 the status bar takes 48 rows, so step 2 ends at row 199 - 48 = 151. From step 3
    // on, each step moves the sides in by 8 columns: step 14 starts at 12 * 8 = 96 and ends at 319
    // - 96 = 223. Larger modes scale this and round: at 1024 wide, 8 columns become 25.6, so step
    // 3 starts at 26.
    const Case cases[] = {
        {320, 200, 0, 0, 0, 319, 199},   {320, 200, 1, 0, 0, 319, 199},    {320, 200, 2, 0, 0, 319, 151},
        {320, 200, 3, 8, 4, 311, 147},   {320, 200, 14, 96, 46, 223, 105}, {640, 480, 2, 0, 0, 639, 365},
        {640, 480, 3, 16, 10, 623, 354}, {1024, 768, 3, 26, 15, 997, 567}, {1024, 768, 2, 0, 0, 1023, 582},
    };
    for (const Case& c : cases) {
        Mode(c.w, c.h);
        SetBorder(&Player[0], c.step);
        EXPECT_EQ(gs.BorderNum, c.step);
        EXPECT_EQ(windowx1, c.x1) << c.w << "x" << c.h << " step " << c.step;
        EXPECT_EQ(windowy1, c.y1) << c.w << "x" << c.h << " step " << c.step;
        EXPECT_EQ(windowx2, c.x2) << c.w << "x" << c.h << " step " << c.step;
        EXPECT_EQ(windowy2, c.y2) << c.w << "x" << c.h << " step " << c.step;
        pClearSpriteList(&Player[0]);
    }
}

TEST_F(Border, StepsStayWithinTheTableAndTheMenuLevelChangesNothing) {
    SetBorder(&Player[0], 14);
    SetBorder(&Player[0], 15);
    EXPECT_EQ(gs.BorderNum, 14);
    EXPECT_EQ(windowx1, 96) << "a step past the last changes nothing on screen";
    SetBorder(&Player[0], 0);
    SetBorder(&Player[0], -1);
    EXPECT_EQ(gs.BorderNum, 0) << "a negative step re-applies the current one";
    EXPECT_EQ(windowx2, 319);

    BorderAdjust = 0;
    SetBorder(&Player[0], 5);
    EXPECT_EQ(gs.BorderNum, 0);
    // Cleared first, so that a SetRedrawScreen that ignored the menu level would show.
    RedrawScreen = 0;
    SetRedrawScreen(&Player[0]);
    EXPECT_EQ(RedrawScreen, 0);
    // Adjusting is allowed again, so the next refusal can come only from the player not being the
    // local one.
    BorderAdjust = 1;
    SetBorder(&Player[1], 5);
    EXPECT_EQ(gs.BorderNum, 0) << "only the local player's screen has a border";
}

TEST_F(Border, PicturesAndClipsFollowTheStep) {
    SetBorder(&Player[0], 2);
    EXPECT_TRUE(Has(STATUS_BAR));
    EXPECT_EQ(Count(1) + Count(5), 0) << "no border or bevel at the status-bar step";
    // startdmost holds the first row below the view, one past windowy2: 151 + 1 = 152 here and 199
    // + 1 = 200 at a full-screen step.
    EXPECT_EQ(startdmost[10], 152) << "the view stops at the status bar";
    pClearSpriteList(&Player[0]);

    SetBorder(&Player[0], 3);
    // Ids 1 to 4 are the border boxes around the view and 5 is the bevel, which the overlap check
    // below leaves out.
    for (std::int16_t id = 1; id <= 5; ++id)
        EXPECT_GT(Count(id), 0) << "border piece " << id;
    for (PANEL_SPRITE* p = pFirstSprite(&Player[0]); !pListEnd(&Player[0], p); p = p->next) {
        if (p->id < 1 || p->id > 4) continue;
        // Two boxes are apart when they miss each other on at least one axis. Clip and window
        // edges are both inclusive, hence the strict comparisons.
        bool outside_view =
            p->clip_x2 < windowx1 || p->clip_x1 > windowx2 || p->clip_y2 < windowy1 || p->clip_y1 > windowy2;
        EXPECT_TRUE(outside_view) << "a border box over the view, id " << p->id;
    }
    pClearSpriteList(&Player[0]);

    SetBorder(&Player[0], 1);
    EXPECT_FALSE(Has(STATUS_BAR));
    EXPECT_EQ(startdmost[10], 200) << "back at a full-screen step the view reaches the bottom again";
}

TEST_F(Border, ABorderPictureTheArtLacksDrawsNoBorder) {
    gs.BorderTile = 45; // outside the table: its first picture
    SetBorder(&Player[0], 4);
    EXPECT_GT(Count(1), 0);
    pClearSpriteList(&Player[0]);
    // The size is taken away after a border was drawn at this same step, so the missing picture
    // alone explains the difference. The window still starts at (4 - 2) * 8 = 16.
    tilesizx[BorderTest[0]] = tilesizy[BorderTest[0]] = 0;
    SetBorder(&Player[0], 4);
    EXPECT_EQ(Count(1) + Count(5), 0);
    EXPECT_TRUE(Has(STATUS_BAR));
    EXPECT_EQ(windowx1, 16) << "the view still takes its step";
}

TEST_F(Border, FragBarRowsFollowThePlayerCount) {
    numplayers = 2;
    Player[0].PlayerSprite = 0;
    gNet.MultiGameType = 1;
    for (int players : {4, 5}) {
        OrigCommPlayers = static_cast<std::int16_t>(players);
        SetBorder(&Player[0], 0);
        int bars = 0;
        for (PANEL_SPRITE* p = pFirstSprite(&Player[0]); !pListEnd(&Player[0], p); p = p->next)
            bars += p->pic == FRAG_BAR;
        EXPECT_EQ(bars, players > 4 ? 2 : 1) << players << " players";
        EXPECT_EQ(startumost[0], players > 4 ? 18 : 10) << "the view starts under the bar";
        pClearSpriteList(&Player[0]);
    }
    gNet.MultiGameType = 3;
    SetBorder(&Player[0], 0);
    EXPECT_FALSE(Has(FRAG_BAR)) << "co-operative games have no frag bar";
}

} // namespace
