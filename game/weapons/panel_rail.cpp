// The rail gun in the hands: it hums while it is out, warms up before each shot and cools down after.
#include "game/front/console.h"
#include "game/frame/symutil.h"
#include "game/front/sounds.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"

using namespace panel_family;

namespace {

constexpr Family RAIL = {WPN_RAIL, 166, 200, 12, 3};

void pRailPresent(PANEL_SPRITE* psp);
void pRailRest(PANEL_SPRITE* psp);
void pRailRestTest(PANEL_SPRITE* psp);
void pRailOkTest(PANEL_SPRITE* psp);
void pRailAction(PANEL_SPRITE* psp);
void pRailFire(PANEL_SPRITE* psp);
void pRailRecoilDown(PANEL_SPRITE* psp);
void pRailRecoilUp(PANEL_SPRITE* psp);
void pRailHide(PANEL_SPRITE* psp);
void pRailRetract(PANEL_SPRITE* psp);

constexpr std::uint32_t B = PSF_SHADE_NONE, QUICK = PSF_QUICK_CALL;

} // namespace

// The hum's voice.
std::int32_t railvochandle;

PANEL_STATE ps_PresentRail[] = {{2010, 1, pRailPresent, ps_PresentRail, B}};
// Five pictures of 24 tics make a 120-tic loop, and the keys are read throughout.
PANEL_STATE ps_RailRest[] = {
    {2010, 24, pRailRest, &ps_RailRest[1], B}, {2011, 24, pRailRest, &ps_RailRest[2], B},
    {2012, 24, pRailRest, &ps_RailRest[3], B}, {2013, 24, pRailRest, &ps_RailRest[4], B},
    {2014, 24, pRailRest, &ps_RailRest[0], B},
};
PANEL_STATE ps_RailHide[] = {{2010, 1, pRailHide, ps_RailHide, B}};
PANEL_STATE ps_RetractRail[] = {{2010, 1, pRailRetract, ps_RetractRail, B}};
// The shot comes after seven warm-up rows, 21 tics. The recoil rows link to themselves until their
// animators move on. The cool-down then slows from 3 to 8 tics a picture, 99 in all. Its two
// pRailOkTest rows allow hiding or a change of weapon on the way, but fire isn't looked at again
// until pRailRestTest at the end.
PANEL_STATE ps_RailFire[] = {
    // Warm-up.
    {2015, 3, pRailAction, &ps_RailFire[1], B},
    {2016, 3, pRailAction, &ps_RailFire[2], B},
    {2017, 3, pRailAction, &ps_RailFire[3], B},
    {2016, 3, pRailAction, &ps_RailFire[4], B},
    {2018, 3, pRailAction, &ps_RailFire[5], B},
    {2019, 3, pRailAction, &ps_RailFire[6], B},
    {2019, 3, pRailAction, &ps_RailFire[7], B},
    {2019, 0, pRailFire, &ps_RailFire[8], B | QUICK},
    // Recoil.
    {2019, 1, pRailRecoilDown, &ps_RailFire[8], B},
    {2019, 1, pRailRecoilUp, &ps_RailFire[9], B},
    // Cool-down.
    {2015, 3, pRailAction, &ps_RailFire[11], B},
    {2016, 3, pRailAction, &ps_RailFire[12], B},
    {2017, 3, pRailAction, &ps_RailFire[13], B},
    {2015, 4, pRailAction, &ps_RailFire[14], B},
    {2016, 4, pRailAction, &ps_RailFire[15], B},
    {2017, 4, pRailOkTest, &ps_RailFire[16], B},
    {2015, 5, pRailAction, &ps_RailFire[17], B},
    {2016, 5, pRailAction, &ps_RailFire[18], B},
    {2017, 5, pRailAction, &ps_RailFire[19], B},
    {2015, 6, pRailAction, &ps_RailFire[20], B},
    {2016, 6, pRailAction, &ps_RailFire[21], B},
    {2017, 6, pRailOkTest, &ps_RailFire[22], B},
    {2015, 7, pRailAction, &ps_RailFire[23], B},
    {2016, 7, pRailAction, &ps_RailFire[24], B},
    {2017, 7, pRailAction, &ps_RailFire[25], B},
    {2015, 8, pRailAction, &ps_RailFire[26], B},
    {2016, 8, pRailAction, &ps_RailFire[27], B},
    {2017, 8, pRailAction, &ps_RailFire[28], B},
    {2010, 0, pRailRestTest, &ps_RailFire[29], B | QUICK},
    {2010, 0, pRailRest, ps_RailRest, B | QUICK},
};

void InitWeaponRail(PLAYER* pp) {
    PANEL_SPRITE* psp = WeaponSprite(pp, RAIL, ps_PresentRail);
    if (!psp || !WeaponTakeHands(pp, psp, WPN_RAIL)) return;
    SetEntryStates(psp, ps_PresentRail, ps_RailRest, ps_RailFire, ps_RetractRail);
    WeaponPresent(pp, psp, 243, V3DF_FOLLOW);
    // The hum starts after the hands are taken, so a refused change of weapon starts no sound.
    railvochandle = PlaySound(270, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN);
    // This call gets the player's sprite but not the sound's handle, so it must stay right behind
    // the PlaySound it belongs to.
    Set3DSoundOwner(pp->PlayerSprite);
}

namespace {

void pRailPresent(PANEL_SPRITE* psp) {
    // The values below are set once, when the rise has finished; until then each call ends here.
    if (!WeaponRise(psp, RAIL.y)) return;
    psp->speed = 900;
    psp->move_ang = 1792;
}

// Besides the rest loop, the last row of ps_RailFire runs this with no tics, so a press can be
// taken up before the first resting picture.
void pRailRest(PANEL_SPRITE* psp) {
    if (pWeaponHideKeys(psp, ps_RailHide)) return;
    WeaponBob(psp, RAIL.bob_width, RAIL.bob_height_shift);
    WeaponRestFire(psp);
}

// Runs once at the end of the cool-down. The hide keys come first, since starting to hide must win
// over another shot.
void pRailRestTest(PANEL_SPRITE* psp) {
    if (pWeaponHideKeys(psp, ps_RailHide)) return;
    WeaponBob(psp, RAIL.bob_width, RAIL.bob_height_shift);
    WeaponRestTest(psp);
}

// Gives the player a way out of the long cool-down. It doesn't bob, so the gun keeps still for
// these rows.
void pRailOkTest(PANEL_SPRITE* psp) {
    if (pWeaponHideKeys(psp, ps_RailHide)) return;
    WeaponOK(psp->owner);
}

void pRailAction(PANEL_SPRITE* psp) {
    WeaponBob(psp, RAIL.bob_width, RAIL.bob_height_shift);
}

// Runs from a QUICK row, so one pass through the fire table gives one shot.
void pRailFire(PANEL_SPRITE* psp) {
    WeaponFlash(psp->owner, 16);
    InitRail(psp->owner);
}

void pRailRecoilDown(PANEL_SPRITE* psp) {
    WeaponRecoilDown(psp, 800);
}

// Brings the gun back to its resting place, 166 and 200, so that the cool-down bobs around the
// usual point.
void pRailRecoilUp(PANEL_SPRITE* psp) {
    WeaponRecoilUp(psp, RAIL.x, RAIL.y);
}

// Hiding stops at 200 plus the picture's height, and the gun is kept for its return; the hum is
// left alone.
void pRailHide(PANEL_SPRITE* psp) {
    WeaponHide(psp, 200 + PicHeight(psp));
}

void pRailRetract(PANEL_SPRITE* psp) {
    // The owner is read before the retract because the sprite may be gone after it, and psp must
    // not be used from then on.
    PLAYER* pp = psp->owner;
    WeaponRetract(psp, 250 + PicHeight(psp));
    // An empty weapon slot shows that the retract has finished. Until then the hum keeps its owner
    // and goes on while the gun sinks.
    if (!pp->Wpn[WPN_RAIL]) DeleteNoSoundOwner(pp->PlayerSprite);
}

} // namespace

SYM_DATA(ps_PresentRail, ps_RailRest, ps_RailHide, ps_RetractRail, ps_RailFire);
SYM_CODE(pRailPresent, pRailRest, pRailRestTest, pRailOkTest, pRailAction, pRailFire, pRailRecoilDown,
         pRailRecoilUp, pRailHide, pRailRetract, InitWeaponRail);
