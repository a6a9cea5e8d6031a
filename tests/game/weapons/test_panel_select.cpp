// Weapon selection and ammunition: the key edges, the mode keys, the fall-back when a weapon runs
// dry, the vehicle's gun taking the keys, and the holster key.
#include "tests/game/weapons/panel_weapons_fixture.h"

#include "game/frame/qxconfig.h"
#include "game/front/console.h"
#include "game/world/track.h"

#include <cstring>

namespace weapons_test {
namespace {

// Feeds weapon keys, the holster key and fire to the player and checks which weapon ends up
// current, in the hands or left alone. The same key in consecutive Tic calls is a held key, and a
// bare Tic() releases it. The tests of the fall-back set ownership and ammunition by hand and call
// WeaponOK directly, while the others go through whole tics and read the mode values, the panel
// states and the sprite positions.
class Selection : public HandWeapons {};

TEST_F(Selection, AHeldKeySelectsOnceAndTheShotgunKeyTogglesItsModeEachPress) {
    Raise(WPN_SWORD, 15);
    Give(WPN_SHOTGUN, 20);
    // The first of these 40 tics selects the shotgun; the rest hold the key while the sword goes
    // down and the gun comes up.
    for (int k = 0; k < 40; ++k)
        Tic(3);
    ASSERT_TRUE(Resting(WPN_SHOTGUN));
    EXPECT_EQ(0, WpnShotgunType(pp)) << "a key held from the selection toggles nothing";
    Tic();
    Tic(3);
    EXPECT_EQ(1, WpnShotgunType(pp));
    Tic();
    Tic(3);
    EXPECT_EQ(0, WpnShotgunType(pp));
    EXPECT_TRUE(Resting(WPN_SHOTGUN));
}

TEST_F(Selection, TheRocketKeyStepsItsModesSkippingTheNukeWhenNoneIsHeld) {
    Give(WPN_MICRO, 10);
    Raise(WPN_MICRO, 5);
    std::vector<int> modes;
    for (int k = 0; k < 3; ++k) {
        Tic(5);
        Tic();
        modes.push_back(WpnRocketType(pp));
    }
    EXPECT_EQ((std::vector<int>{1, 0, 1}), modes);
    WpnRocketNuke(pp) = 1;
    // The three presses left the mode at 1, so with a nuke now held the next step is 2 instead of
    // back to 0.
    Tic(5);
    EXPECT_EQ(2, WpnRocketType(pp));
    EXPECT_EQ(1, NukeWarmUp(pp)) << "the launcher in the hands warms up at once";
}

TEST_F(Selection, AWeaponThatRunsDryFallsBackByTheOrder) {
    struct Case {
        const char* what;
        std::int16_t star_ammo;
        std::uint32_t extra_owned;
        std::int16_t extra_ammo;
        std::int16_t expected;
    } cases[] = {
        {"a loaded shotgun comes first", 2, 1u << WPN_SHOTGUN, 5, WPN_SHOTGUN},
        {"a candidate needs the star's minimum of 3", 2, 1u << WPN_SHOTGUN, 2, WPN_FIST},
        {"nothing loaded: the sword, owned or not", 2, 0, 0, WPN_SWORD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written whole, so the sword's bit is clear in these cases, and the last one still
        // expects the sword.
        pp->WpnFlags = (1u << WPN_STAR) | c.extra_owned;
        if (c.expected == WPN_FIST) {
            pp->WpnFlags |= 1u << WPN_FIST;
            pp->WpnAmmo[WPN_FIST] = 30;
        }
        pp->WpnAmmo[WPN_STAR] = c.star_ammo;
        pp->WpnAmmo[WPN_SHOTGUN] = c.extra_ammo;
        User[pp->PlayerSprite]->WeaponNum = WPN_STAR;
        pp->KeyPressFlags |= SK_FIRE;
        // False means that the weapon was changed. With 2 shells the shotgun fails the minimum of
        // 3 and the fist with 30 is taken; with 5 shells it passes.
        EXPECT_FALSE(WeaponOK(pp));
        EXPECT_EQ(c.expected, Current());
        // The next case must find no panel sprite, no pointer to a cleared one and no retraction
        // under way.
        pClearSpriteList(pp);
        pp->CurWpn = nullptr;
        for (PANEL_SPRITE*& w : pp->Wpn)
            w = nullptr;
        pp->Flags &= ~PLF_WEAPON_RETRACT;
    }
}

TEST_F(Selection, TheLauncherWithANukeStaysWhenTheRocketsAreGone) {
    Give(WPN_MICRO, 0);
    WpnRocketNuke(pp) = 1;
    User[pp->PlayerSprite]->WeaponNum = WPN_MICRO;
    // True although no rocket is left: the one nuke keeps the launcher usable.
    EXPECT_TRUE(WeaponOK(pp));
    EXPECT_EQ(WPN_MICRO, Current());
    EXPECT_EQ(1, NukeReady(pp));
}

TEST_F(Selection, InATankWithAGunTheWeaponKeysDoNothing) {
    Raise(WPN_SWORD, 15);
    Give(WPN_SHOTGUN, 20);
    SECTOR_OBJECT tank{};
    tank.track = 98;
    tank.flags = SOBJ_HAS_WEAPON;
    pp->sop = &tank;
    // Even tics release the key and odd ones press 3, which makes ten fresh presses, not one long
    // hold.
    for (int k = 0; k < 20; ++k)
        Tic(k % 2 ? 3 : 0);
    EXPECT_EQ(nullptr, pp->Wpn[WPN_SHOTGUN]);
    EXPECT_EQ(WPN_SWORD, Current());
    // The vehicle is a local variable, so the player must not keep its address after the test.
    pp->sop = nullptr;
}

TEST_F(Selection, TheHolsterKeyLowersThenANewPressOrFireRaisesAndFireFiresAtOnce) {
    std::uint8_t messages_on = gs.Messages;
    gs.Messages = 1;
    Give(WPN_SHOTGUN, 20);
    Raise(WPN_SHOTGUN, 3);
    PANEL_SPRITE* gun = pp->CurWpn;
    std::memset(con_message, 0, sizeof con_message);
    Tic(SK_HOLSTER);
    EXPECT_STREQ("Weapon Holstered", con_message);
    EXPECT_EQ(ps_ShotgunHide, gun->state);
    // The holster key stays down the whole way, so the gun reaches the bottom and waits there with
    // the key still held.
    ASSERT_TRUE(TicUntil([&] { return Y(gun) >= 240; }, SK_HOLSTER));
    Tic(SK_HOLSTER, 10);
    EXPECT_EQ(ps_ShotgunHide, gun->state) << "the key must be let go first";
    Tic();
    Tic(SK_HOLSTER);
    EXPECT_EQ(ps_PresentShotgun, gun->state);
    ASSERT_TRUE(TicUntil([&] { return Resting(WPN_SHOTGUN); }));

    Tic();
    Tic(SK_HOLSTER);
    Tic();
    ASSERT_TRUE(TicUntil([&] { return Y(gun) >= 240; }));
    Tic(SK_FIRE);
    EXPECT_EQ(ps_PresentShotgun, gun->state);
    // Read after the press of fire, so the drop awaited below happens during tics without any key.
    std::int16_t before = pp->WpnAmmo[WPN_SHOTGUN];
    ASSERT_TRUE(TicUntil([&] { return pp->WpnAmmo[WPN_SHOTGUN] < before; }, 0, 60))
        << "fire used to raise the gun fires once it rests, with fire let go";
    gs.Messages = messages_on;
}

} // namespace
} // namespace weapons_test
