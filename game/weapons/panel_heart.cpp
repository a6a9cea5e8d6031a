// The heart in the hand: it beats and drips at rest, and one squeeze per press sends its attack.
#include "game/frame/game.h"
#include "game/frame/symutil.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"

using namespace panel_family;

namespace {

constexpr Family HEART = {WPN_HEART, 170, 212, 12, 3};

// The tables below name these animators and the animators name the tables back (pHeartRest needs
// ps_HeartHide, which needs pHeartHide), so the declarations must come first.
void pHeartPresent(PANEL_SPRITE* psp);
void pHeartRest(PANEL_SPRITE* psp);
void pHeartAction(PANEL_SPRITE* psp);
void pHeartActionBlood(PANEL_SPRITE* psp);
void pHeartAttack(PANEL_SPRITE* psp);
void pHeartHide(PANEL_SPRITE* psp);
void pHeartRetract(PANEL_SPRITE* psp);
void SpawnHeartBlood(PANEL_SPRITE* psp);
void SpawnSmallHeartBlood(PANEL_SPRITE* psp);
void pHeartBlood(PANEL_SPRITE* psp);

constexpr std::uint32_t HALF = PSF_SHADE_HALF, B = PSF_SHADE_NONE, QUICK = PSF_QUICK_CALL;

} // namespace

PANEL_STATE ps_PresentHeart[] = {{2050, 1, pHeartPresent, ps_PresentHeart, 0}};
// One beat: 60 tics on each picture, with the keys read by pHeartRest in both, then a QUICK row
// that sounds the beat and sheds the small drops. The QUICK row has zero tics, so it adds no time
// to the beat.
PANEL_STATE ps_HeartRest[] = {
    {2050, 60, pHeartRest, &ps_HeartRest[1], 0},
    {2051, 60, pHeartRest, &ps_HeartRest[2], 0},
    {2051, 0, SpawnSmallHeartBlood, &ps_HeartRest[3], QUICK},
    {2051, 0, pHeartRest, &ps_HeartRest[0], 0},
};
PANEL_STATE ps_HeartHide[] = {{2050, 1, pHeartHide, ps_HeartHide, 0}};
PANEL_STATE ps_RetractHeart[] = {{2050, 1, pHeartRetract, ps_RetractHeart, 0}};
// Blood flies during the first three rows, 30 tics in all, and then the QUICK row sends the attack
// once. Four more rows hold the raised heart for 40 tics before the rest. No row here tests the
// fire key, so a squeeze runs its full course.
PANEL_STATE ps_HeartAttack[] = {
    {2052, 10, pHeartActionBlood, &ps_HeartAttack[1], HALF},
    {2053, 10, pHeartActionBlood, &ps_HeartAttack[2], B},
    {2053, 10, pHeartActionBlood, &ps_HeartAttack[3], B},
    {2053, 0, pHeartAttack, &ps_HeartAttack[4], B | QUICK},
    {2053, 10, pHeartAction, &ps_HeartAttack[5], B},
    {2053, 10, pHeartAction, &ps_HeartAttack[6], B},
    {2052, 10, pHeartAction, &ps_HeartAttack[7], HALF},
    {2052, 10, pHeartAction, ps_HeartRest, HALF},
};
// The drops fall through their pictures; the last row removes a drop that is still on screen.
PANEL_STATE ps_HeartBlood[] = {
    {2420, 6, pHeartBlood, &ps_HeartBlood[1], 0}, {2421, 6, pHeartBlood, &ps_HeartBlood[2], 0},
    {2422, 6, pHeartBlood, &ps_HeartBlood[3], 0}, {2423, 6, pHeartBlood, &ps_HeartBlood[4], 0},
    {2424, 6, pHeartBlood, &ps_HeartBlood[5], 0}, {2425, 6, pHeartBlood, &ps_HeartBlood[6], 0},
    {2425, 100, pSuicide, &ps_HeartBlood[6], 0},
};
// Small drops swap between two pictures. A drop may start on the first or second row, so
// neighbours don't flicker in step.
PANEL_STATE ps_HeartBloodSmall[] = {
    {2424, 6, pHeartBlood, &ps_HeartBloodSmall[1], 0}, {2425, 6, pHeartBlood, &ps_HeartBloodSmall[2], 0},
    {2424, 6, pHeartBlood, &ps_HeartBloodSmall[3], 0}, {2425, 6, pHeartBlood, &ps_HeartBloodSmall[4], 0},
    {2425, 100, pSuicide, &ps_HeartBloodSmall[4], 0},
};

namespace {

// Offsets count from the heart's own position, and the x speed is drawn between lo_xspeed and
// hi_xspeed. A zero jump_speed ends a table, so a real drop needs a nonzero one.
struct HEART_BLOOD {
    std::int16_t xoff, yoff, kind;
    std::int32_t jump_speed, jump_speed2;
    std::int32_t lo_xspeed, hi_xspeed;
    PANEL_STATE *state1, *state2;
};

// Kind 2 drops fly only on every other tic.
constexpr HEART_BLOOD HeartBigBlood[] = {
    {-10, -80, 2, -97536, 0, -359680, -228608, ps_HeartBlood, &ps_HeartBlood[1]},
    {0, -85, 0, -228608, 0, -228608, -97536, ps_HeartBlood, &ps_HeartBlood[1]},
    {10, -85, 2, -97536, 0, 163072, 228608, ps_HeartBlood, &ps_HeartBlood[1]},
    {25, -80, 2, -97536, 0, 359680, 425216, ps_HeartBlood, &ps_HeartBlood[1]},
    {0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};
constexpr HEART_BLOOD HeartSmallBlood[] = {
    {-10, -80, 0, -65536, 0, -65536, -65536, ps_HeartBloodSmall, &ps_HeartBloodSmall[1]},
    {0, -85, 0, -65536, 0, -65536, -65536, ps_HeartBloodSmall, &ps_HeartBloodSmall[1]},
    {10, -85, 0, -65536, 0, 65536, 131072, ps_HeartBloodSmall, &ps_HeartBloodSmall[1]},
    {25, -80, 0, -65536, 0, 196608, 262144, ps_HeartBloodSmall, &ps_HeartBloodSmall[1]},
    {0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// Makes one drop per table row on each call, so an animator that calls it repeatedly gives a
// stream. The drops are sprites of their own and go on without the heart, driven by pHeartBlood.
void SpawnDrops(PANEL_SPRITE* heart, const HEART_BLOOD* rows, std::int32_t scale_base,
                std::int32_t scale_range) {
    for (const HEART_BLOOD* r = rows; r->jump_speed; ++r) {
        if (r->kind == 2 && MoveSkip2) continue;
        PANEL_STATE* state = RandomRange(1000) > 500 ? r->state1 : r->state2;
        PANEL_SPRITE* drop =
            pSpawnSprite(heart->owner, state, 64, WholeX(heart) + r->xoff, WholeY(heart) + r->yoff);
        drop->flags |= PANF_ENVIRONMENT;
        // The speed is drawn in steps of 16: from -228608 to -97536 the width is 131072, which
        // gives 8192 steps.
        drop->x_speed = r->lo_xspeed + 16 * RandomRange((r->hi_xspeed - r->lo_xspeed) >> 4);
        drop->scale = scale_base + RandomRange(scale_range);
        drop->jump_speed = r->jump_speed;
        drop->jump_gravity = 8000;
        drop->flags |= PANF_JUMPING;
        // The first step of the jump is taken here, so the jump speed, gravity and flag must be
        // set before it.
        DoPanelJump(drop);
    }
}

// Moves the resting height towards limit and stops there; the sign of step tells which side counts
// as past it. With step -3 and limit 200, a heart at 212 goes 209, 206, 203, 200 and stays. Call
// it before WeaponBob, since SetY puts the sprite back on its base height and would undo the bob.
void HeartHeight(PANEL_SPRITE* psp, std::int32_t step, std::int32_t limit) {
    psp->base_y += step;
    if ((step > 0 && psp->base_y > limit) || (step < 0 && psp->base_y < limit)) psp->base_y = limit;
    SetY(psp, psp->base_y);
}

} // namespace

void InitWeaponHeart(PLAYER* pp) {
    PANEL_SPRITE* psp = WeaponSprite(pp, HEART, ps_PresentHeart);
    if (!psp || !WeaponTakeHands(pp, psp, WPN_HEART)) return;
    WeaponSound(pp, 27, V3DF_FOLLOW | V3DF_NO_DOPPLER | V3DF_NO_PAN);
    SetEntryStates(psp, ps_PresentHeart, ps_HeartRest, ps_HeartAttack, ps_RetractHeart);
    // The -1 stands where other weapons pass a sound number, as the heart has already started its
    // own beat above.
    WeaponPresent(pp, psp, -1, 0);
}

namespace {

void pHeartPresent(PANEL_SPRITE* psp) {
    WeaponRise(psp, HEART.y);
}

// Sinks the heart back to 212 after a squeeze while it watches the keys. With fire held after a
// used press neither branch runs, so nothing happens until the key is let go.
void pHeartRest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    // Once hiding has begun, the rest of the call must not move the heart or start a squeeze.
    if (pWeaponHideKeys(psp, ps_HeartHide)) return;
    HeartHeight(psp, 3, HEART.y);
    WeaponBob(psp, HEART.bob_width, HEART.bob_height_shift);
    bool pending = psp->flags & PANF_UNHIDE_PENDING;
    if (FireEdge(pp) || pending) {
        pp->KeyPressFlags &= ~SK_FIRE; // one squeeze per press
        psp->flags &= ~PANF_UNHIDE_PENDING;
        if (WeaponOK(pp)) {
            DoPlayerChooseYell(pp);
            pSetState(psp, psp->fire_state);
        }
    } else if (!FireHeld(pp)) {
        // Letting go of fire sets the flag again, which makes the next press count.
        pp->KeyPressFlags |= SK_FIRE;
        WeaponOK(pp);
    }
}

void pHeartAction(PANEL_SPRITE* psp) {
    HeartHeight(psp, -3, 200);
    WeaponBob(psp, HEART.bob_width, HEART.bob_height_shift);
}

void pHeartActionBlood(PANEL_SPRITE* psp) {
    pHeartAction(psp);
    SpawnHeartBlood(psp);
}

void pHeartAttack(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    WeaponSound(pp, 28, V3DF_FOLLOW | V3DF_NO_PAN);
    // Draws of 801 to 999 pass, so about one squeeze in five adds this sound.
    if (RandomRange(1000) > 800)
        PlayerSound(583, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
    InitHeartAttack(pp);
}

void SpawnHeartBlood(PANEL_SPRITE* psp) {
    SpawnDrops(psp, HeartBigBlood, 20000, 30000);
}

void SpawnSmallHeartBlood(PANEL_SPRITE* psp) {
    WeaponSound(psp->owner, 27, V3DF_FOLLOW | V3DF_NO_DOPPLER | V3DF_NO_PAN);
    SpawnDrops(psp, HeartSmallBlood, 10000, 20000);
}

// Moves a drop of either size: up or down by its flag, and sideways by the fixed speed it got from
// SpawnDrops.
void pHeartBlood(PANEL_SPRITE* psp) {
    if (psp->flags & PANF_JUMPING)
        DoPanelJump(psp);
    else if (psp->flags & PANF_FALLING)
        DoPanelFall(psp);
    psp->x += psp->x_speed;
    // Leaving by the top doesn't remove a drop, because it can still fall back into view. The kill
    // comes last, as the sprite must not be touched after it.
    if (WholeX(psp) < 0 || WholeX(psp) > 320 || WholeY(psp) > 200) pKillSprite(psp);
}

// The heart rests at 212, so adding the picture's height to that puts it wholly below the screen.
void pHeartHide(PANEL_SPRITE* psp) {
    WeaponHide(psp, HEART.y + PicHeight(psp));
}

void pHeartRetract(PANEL_SPRITE* psp) {
    WeaponRetract(psp, HEART.y + PicHeight(psp));
}

} // namespace

SYM_DATA(ps_PresentHeart, ps_HeartRest, ps_HeartHide, ps_RetractHeart, ps_HeartAttack, ps_HeartBlood,
         ps_HeartBloodSmall);
SYM_CODE(pHeartPresent, pHeartRest, pHeartAction, pHeartActionBlood, pHeartAttack, SpawnHeartBlood,
         SpawnSmallHeartBlood, pHeartBlood, pHeartHide, pHeartRetract, InitWeaponHeart);
