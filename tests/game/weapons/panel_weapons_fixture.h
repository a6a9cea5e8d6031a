// A fixture for the weapons in the hands: the player's body with a record and an empty panel list,
// every weapon picture 40 pixels tall, and tics that run the weapon keys and the panel sprites.
#pragma once

#include "game/weapons/weapons_fixture.h"

#include "game/frame/game.h"
#include "game/front/text.h"
#include "game/weapons/panel_weapons.h"

#include <string>
#include <tuple>
#include <vector>

namespace weapons_test {

class HandWeapons : public Weapons {
  protected:
    static constexpr int FIRST_PIC = 2000, LAST_PIC = 4100;
    void SetUp() override {
        Weapons::SetUp();
        for (int n = FIRST_PIC; n < LAST_PIC; ++n) {
            saved_sizes.push_back({tilesizx[n], tilesizy[n]});
            tilesizx[n] = tilesizy[n] = 40;
        }
        pp = Body();
        InitPanelSpriteList(pp);
        pp->KeyPressFlags = 0xFFFFFFFF;
        pp->WpnFlags = (1u << WPN_FIST) | (1u << WPN_STAR) | (1u << WPN_SWORD);
        pp->WpnAmmo[WPN_FIST] = pp->WpnAmmo[WPN_STAR] = pp->WpnAmmo[WPN_SWORD] = 30;
        WpnUziType(pp) = 2;
        MeleeChoice(pp) = WPN_SWORD;
        User[pp->PlayerSprite]->WeaponNum = WPN_SWORD;
        messages.clear();
    }
    void TearDown() override {
        pClearSpriteList(pp);
        pp->CurWpn = pp->Chops = nullptr;
        for (PANEL_SPRITE*& w : pp->Wpn)
            w = nullptr;
        for (int n = FIRST_PIC; n < LAST_PIC; ++n)
            std::tie(tilesizx[n], tilesizy[n]) = saved_sizes[n - FIRST_PIC];
        *pp = PLAYER{};
        Weapons::TearDown();
    }
    // A weapon owned with its ammunition.
    void Give(std::int16_t weapon, std::int16_t ammo) {
        pp->WpnFlags |= 1u << weapon;
        pp->WpnAmmo[weapon] = ammo;
    }
    // One tic of the player's weapon with these input bits.
    void Tic(std::uint32_t bits = 0, int n = 1) {
        for (int k = 0; k < n; ++k) {
            pp->input.bits = bits;
            WeaponOperate(pp);
            pSpriteControl(pp);
        }
    }
    // Tics with these bits until the test holds; false when it does not within the limit.
    template <class Test> bool TicUntil(Test test, std::uint32_t bits = 0, int limit = 400) {
        for (int k = 0; k < limit; ++k) {
            if (test()) return true;
            Tic(bits);
        }
        return test();
    }
    // The weapon of this number comes up and rests in the hands.
    void Raise(std::int16_t weapon, std::uint32_t key) {
        Tic(key);
        Tic();
        ASSERT_TRUE(TicUntil([&] { return Resting(weapon); })) << "weapon " << weapon;
    }
    // In the hands and in a row of its rest table.
    bool Resting(std::int16_t weapon) const {
        PANEL_SPRITE* w = pp->Wpn[weapon];
        return w && pp->CurWpn == w && w->state && w->state->animator == w->rest_state->animator;
    }
    std::int8_t Current() const { return User[pp->PlayerSprite]->WeaponNum; }
    static std::int32_t Y(const PANEL_SPRITE* p) { return p->y >> 16; }
    static std::int32_t X(const PANEL_SPRITE* p) { return p->x >> 16; }
    int Count() const {
        int n = 0;
        for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next)
            ++n;
        return n;
    }

    PLAYER* pp = nullptr;
    std::vector<std::pair<std::int16_t, std::int16_t>> saved_sizes;
    std::vector<std::string> messages;
};

} // namespace weapons_test
