// Message lines and timed text lines: the quote queue and its scrolling, the timed panel texts and
// their removal, and the status-bar digits.
#include "engine/build.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds each case on a fresh set of PLAYER records and made-up tile widths, so that text
// positions can be worked out by hand. The put and display calls add sprites to a player's panel
// list, pSpriteControl ages that list one tic at a time, and Sprites copies it into a vector for
// the checks. Quotes take a separate path through global arrays that UpdateScrollingMessages
// counts down.
class Text : public testing::Test {
  protected:
    void SetUp() override {
        for (PLAYER& pp : Player)
            pp = PLAYER{};
        myconnectindex = screenpeek = 0;
        // A space is left out of these widths, so its advance can't come from a tile: the width
        // for 'A' (65) is set at 4640, while 4607 is not set here.
        for (int c = '!'; c <= '~'; ++c)
            tilesizx[4575 + c] = 6;
        for (int d = 0; d < 10; ++d)
            tilesizx[3636 + d] = 7;
        for (auto& t : user_quote_time)
            t = 0;
        gs.Messages = 1;
        gs.BorderNum = 2;
    }
    // SetUp overwrites each PLAYER whole, so the lists are emptied here while the records still
    // lead to their sprites.
    void TearDown() override {
        pClearSpriteList(&Player[0]);
        pClearSpriteList(&Player[1]);
    }
    std::vector<PANEL_SPRITE*> Sprites(PLAYER* pp) {
        std::vector<PANEL_SPRITE*> v;
        for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next)
            v.push_back(p);
        return v;
    }
};

TEST_F(Text, QuotesQueueSixDeepAndRunOut) {
    // Index 0 holds the newest line, so after seven calls the six slots run from message 7 down to
    // message 2.
    for (int i = 1; i <= 7; ++i)
        adduserquote(("message " + std::to_string(i)).c_str());
    EXPECT_STREQ(user_quote[0], "message 7");
    EXPECT_STREQ(user_quote[5], "message 2") << "the seventh pushed the first out";
    std::string long_text(400, 'x');
    adduserquote(long_text.c_str());
    EXPECT_EQ(std::string(user_quote[0]), std::string(255, 'x')) << "a line holds 255 characters";
    EXPECT_EQ(user_quote_time[0], 180);
    // Cleared first, so that the 1 checked below can only come from the countdown.
    RedrawScreen = 0;
    for (int t = 0; t < 180; ++t)
        UpdateScrollingMessages();
    EXPECT_EQ(user_quote_time[0], 0);
    EXPECT_EQ(RedrawScreen, 1) << "a line that runs out has the screen rebuilt";
}

TEST_F(Text, TimedLinesLiveTheirSecondsOrUntilCleared) {
    PLAYER* pp = &Player[0];
    PutStringTimer(pp, 100, 40, "AB C", 1);
    ASSERT_EQ(Sprites(pp).size(), 3u);
    EXPECT_EQ(Sprites(pp)[0]->x >> 16, 100 + 6 + 6 + 4)
        << "a space advances 4 (the newest sprite comes first)";
    // 39 tics leave the line up and the 40th removes it, which pins the exact tic.
    for (int tic = 0; tic < 39; ++tic)
        pSpriteControl(pp);
    EXPECT_EQ(Sprites(pp).size(), 3u);
    pSpriteControl(pp);
    EXPECT_TRUE(Sprites(pp).empty()) << "one second is 40 tics";

    // Six letters placed twice must still leave six sprites, not twelve, so the second call
    // replaces the first.
    PutStringTimer(pp, 100, 100, "PAUSED", 999);
    PutStringTimer(pp, 100, 100, "PAUSED", 999); // placed again over itself
    for (int tic = 0; tic < 400; ++tic)
        pSpriteControl(pp);
    EXPECT_EQ(Sprites(pp).size(), 6u) << "999 seconds: no timer";
    pClearTextLine(pp, 100);
    pSpriteControl(pp);
    EXPECT_TRUE(Sprites(pp).empty());

    // SetUp makes player 0 the local one, so player 1 is the other player here.
    PutStringInfo(&Player[1], "not local");
    EXPECT_TRUE(Sprites(&Player[1]).empty()) << "another player's information line shows nothing";
    PutStringInfoLine(pp, "AB");
    // Two letters of width 6 make 12, so the line starts at 154; index 1 is the first letter
    // because the list runs newest first.
    ASSERT_EQ(Sprites(pp).size(), 2u);
    EXPECT_EQ(Sprites(pp)[1]->x >> 16, (320 - 12) / 2) << "centred";
    EXPECT_EQ(Sprites(pp)[1]->y >> 16, 40);
}

TEST_F(Text, PanelNumbersShowThreeDigitsAndSkipTheSign) {
    PLAYER* pp = &Player[0];
    // Padded to 005, the digits stand 8 apart: the tile width of 7 plus 1.
    DisplayPanelNumber(pp, 10, 180, 5);
    std::vector<PANEL_SPRITE*> s = Sprites(pp);
    ASSERT_EQ(s.size(), 3u);
    std::vector<int> xs;
    for (PANEL_SPRITE* p : s)
        xs.push_back(p->x >> 16);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<int>{10, 18, 26}));
    pClearSpriteList(pp);
    DisplayPanelNumber(pp, 10, 180, -5);
    s = Sprites(pp);
    ASSERT_EQ(s.size(), 2u) << "-5 formats as -05";
    xs.clear();
    for (PANEL_SPRITE* p : s)
        xs.push_back(p->x >> 16);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<int>{10, 18})) << "the digits start where the sign would";
}

} // namespace
