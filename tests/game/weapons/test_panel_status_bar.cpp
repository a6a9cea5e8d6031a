// The status bar: each box drawn at its place for the viewed player at screen-size step 2 and up, the
// weapon summary in the owned and unowned fonts, and the ammunition rules.
#include "game/weapons/weapons_fixture.h"

#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/weapons/panel.h"

#include <tuple>

namespace weapons_test {
namespace {

// Calls the status bar's update functions and checks the sprites they leave in a player's panel
// list, found by position and, where it matters, by picture. SetUp gives every player an empty
// list, chooses screen-size step 2, views player 0 and fixes the size of one key picture. Those
// last values are shared with other tests, so TearDown clears the lists and restores the saved
// border and picture size.
class StatusBar : public Weapons {
  protected:
    void SetUp() override {
        Weapons::SetUp();
        for (PLAYER& p : Player)
            InitPanelSpriteList(&p);
        border = gs.BorderNum;
        gs.BorderNum = 2;
        screenpeek = 0;
        // Saved before it is overwritten; the fixed 12 by 12 keeps the layout of the keys from
        // depending on the art loaded.
        key_size = {tilesizx[2392], tilesizy[2392]};
        tilesizx[2392] = tilesizy[2392] = 12;
    }
    void TearDown() override {
        // A zeroed player has a null link in its list head and no list to walk, so it is passed
        // over.
        for (PLAYER& p : Player)
            if (p.PanelSpriteList.Next) pClearSpriteList(&p);
        gs.BorderNum = border;
        std::tie(tilesizx[2392], tilesizy[2392]) = key_size;
        Weapons::TearDown();
    }
    // The panel sprite at a place (of that picture, when one is given), or none.
    static PANEL_SPRITE* At(PLAYER* pp, std::int32_t x, std::int32_t y, std::int16_t pic = -1) {
        // Compares whole pixels, dropping the 16 fraction bits, and returns the first match in
        // list order. A picture is needed where several sprites share a place: at 93,169 stand
        // both a box and the star's label.
        for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next)
            if ((p->x >> 16) == x && (p->y >> 16) == y && (pic < 0 || p->pic == pic)) return p;
        return nullptr;
    }
    static int Count(PLAYER* pp) {
        int n = 0;
        for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next)
            ++n;
        return n;
    }
    std::int8_t border = 0;
    std::pair<std::int16_t, std::int16_t> key_size;
};

TEST_F(StatusBar, EveryBoxIsDrawnAtItsPlace) {
    PLAYER* pp = Body(100, 100);
    pp->Armor = 50;
    pp->WpnFlags = 1u << 1 | 1u << 2; // the star and the shotgun
    pp->WpnAmmo[2] = 20;
    User[pp->PlayerSprite]->WeaponNum = 2;
    pp->KeyOwned[0] = pp->KeyOwned[5] = 1;
    PlayerUpdatePanelInfo(pp);
    // Each summary column holds three weapons, 6 pixels apart: 169, 175, 181. A label's picture is
    // the font's base plus the number it shows, which is the weapon's index plus one: the shotgun,
    // index 2, reads 3 and is 3613 + 3 when owned.
    struct Place {
        std::int16_t pic;
        std::int32_t x, y;
    } places[] = {
        {2401, 20, 168},     {2401, 56, 168},  {2404, 197, 168}, {2402, 276, 168},
        {2405, 93, 169},     {2405, 93, 175},  {2405, 93, 181},  // weapons 1-3
        {2406, 129, 169},    {2406, 129, 175}, {2406, 129, 181}, // 4-6
        {2406, 159, 169},    {2406, 159, 175}, {2406, 159, 181}, // 7-9
        {2392, 276, 170},    {2449, 276, 184},                   // the red card; key 5
        {3613 + 3, 93, 175},                                     // "3:" owned, in hand
        {3625 + 4, 93, 181},                                     // "4:" unowned
    };
    for (const Place& p : places) {
        EXPECT_NE(At(pp, p.x, p.y, p.pic), nullptr) << p.pic << " at " << p.x << "," << p.y;
    }
    ASSERT_NE(At(pp, 93, 169, 3613 + 2), nullptr) << "the star's label, owned";
    // Three shades tell the weapons apart: 0 for the one in the hands, 11 for another owned one,
    // 17 for one not owned.
    EXPECT_EQ(At(pp, 93, 175, 3613 + 3)->shade, 0) << "the weapon in the hands";
    EXPECT_EQ(At(pp, 93, 181, 3625 + 4)->shade, 11 + 6);
    EXPECT_EQ(At(pp, 93, 169, 3613 + 2)->shade, 11);
    // No picture is asked for, so any digit at the start of the number will do.
    for (auto [x, y] : {std::pair{22, 172}, {58, 172}, {198, 172}})
        EXPECT_NE(At(pp, x, y), nullptr) << "a number at " << x << "," << y;
    EXPECT_EQ(At(pp, 277, 174), nullptr) << "no time limit outside deathmatch";

    // Not drawn below step 2, nor for a player not viewed.
    pClearSpriteList(pp);
    // Starts again from an empty list, so a count of 0 proves that the call added nothing.
    InitPanelSpriteList(pp);
    gs.BorderNum = 1;
    PlayerUpdatePanelInfo(pp);
    EXPECT_EQ(Count(pp), 0);
    gs.BorderNum = 3;
    screenpeek = 1;
    PlayerUpdatePanelInfo(pp);
    EXPECT_EQ(Count(pp), 0);
}

TEST_F(StatusBar, TheTimeLimitReplacesTheKeysInDeathmatch) {
    PLAYER* pp = Body();
    pp->KeyOwned[0] = 1;
    gNet.MultiGameType = 1;
    gNet.TimeLimit = 120 * 600;
    // The clock runs at 120 units a second: 125 seconds are 2 minutes and 5 seconds.
    gNet.TimeLimitClock = 120 * 125; // 2:05
    PlayerUpdatePanelInfo(pp);
    EXPECT_EQ(At(pp, 276, 170), nullptr) << "no keys in deathmatch";
    // The sprite at x 277 is the first character of the text, a leading 0.
    EXPECT_NE(At(pp, 277, 174, 3601), nullptr) << "\"002:05\" in font 0";
}

TEST_F(StatusBar, AmmunitionIsClampedAndItsOwnAmmoRunsOut) {
    PLAYER* pp = Body();
    pp->WpnFlags = 1u << WPN_MINE | 1u << WPN_SHOTGUN | 1u << WPN_HOTHEAD;
    // ammo_row is the weapon whose count and ownership bit are checked. It differs from weapon
    // only for the napalm, which spends the fireball head's rounds: 50 - 40 = 10.
    struct Case {
        std::int16_t weapon, ammo, amount, ammo_after;
        bool owned_after;
        std::int16_t ammo_row;
    } cases[] = {
        {WPN_MINE, 1, -1, 0, false, WPN_MINE},        // the last sticky mine thrown
        {WPN_SHOTGUN, 1, -1, 0, true, WPN_SHOTGUN},   // no shells: still the shotgun's
        {WPN_SHOTGUN, 50, 10, 52, true, WPN_SHOTGUN}, // the limit
        {WPN_NAPALM, 50, -40, 10, true, WPN_HOTHEAD}, // a mode spends its weapon's ammunition
    };
    for (const Case& c : cases) {
        pp->WpnAmmo[c.ammo_row] = c.ammo;
        PlayerUpdateAmmo(pp, c.weapon, c.amount);
        EXPECT_EQ(pp->WpnAmmo[c.ammo_row], c.ammo_after) << c.weapon;
        // At zero the mine loses its ownership bit while the shotgun keeps its own. The extra 10
        // shells on 50 stop at 52.
        EXPECT_EQ((pp->WpnFlags >> c.ammo_row) & 1, c.owned_after ? 1u : 0u) << c.weapon;
    }
    EXPECT_NE(At(pp, 129, 181, 3625 + 7), nullptr) << "the mine's label is drawn unowned";
    PlayerUpdateWeapon(pp, WPN_FIST);
    EXPECT_EQ(User[pp->PlayerSprite]->WeaponNum, WPN_FIST);
    EXPECT_NE(At(pp, 197, 168, 2404), nullptr);
    // The box at 197,168 is still there, but the number that would stand inside it is gone.
    EXPECT_EQ(At(pp, 198, 172), nullptr) << "the fist has no ammunition number";
}

} // namespace
} // namespace weapons_test
