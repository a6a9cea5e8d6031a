// The panel-sprite engine: the list order, the state stepping with its quick calls and overlays,
// the full-screen pictures found again in place, the removals and the bob.
#include "engine/build.h"
#include "game/frame/game.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the panel-sprite list of Player[0] directly, with callbacks that each append one letter
// to a shared string, so a test can read both how often the animators ran and in what order. The
// fixture empties that string and builds a new list head before a test, then clears the list after
// it. Sprites are spawned, stepped by pSpriteControl, UpdatePanel or pWeaponBob, and judged by
// their fields or by a walk of the list.
std::string calls;
void CallA(PANEL_SPRITE*) {
    calls += 'a';
}
void CallB(PANEL_SPRITE*) {
    calls += 'b';
}
void CallC(PANEL_SPRITE*) {
    calls += 'c';
}
void Each(PANEL_SPRITE*) {
    calls += '.';
}

// Row 0 lasts 6 units; then three zero-tic quick calls; row 4 lasts 9 units with an animator every
// tic and loops to row 0.
extern PANEL_STATE_TABLE<5> ps_Test;
// A row holds a picture, its length in units, an animator, the index of the row that follows and
// its flags. The links become pointers into ps_Test.s, so tests can compare psp->state with the
// address of a row.
PANEL_STATE_TABLE<5> ps_Test = ExpandPanelStates<5>({{{100, 6, pNullAnimator, 1, 0},
                                                      {101, 0, CallA, 2, PSF_QUICK_CALL},
                                                      {102, 0, CallB, 3, PSF_QUICK_CALL},
                                                      {103, 0, CallC, 4, PSF_QUICK_CALL},
                                                      {104, 9, Each, 0, 0}}},
                                                    ps_Test.s);

class Panel : public testing::Test {
  protected:
    void SetUp() override {
        pp = &Player[0];
        *pp = PLAYER{};
        // Must come after the reset above: the list head lives inside the player and the
        // assignment has just wiped it.
        InitPanelSpriteList(pp);
        calls.clear();
    }
    void TearDown() override { pClearSpriteList(pp); }
    // Returns the priorities in list order without sorting, so a comparison checks the order as
    // well as the contents.
    std::vector<std::int32_t> Priorities() {
        std::vector<std::int32_t> v;
        for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next)
            v.push_back(p->priority);
        return v;
    }
    PLAYER* pp = nullptr;
};

TEST_F(Panel, TheListKeepsAscendingPriorityWithTheNewestFirstAmongEquals) {
    PANEL_SPRITE* older = pSpawnSprite(pp, nullptr, 50, 0, 0);
    pSpawnSprite(pp, nullptr, 200, 0, 0);
    pSpawnSprite(pp, nullptr, 10, 0, 0);
    PANEL_SPRITE* newer = pSpawnSprite(pp, nullptr, 50, 0, 0);
    EXPECT_EQ(Priorities(), (std::vector<std::int32_t>{10, 50, 50, 200}));
    EXPECT_EQ(newer->next, older) << "drawn first, so the older one covers it";
    pKillSprite(newer);
    pKillSprite(older);
    EXPECT_EQ(Priorities(), (std::vector<std::int32_t>{10, 200}));
    pClearSpriteList(pp);
    // Clearing leaves a list that can still be walked, which TearDown relies on when it clears it
    // a second time.
    EXPECT_TRUE(pListEnd(pp, pFirstSprite(pp)));
}

TEST_F(Panel, StatesStepThreeUnitsATicAndRunQuickCallChainsInOneTic) {
    PANEL_SPRITE* psp = pSpawnSprite(pp, ps_Test.s, 100, 160, 100);
    EXPECT_EQ(psp->state_pic, 100);
    pSpriteControl(pp); // 3 of 6 units
    EXPECT_EQ(psp->state, &ps_Test.s[0]);
    EXPECT_EQ(calls, "");
    pSpriteControl(pp); // 6: through the three quick calls into row 4, whose animator runs too
    EXPECT_EQ(psp->state, &ps_Test.s[4]);
    EXPECT_EQ(psp->state_pic, 104);
    // The second tic gives one letter for each zero-tic row and one dot for row 4, all inside a
    // single pSpriteControl call.
    EXPECT_EQ(calls, "abc.");
    pSpriteControl(pp);
    pSpriteControl(pp);
    EXPECT_EQ(calls, "abc...") << "a row's own animator runs every tic spent in it";
    // Row 4 counts from its entry, not from the tic that entered it: the three calls since then
    // give 3 + 3 + 3 = 9 units.
    pSpriteControl(pp); // 9 units: back to row 0
    EXPECT_EQ(psp->state, &ps_Test.s[0]);
    EXPECT_EQ(psp->state_pic, 100);
}

TEST_F(Panel, OverlaysAdvanceWithTheSpriteButRunNoAnimators) {
    PANEL_SPRITE* psp = pSpawnSprite(pp, &ps_Test.s[4], 100, 0, 0);
    // The sprite starts on the row with the dot animator and its overlay on row 0. After 6 units
    // the overlay has crossed the three quick-call rows without a letter, and both dots come from
    // the sprite itself.
    psp->overlay[0].state = &ps_Test.s[0];
    pSpriteControl(pp);
    pSpriteControl(pp);
    EXPECT_EQ(psp->overlay[0].state, &ps_Test.s[4]) << "the overlay's quick-call rows are passed over";
    EXPECT_EQ(calls, "..");
}

TEST_F(Panel, FullScreenPicturesAreFoundAgainInPlace) {
    PANEL_SPRITE* a = pSpawnFullScreenSprite(pp, 3636, 250, 10, 20);
    PANEL_SPRITE* b = pSpawnFullScreenSprite(pp, 3637, 250, 10, 20);
    EXPECT_EQ(a, b) << "a digit placed where one stands replaces it";
    EXPECT_EQ(b->pic, 3637);
    EXPECT_EQ(b->state_pic, -1);
    EXPECT_EQ(b->flags & (PANF_SCREEN_COORDS | PANF_SCREEN_SCALED | PANF_KILL_AFTER_SHOW),
              PANF_SCREEN_COORDS | PANF_SCREEN_SCALED | PANF_KILL_AFTER_SHOW);
    EXPECT_NE(pSpawnFullScreenSprite(pp, 3637, 128, 10, 20), b) << "another priority is another place";
    // The match on place is exact: y 21 against 20 finds nothing.
    EXPECT_EQ(pFindMatchingSprite(pp, 10, 21, 250), nullptr);
}

TEST_F(Panel, RemovalsByIdSuicideAndFlush) {
    PANEL_SPRITE* stateful = pSpawnSprite(pp, ps_Test.s, 100, 0, 0);
    pSetSuicide(stateful);
    PANEL_SPRITE* plain = pSpawnSprite(pp, nullptr, 100, 0, 0);
    plain->id = 5;
    pSpawnFullScreenSprite(pp, 3636, 250, 0, 0);
    // All three sprites pass through one control step first, so the removals below start from a
    // known count of three.
    pSpriteControl(pp);
    EXPECT_EQ(Priorities().size(), 3u) << "a sprite with a state keeps running after pSetSuicide";
    EXPECT_TRUE(pKillScreenSpiteIDs(pp, 5));
    EXPECT_FALSE(pKillScreenSpiteIDs(pp, 5));
    // Takes the full-screen picture at priority 250 and leaves the ordinary sprite at 100.
    pFlushPerms(pp);
    EXPECT_EQ(Priorities(), (std::vector<std::int32_t>{100}));
    pSetState(stateful, nullptr);
    pSpriteControl(pp);
    EXPECT_TRUE(Priorities().empty()) << "without a state the suicide takes effect";
}

TEST_F(Panel, AKeptPictureIsDrawnOnceAndAPlainOneEveryFrame) {
    tilesizx[3636] = tilesizy[3636] = 8;
    // With one page, a single UpdatePanel is enough to finish with the kept picture.
    numpages = 1;
    screenpeek = myconnectindex = connecthead = 0;
    // Ends the chain of players after player 0, so only this list is drawn.
    connectpoint2[0] = -1;
    pSpawnFullScreenSprite(pp, 3636, 250, 0, 0);
    PANEL_SPRITE* view = pSpawnFullViewSprite(pp, 3636, 250, 40, 0);
    UpdatePanel();
    ASSERT_EQ(Priorities().size(), 1u);
    EXPECT_EQ(pFirstSprite(pp), view);
    UpdatePanel();
    EXPECT_EQ(Priorities().size(), 1u);
}

TEST_F(Panel, TheBobRestsAtItsBaseWhenStill) {
    PANEL_SPRITE* psp = pSpawnSprite(pp, nullptr, 100, 0, 0);
    psp->base_x = 160, psp->base_y = 150, psp->bob_width = 12;
    pp->xvect = 200000;
    for (int i = 0; i < 20; ++i)
        pWeaponBob(psp, 1);
    EXPECT_TRUE(psp->flags & PANF_BOB);
    // Stops as soon as the bob flag drops; the limit of 200 keeps a bob that never settles from
    // hanging the test.
    for (int i = 0; i < 200 && (psp->flags & PANF_BOB); ++i)
        pWeaponBob(psp, 0);
    EXPECT_FALSE(psp->flags & PANF_BOB);
    // Both are zero crossings of the sine in a circle of 2048 steps, so the offset from the base
    // is nothing at either.
    EXPECT_TRUE(psp->bob_index == 0 || psp->bob_index == 1024);
    // Positions are 16.16 fixed point; the shift leaves whole pixels.
    EXPECT_EQ(psp->x >> 16, 160);
    EXPECT_EQ(psp->y >> 16, 150);
}

} // namespace
