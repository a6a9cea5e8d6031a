// The weapon panel families: the shotgun's reloads and bursts, the uzis' pairing and reloads, the
// nuclear warm-up, the fireball head's fall-back mode, the heart's one squeeze a press, the mine's
// message, the sword's and fist's blows and trails, the star's minimum and the idle hands.
#include "tests/game/weapons/panel_weapons_fixture.h"

#include "game/actors/items.h"
#include "game/frame/qxconfig.h"
#include "game/front/console.h"
#include "game/world/sector.h"

#include <cstring>

namespace weapons_test {
namespace {

// Plays weapon sequences tic by tic through the fixture's keys and reads the outcome from
// ammunition counts, mode values and panel sprites. A test usually gives ammunition, raises the
// weapon by its key number, then steps with Tic or waits with TicUntil. Shot records the states a
// single press passes through, Saw searches that record for a run of table rows, and Blurs counts
// the trails in the list. A weapon key counts as a new press only after a tic without it, hence
// the bare Tic() calls between presses.
class Families : public HandWeapons {
  protected:
    // One press of fire; then fire let go until the weapon rests again. The states seen on the way.
    std::vector<PANEL_STATE*> Shot(std::int16_t weapon) {
        std::vector<PANEL_STATE*> seen;
        Tic(SK_FIRE);
        // The state is noted before each step, so the resting state that ends the loop is not in
        // the record. The limit of 400 tics ends the loop for a weapon that never comes to rest.
        for (int k = 0; k < 400 && !Resting(weapon); ++k) {
            if (pp->CurWpn) seen.push_back(pp->CurWpn->state);
            Tic();
        }
        return seen;
    }
    // Matches the half-open range from first to first + rows; with the default of one row only
    // that exact state counts.
    static bool Saw(const std::vector<PANEL_STATE*>& seen, PANEL_STATE* first, int rows = 1) {
        for (PANEL_STATE* s : seen)
            if (s >= first && s < first + rows) return true;
        return false;
    }
    // The && gives 0 or 1 whichever bit the flag is, so n grows by one for a sprite that has both
    // a tic function and translucency.
    int Blurs() const {
        int n = 0;
        for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next)
            n += p->tic_fn != nullptr && (p->flags & PANF_TRANSLUCENT);
        return n;
    }
};

TEST_F(Families, SingleShotgunShotsReloadOnTheShotThatLeavesFour) {
    Give(WPN_SHOTGUN, 8);
    Raise(WPN_SHOTGUN, 3);
    std::vector<std::pair<int, bool>> shots;
    for (int k = 0; k < 4; ++k) {
        auto seen = Shot(WPN_SHOTGUN);
        shots.push_back({pp->WpnAmmo[WPN_SHOTGUN], Saw(seen, ps_ShotgunReload, 6)});
    }
    // One shell goes per shot: the first three leave 7, 6 and 5 with no reload row seen, and the
    // fourth leaves 4 and passes through at least one of the six reload rows.
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{7, false}, {6, false}, {5, false}, {4, true}}), shots);
}

TEST_F(Families, AnAutomaticBurstGoesOnToAMultipleOfFourWithoutTheKey) {
    Give(WPN_SHOTGUN, 11);
    Raise(WPN_SHOTGUN, 3);
    // Lets the selection key go, so that the next 3 is a new press and turns the automatic mode
    // on.
    Tic();
    Tic(3);
    ASSERT_EQ(1, WpnShotgunType(pp));
    Shot(WPN_SHOTGUN);
    // Fire was down for one tic only, yet three shells went: 11, 10, 9, and the burst ended at 8.
    EXPECT_EQ(8, pp->WpnAmmo[WPN_SHOTGUN]);
}

TEST_F(Families, ASecondUziPickedUpShowsAtOnceAtTheLeft) {
    Give(WPN_UZI, 60);
    Raise(WPN_UZI, 4);
    EXPECT_EQ(nullptr, pp->CurWpn->sibling);
    pp->Flags |= PLF_TWO_UZIS;
    // One tic is enough: the uzi already in the hands picks up the flag without being selected
    // again.
    Tic();
    PANEL_SPRITE* left = pp->CurWpn->sibling;
    ASSERT_NE(nullptr, left);
    EXPECT_EQ(60, X(left));
    EXPECT_TRUE(left->flags & PANF_UZI_OVERLAYS);
    EXPECT_EQ(0, WpnUziType(pp));
}

TEST_F(Families, TwoUzisReloadAtAHundredAndTheLeftShotGivesOneBack) {
    Give(WPN_UZI, 101);
    pp->Flags |= PLF_TWO_UZIS;
    Raise(WPN_UZI, 4);
    PANEL_SPRITE* right = pp->CurWpn;
    ASSERT_NE(nullptr, right->sibling);
    // The left uzi steps through states of its own, so its rest is waited for separately from the
    // right one's.
    ASSERT_TRUE(TicUntil([&] { return right->sibling->state == right->sibling->rest_state; }));
    ASSERT_TRUE(TicUntil([&] { return pp->WpnAmmo[WPN_UZI] <= 100; }, SK_FIRE, 20));
    // The wait above accepts any count up to 100; this exact check shows that just one round was
    // spent from 101.
    EXPECT_EQ(100, pp->WpnAmmo[WPN_UZI]);
    EXPECT_GE(WpnUziType(pp), 3) << "the right uzi's shot to 100 starts the reload";
    EXPECT_EQ(1, WeaponOperate(pp)) << "the keys wait for the reload";

    // The left uzi alone: its shot that leaves 100 is given back.
    pClearSpriteList(pp);
    // The sprites of the cleared list are gone, so no pointer to them may remain when the weapon
    // is raised again.
    for (PANEL_SPRITE*& w : pp->Wpn)
        w = nullptr;
    pp->CurWpn = nullptr;
    WpnUziType(pp) = 2;
    pp->WpnAmmo[WPN_UZI] = 101;
    Raise(WPN_UZI, 4);
    PANEL_SPRITE* left = pp->CurWpn->sibling;
    ASSERT_NE(nullptr, left);
    ASSERT_TRUE(TicUntil([&] { return left->state == left->rest_state; }));
    // Puts the left uzi on its firing row by hand and steps only that sprite, so the right one
    // cannot fire as well. The count goes from 101 to 100 and back to 101.
    pSetState(left, &ps_FireUzi2[1]);
    pStateControl(left);
    EXPECT_EQ(101, pp->WpnAmmo[WPN_UZI]);
}

TEST_F(Families, TwoUzisPutAwayGoDownTogetherAndTheLeftOutlivesNoPartner) {
    Give(WPN_UZI, 60);
    Give(WPN_SHOTGUN, 8);
    pp->Flags |= PLF_TWO_UZIS;
    Raise(WPN_UZI, 4);
    PANEL_SPRITE* left = pp->CurWpn->sibling;
    ASSERT_NE(nullptr, left);
    ASSERT_TRUE(TicUntil([&] { return left->state == left->rest_state; }));
    // The right uzi reaches the bottom first and is freed; the left, two tics behind (as after a
    // shot of its own), must not reach it.
    Tic(3);
    // Shows that the left uzi is already on its way down, so the shift below delays a retraction
    // in progress.
    ASSERT_EQ(left->retract_state->animator, left->state->animator);
    // y grows downwards in 16.16 fixed point, so this lifts the sprite 18 pixels and leaves it
    // further to travel than its partner.
    left->y -= 18 << 16;
    ASSERT_TRUE(TicUntil([&] { return pp->Wpn[WPN_UZI] == nullptr; }));
    bool left_alive = false;
    // Looks for the address in the list instead of reading through left, which must not be touched
    // until it is known to be alive.
    for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next)
        if (p == left) left_alive = true;
    ASSERT_TRUE(left_alive);
    // The link to the freed partner has to be cut, or the left uzi would follow a dangling pointer
    // on its remaining way down.
    EXPECT_EQ(nullptr, left->sibling);
    Raise(WPN_SHOTGUN, 3);
}

TEST_F(Families, TheNuclearWarmUpTakesAbout850UnitsAndAModeChangeStopsIt) {
    Give(WPN_MICRO, 10);
    WpnRocketNuke(pp) = 1;
    Raise(WPN_MICRO, 5);
    // The two presses take the mode from 0 to 1 and from 1 to 2; the held tic between them must
    // not count as a third.
    Tic(5);
    Tic(5); // still held: nothing more
    Tic();
    Tic(5);
    ASSERT_EQ(2, WpnRocketType(pp));
    ASSERT_TRUE(pp->CurWpn->state >= ps_InitNuke && pp->CurWpn->state < ps_InitNuke + 8);
    int tics = 0;
    while (!Resting(WPN_MICRO) && tics < 1000) {
        Tic();
        ++tics;
    }
    // A tic is 3 units, so 850 units are about 283 tics; the tolerance of 6 accepts 282 to 285.
    EXPECT_NEAR(3 * tics, 850, 6);
    EXPECT_EQ(1, NukeArmed(pp));

    // Back to mode 0 and to the nuke again: the warm-up starts again; a mode change stops it.
    NukeArmed(pp) = 0;
    // Three presses go round the modes from 2: to 0, to 1, and to 2 again.
    Tic(5);
    Tic();
    Tic(5);
    Tic();
    Tic(5);
    Tic();
    ASSERT_EQ(2, WpnRocketType(pp));
    ASSERT_TRUE(
        TicUntil([&] { return pp->CurWpn->state >= ps_InitNuke && pp->CurWpn->state < ps_InitNuke + 8; }));
    EXPECT_EQ(1, NukeWarmUp(pp));
    // This press leaves mode 2 while the warm-up rows are still running; the launcher then comes
    // to rest with the nuke unarmed.
    Tic(5);
    EXPECT_EQ(0, NukeWarmUp(pp));
    ASSERT_TRUE(TicUntil([&] { return Resting(WPN_MICRO); }, 0, 100));
    EXPECT_FALSE(NukeArmed(pp));
}

// A nuke taken with rockets in the launcher flashes it; a heat card flashes it only with the nuke
// chosen (with rockets it turns them into heat seekers); both come back to rest.
TEST_F(Families, ANukeOrHeatCardTakenFlashesTheLauncherInTheHands) {
    Give(WPN_MICRO, 10);
    Raise(WPN_MICRO, 5);
    // Creates the item in the room, gives it its icon state and takes it at once through DoGet, so
    // no walking or touching is involved.
    auto take = [&](std::int16_t pic) {
        std::int16_t i = add_sprite(room, 0, 0, 0, pic, 0, 0);
        SpawnUser(i, pic, IconState(pic));
        IconDefault(i);
        DoGet(i);
    };
    take(1819);
    EXPECT_EQ(1, WpnRocketType(pp)) << "rockets become heat seekers";
    EXPECT_TRUE(Resting(WPN_MICRO)) << "no flash";
    take(1809);
    EXPECT_EQ(ps_MicroNukeFlash, pp->CurWpn->state);
    ASSERT_TRUE(TicUntil([&] { return Resting(WPN_MICRO); }, 0, 100));
    // Chooses the nuke and empties the heat directly, so the same card now meets the other case.
    WpnRocketType(pp) = 2;
    WpnRocketHeat(pp) = 0;
    take(1819);
    EXPECT_EQ(ps_MicroHeatFlash, pp->CurWpn->state);
    ASSERT_TRUE(TicUntil([&] { return Resting(WPN_MICRO); }, 0, 100));
}

TEST_F(Families, UnderTenRoundsTheFireballHeadThrowsFireballs) {
    Give(WPN_HOTHEAD, 9);
    HotheadMode(pp) = 1;
    Raise(WPN_HOTHEAD, 9);
    // The 9 rounds are one short of ten, so this single press both drops the mode to 0 and starts
    // one of the five attack rows.
    Tic(SK_FIRE);
    EXPECT_EQ(0, HotheadMode(pp));
    EXPECT_TRUE(pp->CurWpn->state >= ps_HotheadAttack && pp->CurWpn->state < ps_HotheadAttack + 5);
}

TEST_F(Families, TheHeartSqueezesOncePerPress) {
    Give(WPN_HEART, 5);
    Raise(WPN_HEART, 10);
    int squeezes = 0;
    for (int k = 0; k < 200; ++k) {
        PANEL_STATE* before = pp->CurWpn->state;
        Tic(SK_FIRE);
        // Counts entries into the attack state, not tics spent in it: a state that stays the same
        // from one tic to the next adds nothing.
        squeezes += before != pp->CurWpn->state && pp->CurWpn->state == ps_HeartAttack;
    }
    EXPECT_EQ(1, squeezes);
    ASSERT_TRUE(TicUntil([&] { return Resting(WPN_HEART); }));
    Tic();
    Tic(SK_FIRE);
    EXPECT_EQ(ps_HeartAttack, pp->CurWpn->state);
}

TEST_F(Families, TheMineKeyWithoutMinesSaysSoOnEveryPress) {
    std::uint8_t messages_on = gs.Messages;
    gs.Messages = 1;
    for (int k = 0; k < 2; ++k) {
        // Wiped on each pass, so the second press cannot succeed on the text left by the first.
        std::memset(con_message, 0, sizeof con_message);
        Tic(7);
        Tic();
        EXPECT_STREQ("Out of Sticky Bombs!", con_message);
    }
    EXPECT_EQ(nullptr, pp->Wpn[WPN_MINE]);
    // gs outlives the test, so the saved setting is put back.
    gs.Messages = messages_on;
}

TEST_F(Families, TheSwordAlternatesBlowsWhileFireIsHeldThenComesUpFromBelow) {
    Raise(WPN_SWORD, 15);
    PANEL_SPRITE* sword = pp->CurWpn;
    bool left_blow = false, right_blow = false;
    for (int k = 0; k < 200; ++k) {
        Tic(SK_FIRE);
        // Rows 4 and 8 of the swing table mark the two blows; |= remembers a row that is seen for
        // a moment only.
        left_blow |= sword->state == &ps_SwordSwing[4];
        right_blow |= sword->state == &ps_SwordSwing[8];
        EXPECT_NE(sword->state, sword->rest_state) << "no rest while fire is held, tic " << k;
    }
    EXPECT_TRUE(left_blow && right_blow);
    // After fire is let go the sword does not return straight to rest but enters its present
    // state, whose start at y 240 lies below the visible panel.
    ASSERT_TRUE(TicUntil([&] { return sword->state == sword->present_state; }));
    EXPECT_EQ(332, X(sword));
    EXPECT_EQ(240, Y(sword));
}

TEST_F(Families, TheWidestSwingDrawsNoBlur) {
    Raise(WPN_SWORD, 15);
    PANEL_SPRITE* sword = pp->CurWpn;
    pSetState(sword, &ps_SwordSwing[1]);
    SwingAngle(pp) = 320;
    Tic();
    Tic();
    EXPECT_EQ(0, Blurs());
    // The swing row was set by hand once and only the angle changes here, so the blur of the next
    // tic comes from the angle.
    SwingAngle(pp) = 168;
    Tic();
    EXPECT_EQ(1, Blurs());
}

TEST_F(Families, AnUnownedFistGivesTheSwordRememberedForKeyOne) {
    // WpnFlags holds one bit for each weapon number; clearing it takes the fist away while
    // MeleeChoice still names it.
    pp->WpnFlags &= ~(1u << WPN_FIST);
    MeleeChoice(pp) = WPN_FIST;
    Tic(14);
    Tic();
    // The remembered choice itself moves to the sword, not just the weapon that is raised.
    EXPECT_EQ(WPN_SWORD, MeleeChoice(pp));
    EXPECT_EQ(WPN_SWORD, Current());
    EXPECT_NE(nullptr, pp->Wpn[WPN_SWORD]);
    EXPECT_EQ(nullptr, pp->Wpn[WPN_FIST]);
}

TEST_F(Families, TwoStarsCannotBeChosen) {
    pp->WpnAmmo[WPN_STAR] = 2;
    Tic(2);
    EXPECT_EQ(nullptr, pp->Wpn[WPN_STAR]);
    // Without this release the next 2 would be the same held key and would choose nothing,
    // whatever the count.
    Tic();
    pp->WpnAmmo[WPN_STAR] = 3;
    Tic(2);
    EXPECT_NE(nullptr, pp->Wpn[WPN_STAR]);
}

TEST_F(Families, TheIdleHandsComeUpAgainBetween116And243) {
    InitChops(pp);
    PANEL_SPRITE* hands = pp->Chops;
    ASSERT_NE(nullptr, hands);
    ASSERT_TRUE(TicUntil([&] { return hands->state == ps_ChopsWait; }, 0, 2000));
    EXPECT_EQ(310, Y(hands));
    std::vector<std::int32_t> xs;
    for (int round = 0; round < 6; ++round) {
        // The x is read as soon as the hands leave the waiting state, so the new place must be set
        // by then.
        ASSERT_TRUE(TicUntil([&] { return hands->state != ps_ChopsWait; }, 0, 5000));
        xs.push_back(X(hands));
        ASSERT_TRUE(TicUntil([&] { return hands->state == ps_ChopsWait; }, 0, 2000));
    }
    ASSERT_FALSE(xs.empty());
    for (std::int32_t x : xs) {
        EXPECT_GE(x, 116);
        EXPECT_LE(x, 243);
    }
    // Retracting takes time: pp->Chops stays set until the hands are down and gone, so it is
    // waited for.
    ChopsSetRetract(pp);
    ASSERT_TRUE(TicUntil([&] { return pp->Chops == nullptr; }));
}

TEST_F(Families, AStuckStarWithinReachIsTakenBackAndBringsTheStarsWhenNoneWereOwned) {
    pp->WpnFlags &= ~(1u << WPN_STAR);
    pp->WpnAmmo[WPN_STAR] = 2;
    std::int16_t far = Weapon(2130, pp->posx + 2000, pp->posy);
    std::int16_t near = Weapon(2130, pp->posx + 300, pp->posy);
    // All at the player's height, so only the horizontal distances of 2000 and 300 decide what is
    // within reach.
    sprite[far].z = sprite[near].z = pp->posz;
    // -1 marks an empty slot. The queue is shared, so it is emptied here and again at the end.
    StarQueue.slot.fill(-1);
    // The star out of reach comes first, so the search has to pass over it, and over the empty
    // slots, to find the other.
    StarQueue.slot[4] = far;
    StarQueue.slot[9] = near;
    EXPECT_TRUE(DoPlayerGrabStar(pp));
    EXPECT_EQ(-1, StarQueue.slot[9]);
    EXPECT_EQ(far, StarQueue.slot[4]);
    // The 2 stars in stock and the one pulled out make 3, the least with which the star can be
    // chosen.
    EXPECT_EQ(3, pp->WpnAmmo[WPN_STAR]);
    EXPECT_TRUE(pp->WpnFlags & (1u << WPN_STAR));
    EXPECT_NE(nullptr, pp->Wpn[WPN_STAR]) << "the star comes into the hand";
    EXPECT_FALSE(DoPlayerGrabStar(pp));
    StarQueue.slot.fill(-1);
}

} // namespace
} // namespace weapons_test
