// The grenade launcher in the hands: it swings in from the lower left, turning as it comes.
#include "game/front/console.h"
#include "game/frame/symutil.h"
#include "game/front/sounds.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"

using namespace panel_family;

namespace {

// Handles the grenade launcher from its turning entry through rest, shot and recoil to hiding and
// retracting. EntryPosition sets the start of the swing, pGrenadePresent flies it to the rest
// position, and ps_GrenadeFire runs the shot, the kick and the pictures after it before going back
// to rest. speed and move_ang serve both the entry and the recoil, so the end of each loads the
// values the next recoil starts from.
constexpr Family GRENADE = {WPN_GRENADE, 180, 200, 12, 3};

void pGrenadePresent(PANEL_SPRITE* psp);
void pGrenadeRest(PANEL_SPRITE* psp);
void pGrenadeAction(PANEL_SPRITE* psp);
void pGrenadeFire(PANEL_SPRITE* psp);
void pGrenadeRecoilDown(PANEL_SPRITE* psp);
void pGrenadeRecoilUp(PANEL_SPRITE* psp);
void pGrenadeHide(PANEL_SPRITE* psp);
void pGrenadeRetract(PANEL_SPRITE* psp);

constexpr std::uint32_t HALF = PSF_SHADE_HALF, B = PSF_SHADE_NONE, QUICK = PSF_QUICK_CALL;

// The entry path: from below the screen at the left, turned, rising to the right.
void EntryPosition(PANEL_SPRITE* psp, std::int32_t x, std::int32_t y) {
    SetX(psp, x);
    SetY(psp, y);
    // 1800 is 248 short of a full turn of 2048, which pGrenadePresent takes up at 18 a step. Angle
    // 384 at speed 680 moves about 3 pixels right and 7 up each step.
    psp->draw_ang = 1800;
    psp->move_ang = 384;
    psp->speed = 680;
}

} // namespace

PANEL_STATE ps_PresentGrenade[] = {{2121, 1, pGrenadePresent, ps_PresentGrenade, 0}};
PANEL_STATE ps_GrenadeRest[] = {{2121, 1, pGrenadeRest, ps_GrenadeRest, 0}};
PANEL_STATE ps_GrenadeHide[] = {{2121, 1, pGrenadeHide, ps_GrenadeHide, 0}};
PANEL_STATE ps_RetractGrenade[] = {{2121, 1, pGrenadeRetract, ps_RetractGrenade, 0}};
// Both recoil rows link to themselves and are left through pNextState, so the row that follows
// each of them in the table must stay in place.
PANEL_STATE ps_GrenadeFire[] = {
    {2122, 6, pGrenadeAction, &ps_GrenadeFire[1], HALF},
    {2123, 6, pGrenadeAction, &ps_GrenadeFire[2], B},
    {2124, 6, pGrenadeAction, &ps_GrenadeFire[3], B},
    {2124, 0, pGrenadeFire, &ps_GrenadeFire[4], B | QUICK},
    {2121, 3, pGrenadeAction, &ps_GrenadeFire[5], 0},
    // The recoil.
    {2121, 24, pGrenadeRecoilDown, &ps_GrenadeFire[5], 0},
    {2121, 24, pGrenadeRecoilUp, &ps_GrenadeFire[6], 0},
    {2125, 12, pGrenadeAction, &ps_GrenadeFire[8], 0},
    {2126, 12, pGrenadeAction, &ps_GrenadeFire[9], 0},
    {2121, 3, pGrenadeAction, ps_GrenadeRest, 0},
};

void InitWeaponGrenade(PLAYER* pp) {
    PANEL_SPRITE* psp = WeaponSprite(pp, GRENADE, ps_PresentGrenade);
    if (!psp || !WeaponTakeHands(pp, psp, WPN_GRENADE)) return;
    SetEntryStates(psp, ps_PresentGrenade, ps_GrenadeRest, ps_GrenadeFire, ps_RetractGrenade);
    WeaponPresent(pp, psp, 242, V3DF_FOLLOW);
    // For a newly spawned sprite this gives x 180 - 45 = 135 and a y 34 below the hidden height,
    // the same start pGrenadeHide uses.
    EntryPosition(psp, WholeX(psp) - 45, WholeY(psp) + 34);
}

namespace {

void pGrenadePresent(PANEL_SPRITE* psp) {
    if (psp->owner->Flags & PLF_WEAPON_RETRACT) return;
    pWeaponMove(psp);
    psp->draw_ang = static_cast<std::int16_t>((psp->draw_ang + 18) & 2047);
    // A small angle means the turn has passed 2048: the fourteenth step gives 2052, wrapped to 4,
    // and is set upright.
    if (psp->draw_ang < 1024) psp->draw_ang = 0;
    if (WholeY(psp) >= GRENADE.y) return;
    psp->speed = 900;
    psp->move_ang = 1792;
    SetX(psp, GRENADE.x);
    SetY(psp, GRENADE.y);
    psp->base_y = GRENADE.y;
    psp->draw_ang = 0;
    pSetState(psp, psp->rest_state);
}

void pGrenadeRest(PANEL_SPRITE* psp) {
    if (pWeaponHideKeys(psp, ps_GrenadeHide)) return;
    WeaponBob(psp, GRENADE.bob_width, GRENADE.bob_height_shift);
    WeaponRestFire(psp);
}

void pGrenadeAction(PANEL_SPRITE* psp) {
    WeaponBob(psp, GRENADE.bob_width, GRENADE.bob_height_shift);
}

void pGrenadeFire(PANEL_SPRITE* psp) {
    WeaponFlash(psp->owner, 32);
    InitGrenade(psp->owner);
}

void pGrenadeRecoilDown(PANEL_SPRITE* psp) {
    // From 900 the speed loses 72 a step; the seventh step gives 396, which is set to 400 and
    // turned back.
    WeaponRecoilDown(psp, 400);
}

void pGrenadeRecoilUp(PANEL_SPRITE* psp) {
    WeaponRecoilUp(psp, GRENADE.x, GRENADE.y);
}

void pGrenadeHide(PANEL_SPRITE* psp) {
    AddY(psp, 9);
    std::int32_t hidden = 200 + PicHeight(psp);
    if (WholeY(psp) < hidden) return;
    // Set before the unhide call so that a return to the present state swings in from the left
    // again. It is repeated each step while the launcher stays hidden.
    EntryPosition(psp, 135, hidden + 34);
    pWeaponUnHideKeys(psp, psp->present_state);
}

void pGrenadeRetract(PANEL_SPRITE* psp) {
    WeaponRetract(psp, 200 + PicHeight(psp));
}

} // namespace

SYM_DATA(ps_PresentGrenade, ps_GrenadeRest, ps_GrenadeHide, ps_RetractGrenade, ps_GrenadeFire);
SYM_CODE(pGrenadePresent, pGrenadeRest, pGrenadeAction, pGrenadeFire, pGrenadeRecoilDown, pGrenadeRecoilUp,
         pGrenadeHide, pGrenadeRetract, InitWeaponGrenade);
