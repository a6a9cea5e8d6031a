// The throwing stars in the hand: one thrown per swing, more while fire is held.
#include "game/frame/game.h"
#include "game/frame/symutil.h"
#include "game/frame/predict.h"
#include "game/frame/qxconfig.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"

using namespace panel_family;

namespace {

// Shows the hand with the throwing stars and throws them through one state table. InitWeaponStar
// raises the hand, or brings back one marked PANF_HOLSTERED. From pStarRest the fire key leads
// into ps_ThrowStar, pStarThrow releases the star part-way through, and pStarRestTest near the end
// either lets the table loop for another throw or returns to rest.
constexpr Family STAR = {WPN_STAR, 240, 208, 10, 3};

void pStarPresent(PANEL_SPRITE* psp);
void pStarRest(PANEL_SPRITE* psp);
void pStarThrow(PANEL_SPRITE* psp);
void pStarRestTest(PANEL_SPRITE* psp);
void pStarHide(PANEL_SPRITE* psp);
void pStarRetract(PANEL_SPRITE* psp);

constexpr std::uint32_t QUICK = PSF_QUICK_CALL;

} // namespace

PANEL_STATE ps_PresentStar[] = {{2130, 1, pStarPresent, ps_PresentStar, 0}};
PANEL_STATE ps_StarRest[] = {{2130, 1, pStarRest, ps_StarRest, 0}};
PANEL_STATE ps_StarHide[] = {{2130, 1, pStarHide, ps_StarHide, 0}};
PANEL_STATE ps_RetractStar[] = {{2130, 1, pStarRetract, ps_RetractStar, 0}};
// The first throw spends 5 + 5 + 4 + 2 + 2 + 1 = 19 tics in rows 0 to 5 before row 6 releases the
// star. While fire is held, row 16 goes back to row 5 and leaves out the draw, so further stars
// follow 35 tics apart.
PANEL_STATE ps_ThrowStar[] = {
    {2131, 5, pNullAnimator, &ps_ThrowStar[1], 0},
    {2132, 5, pNullAnimator, &ps_ThrowStar[2], 0},
    {2132, 4, pNullAnimator, &ps_ThrowStar[3], PSF_INVISIBLE},
    {2132, 2, pNullAnimator, &ps_ThrowStar[4], 0},
    {2131, 2, pNullAnimator, &ps_ThrowStar[5], 0},
    {2133, 1, pNullAnimator, &ps_ThrowStar[6], 0},
    {2133, 0, pStarThrow, &ps_ThrowStar[7], QUICK},
    {2133, 2, pNullAnimator, &ps_ThrowStar[8], 0},
    {2134, 2, pNullAnimator, &ps_ThrowStar[9], 0},
    {2135, 4, pNullAnimator, &ps_ThrowStar[10], 0},
    {2136, 4, pNullAnimator, &ps_ThrowStar[11], 0},
    {2137, 4, pNullAnimator, &ps_ThrowStar[12], 0},
    {2132, 5, pNullAnimator, &ps_ThrowStar[13], 0},
    {2131, 5, pNullAnimator, &ps_ThrowStar[14], 0},
    {2130, 5, pNullAnimator, &ps_ThrowStar[15], 0},
    {2130, 0, pStarRestTest, &ps_ThrowStar[16], QUICK},
    {2137, 3, pNullAnimator, &ps_ThrowStar[5], 0},
};

void InitWeaponStar(PLAYER* pp) {
    if (Prediction) return;
    PANEL_SPRITE* held = pp->Wpn[WPN_STAR];
    // pWeaponHideKeys sets this flag on death and pWeaponUnHideKeys refuses to lift it, so it has
    // to be cleared here. The existing sprite is kept and presented again.
    if (held && (held->flags & PANF_HOLSTERED)) {
        held->flags &= ~PANF_HOLSTERED;
        pp->Flags &= ~PLF_WEAPON_RETRACT;
        if (pp->CurWpn) pSetState(pp->CurWpn, pp->CurWpn->present_state);
        return;
    }
    // Fewer than 3 stars do not bring the hand up; a holstered hand has already been brought back
    // by then.
    if (pp->WpnAmmo[WPN_STAR] < 3) return;
    PANEL_SPRITE* psp = WeaponSprite(pp, STAR, ps_PresentStar);
    if (!psp || !WeaponTakeHands(pp, psp, WPN_STAR)) return;
    SetEntryStates(psp, ps_PresentStar, ps_StarRest, ps_ThrowStar, ps_RetractStar);
    WeaponPresent(pp, psp, 279, V3DF_FOLLOW | V3DF_NO_PAN);
    // Speaks on about one selection in ten, for the local player and with gs.Darts off.
    if (StdRandomRange(1000) > 900 && LocalPlayer(pp) && !gs.Darts)
        PlayerSound(362, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
}

namespace {

void pStarPresent(PANEL_SPRITE* psp) {
    WeaponRise(psp, STAR.y);
}

void pStarRest(PANEL_SPRITE* psp) {
    if (pWeaponHideKeys(psp, ps_StarHide)) return;
    WeaponBob(psp, STAR.bob_width, STAR.bob_height_shift);
    if (WeaponRestFire(psp)) DoPlayerSpriteThrow(psp->owner);
}

void pStarThrow(PANEL_SPRITE* psp) {
    InitStar(psp->owner);
}

// With fire held no state is set, so the table runs on to row 16 and from there to row 5. If
// WeaponOK returns false it has already selected another weapon, and the yell is left out.
void pStarRestTest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (!FireEdge(pp)) {
        pSetState(psp, psp->rest_state);
        return;
    }
    if (WeaponOK(pp)) DoPlayerChooseYell(pp);
}

void pStarHide(PANEL_SPRITE* psp) {
    WeaponHide(psp, STAR.y + PicHeight(psp));
}

void pStarRetract(PANEL_SPRITE* psp) {
    WeaponRetract(psp, STAR.y + PicHeight(psp));
}

} // namespace

SYM_DATA(ps_PresentStar, ps_StarRest, ps_StarHide, ps_RetractStar, ps_ThrowStar);
SYM_CODE(pStarPresent, pStarRest, pStarThrow, pStarRestTest, pStarHide, pStarRetract, InitWeaponStar);
