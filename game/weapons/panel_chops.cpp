// The idle hands: after a long idle spell the hands come up, click their fingers or shake, sink below
// the screen and wait there to come up again somewhere else.
#include "game/frame/game.h"
#include "game/frame/symutil.h"
#include "game/frame/predict.h"
#include "game/front/sounds.h"
#include "game/weapons/panel_family.h"

using namespace panel_family;

namespace {

// Runs the idle hand gestures through one panel sprite kept in pp->Chops. InitChops spawns it and
// ChopsSetRetract sends it away. In between, each gesture table pauses, climbs to CHOPS_TOP, poses
// and sinks to CHOPS_WAIT_Y, where pChopsWait later picks the next gesture at random. A row that
// links to itself repeats until its animator changes the state, so the rise and the sink last as
// long as the distance needs.
void pChopsUp(PANEL_SPRITE* psp);
void pChopsDown(PANEL_SPRITE* psp);
void pChopsDownSlow(PANEL_SPRITE* psp);
void pChopsClick(PANEL_SPRITE* psp);
void pChopsShake(PANEL_SPRITE* psp);
void pChopsWait(PANEL_SPRITE* psp);
void pChopsRetract(PANEL_SPRITE* psp);

constexpr std::uint32_t QUICK = PSF_QUICK_CALL;

} // namespace

// Each gesture pauses, rises, poses and sinks; the fourth shakes the hands.
PANEL_STATE ps_ChopsAttack1[] = {
    {2000, 72, pNullAnimator, &ps_ChopsAttack1[1], 0},  {2000, 3, pChopsUp, &ps_ChopsAttack1[1], 0},
    {2001, 0, pChopsClick, &ps_ChopsAttack1[3], QUICK}, {2001, 16, pNullAnimator, &ps_ChopsAttack1[4], 0},
    {2002, 16, pNullAnimator, &ps_ChopsAttack1[5], 0},  {2001, 0, pChopsClick, &ps_ChopsAttack1[6], QUICK},
    {2001, 16, pNullAnimator, &ps_ChopsAttack1[7], 0},  {2000, 3, pChopsDown, &ps_ChopsAttack1[7], 0},
};
PANEL_STATE ps_ChopsAttack2[] = {
    {2000, 72, pNullAnimator, &ps_ChopsAttack2[1], 0}, {2000, 3, pChopsUp, &ps_ChopsAttack2[1], 0},
    {2002, 24, pNullAnimator, &ps_ChopsAttack2[3], 0}, {2001, 0, pChopsClick, &ps_ChopsAttack2[4], QUICK},
    {2001, 24, pNullAnimator, &ps_ChopsAttack2[5], 0}, {2000, 3, pChopsDownSlow, &ps_ChopsAttack2[5], 0},
};
PANEL_STATE ps_ChopsAttack3[] = {
    {2000, 72, pNullAnimator, &ps_ChopsAttack3[1], 0},  {2000, 3, pChopsUp, &ps_ChopsAttack3[1], 0},
    {2001, 0, pChopsClick, &ps_ChopsAttack3[3], QUICK}, {2001, 12, pNullAnimator, &ps_ChopsAttack3[4], 0},
    {2001, 0, pChopsClick, &ps_ChopsAttack3[5], QUICK}, {2002, 12, pNullAnimator, &ps_ChopsAttack3[6], 0},
    {2001, 0, pChopsClick, &ps_ChopsAttack3[7], QUICK}, {2001, 12, pNullAnimator, &ps_ChopsAttack3[8], 0},
    {2000, 3, pChopsDown, &ps_ChopsAttack3[8], 0},
};
// The shake row lasts 96 clock units, which at 3 per tic is 32 tics.
PANEL_STATE ps_ChopsAttack4[] = {
    {2000, 72, pNullAnimator, &ps_ChopsAttack4[1], 0},
    {2000, 3, pChopsUp, &ps_ChopsAttack4[1], 0},
    {2001, 96, pChopsShake, &ps_ChopsAttack4[3], 0},
    {2000, 3, pChopsDownSlow, &ps_ChopsAttack4[3], 0},
};
PANEL_STATE ps_ChopsWait[] = {{2000, 1, pChopsWait, ps_ChopsWait, 0}};
PANEL_STATE ps_ChopsRetract[] = {{2000, 1, pChopsRetract, ps_ChopsRetract, 0}};

namespace {

PANEL_STATE* const psp_ChopsAttack[4] = {ps_ChopsAttack1, ps_ChopsAttack2, ps_ChopsAttack3, ps_ChopsAttack4};
constexpr std::int32_t CHOPS_TOP = 200, CHOPS_WAIT_Y = 310;

void Say(PLAYER* pp, std::int32_t sound) {
    PlayerSound(sound, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
}

} // namespace

void InitChops(PLAYER* pp) {
    if (Prediction) return;
    if (!pp->Chops) {
        PANEL_SPRITE* psp = pSpawnSprite(pp, ps_ChopsAttack1, WEAPON_PRIORITY, 180, CHOPS_TOP);
        // The height comes from the sprite's own picture, so the sprite has to exist before it can
        // be pushed down by it.
        AddY(psp, PicHeight(psp));
        pp->Chops = psp;
    }
    PANEL_SPRITE* psp = pp->Chops;
    // A sprite that is already up gets its entry states again, but the state it is playing is left
    // alone.
    SetEntryStates(psp, ps_ChopsAttack1, ps_ChopsAttack1, ps_ChopsAttack1, ps_ChopsRetract);
    psp->flags |= PANF_ENVIRONMENT;
    WeaponSound(pp, 236, V3DF_NONE);
    if (RandomRange(1000) > 750) Say(pp, 353);
}

void ChopsSetRetract(PLAYER* pp) {
    if (pp->Chops) pSetState(pp->Chops, pp->Chops->retract_state);
}

namespace {

// Climbs 9 a call: from 310, twelve calls reach 202 and the thirteenth gives 193, which is pinned
// to 200 before the next row starts.
void pChopsUp(PANEL_SPRITE* psp) {
    AddY(psp, -9);
    if (WholeY(psp) > CHOPS_TOP) return;
    SetY(psp, CHOPS_TOP);
    pNextState(psp);
}

// y grows downward. From 200, a step of 9 passes 310 on call 13 (at 317) and a step of 3 on call
// 37 (at 311); both are pinned to 310.
void Sink(PANEL_SPRITE* psp, std::int32_t step) {
    AddY(psp, step);
    if (WholeY(psp) <= CHOPS_WAIT_Y) return;
    SetY(psp, CHOPS_WAIT_Y);
    pSetState(psp, ps_ChopsWait);
}

void pChopsDown(PANEL_SPRITE* psp) {
    Sink(psp, 9);
}

void pChopsDownSlow(PANEL_SPRITE* psp) {
    Sink(psp, 3);
}

void pChopsClick(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    WeaponSound(pp, 237, V3DF_NONE);
    // One roll serves every band, tested from the top down: 901 to 950 plays 352, 801 to 900 plays
    // 354, and 800 or less stays silent.
    std::int32_t r = RandomRange(1000);
    if (r > 950)
        Say(pp, 264);
    else if (r > 900)
        Say(pp, 352);
    else if (r > 800)
        Say(pp, 354);
}

void pChopsShake(PANEL_SPRITE* psp) {
    AddX(psp, RandomRange(4) - 2);
    AddY(psp, RandomRange(4) - 2);
    if (WholeY(psp) < CHOPS_TOP) SetY(psp, CHOPS_TOP);
}

void pChopsWait(PANEL_SPRITE* psp) {
    // 10 of the 1024 values pass, so about one call in a hundred starts a gesture, at an x from
    // 116 to 243.
    if ((krand() & 1023) > 9) return;
    SetX(psp, 116 + (krand() & 127));
    WeaponSound(psp->owner, 236, V3DF_NONE);
    pSetState(psp, psp_ChopsAttack[RandomRange(4)]);
}

void pChopsRetract(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    AddY(psp, 18);
    if (WholeY(psp) < 200 + PicHeight(psp)) return;
    if (RandomRange(1000) > 800) Say(pp, 374);
    // Cleared along with the sprite, so that a later InitChops spawns a new one rather than using
    // a dead pointer.
    pp->Chops = nullptr;
    pKillSprite(psp);
}

} // namespace

SYM_DATA(ps_ChopsAttack1, ps_ChopsAttack2, ps_ChopsAttack3, ps_ChopsAttack4, ps_ChopsWait, ps_ChopsRetract);
SYM_CODE(pChopsUp, pChopsDown, pChopsDownSlow, pChopsClick, pChopsShake, pChopsWait, pChopsRetract, InitChops,
         ChopsSetRetract);
