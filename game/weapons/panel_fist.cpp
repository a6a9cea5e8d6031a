// The fists: punches from either hand in turn while fire is held, each leaving a blur trail; an
// unowned fist gives the sword.
#include "game/frame/game.h"
#include "game/frame/symutil.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"

using namespace panel_family;

namespace {

// Drives the fists from the rise, through a chain of punches, to the retract. Rest starts a punch
// in ps_FistSwing, whose slide rows throw the fist down the screen and leave blurs behind; past
// the bottom, PunchDone either brings the fist back up or begins another punch from the same or
// the other side. fire_state doubles as the base row from which PunchDone works out the next row,
// so its value matters between punches.
constexpr Family FIST = {WPN_FIST, 302, 200, 12, 3};
constexpr int FIST_SWING_ROWS = 10;

void pFistPresent(PANEL_SPRITE* psp);
void pFistRest(PANEL_SPRITE* psp);
void pFistSlideDown(PANEL_SPRITE* psp);
void pFistSlideR(PANEL_SPRITE* psp);
void pFistSlideDownR(PANEL_SPRITE* psp);
void pFistAttack(PANEL_SPRITE* psp);
void pFistHide(PANEL_SPRITE* psp);
void pFistRetract(PANEL_SPRITE* psp);

constexpr std::uint32_t QUICK = PSF_QUICK_CALL, FLIP = PSF_XFLIP;

} // namespace

PANEL_STATE ps_PresentFist[] = {{4070, 1, pFistPresent, ps_PresentFist, 0}};
PANEL_STATE ps_FistRest[] = {{4070, 1, pFistRest, ps_FistRest, 0}};
PANEL_STATE ps_PresentFist2[] = {{4050, 1, pFistPresent, ps_PresentFist2, 0}};
PANEL_STATE ps_Fist2Rest[] = {{4050, 1, pFistRest, ps_Fist2Rest, 0}};
PANEL_STATE ps_FistHide[] = {{4070, 1, pFistHide, ps_FistHide, 0}};
PANEL_STATE ps_RetractFist[] = {{4070, 1, pFistRetract, ps_RetractFist, 0}};
// Rows 0 to 4 are the plain punch and rows 5 to 9 the mirrored one. Rows 4 and 8 link to
// themselves and repeat until PunchDone picks a new state. PunchDone computes row numbers, so the
// order here must be kept.
PANEL_STATE ps_FistSwing[FIST_SWING_ROWS] = {
    {4071, 6, pNullAnimator, &ps_FistSwing[1], 0},
    {4072, 6, pNullAnimator, &ps_FistSwing[2], 0},
    {4072, 0, pFistAttack, &ps_FistSwing[3], QUICK},
    {4073, 16, pFistSlideDown, &ps_FistSwing[4], 0},
    {4073, 2, pFistSlideDown, &ps_FistSwing[4], 0},
    {4072, 6, pFistSlideR, &ps_FistSwing[6], FLIP},
    {4072, 0, pFistAttack, &ps_FistSwing[7], QUICK | FLIP},
    {4073, 16, pFistSlideDownR, &ps_FistSwing[8], FLIP},
    {4073, 2, pFistSlideDownR, &ps_FistSwing[8], FLIP},
    {4073, 2, pNullAnimator, &ps_FistSwing[1], FLIP},
};

void InitWeaponFist(PLAYER* pp) {
    if (!(pp->WpnFlags & (1u << WPN_FIST)) || (pp->Flags & PLF_WEAPON_RETRACT)) {
        MeleeChoice(pp) = WPN_SWORD;
        InitWeaponSword(pp);
        return;
    }
    PANEL_SPRITE* psp = WeaponSprite(pp, FIST, ps_PresentFist);
    if (!psp || !WeaponTakeHands(pp, psp, WPN_FIST)) return;
    pp->FistMove = 0;
    SetEntryStates(psp, ps_PresentFist, ps_FistRest, ps_FistSwing, ps_RetractFist);
    std::int32_t r = krand() & 1023;
    // Of the 1024 values, 0 to 700 give -1, which WeaponPresent takes as no sound.
    std::int32_t sound = r >= 901 ? 247 : r > 800 ? 261 : r > 700 ? 262 : -1;
    WeaponPresent(pp, psp, sound, V3DF_FOLLOW | V3DF_NO_PAN);
}

namespace {

void FistBlur(PANEL_SPRITE* psp) {
    pBlurStep(psp);
}

// No trail on the widest swing.
void SpawnFistBlur(PANEL_SPRITE* psp) {
    if (FistAngle(psp->owner) > 200) return;
    SpawnBlur(psp, FistBlur);
}

void NewPunch(PANEL_SPRITE* psp, std::int16_t speed) {
    psp->speed = speed;
    psp->move_ang = 1024;
    FistAngle(psp->owner) = FistAngTable[RandomRange(3)];
    DoPlayerSpriteThrow(psp->owner);
}

void pFistPresent(PANEL_SPRITE* psp) {
    if (psp->owner->Flags & PLF_WEAPON_RETRACT) return;
    AddY(psp, -9);
    if (WholeY(psp) > FIST.y) return;
    SetY(psp, FIST.y);
    psp->base_y = FIST.y;
    // The pose is picked before the rest state is entered, which is why WeaponRise is not used
    // here. present_state changes too, so the fist comes back up with the same picture.
    if (RandomRange(1000) < 501) {
        psp->present_state = ps_PresentFist2;
        psp->rest_state = ps_Fist2Rest;
    } else {
        psp->present_state = ps_PresentFist;
        psp->rest_state = ps_FistRest;
    }
    pSetState(psp, psp->rest_state);
}

void pFistRest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (pWeaponHideKeys(psp, ps_FistHide)) return;
    // Lowers a base that is too high by 3 a call and stops at 200: 195 goes to 198, then to 200.
    psp->base_y = psp->base_y + 3 > FIST.y ? FIST.y : psp->base_y + 3;
    SetY(psp, psp->base_y);
    WeaponBob(psp, FIST.bob_width, FIST.bob_height_shift);
    pp->FistMove = 0;
    bool pending = psp->flags & PANF_UNHIDE_PENDING;
    if (!(FireEdge(pp) || pending)) return;
    psp->flags &= ~PANF_UNHIDE_PENDING;
    // A mirrored punch may have left this at row 5, so it goes back to the first row.
    psp->fire_state = ps_FistSwing;
    pSetState(psp, psp->fire_state);
    NewPunch(psp, 5500);
}

void pFistSlideR(PANEL_SPRITE* psp) {
    SpawnFistBlur(psp);
    // With the move_ang of 1024 from NewPunch the angle wraps to 0 and its sine is 0, so such a
    // step builds up speed without changing the height.
    psp->y += 3 * psp->speed * -Sin(psp->move_ang + 1024) >> 6;
    psp->speed = static_cast<std::int16_t>(psp->speed + 204);
}

// The punch has gone below the screen: another at once while fire is held, else the fist comes up.
void PunchDone(PANEL_SPRITE* psp, bool mirrored) {
    PLAYER* pp = psp->owner;
    if (!FireEdge(pp)) {
        // The state goes first because PicHeight measures the picture of the current state.
        pSetState(psp, psp->present_state);
        SetX(psp, FIST.x);
        SetY(psp, 200 + PicHeight(psp));
        psp->base_y = WholeY(psp);
        return;
    }
    DoPlayerChooseYell(pp);
    if (RandomRange(1000) > 500) {
        if (!mirrored) {
            pSetState(psp, ps_FistSwing);
            SetX(psp, FIST.x);
        } else {
            psp->fire_state = &ps_FistSwing[5];
            pSetState(psp, psp->fire_state);
            SetX(psp, 20);
        }
    } else {
        // Must be worked out before fire_state and the state change. A plain punch ending in row 4
        // with its base at row 0 gives 5, the mirrored start. A mirrored one ending in row 8 gives
        // 9 from base 0, which links on to row 1, or 4 from base 5.
        int row = static_cast<int>(psp->state - psp->fire_state) + 1;
        if (row < 0 || row >= FIST_SWING_ROWS) row = 0;
        psp->fire_state = ps_FistSwing;
        pSetState(psp, &ps_FistSwing[row]);
        SetX(psp, mirrored ? FIST.x : 20);
    }
    pp->FistMove = 0;
    SetY(psp, 200);
    psp->base_y = 200;
    NewPunch(psp, 3500);
}

void FistSlideDown(PANEL_SPRITE* psp, bool mirrored) {
    SpawnFistBlur(psp);
    // Both axes use the sine of this one angle, so it sets the pace and not the slope: y moves
    // about three times as far as x.
    std::int32_t a = FistAng + psp->move_ang + FistAngle(psp->owner);
    psp->x -= 3 * psp->speed * Sin(a) >> 6;
    psp->y += 3 * (3 * psp->speed * -Sin(a) >> 6);
    psp->speed = static_cast<std::int16_t>(psp->speed + 144);
    if (WholeY(psp) > 440) PunchDone(psp, mirrored);
}

void pFistSlideDown(PANEL_SPRITE* psp) {
    FistSlideDown(psp, false);
}

void pFistSlideDownR(PANEL_SPRITE* psp) {
    FistSlideDown(psp, true);
}

void pFistAttack(PANEL_SPRITE* psp) {
    InitFistAttack(psp->owner);
}

void pFistHide(PANEL_SPRITE* psp) {
    WeaponHide(psp, 200 + PicHeight(psp));
}

void pFistRetract(PANEL_SPRITE* psp) {
    WeaponRetract(psp, 200 + PicHeight(psp));
}

} // namespace

SYM_DATA(ps_PresentFist, ps_FistRest, ps_PresentFist2, ps_Fist2Rest, ps_FistHide, ps_RetractFist,
         ps_FistSwing);
SYM_CODE(FistBlur, SpawnFistBlur, pFistPresent, pFistRest, pFistSlideR, pFistSlideDown, pFistSlideDownR,
         pFistAttack, pFistHide, pFistRetract, InitWeaponFist);
