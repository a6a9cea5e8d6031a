// Colour maps, the palette's VESA form, fades and colour flashes, against the virtual card's DAC.
#include "engine/build.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/front/colormap.h"
#include "game/player/player.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using Pal = std::array<std::uint8_t, 768>;

// Reads all 256 colours back from the card, three bytes each, so tests compare what is shown and
// not the game's own copy.
Pal Hardware() {
    Pal p{};
    GetPaletteFromVESA(p.data());
    return p;
}

class Palette : public testing::Test {
  protected:
    void SetUp() override {
        pc::reset_machine();
        // The values vary from entry to entry but stay within 0 to 63, the range of a VGA colour
        // component.
        for (int i = 0; i < 768; ++i)
            palette_data[i] = palette[i] = static_cast<std::uint8_t>((i * 7) % 64);
        palette_data[0] = palette_data[1] = palette_data[2] = 0; // colour 0 black
        gs.Brightness = 0;
        screenpeek = 0;
        for (PLAYER& pp : Player)
            pp = PLAYER{};
        // Puts the base palette on the card, so Hardware() equals it until a test changes
        // something.
        set_pal(palette_data);
    }
};

TEST(ColorMap, RangesAreSqueezedOrStretchedOntoTheirRamps) {
    struct Case {
        COLOR_MAP map;
        int from, to;
    };
    // A map lists the two range lengths, then the two first colours. Squeezing 32 onto 16 pairs
    // colours up: 223 is 31 in and lands on 224 + 31 / 2 = 239. Stretching 16 onto 32 skips every
    // other one: 111 goes to 192 + 15 * 2 = 222. For 31 onto 32, colour 31 goes to 64 + 30 * 32 /
    // 31 = 94, rounded down.
    const Case cases[] = {
        {{32, 16, 192, 224}, 192, 224}, {{32, 16, 192, 224}, 193, 224}, {{32, 16, 192, 224}, 194, 225},
        {{32, 16, 192, 224}, 223, 239}, {{16, 32, 96, 192}, 97, 194},   {{16, 32, 96, 192}, 111, 222},
        {{31, 32, 1, 64}, 1, 64},       {{31, 32, 1, 64}, 31, 94},      {{31, 32, 1, 64}, 0, 0},
    };
    for (const Case& c : cases) {
        MapColors(7, c.map, 1);
        EXPECT_EQ(tempbuf[c.from], c.to)
            << int(c.map.FromRange) << "," << int(c.map.ToRange) << " colour " << c.from;
    }
    MapColors(0, {16, 16, 112, 144}, 1);
    EXPECT_EQ(tempbuf[112], 112) << "palette 0 is never remapped";
    // 32 colours from 240 would run to 271; the last that exists is 255, which is 15 in and maps
    // to 0 + 15.
    MapColors(7, {32, 32, 240, 0}, 1);
    EXPECT_EQ(tempbuf[255], 15) << "a range past colour 255 stops there";
}

TEST_F(Palette, TheVesaFormRoundTrips) {
    SetPaletteToVESA(palette_data);
    Pal back = Hardware();
    EXPECT_EQ(std::memcmp(back.data(), palette_data, 768), 0);
}

TEST_F(Palette, FadesTake32StepsOfTwo) {
    FadeOut(0, 0);
    Pal black = Hardware();
    EXPECT_EQ(black, Pal{}) << "out to colour 0, whose triple is black";
    // Changed while the screen is black, so FadeIn has to aim at palette_data as it is now.
    palette_data[3] = 40; // colour 1: red 40
    FadeIn(0, 0);
    EXPECT_EQ(std::memcmp(Hardware().data(), palette_data, 768), 0) << "in from black to the base palette";
}

TEST_F(Palette, FlashStrengthFromTheAmount) {
    struct Case {
        std::int16_t amount;
        std::uint8_t colour;
        std::int16_t fade_amt;
    };
    // -1500 gives a flat 1000 for both colours, while -1000 is still scaled, to 333. Colour 128
    // gives 33 at -400 and at -900 alike.
    const Case cases[] = {
        {-200, 2, 50},   {-1500, 2, 1000}, {-3, 2, 4},      {40, 2, 3},         {2, 2, 0},
        {-1000, 2, 333}, {-900, 128, 33},  {-400, 128, 33}, {-1500, 128, 1000},
    };
    for (const Case& c : cases) {
        PLAYER& pp = Player[0];
        // Each case starts from a cleared player, as a flash still running can affect the next
        // one.
        pp = PLAYER{};
        SetFadeAmt(&pp, c.amount, c.colour);
        EXPECT_EQ(pp.FadeAmt, c.fade_amt) << c.amount << " colour " << int(c.colour);
    }
}

TEST_F(Palette, AFlashIsHeldThenEbbsBackAndEnds) {
    PLAYER& pp = Player[0];
    Pal base = Hardware();
    SetFadeAmt(&pp, -200, 1);
    EXPECT_EQ(pp.FlashColor, 1);
    EXPECT_NE(Hardware(), base) << "the viewed player's tint is on the card";
    Pal tint = Hardware();
    SetFadeAmt(&pp, -200, 2);
    EXPECT_EQ(pp.FlashColor, 1) << "a colour-1 flash is never overridden";
    // The flash starts at 50 and is held until it reaches 32. Losing 3 every 5 tics, those 18
    // levels take 6 * 5 = 30 tics.
    int tics = 0;
    for (;;) {
        DoPaletteFlash(&pp);
        ++tics;
        if (pp.FadeAmt <= 32) break;
        EXPECT_EQ(Hardware(), tint) << "held while above 32, tic " << tics;
    }
    EXPECT_EQ(tics, 30) << "3 strength levels go every 5 tics";
    EXPECT_NE(Hardware(), tint) << "then it ebbs";
    // The bound of 200 makes a flash that never ends fail the checks below instead of hanging the
    // test.
    for (int i = 0; i < 200 && pp.FadeAmt; ++i)
        DoPaletteFlash(&pp);
    EXPECT_EQ(pp.FadeAmt, 0);
    EXPECT_EQ(pp.FlashColor, 0);
    EXPECT_EQ(Hardware(), base);
}

TEST_F(Palette, AnotherPlayersFlashLeavesTheCardAlone) {
    Pal base = Hardware();
    // screenpeek is 0, so player 1 is not the one viewed: his tint is built in his own temp_pal
    // and the card keeps the base palette.
    SetFadeAmt(&Player[1], -200, 2);
    EXPECT_EQ(Player[1].FadeAmt, 50);
    EXPECT_NE(std::memcmp(Player[1].temp_pal, base.data(), 768), 0);
    EXPECT_EQ(Hardware(), base);
    ResetPalette(&Player[1]);
    EXPECT_EQ(Player[1].FadeAmt, 0);
}

} // namespace
