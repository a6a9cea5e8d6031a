// The sticky mine in the hand: thrown, the hand lowered for the next one and raised again.
#include "game/front/console.h"
#include "game/frame/symutil.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"

using namespace panel_family;

namespace {

constexpr Family MINE = {WPN_MINE, 210, 200, 12, 3};

void pMinePresent(PANEL_SPRITE* psp);
void pMineRest(PANEL_SPRITE* psp);
void pMineUpSound(PANEL_SPRITE* psp);
void pMineThrow(PANEL_SPRITE* psp);
void pMineLower(PANEL_SPRITE* psp);
void pMineRaise(PANEL_SPRITE* psp);
void pMineAction(PANEL_SPRITE* psp);
void pMineHide(PANEL_SPRITE* psp);
void pMineRetract(PANEL_SPRITE* psp);

constexpr std::uint32_t QUICK = PSF_QUICK_CALL;

} // namespace

PANEL_STATE ps_PresentMine[] = {{2220, 1, pMinePresent, ps_PresentMine, 0}};
// A cycle of 60 tics: the sound comes as the picture changes, after 36. Both timed rows read the
// keys.
PANEL_STATE ps_MineRest[] = {
    {2220, 36, pMineRest, &ps_MineRest[1], 0},
    {2220, 0, pMineUpSound, &ps_MineRest[2], QUICK},
    {2221, 24, pMineRest, &ps_MineRest[0], 0},
};
PANEL_STATE ps_MineHide[] = {{2220, 1, pMineHide, ps_MineHide, 0}};
PANEL_STATE ps_RetractMine[] = {{2220, 1, pMineRetract, ps_RetractMine, 0}};
// The lowering and raising rows link to themselves, so the hand stays in each until its animator
// calls pNextState, which must go to the following row and not along the link. The mine leaves
// after 3 tics, and the empty hand stays down for 30.
PANEL_STATE ps_MineThrow[] = {
    {2222, 3, pNullAnimator, &ps_MineThrow[1], 0}, {2222, 0, pMineThrow, &ps_MineThrow[2], QUICK},
    {2222, 6, pMineLower, &ps_MineThrow[2], 0},    {2222, 30, pNullAnimator, &ps_MineThrow[4], 0},
    {2222, 6, pMineRaise, &ps_MineThrow[4], 0},    {2220, 6, pNullAnimator, &ps_MineThrow[6], 0},
    {2220, 3, pMineAction, ps_MineRest, 0},
};

void InitWeaponMine(PLAYER* pp) {
    // With no mines left this returns before a panel sprite is asked for, so the weapon in the
    // hands is not disturbed.
    if (pp->WpnAmmo[WPN_MINE] <= 0) {
        PutStringInfo(pp, "Out of Sticky Bombs!");
        return;
    }
    PANEL_SPRITE* psp = WeaponSprite(pp, MINE, ps_PresentMine);
    if (!psp || !WeaponTakeHands(pp, psp, WPN_MINE)) return;
    SetEntryStates(psp, ps_PresentMine, ps_MineRest, ps_MineThrow, ps_RetractMine);
    WeaponPresent(pp, psp, 279, V3DF_FOLLOW | V3DF_NO_PAN);
}

namespace {

void pMinePresent(PANEL_SPRITE* psp) {
    WeaponRise(psp, MINE.y);
}

// A press goes straight to the throw without asking WeaponOK; that question is put while idle and
// again in pMineLower.
void pMineRest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (pWeaponHideKeys(psp, ps_MineHide)) return;
    WeaponBob(psp, MINE.bob_width, MINE.bob_height_shift);
    bool pending = psp->flags & PANF_UNHIDE_PENDING;
    if (FireEdge(pp) || pending) {
        psp->flags &= ~PANF_UNHIDE_PENDING;
        DoPlayerChooseYell(pp);
        pSetState(psp, psp->fire_state);
        return;
    }
    WeaponOK(pp);
}

void pMineUpSound(PANEL_SPRITE* psp) {
    WeaponSound(psp->owner, 244, V3DF_FOLLOW);
}

void pMineThrow(PANEL_SPRITE* psp) {
    InitMine(psp->owner);
}

// Drops the hand 12 at a time until it is out of sight. For a picture 50 high the goal is 250, so
// from 200 it overshoots to 260 and is set back.
void pMineLower(PANEL_SPRITE* psp) {
    AddY(psp, 12);
    std::int32_t low = 200 + PicHeight(psp);
    if (WholeY(psp) < low) return;
    // Asked after the throw, and just when the hand is hidden, so a change of weapon doesn't cut
    // the movement short.
    if (!WeaponOK(psp->owner)) return; // another weapon comes
    SetY(psp, low);
    pNextState(psp);
}

// The reverse of pMineLower: from 250 it passes 202, and the next step to 190 is set back to 200
// before the following row starts.
void pMineRaise(PANEL_SPRITE* psp) {
    AddY(psp, -12);
    if (WholeY(psp) > MINE.y) return;
    SetY(psp, MINE.y);
    pNextState(psp);
}

void pMineAction(PANEL_SPRITE* psp) {
    WeaponBob(psp, MINE.bob_width, MINE.bob_height_shift);
}

void pMineHide(PANEL_SPRITE* psp) {
    AddY(psp, 9);
    std::int32_t hidden = 200 + PicHeight(psp);
    if (WholeY(psp) < hidden) return;
    SetY(psp, hidden);
    // The bob may have moved the hand sideways, so x is put back before it can rise again.
    SetX(psp, MINE.x);
    pWeaponUnHideKeys(psp, psp->present_state);
}

void pMineRetract(PANEL_SPRITE* psp) {
    WeaponRetract(psp, 200 + PicHeight(psp));
}

} // namespace

SYM_DATA(ps_PresentMine, ps_MineRest, ps_MineHide, ps_RetractMine, ps_MineThrow);
SYM_CODE(pMinePresent, pMineRest, pMineUpSound, pMineThrow, pMineLower, pMineRaise, pMineAction, pMineHide,
         pMineRetract, InitWeaponMine);
