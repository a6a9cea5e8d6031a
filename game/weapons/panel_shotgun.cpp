// The shotgun in the hands: single shots and the automatic drum, the recoil, and a reload every
// fourth shell.
#include "game/front/console.h"
#include "game/frame/symutil.h"
#include "game/front/sounds.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"

using namespace panel_family;

namespace {

// Drives the shotgun sprite through tables of PANEL_STATE rows whose animators are the functions
// below. InitWeaponShotgun raises it; pShotgunRest starts the single or the automatic fire table,
// which runs into the matching recoil table, where pShotgunRestTest chooses between a reload, the
// rest state and running on to the next shot. A row that names itself as its next stays until its
// animator moves it on. WpnShotgunType holds the mode, 0 for single and 1 for automatic, while
// ShotgunShells and PANF_RELOAD_TEST decide whether a burst goes on without the fire key.
constexpr Family SHOTGUN = {WPN_SHOTGUN, 202, 200, 12, 3};

void pShotgunPresent(PANEL_SPRITE* psp);
void pShotgunRest(PANEL_SPRITE* psp);
void pShotgunRestTest(PANEL_SPRITE* psp);
void pShotgunAction(PANEL_SPRITE* psp);
void pShotgunFire(PANEL_SPRITE* psp);
void SpawnShotgunShell(PANEL_SPRITE* psp);
void pShotgunRecoilDown(PANEL_SPRITE* psp);
void pShotgunRecoilUp(PANEL_SPRITE* psp);
void pShotgunReloadDown(PANEL_SPRITE* psp);
void pShotgunReloadUp(PANEL_SPRITE* psp);
void pShotgunHide(PANEL_SPRITE* psp);
void pShotgunRetract(PANEL_SPRITE* psp);

constexpr std::uint32_t HALF = PSF_SHADE_HALF, BRIGHT = PSF_SHADE_NONE, QUICK = PSF_QUICK_CALL;

} // namespace

PANEL_STATE ps_PresentShotgun[] = {{2213, 1, pShotgunPresent, ps_PresentShotgun, 0}};
PANEL_STATE ps_ShotgunRest[] = {{2213, 1, pShotgunRest, ps_ShotgunRest, 0}};
PANEL_STATE ps_ShotgunHide[] = {{2213, 1, pShotgunHide, ps_ShotgunHide, 0}};
PANEL_STATE ps_RetractShotgun[] = {{2213, 1, pShotgunRetract, ps_RetractShotgun, 0}};
// A single shot takes 4 + 4 + 4 + 0 + 4 = 16 tics before the recoil.
PANEL_STATE ps_ShotgunFire[] = {
    {2214, 4, pShotgunAction, &ps_ShotgunFire[1], HALF},
    {2215, 4, pShotgunFire, &ps_ShotgunFire[2], BRIGHT | QUICK},
    {2215, 4, pShotgunAction, &ps_ShotgunFire[3], BRIGHT},
    {2216, 0, SpawnShotgunShell, &ps_ShotgunFire[4], QUICK},
    {2216, 4, pShotgunAction, ps_ShotgunRecoil, 0},
};
// The same steps as the single shot in 2 + 2 + 2 + 0 + 1 = 7 tics, leading to the short recoil.
PANEL_STATE ps_ShotgunAutoFire[] = {
    {2215, 2, pShotgunAction, &ps_ShotgunAutoFire[1], HALF},
    {2215, 2, pShotgunFire, &ps_ShotgunAutoFire[2], BRIGHT},
    {2215, 2, pShotgunAction, &ps_ShotgunAutoFire[3], BRIGHT},
    {2216, 0, SpawnShotgunShell, &ps_ShotgunAutoFire[4], QUICK},
    {2216, 1, pShotgunAction, ps_ShotgunRecoilAuto, 0},
};
// Rows 0 and 1 repeat while the gun goes down and up; the others add 20 + 4 + 20 + 4 + 2 + 2 + 3 =
// 55 tics. The test sits in row 5, so a reload or an early return to rest cuts off the rows after
// it.
PANEL_STATE ps_ShotgunRecoil[] = {
    {2216, 4, pShotgunRecoilDown, &ps_ShotgunRecoil[0], 0},
    {2216, 4, pShotgunRecoilUp, &ps_ShotgunRecoil[1], 0},
    {2216, 20, pNullAnimator, &ps_ShotgunRecoil[3], 0},
    {2211, 4, pNullAnimator, &ps_ShotgunRecoil[4], 0},
    {2212, 20, pNullAnimator, &ps_ShotgunRecoil[5], 0},
    {2213, 4, pShotgunRestTest, &ps_ShotgunRecoil[6], 0},
    {2213, 2, pShotgunAction, &ps_ShotgunRecoil[7], 0},
    {2213, 2, pShotgunAction, &ps_ShotgunRecoil[8], 0},
    {2213, 3, pNullAnimator, ps_ShotgunRest, 0},
};
// From row 2 on this takes 6 tics against the 55 of single shots. The last row has no length and
// calls pShotgunRest itself, so the next shot of a burst can start at once.
PANEL_STATE ps_ShotgunRecoilAuto[] = {
    {2216, 1, pShotgunRecoilDown, &ps_ShotgunRecoilAuto[0], 0},
    {2216, 1, pShotgunRecoilUp, &ps_ShotgunRecoilAuto[1], 0},
    {2216, 1, pNullAnimator, &ps_ShotgunRecoilAuto[3], 0},
    {2216, 1, pNullAnimator, &ps_ShotgunRecoilAuto[4], 0},
    {2216, 1, pNullAnimator, &ps_ShotgunRecoilAuto[5], 0},
    {2213, 1, pShotgunRestTest, &ps_ShotgunRecoilAuto[6], 0},
    {2213, 1, pShotgunAction, &ps_ShotgunRecoilAuto[7], 0},
    {2213, 1, pShotgunAction, &ps_ShotgunRecoilAuto[8], 0},
    {2213, 0, pShotgunRest, ps_ShotgunRest, QUICK},
};
// The gun is held low for 30 + 30 tics between the way down and the way up.
PANEL_STATE ps_ShotgunReload[] = {
    {2213, 24, pShotgunReloadDown, &ps_ShotgunReload[0], 0},
    {2213, 30, pNullAnimator, &ps_ShotgunReload[2], 0},
    {2213, 0, pNullAnimator, &ps_ShotgunReload[3], QUICK},
    {2213, 30, pNullAnimator, &ps_ShotgunReload[4], 0},
    {2213, 24, pShotgunReloadUp, &ps_ShotgunReload[4], 0},
    {2213, 3, pNullAnimator, ps_ShotgunRest, 0},
};

void InitWeaponShotgun(PLAYER* pp) {
    PANEL_SPRITE* psp = WeaponSprite(pp, SHOTGUN, ps_PresentShotgun);
    if (!psp || !WeaponTakeHands(pp, psp, WPN_SHOTGUN)) return;
    // The fire state named here is the single shot. pShotgunRest does not use it but picks the
    // table by WpnShotgunType.
    SetEntryStates(psp, ps_PresentShotgun, ps_ShotgunRest, ps_ShotgunFire, ps_RetractShotgun);
    WeaponPresent(pp, psp, 240, V3DF_FOLLOW);
}

namespace {

void pShotgunOverlays(PANEL_SPRITE* psp) {
    PANEL_OVERLAY& drum = psp->overlay[0];
    // An xoff of -1 marks an overlay that has no place yet, so the offsets are written once.
    // Picture -1 takes the drum away in single mode.
    if (drum.xoff == -1) {
        drum.xoff = 28;
        drum.yoff = -17;
    }
    drum.pic = WpnShotgunType(psp->owner) == 1 ? 2078 : -1;
    drum.flags |= PSF_SHADE_NONE;
}

void pShotgunPresent(PANEL_SPRITE* psp) {
    if (!WeaponRise(psp, SHOTGUN.y)) return;
    psp->speed = 900;
    psp->move_ang = 1792;
}

// An automatic burst goes on without the fire key until the shell count is a multiple of 4.
bool BurstContinues(PLAYER* pp, const PANEL_SPRITE* psp) {
    // ShotgunShells holds the count expected after the last single shot, so that a change to
    // automatic does not fire by itself. If a shot takes one shell, a single shot at 7 stores 6,
    // and automatic mode at 6 waits for the key; once fired to 5, the burst goes on to 4 and
    // stops.
    std::int16_t a = pp->WpnAmmo[WPN_SHOTGUN];
    return WpnShotgunType(pp) == 1 && a > 0 && a % 4 != 0 && a != ShotgunShells(pp) &&
           (psp->flags & PANF_RELOAD_TEST);
}

void pShotgunRest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (pWeaponHideKeys(psp, ps_ShotgunHide)) return;
    pShotgunOverlays(psp);
    WeaponBob(psp, SHOTGUN.bob_width, SHOTGUN.bob_height_shift);
    // The fire press that drew a hidden weapon counts as a shot, and so does a burst still under
    // way.
    bool pending = psp->flags & PANF_UNHIDE_PENDING, forced = BurstContinues(pp, psp);
    if ((FireEdge(pp) || pending || forced)) {
        psp->flags &= ~PANF_UNHIDE_PENDING;
        if (WeaponOK(pp)) {
            psp->flags |= PANF_RELOAD_TEST;
            if (WpnShotgunType(pp) == 0)
                ShotgunShells(pp) = static_cast<std::uint8_t>(pp->WpnAmmo[WPN_SHOTGUN] - 1);
            DoPlayerChooseYell(pp);
            pSetState(psp, WpnShotgunType(pp) == 0 ? ps_ShotgunFire : ps_ShotgunAutoFire);
        }
    }
    // Checked without a shot too, so that a shotgun short of shells gives way to another weapon
    // while at rest.
    WeaponOK(pp);
}

// A reload is due at positive multiples of 4: 8 shells left start it, 7 do not. Zero is refused,
// which leaves the choice of another weapon to WeaponOK. Clearing PANF_RELOAD_TEST ends the burst,
// so automatic fire needs a new trigger after the reload.
bool pShotgunReloadTest(PANEL_SPRITE* psp) {
    std::int16_t a = psp->owner->WpnAmmo[WPN_SHOTGUN];
    if (a <= 0 || a % 4 != 0) return false;
    psp->flags &= ~PANF_RELOAD_TEST;
    pSetState(psp, ps_ShotgunReload);
    return true;
}

// The reload test comes first, so a due reload wins over the holster key. Returning without a new
// state lets the remaining recoil rows run on to the rest state, where the next shot starts;
// automatic mode takes this way without the fire key.
void pShotgunRestTest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (pShotgunReloadTest(psp)) return;
    bool held = WpnShotgunType(pp) == 1;
    if (pWeaponHideKeys(psp, ps_ShotgunHide)) return;
    WeaponBob(psp, SHOTGUN.bob_width, SHOTGUN.bob_height_shift);
    if ((FireEdge(pp) || held) && WeaponOK(pp)) {
        DoPlayerChooseYell(pp);
        return;
    }
    pSetState(psp, psp->rest_state);
}

void pShotgunAction(PANEL_SPRITE* psp) {
    WeaponBob(psp, SHOTGUN.bob_width, SHOTGUN.bob_height_shift);
}

void pShotgunFire(PANEL_SPRITE* psp) {
    WeaponFlash(psp->owner, 32);
    InitShotgun(psp->owner);
}

void SpawnShotgunShell(PANEL_SPRITE* psp) {
    SpawnShell(psp->owner->PlayerSprite, -4);
}

void pShotgunRecoilDown(PANEL_SPRITE* psp) {
    WeaponRecoilDown(psp, WpnShotgunType(psp->owner) == 1 ? 890 : 780);
}

void pShotgunRecoilUp(PANEL_SPRITE* psp) {
    WeaponRecoilUp(psp, SHOTGUN.x, SHOTGUN.y);
}

void pShotgunReloadDown(PANEL_SPRITE* psp) {
    AddY(psp, 9);
    // With a picture 80 high the low point is 240: from 200 the fifth step reaches 245, which is
    // set back to 240 before the next row.
    std::int32_t low = 200 + PicHeight(psp) / 2;
    if (WholeY(psp) < low) return;
    WeaponSound(psp->owner, 241, V3DF_FOLLOW | V3DF_NO_DOPPLER | V3DF_NO_PAN);
    SetY(psp, low);
    pNextState(psp);
}

void pShotgunReloadUp(PANEL_SPRITE* psp) {
    SetX(psp, SHOTGUN.x);
    AddY(psp, -9);
    // Coming from 240, the fifth step gives 195, which has passed the resting height and is set to
    // 200.
    if (WholeY(psp) >= 200) return;
    WeaponSound(psp->owner, 240, V3DF_FOLLOW | V3DF_NO_DOPPLER | V3DF_NO_PAN);
    SetY(psp, 200);
    pNextState(psp);
    psp->flags &= ~PANF_BOB;
}

void pShotgunHide(PANEL_SPRITE* psp) {
    WeaponHide(psp, 200 + PicHeight(psp));
}

void pShotgunRetract(PANEL_SPRITE* psp) {
    WeaponRetract(psp, 250 + PicHeight(psp));
}

} // namespace

SYM_DATA(ps_PresentShotgun, ps_ShotgunRest, ps_ShotgunHide, ps_RetractShotgun, ps_ShotgunFire,
         ps_ShotgunAutoFire, ps_ShotgunRecoil, ps_ShotgunRecoilAuto, ps_ShotgunReload);
SYM_CODE(pShotgunOverlays, pShotgunPresent, pShotgunRest, pShotgunRestTest, pShotgunAction, pShotgunFire,
         SpawnShotgunShell, pShotgunRecoilDown, pShotgunRecoilUp, pShotgunReloadDown, pShotgunReloadUp,
         pShotgunHide, pShotgunRetract, InitWeaponShotgun);
