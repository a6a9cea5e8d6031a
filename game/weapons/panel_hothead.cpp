// The fireball head in the hand: three fire modes, each with its own rest and attack tables; below
// 10 rounds it throws fireballs only.
#include "game/front/console.h"
#include "game/frame/symutil.h"
#include "game/front/sounds.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"

using namespace panel_family;

namespace {

constexpr Family HOTHEAD = {WPN_HOTHEAD, 216, 200, 10, 2};

void pHotheadPresent(PANEL_SPRITE* psp);
void pHotheadRest(PANEL_SPRITE* psp);
void pHotheadAction(PANEL_SPRITE* psp);
void pHotheadAttack(PANEL_SPRITE* psp);
void pHotheadRestTest(PANEL_SPRITE* psp);
void pHotheadHide(PANEL_SPRITE* psp);
void pHotheadRetract(PANEL_SPRITE* psp);

constexpr std::uint32_t HALF = PSF_SHADE_HALF, QUICK = PSF_QUICK_CALL;

} // namespace

PANEL_STATE ps_PresentHothead[] = {{2048, 1, pHotheadPresent, ps_PresentHothead, 0}};
// The three rest tables look the same but must stay separate: pHotheadRest compares their
// addresses with rest_state to notice that the mode has changed.
PANEL_STATE ps_HotheadRest[] = {{2048, 1, pHotheadRest, ps_HotheadRest, 0}};
PANEL_STATE ps_HotheadRestRing[] = {{2048, 1, pHotheadRest, ps_HotheadRestRing, 0}};
PANEL_STATE ps_HotheadRestNapalm[] = {{2048, 1, pHotheadRest, ps_HotheadRestNapalm, 0}};
PANEL_STATE ps_HotheadHide[] = {{2048, 1, pHotheadHide, ps_HotheadHide, 0}};
PANEL_STATE ps_RetractHothead[] = {{2048, 1, pHotheadRetract, ps_RetractHothead, 0}};
// The last row tests the fire key and leads back to the first, so the attack repeats until
// pHotheadRestTest breaks out. One fireball round takes 2 + 3 + 3 = 8 tics.
PANEL_STATE ps_HotheadAttack[] = {
    {2049, 2, pHotheadAction, &ps_HotheadAttack[1], HALF},
    {2049, 3, pHotheadAction, &ps_HotheadAttack[2], HALF},
    {2049, 0, pHotheadAttack, &ps_HotheadAttack[3], HALF | QUICK},
    {2049, 3, pHotheadAction, &ps_HotheadAttack[4], HALF},
    {2049, 0, pHotheadRestTest, &ps_HotheadAttack[0], HALF | QUICK},
};
// The ring waits longer on both sides of its attack, 12 tics before and 40 after, so a round takes
// 52.
PANEL_STATE ps_HotheadRing[] = {
    {2049, 2, pHotheadAction, &ps_HotheadRing[1], HALF},
    {2049, 10, pHotheadAction, &ps_HotheadRing[2], HALF},
    {2049, 0, pHotheadAttack, &ps_HotheadRing[3], HALF | QUICK},
    {2049, 40, pHotheadAction, &ps_HotheadRing[4], HALF},
    {2049, 0, pHotheadRestTest, &ps_HotheadRing[0], HALF | QUICK},
};
// Napalm starts as fast as the fireball but then holds for 50 tics, 55 for a round.
PANEL_STATE ps_HotheadNapalm[] = {
    {2049, 2, pHotheadAction, &ps_HotheadNapalm[1], HALF},
    {2049, 3, pHotheadAction, &ps_HotheadNapalm[2], HALF},
    {2049, 0, pHotheadAttack, &ps_HotheadNapalm[3], HALF | QUICK},
    {2049, 50, pHotheadAction, &ps_HotheadNapalm[4], HALF},
    {2049, 0, pHotheadRestTest, &ps_HotheadNapalm[0], HALF | QUICK},
};

namespace {

// Both arrays are indexed by mode, in the same order as the cases of pHotheadAttack: fireball,
// ring, napalm. A change of order in one place must be made in all.
PANEL_STATE* const HotheadRestStates[3] = {ps_HotheadRest, ps_HotheadRestRing, ps_HotheadRestNapalm};
PANEL_STATE* const HotheadAttackStates[3] = {ps_HotheadAttack, ps_HotheadRing, ps_HotheadNapalm};

// The remainder keeps the index inside the three-entry arrays whatever is stored: 3 reads as 0 and
// 5 as 2.
std::uint8_t Mode(PLAYER* pp) {
    return HotheadMode(pp) % 3;
}

} // namespace

// The fire state set here is the fireball table in every mode; pHotheadRest doesn't use it and
// picks the attack table by mode at the press.
void InitWeaponHothead(PLAYER* pp) {
    PANEL_SPRITE* psp = WeaponSprite(pp, HOTHEAD, ps_PresentHothead);
    if (!psp || !WeaponTakeHands(pp, psp, WPN_HOTHEAD)) return;
    SetEntryStates(psp, ps_PresentHothead, HotheadRestStates[Mode(pp)], ps_HotheadAttack, ps_RetractHothead);
    psp->move_ang = 768;
    psp->speed = 512;
    // The overlay picture follows the mode: 2055, 2056 or 2057.
    psp->overlay[0].pic = static_cast<std::int16_t>(2055 + Mode(pp));
    psp->overlay[0].xoff = psp->overlay[0].yoff = 0;
    WeaponPresent(pp, psp, 102, V3DF_FOLLOW | V3DF_NO_PAN);
}

namespace {

// Fewer than 10 rounds throw fireballs only.
void AmmoTest(PLAYER* pp) {
    // Exactly 10 rounds still allow the other modes. The stored mode itself is overwritten, so
    // more ammo picked up later doesn't bring the old one back here.
    if (pp->WpnAmmo[WPN_HOTHEAD] < 10) {
        HotheadMode(pp) = 0;
        WeaponOK(pp);
    }
}

void SetOverlayOffset(PANEL_SPRITE* psp, std::int16_t x, std::int16_t y) {
    psp->overlay[0].xoff = x;
    psp->overlay[0].yoff = y;
}

void pHotheadPresent(PANEL_SPRITE* psp) {
    WeaponRise(psp, HOTHEAD.y);
}

void pHotheadRest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (pWeaponHideKeys(psp, ps_HotheadHide)) return;
    // Rest tables are swapped here when the mode has changed, and the same call then goes on to
    // the keys.
    if (HotheadRestStates[Mode(pp)] != psp->rest_state) {
        psp->rest_state = HotheadRestStates[Mode(pp)];
        pSetState(psp, psp->rest_state);
    }
    WeaponBob(psp, HOTHEAD.bob_width, HOTHEAD.bob_height_shift);
    bool pending = psp->flags & PANF_UNHIDE_PENDING;
    if (!(FireEdge(pp) || pending)) {
        WeaponOK(pp);
        return;
    }
    // The flag is dropped before WeaponOK is asked, so a refused shot isn't tried again from it.
    psp->flags &= ~PANF_UNHIDE_PENDING;
    if (!WeaponOK(pp)) return;
    // This has to run before the attack table is looked up below, as it may turn the mode back to
    // fireballs.
    AmmoTest(pp);
    DoPlayerChooseYell(pp);
    pSetState(psp, HotheadAttackStates[Mode(pp)]);
    // The overlay shifts to match the attack picture; pHotheadRestTest sets it back to zero.
    SetOverlayOffset(psp, -1, -10);
}

// The head bobs during an attack just while fire is pressed, and with its own wider swing of 12
// instead of the resting 10.
void pHotheadAction(PANEL_SPRITE* psp) {
    if (FireEdge(psp->owner)) WeaponBob(psp, 12, 3);
}

void pHotheadAttack(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    switch (Mode(pp)) {
    case 0:
        WeaponFlash(pp, 32);
        InitFireball(pp);
        break;
    case 1:
        WeaponFlash(pp, 20);
        InitSpellRing(pp);
        break;
    default:
        WeaponFlash(pp, 16);
        InitSpellNapalm(pp);
        break;
    }
}

// Without fire it leaves for the rest table. With fire it sets no state, and the row's own link
// starts the next round.
void pHotheadRestTest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (!FireEdge(pp)) {
        pSetState(psp, HotheadRestStates[Mode(pp)]);
        SetOverlayOffset(psp, 0, 0);
        return;
    }
    if (!WeaponOK(pp)) return;
    AmmoTest(pp);
    DoPlayerChooseYell(pp);
}

// The head slides off to the right, 9 at a time. With a picture 100 wide it is gone at 316, so
// from 216 it takes twelve steps and ends at 324.
void pHotheadHide(PANEL_SPRITE* psp) {
    AddX(psp, 9);
    std::int32_t gone_x = HOTHEAD.x + PicWidth(psp);
    if (WholeX(psp) < gone_x && WholeY(psp) < 200 + PicHeight(psp)) return;
    // Once out of sight it is moved under its resting place, so that the present state can raise
    // it straight up.
    SetX(psp, HOTHEAD.x);
    SetY(psp, 200 + PicHeight(psp));
    pWeaponUnHideKeys(psp, psp->present_state);
}

void pHotheadRetract(PANEL_SPRITE* psp) {
    WeaponRetract(psp, 200 + PicHeight(psp));
}

} // namespace

SYM_DATA(ps_PresentHothead, ps_HotheadRest, ps_HotheadRestRing, ps_HotheadRestNapalm, ps_HotheadHide,
         ps_RetractHothead, ps_HotheadAttack, ps_HotheadRing, ps_HotheadNapalm);
SYM_CODE(pHotheadPresent, pHotheadRest, pHotheadAction, pHotheadAttack, pHotheadRestTest, pHotheadHide,
         pHotheadRetract, InitWeaponHothead, AmmoTest);
