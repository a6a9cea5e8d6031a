// The sword in the hands: blows from right and left in turn while fire is held, each leaving a
// translucent blur trail.
#include "game/frame/game.h"
#include "game/frame/symutil.h"
#include "game/frame/predict.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"

using namespace panel_family;

// Swings the sword across the screen, blow after blow. The fire key takes pSwordRest into
// ps_SwordSwing, where the slide animators move the blade sideways, pSwordAttack strikes, and the
// slide-down animators carry the blade off the screen and call BlowDone. NewBlow sets speed,
// direction and swing angle at the start of a blow, and the movers then raise that speed call by
// call. The flipped rows mirror the earlier ones, so the side changes with each further blow.
std::int16_t SwordAng, FistAng;
// One entry is drawn at random per blow and tilts its path. With 2048 units to the circle, 82 is
// about 14 degrees, 168 about 30 and 320 about 56. The last is above the limit of 200 in
// SpawnSwordBlur.
const std::int16_t SwordAngTable[3] = {82, 168, 320};
const std::int16_t FistAngTable[3] = {82, 168, 320};

namespace {

constexpr Family SWORD = {WPN_SWORD, 332, 200, 12, 3};

void pSwordPresent(PANEL_SPRITE* psp);
void pSwordRest(PANEL_SPRITE* psp);
void pSwordSlide(PANEL_SPRITE* psp);
void pSwordSlideDown(PANEL_SPRITE* psp);
void pSwordSlideR(PANEL_SPRITE* psp);
void pSwordSlideDownR(PANEL_SPRITE* psp);
void pSwordAttack(PANEL_SPRITE* psp);
void pSwordHide(PANEL_SPRITE* psp);
void pSwordRetract(PANEL_SPRITE* psp);

constexpr std::uint32_t QUICK = PSF_QUICK_CALL, FLIP = PSF_XFLIP;

} // namespace

PANEL_STATE ps_PresentSword[] = {{2080, 1, pSwordPresent, ps_PresentSword, 0}};
PANEL_STATE ps_SwordRest[] = {{2080, 1, pSwordRest, ps_SwordRest, 0}};
PANEL_STATE ps_SwordHide[] = {{2080, 1, pSwordHide, ps_SwordHide, 0}};
PANEL_STATE ps_RetractSword[] = {{2080, 1, pSwordRetract, ps_RetractSword, 0}};
// Rows 4 and 8 repeat until the blade has left the screen. BlowDone then steps on: from row 4 to
// the flipped row 5, or from row 8 to row 9, which leads to row 1 and so leaves out the wind-up of
// row 0.
PANEL_STATE ps_SwordSwing[] = {
    {2081, 10, pNullAnimator, &ps_SwordSwing[1], 0},
    {2082, 10, pSwordSlide, &ps_SwordSwing[2], 0},
    {2082, 0, pSwordAttack, &ps_SwordSwing[3], QUICK},
    {2083, 14, pSwordSlideDown, &ps_SwordSwing[4], 0},
    {2083, 99, pSwordSlideDown, &ps_SwordSwing[4], 0},
    {2082, 10, pSwordSlideR, &ps_SwordSwing[6], FLIP},
    {2082, 0, pSwordAttack, &ps_SwordSwing[7], QUICK | FLIP},
    {2083, 14, pSwordSlideDownR, &ps_SwordSwing[8], FLIP},
    {2083, 99, pSwordSlideDownR, &ps_SwordSwing[8], FLIP},
    {2083, 2, pNullAnimator, &ps_SwordSwing[1], FLIP},
};

void InitWeaponSword(PLAYER* pp) {
    if (Prediction) return;
    PANEL_SPRITE* held = pp->Wpn[WPN_SWORD];
    if (held && (held->flags & PANF_HOLSTERED)) {
        held->flags &= ~PANF_HOLSTERED;
        // PLF_WEAPON_DOWN must go as well, or the next call of pSwordRest would hide the sword
        // again through pWeaponHideKeys.
        pp->Flags &= ~(PLF_WEAPON_RETRACT | PLF_WEAPON_DOWN);
        if (pp->CurWpn) pSetState(pp->CurWpn, pp->CurWpn->present_state);
        return;
    }
    PANEL_SPRITE* psp = WeaponSprite(pp, SWORD, ps_PresentSword);
    if (!psp || !WeaponTakeHands(pp, psp, WPN_SWORD)) return;
    SetEntryStates(psp, ps_PresentSword, ps_SwordRest, ps_SwordSwing, ps_RetractSword);
    WeaponPresent(pp, psp, 238, V3DF_FOLLOW | V3DF_NO_PAN);
    if (!LocalPlayer(pp)) return;
    std::int32_t r = StdRandomRange(1024);
    // A draw of 950 gives sound 247, 850 gives 261, 750 gives 262 and 650 gives 361; 600 and below
    // stay silent.
    std::int32_t say = r > 900 ? 247 : r > 800 ? 261 : r > 700 ? 262 : r > 600 ? 361 : 0;
    if (say) PlayerSound(say, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
}

namespace {

void SwordBlur(PANEL_SPRITE* psp) {
    pBlurStep(psp);
}

// No trail on the widest swing.
void SpawnSwordBlur(PANEL_SPRITE* psp) {
    if (SwingAngle(psp->owner) > 200) return;
    SpawnBlur(psp, SwordBlur);
}

// Called after the state has been set, both for the first blow and for those that follow, so that
// none inherits the speed gathered by the last. A move_ang of 1024 points to the left.
void NewBlow(PANEL_SPRITE* psp) {
    psp->speed = 2500;
    psp->move_ang = 1024;
    SwingAngle(psp->owner) = SwordAngTable[RandomRange(3)];
    DoPlayerSpriteThrow(psp->owner);
}

void pSwordPresent(PANEL_SPRITE* psp) {
    WeaponRise(psp, SWORD.y);
}

void pSwordRest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (pWeaponHideKeys(psp, ps_SwordHide)) return;
    // Moves base_y by 3 a call and stops at SWORD.y: 190 goes to 193, 196, 199 and then 200.
    // Values already past 200 are set to 200 at once.
    psp->base_y = psp->base_y + 3 > SWORD.y ? SWORD.y : psp->base_y + 3;
    SetY(psp, psp->base_y);
    WeaponBob(psp, SWORD.bob_width, SWORD.bob_height_shift);
    bool pending = psp->flags & PANF_UNHIDE_PENDING;
    if (!(FireEdge(pp) || pending)) return;
    psp->flags &= ~PANF_UNHIDE_PENDING;
    pSetState(psp, psp->fire_state);
    NewBlow(psp);
}

void pSwordSlide(PANEL_SPRITE* psp) {
    SpawnSwordBlur(psp);
    pWeaponMove(psp);
    psp->speed = static_cast<std::int16_t>(psp->speed + 72);
}

void pSwordSlideR(PANEL_SPRITE* psp) {
    SpawnSwordBlur(psp);
    // The mirror of pSwordSlide. At a move_ang of 1024, Sin(512) is full scale and Sin(1024) is 0,
    // so the blade goes straight to the right.
    psp->x += 3 * psp->speed * Sin(psp->move_ang - 512) >> 6;
    psp->y += 3 * psp->speed * Sin(psp->move_ang) >> 6;
    psp->speed = static_cast<std::int16_t>(psp->speed + 72);
}

// The blow has left the screen: the next from the other side while fire is held, else the sword
// comes up again from below.
void BlowDone(PANEL_SPRITE* psp, std::int32_t next_x) {
    PLAYER* pp = psp->owner;
    if (FireEdge(pp)) {
        DoPlayerChooseYell(pp);
        pNextState(psp);
        SetY(psp, 200);
        SetX(psp, next_x);
        psp->base_y = 200;
        NewBlow(psp);
        return;
    }
    // The sword is set a full picture height below the screen edge, and base_y with it, so that
    // the present state has it rise from there.
    pSetState(psp, psp->present_state);
    SetX(psp, SWORD.x);
    SetY(psp, 200 + PicHeight(psp));
    psp->base_y = WholeY(psp);
}

void pSwordSlideDown(PANEL_SPRITE* psp) {
    SpawnSwordBlur(psp);
    // The swing angle turns the leftward path downwards. With SwordAng at 0 and an angle of 82, d
    // is 1106: the x step is negative and the y step about a quarter of the speed, downwards. The
    // next blow starts at -80, beyond the left edge.
    std::int32_t d = SwordAng + psp->move_ang + SwingAngle(psp->owner);
    psp->x += 3 * psp->speed * Sin(d + 512) >> 6;
    psp->y += 3 * psp->speed * -Sin(d) >> 6;
    psp->speed = static_cast<std::int16_t>(psp->speed + 60);
    if (WholeX(psp) < -40) BlowDone(psp, -80);
}

void pSwordSlideDownR(PANEL_SPRITE* psp) {
    SpawnSwordBlur(psp);
    // Subtracting the angle mirrors the path: with SwordAng at 0 and 82 again, d is 942, which
    // gives the same drop with the x step to the right. The next blow then comes from 412, beyond
    // the right edge.
    std::int32_t d = SwordAng + psp->move_ang - SwingAngle(psp->owner);
    psp->x += 3 * psp->speed * Sin(d + 1536) >> 6;
    psp->y += 3 * psp->speed * -Sin(d + 1024) >> 6;
    psp->speed = static_cast<std::int16_t>(psp->speed + 72);
    if (WholeX(psp) >= 351) BlowDone(psp, 412);
}

void pSwordAttack(PANEL_SPRITE* psp) {
    InitSwordAttack(psp->owner);
}

void pSwordHide(PANEL_SPRITE* psp) {
    AddY(psp, 9);
    std::int32_t hidden = 200 + PicHeight(psp);
    if (WholeY(psp) < hidden) return;
    // Held at the hidden height on every further call while the keys are polled. x is put back
    // too, so that the sword comes up at its own place.
    SetY(psp, hidden);
    SetX(psp, SWORD.x);
    pWeaponUnHideKeys(psp, psp->present_state);
}

void pSwordRetract(PANEL_SPRITE* psp) {
    WeaponRetract(psp, 200 + PicHeight(psp));
}

} // namespace

SYM_DATA(ps_PresentSword, ps_SwordRest, ps_SwordHide, ps_RetractSword, ps_SwordSwing);
SYM_CODE(SwordBlur, SpawnSwordBlur, NewBlow, pSwordPresent, pSwordRest, pSwordSlide, pSwordSlideR,
         pSwordSlideDown, pSwordSlideDownR, pSwordAttack, pSwordHide, pSwordRetract, InitWeaponSword);
