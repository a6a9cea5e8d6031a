// The inventory: selection with wrap, the use key, the medkit, the timed items' charge, the bar's
// time-out and the item box by screen size.
#include "game/player/inv.h"
#include "game/weapons/panel.h"
#include "tests/game/player/player_fixture.h"

namespace {

using namespace player_test;
using namespace world_test;

// Drives the inventory through the same input bits a player sends, in one tall room with one
// player. Give sets an item's count and charge directly, Press or Tic sends the key, and the
// checks read the player's record, the console lines and the panel list. Items are known by their
// index from 0 to 6, and the charge is a percentage.
constexpr std::uint32_t SK_INV_LEFT = 1u << 26, SK_INV_RIGHT = 1u << 27, SK_INV_USE = 1u << 29;

class Inventory : public PlayerLevel {
  protected:
    void SetUp() override {
        PlayerLevel::SetUp();
        std::int16_t room = add_box(0, 0, 4096, 4096, -400000, 0);
        Start(1024, 2048, room);
        Tic();
        Tic();
        gs.BorderNum = 2;
    }
    void Give(int n, std::uint8_t amount, std::int16_t percent) {
        pp->InvAmount[n] = amount;
        pp->InvPercent[n] = percent;
    }
    // A press and its release.
    void Press(std::uint32_t bits) {
        // The empty tic after the key lets the next Press count as a new one rather than a key
        // still held.
        Tic(bits);
        Tic();
    }
    int Panels() {
        int n = 0;
        for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next)
            ++n;
        return n;
    }
};

TEST_F(Inventory, SelectionWrapsAtBothEnds) {
    // Nothing is given beforehand, so the selection also moves over items that aren't held.
    const struct {
        std::int16_t from;
        std::uint32_t key;
        std::int16_t to;
    } cases[] = {{0, SK_INV_LEFT, 6}, {6, SK_INV_RIGHT, 0}, {3, SK_INV_LEFT, 2}, {3, SK_INV_RIGHT, 4}};
    for (const auto& c : cases) {
        pp->InvCurrent = c.from;
        Press(c.key);
        EXPECT_EQ(pp->InvCurrent, c.to) << c.from;
        EXPECT_TRUE(pp->InvSelectBox) << c.from;
        EXPECT_TRUE(ConsoleSaid(InventoryData[c.to].name)) << c.from;
    }
}

TEST_F(Inventory, TheUseKeyOnAnItemNotHeldSaysSoAndTheRepairKitIgnoresIt) {
    pp->InvCurrent = 4;
    Press(SK_INV_USE);
    EXPECT_TRUE(ConsoleSaid("No GAS BOMB"));
    // Dividing by 8 compares groups of eight pictures: 3038 / 8 is 379, which covers 3032 to 3039.
    for (std::int16_t i = headspritestat[4]; i >= 0; i = nextspritestat[i])
        EXPECT_NE(sprite[i].picnum / 8, 3038 / 8) << "no bomb thrown";
    Give(1, 1, 100);
    pp->InvCurrent = 1;
    Press(SK_INV_USE);
    EXPECT_FALSE(ConsoleSaid("No REPAIR KIT"));
    EXPECT_EQ(pp->InvAmount[1], 1);
}

TEST_F(Inventory, AThrownItemIsUsedUpAndTheNextHeldItemIsPicked) {
    // With two held, the first throw leaves one and keeps the selection; the second empties the
    // slot, and the selection moves on to item 6.
    Give(5, 2, 0);
    Give(6, 1, 0);
    pp->InvCurrent = 5;
    Press(SK_INV_USE);
    EXPECT_NE(pp->FadeAmt, 0) << "the flash whitens the thrower's screen";
    EXPECT_EQ(pp->InvAmount[5], 1);
    EXPECT_EQ(pp->InvCurrent, 5);
    Press(SK_INV_USE);
    EXPECT_EQ(pp->InvAmount[5], 0);
    EXPECT_EQ(pp->InvCurrent, 6);
}

TEST_F(Inventory, AMedkitHealsWhatIsMissingUntilItsChargeIsGone) {
    Give(0, 1, 100);
    pp->InvCurrent = 0;
    // The steps share one charge. From 60, the missing 40 health costs 40 percent and leaves 60;
    // from 10, 90 is missing but only 60 is left, so health ends at 70 and the kit is used up.
    const struct {
        std::int16_t health_before, health_after, percent_after;
        std::uint8_t amount_after;
    } steps[] = {{60, 100, 60, 1}, {10, 70, 0, 0}};
    for (const auto& s : steps) {
        Body()->Health = s.health_before;
        Press(SK_INV_USE);
        EXPECT_EQ(Health(), s.health_after) << s.health_before;
        EXPECT_EQ(pp->InvPercent[0], s.percent_after) << s.health_before;
        EXPECT_EQ(pp->InvAmount[0], s.amount_after) << s.health_before;
    }
}

TEST_F(Inventory, TimedItemsGoOffAtTheStepThatEmptiesThem) {
    // Item 3 loses 3 percent a step, so 33 steps take 99 and a 34th takes the last 1; 25 steps for
    // item 2 fit a loss of 4 each.
    const struct {
        int item;
        int steps;
    } cases[] = {{2, 25}, {3, 34}};
    for (const auto& c : cases) {
        // Each item gets a newly built level, paired with the TearDown at the end of the loop, so
        // nothing carries over from the item before.
        SetUp();
        Give(c.item, 1, 100);
        pp->InvCurrent = static_cast<std::int16_t>(c.item);
        int steps = 0;
        std::int16_t last = 100;
        Tic(SK_INV_USE); // the first step comes at once: the item's counter is 0
        ASSERT_TRUE(pp->InvActive[c.item]) << c.item;
        if (pp->InvPercent[c.item] != last) {
            ++steps;
            last = pp->InvPercent[c.item];
        }
        // The limit of 1600 tics ends the loop if an item never goes off. The percentage is
        // compared after each tic and before the next test of InvActive, so the step that empties
        // the item is counted too.
        for (int t = 0; t < 40 * 40 && pp->InvActive[c.item]; ++t) {
            Tic();
            if (pp->InvPercent[c.item] != last) {
                ++steps;
                last = pp->InvPercent[c.item];
            }
        }
        EXPECT_EQ(steps, c.steps) << c.item;
        EXPECT_EQ(pp->InvAmount[c.item], 0) << c.item;
        TearDown();
    }
}

TEST_F(Inventory, TheSmokeBombMakesTheBodyTranslucentWhileOn) {
    // A charge of 8 makes the bomb run out soon enough for the 200-tic limit below.
    Give(2, 1, 8);
    pp->InvCurrent = 2;
    Tic(SK_INV_USE);
    // Bit 0x2 of cstat is the engine's translucency flag.
    EXPECT_TRUE(sprite[pp->PlayerSprite].cstat & 0x2);
    EXPECT_EQ(sprite[pp->PlayerSprite].shade, 100);
    for (int t = 0; t < 200 && pp->InvActive[2]; ++t)
        Tic();
    EXPECT_FALSE(sprite[pp->PlayerSprite].cstat & 0x2);
    EXPECT_EQ(sprite[pp->PlayerSprite].shade, 0);
}

TEST_F(Inventory, HidingTheBarZeroesTheCountersSoAnItemOnLosesItsNextStepAtOnce) {
    Give(3, 1, 100);
    pp->InvCurrent = 3;
    Press(SK_INV_USE);
    // Opens the bar and moves the selection to item 4, while item 3 stays on.
    Press(SK_INV_RIGHT);
    pp->InvTics[3] = 30000; // no step of its own while the bar is up
    std::int16_t percent = pp->InvPercent[3];
    // The check comes before the tic, so the tic that brings InvBarTics to 0 isn't held to the old
    // percentage. That is the tic in which the loss of 3 happens and the counter restarts at 120.
    while (pp->InvBarTics) {
        EXPECT_EQ(pp->InvPercent[3], percent);
        Tic();
    }
    EXPECT_EQ(pp->InvPercent[3], percent - 3);
    EXPECT_EQ(pp->InvTics[3], 120);
    EXPECT_FALSE(pp->InvSelectBox);
    for (std::int16_t n = 0; n < 7; ++n)
        EXPECT_FALSE(pp->InvSprite[n]) << n;
}

TEST_F(Inventory, KillAllPanelInvZeroesEveryCounter) {
    Press(SK_INV_RIGHT);
    // Every counter is made nonzero, even for items not held, so that the zeroes below prove the
    // call cleared each one.
    for (std::int16_t n = 0; n < 7; ++n)
        pp->InvTics[n] = 60;
    KillAllPanelInv(pp);
    for (std::int16_t n = 0; n < 7; ++n) {
        EXPECT_EQ(pp->InvTics[n], 0) << n;
        EXPECT_FALSE(pp->InvSprite[n]) << n;
    }
}

TEST_F(Inventory, TheItemBoxIsPlacedByTheScreenSizeAndNotDrawnWithoutABar) {
    Give(0, 1, 100);
    // With border 0 the box position isn't written at all; with 1 it is set but no panel sprite is
    // added; 2 and 9 share one position and do add to the panel.
    const struct {
        std::int8_t border;
        std::int16_t x, y;
        bool panel_box;
    } cases[] = {{0, -1, -1, false}, {1, 64, 174, false}, {2, 231, 168, true}, {9, 231, 168, true}};
    for (const auto& c : cases) {
        gs.BorderNum = c.border;
        // No case expects -1 except the one without a bar, so a leftover -1 shows that the
        // position was not written.
        InventoryBoxX = InventoryBoxY = -1;
        // Emptied so that a sprite from the previous border size can't hide or stand in for a new
        // one.
        pClearSpriteList(pp);
        int before = Panels();
        PlayerUpdateInventory(pp, 0);
        EXPECT_EQ(InventoryBoxX, c.x) << int(c.border);
        EXPECT_EQ(InventoryBoxY, c.y) << int(c.border);
        EXPECT_EQ(Panels() > before, c.panel_box) << int(c.border);
    }
}

} // namespace
