// The uzi in the hands: one or two, the left one mirrored; both fire from one trigger and reload
// together every 100 rounds (50 for one), the clip thrown out and a hand bringing the next.
#include "game/frame/game.h"
#include "game/frame/symutil.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"

using namespace panel_family;

namespace {

// Runs one uzi or a linked pair in the hands, and their reload. The right uzi leads: it reads the
// hide keys and tests for the reload, while the left one, marked PANF_UZI_OVERLAYS, is tied to it
// by the sibling link. A reload passes from pUziStartReload to the eject rows, a clip sprite, a
// hand sprite and at last pUziDoneReload. WpnUziType is 0 for a pair, 1 for a single uzi and 2
// when put away, with 3 added as a reload starts. A sprite that is freed must first be cut out of
// the links that point at it.
constexpr Family UZI = {WPN_UZI, 260, 208, 12, 3};
constexpr std::int16_t LEFT_X = 60;

void pUziPresent(PANEL_SPRITE* psp);
void pUziPresentReload(PANEL_SPRITE* psp);
void pUziRest(PANEL_SPRITE* psp);
void pUziAction(PANEL_SPRITE* psp);
void pUziFire(PANEL_SPRITE* psp);
void pUziEjectDown(PANEL_SPRITE* psp);
void pUziEjectUp(PANEL_SPRITE* psp);
void pSpawnUziClip(PANEL_SPRITE* psp);
void pUziClip(PANEL_SPRITE* psp);
void pUziReload(PANEL_SPRITE* psp);
void pUziReloadRetract(PANEL_SPRITE* psp);
void pUziDoneReload(PANEL_SPRITE* psp);
void pUziHide(PANEL_SPRITE* psp);
void pUziRetract(PANEL_SPRITE* psp);

constexpr std::uint32_t BRIGHT = PSF_SHADE_NONE, QUICK = PSF_QUICK_CALL, FLIP = PSF_XFLIP;

} // namespace

// Row 0 rests, rows 1-3 fire one round and lead back to the rest.
PANEL_STATE ps_FireUzi[] = {
    {2004, 1, pUziRest, &ps_FireUzi[0], 0},
    {2006, 1, pUziAction, &ps_FireUzi[2], BRIGHT},
    {2006, 0, pUziFire, &ps_FireUzi[3], BRIGHT | QUICK},
    {2005, 2, pUziAction, &ps_FireUzi[0], 0},
};
// Must keep the row order of ps_FireUzi: row 0 is given to SetEntryStates as the rest state and
// row 1 as the fire state for both uzis.
PANEL_STATE ps_FireUzi2[] = {
    {2004, 1, pUziRest, &ps_FireUzi2[0], FLIP},
    {2006, 1, pUziAction, &ps_FireUzi2[2], BRIGHT | FLIP},
    {2006, 0, pUziFire, &ps_FireUzi2[3], BRIGHT | QUICK | FLIP},
    {2005, 2, pUziAction, &ps_FireUzi2[0], FLIP},
};
PANEL_STATE ps_PresentUzi[] = {{2004, 1, pUziPresent, ps_PresentUzi, 0}};
PANEL_STATE ps_PresentUzi2[] = {{2004, 1, pUziPresent, ps_PresentUzi2, FLIP}};
PANEL_STATE ps_PresentUziReload[] = {{2004, 1, pUziPresentReload, ps_PresentUziReload, 0}};
PANEL_STATE ps_UziHide[] = {{2004, 1, pUziHide, ps_UziHide, 0}};
PANEL_STATE ps_Uzi2Hide[] = {{2004, 1, pUziHide, ps_Uzi2Hide, FLIP}};
PANEL_STATE ps_RetractUzi[] = {{2004, 1, pUziRetract, ps_RetractUzi, 0}};
PANEL_STATE ps_RetractUzi2[] = {{2004, 1, pUziRetract, ps_RetractUzi2, FLIP}};
// Down, up with the empty clip, the clip thrown; then the hand's rows move the uzi.
PANEL_STATE ps_UziEject[] = {
    {2004, 1, pUziEjectDown, &ps_UziEject[0], 0},
    {2004, 1, pUziEjectUp, &ps_UziEject[1], 0},
    {2004, 0, pSpawnUziClip, &ps_UziEject[3], QUICK},
    {2004, 1, pNullAnimator, &ps_UziEject[3], 0},
};
PANEL_STATE ps_UziClip[] = {{2041, 1, pUziClip, ps_UziClip, 0}};
// Row 0 lasts until the hand has passed the uzi, and row 1 until the hand is killed.
PANEL_STATE ps_UziReload[] = {
    {2008, 1, pUziReload, &ps_UziReload[0], 0},
    {2009, 1, pUziReloadRetract, &ps_UziReload[1], 0},
};
PANEL_STATE ps_UziDoneReload[] = {{2004, 1, pUziDoneReload, ps_UziDoneReload, 0}};

namespace {

// Also true for the mirrored reload sprite, which carries the same flag; pUziRetract tells that
// one apart by PANF_RELOAD.
bool IsLeft(const PANEL_SPRITE* psp) {
    return psp->flags & PANF_UZI_OVERLAYS;
}
// The flip can come from the sprite or from its row. The left uzi gets it from the rows of
// ps_FireUzi2, while the mirrored reload sprite needs PANF_XFLIP because it runs through the
// unflipped ps_UziEject.
bool Mirrored(const PANEL_SPRITE* psp) {
    return (psp->flags & PANF_XFLIP) || (psp->state && (psp->state->flags & PSF_XFLIP));
}
// Owning two is not enough: with the left one put away there is no sibling, and the uzi counts as
// single.
bool Paired(const PLAYER* pp) {
    return (pp->Flags & PLF_TWO_UZIS) && pp->CurWpn && pp->CurWpn->sibling;
}

// Modes 0, 1 and 2 index the pictures for the clip, the flash and the empty clip. Sprites without
// the left mark are passed over.
void pUziOverlays(PANEL_SPRITE* psp, int mode) {
    if (!IsLeft(psp)) return;
    PANEL_OVERLAY& o = psp->overlay[0];
    if (o.xoff == -1) {
        o.xoff = 32;
        o.yoff = -73;
    }
    static constexpr std::int16_t pics[3] = {2040, 2042, 2043};
    o.pic = pics[mode];
    if (mode == 2) {
        o.xoff = 14;
        o.yoff = -100;
    }
}

// The uzi in the hands at its place with the four states it uses.
PANEL_SPRITE* SpawnUzi(PLAYER* pp, std::int16_t x, PANEL_STATE* present) {
    PANEL_SPRITE* psp = pSpawnSprite(pp, present, WEAPON_PRIORITY, x, UZI.y);
    // Starts a picture height below its place, so that the present state can raise it.
    AddY(psp, PicHeight(psp));
    psp->weapon = WPN_UZI;
    psp->flags |= PANF_ENVIRONMENT;
    return psp;
}

} // namespace

// Returns null when one uzi has been chosen, when a partner exists or while the weapon is being
// retracted. Otherwise the pair is linked both ways, which the firing, hiding and retracting code
// relies on.
PANEL_SPRITE* InitWeaponUzi2(PANEL_SPRITE* uzi) {
    PLAYER* pp = uzi->owner;
    if (WpnUziType(pp) == 1 || (pp->CurWpn && pp->CurWpn->sibling) || (pp->Flags & PLF_WEAPON_RETRACT))
        return nullptr;
    WpnUziType(pp) = 0;
    PANEL_SPRITE* left = SpawnUzi(pp, LEFT_X, ps_PresentUzi2);
    SetEntryStates(left, ps_PresentUzi2, ps_FireUzi2, &ps_FireUzi2[1], ps_RetractUzi2);
    left->flags |= PANF_UZI_OVERLAYS;
    uzi->flags |= PANF_RIGHT_UZI;
    uzi->sibling = left;
    left->sibling = uzi;
    pUziOverlays(left, 0);
    return left;
}

// ps_UziEject stands in as the rest state, so pUziPresentReload goes straight into the reload on
// reaching its place. A caller that frees the old sprite has to clear the sibling link.
PANEL_SPRITE* InitWeaponUziSecondaryReload(PANEL_SPRITE* old) {
    PANEL_SPRITE* psp = SpawnUzi(old->owner, LEFT_X, ps_PresentUziReload);
    SetEntryStates(psp, ps_PresentUzi, ps_UziEject, ps_UziEject, ps_RetractUzi);
    psp->flags |= PANF_XFLIP | PANF_UZI_OVERLAYS | PANF_RELOAD;
    psp->sibling = old;
    return psp;
}

void InitWeaponUzi(PLAYER* pp) {
    PANEL_SPRITE* psp = WeaponSprite(pp, UZI, ps_PresentUzi);
    if (!psp) return;
    // Already in the hands: type 1 with a partner sends the left uzi down, and PLF_UZI_TO_SHOW
    // adds one, though not to an uzi that is reloading.
    if (pp->CurWpn == psp) {
        if (psp->sibling && WpnUziType(pp) == 1) {
            RetractCurWpn(pp);
        } else if ((pp->Flags & PLF_UZI_TO_SHOW) && !psp->sibling) {
            pp->Flags &= ~PLF_UZI_TO_SHOW;
            if (!(psp->flags & PANF_RELOAD)) InitWeaponUzi2(psp);
        }
        return;
    }
    WeaponTakeHands(pp, psp, WPN_UZI);
    pp->Flags &= ~PLF_UZI_TO_SHOW;
    SetEntryStates(psp, ps_PresentUzi, ps_FireUzi, &ps_FireUzi[1], ps_RetractUzi);
    WeaponPresent(pp, psp, 239, V3DF_FOLLOW);
    if (pp->Flags & PLF_TWO_UZIS) InitWeaponUzi2(psp);
}

// One count shared by all players, running from 0 to 6. The flash shows for 0 to 3, so in 4 of 7
// calls.
std::int16_t UziFlashCounter;

namespace {

void pUziPresent(PANEL_SPRITE* psp) {
    WeaponRise(psp, UZI.y);
}

void pUziPresentReload(PANEL_SPRITE* psp) {
    AddY(psp, -15);
    if (WholeY(psp) > UZI.y) return;
    SetY(psp, UZI.y);
    psp->base_y = UZI.y;
    pSetState(psp, psp->rest_state);
}

void pUziRest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    // Raises a missing left uzi, for instance after key 4 has turned the type from 1 back to 0.
    // While the type is 1, InitWeaponUzi2 refuses.
    if ((pp->Flags & PLF_TWO_UZIS) && !IsLeft(psp) && !psp->sibling) InitWeaponUzi2(psp);
    // Hiding uses up the holster press, so the right uzi alone reads it and passes the hiding on
    // to its partner.
    if (!IsLeft(psp) && pWeaponHideKeys(psp, ps_UziHide)) {
        if (psp->sibling) pSetState(psp->sibling, ps_Uzi2Hide);
        return;
    }
    pUziOverlays(psp, 0);
    WeaponBob(psp, UZI.bob_width, UZI.bob_height_shift);
    if (FireEdge(pp) || (psp->flags & PANF_RELOAD)) {
        if (WeaponOK(pp)) {
            psp->flags &= ~PANF_RELOAD;
            pSetState(psp, psp->fire_state);
        }
    }
}

void pUziAction(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (!FireEdge(pp)) {
        pUziOverlays(psp, 0);
        WeaponBob(psp, UZI.bob_width, UZI.bob_height_shift);
        return;
    }
    if (IsLeft(psp)) {
        pUziOverlays(psp, UziFlashCounter < 4 ? 1 : 0);
        UziFlashCounter = static_cast<std::int16_t>((UziFlashCounter + 1) % 7);
    }
    // Set for this one bob and zeroed right after it, so that the shake does not carry over into
    // later bobs.
    UziRecoilYadj = static_cast<std::uint8_t>(RandomRange(4));
    WeaponBob(psp, UZI.bob_width, UZI.bob_height_shift);
    UziRecoilYadj = 0;
    if ((krand() & 1023) < 33) DoPlayerChooseYell(pp);
}

void pUziStartReload(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    // Type 0 becomes 3 and 1 becomes 4, which makes WeaponOperate ignore the weapon keys. The test
    // keeps 3 from being added twice, since pUziDoneReload takes it off once.
    if (WpnUziType(pp) < 3) WpnUziType(pp) = static_cast<std::uint8_t>(WpnUziType(pp) + 3);
    pSetState(psp, ps_UziEject);
    psp->flags |= PANF_RELOAD;
    if (psp->sibling) pSetState(psp->sibling, psp->sibling->retract_state);
}

void SpawnUziShell(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    // Each hand has its own toggle, so a shell flies out on every second round of that hand.
    std::uint8_t& toggle = pp->ShellToggle[IsLeft(psp) ? 1 : 0];
    toggle ^= 1;
    if (toggle) SpawnShell(pp->PlayerSprite, Mirrored(psp) ? -3 : -2);
}

void pUziFire(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (!WeaponOK(pp)) return;
    bool left = IsLeft(psp);
    if (left && WpnUziType(pp) != 0) return;
    InitUzi(pp);
    SpawnUziShell(psp);
    std::int16_t& a = pp->WpnAmmo[WPN_UZI];
    std::int16_t clip = Paired(pp) ? 100 : 50;
    if (left) {
        // The right uzi alone starts reloads, so the left must not use up the multiple. If a round
        // takes one, a left shot from 101 gives 100 and is put back to 101; the next right shot
        // then reaches 100 and the reload starts.
        if (a % clip == 0) a = static_cast<std::int16_t>(a + 1);
        return;
    }
    WeaponFlash(pp, 32);
    // WeaponOK goes first because 0 is also a multiple of the clip size: an empty uzi should
    // change the weapon, not reload.
    if (WeaponOK(pp) && a % clip == 0) pUziStartReload(psp);
}

void pUziEjectDown(PANEL_SPRITE* psp) {
    AddY(psp, 15);
    // From 208 the fourth step gives 268, which is set to 260; the way up to 200 then takes four
    // steps of 15.
    if (WholeY(psp) < 260) return;
    SetY(psp, 260);
    pNextState(psp);
}

void pUziEjectUp(PANEL_SPRITE* psp) {
    pUziOverlays(psp, 2);
    AddY(psp, -15);
    if (WholeY(psp) > 200) return;
    SetY(psp, 200);
    pNextState(psp);
}

void pSpawnUziClip(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    WeaponSound(pp, 8, V3DF_FOLLOW | V3DF_NO_DOPPLER | V3DF_NO_PAN);
    bool mirrored = Mirrored(psp);
    PANEL_SPRITE* clip =
        pSpawnSprite(pp, ps_UziClip, 64, WholeX(psp) + (mirrored ? -16 : 16), WholeY(psp) - 84);
    // The two angles mirror each other left to right: their sum is 3072, which is 1024 past a full
    // circle.
    clip->move_ang = mirrored ? 1814 : 1258;
    if (mirrored) clip->flags |= PANF_XFLIP;
    clip->speed = 1050;
    // A one-way link: the uzi does not point back, so RetractCurWpn searches the sprite list for
    // it.
    clip->sibling = psp;
}

void pSpawnUziReload(PANEL_SPRITE* clip) {
    PANEL_SPRITE* hand = pSpawnSprite(clip->owner, ps_UziReload, 64, WholeX(clip), 200);
    if (clip->flags & PANF_XFLIP) hand->flags |= PANF_XFLIP;
    hand->speed = 900;
    // Half a turn from the clip's direction: 1258 + 1024 = 2282, which the mask brings to 234.
    hand->move_ang = static_cast<std::int16_t>((clip->move_ang + 1024) & 2047);
    hand->sibling = clip->sibling;
}

void pUziClip(PANEL_SPRITE* psp) {
    pWeaponMove(psp);
    psp->speed = static_cast<std::int16_t>(psp->speed + 48);
    if (WholeY(psp) <= 200) return;
    SetY(psp, 200);
    PANEL_SPRITE* uzi = psp->sibling;
    // MoveAgainst reads this speed and direction while the hand is at work, so they are set before
    // it appears.
    uzi->speed = 800;
    uzi->move_ang = static_cast<std::int16_t>((psp->move_ang + 1024) & 2047);
    // The hand copies its place, flip, direction and uzi from the clip, so it must be made before
    // the clip is killed.
    pSpawnUziReload(psp);
    pKillSprite(psp);
}

// The uzi moves against its own direction as the hand pushes the clip in.
void MoveAgainst(PANEL_SPRITE* uzi) {
    uzi->x -= 3 * uzi->speed * Sin(uzi->move_ang + 512) >> 6;
    uzi->y -= 3 * uzi->speed * -Sin(uzi->move_ang) >> 6;
}

void pUziReload(PANEL_SPRITE* hand) {
    PANEL_SPRITE* uzi = hand->sibling;
    pWeaponMove(hand);
    hand->speed = static_cast<std::int16_t>(hand->speed + 42);
    MoveAgainst(uzi);
    bool mirrored = hand->flags & PANF_XFLIP;
    // The side to be passed changes with the flip. The hand is then set to the same offset from
    // the uzi, 16 across and 84 up, at which pSpawnUziClip released the old clip.
    bool passed = mirrored ? WholeX(hand) < WholeX(uzi) : WholeX(hand) > WholeX(uzi);
    if (!passed) return;
    WeaponSound(hand->owner, 9, V3DF_FOLLOW | V3DF_NO_DOPPLER | V3DF_NO_PAN);
    SetX(hand, WholeX(uzi) + (mirrored ? -16 : 16));
    SetY(hand, WholeY(uzi) - 84);
    hand->move_ang = static_cast<std::int16_t>((hand->move_ang + (mirrored ? -192 : 192)) & 2047);
    hand->speed = 680;
    pNextState(hand);
}

void pUziReloadRetract(PANEL_SPRITE* hand) {
    PANEL_SPRITE* uzi = hand->sibling;
    // Kept so that the uzi can be shifted by exactly the distance the hand moves, which holds the
    // two together.
    std::int32_t x0 = hand->x, y0 = hand->y;
    pWeaponMove(hand);
    hand->speed = static_cast<std::int16_t>(hand->speed + 54);
    uzi->x += hand->x - x0;
    uzi->y += hand->y - y0;
    if (WholeY(uzi) <= 200 + PicHeight(uzi)) return;
    pSetState(uzi, ps_UziDoneReload);
    pKillSprite(hand);
}

void pUziDoneReload(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    // An uzi still marked as the right of a pair hands over to a mirrored sprite that goes through
    // its own reload. The new sprite's link is cleared because this one is about to be freed.
    if ((psp->flags & PANF_RIGHT_UZI) && WpnUziType(pp) == 3) {
        WpnUziType(pp) = 0;
        PANEL_SPRITE* left = InitWeaponUziSecondaryReload(psp);
        left->sibling = nullptr;
        pp->Wpn[WPN_UZI] = pp->CurWpn = left;
        pKillSprite(psp);
        return;
    }
    if (WpnUziType(pp) > 2) WpnUziType(pp) = static_cast<std::uint8_t>(WpnUziType(pp) - 3);
    // With both pointers cleared, InitWeaponUzi does not take the weapon for one already in the
    // hands and sets it up from the start.
    pp->Wpn[WPN_UZI] = pp->CurWpn = nullptr;
    pKillSprite(psp);
    InitWeaponUzi(pp);
}

void pUziHide(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    AddY(psp, 9);
    std::int32_t hidden = 200 + PicHeight(psp);
    if (WholeY(psp) < hidden) return;
    SetY(psp, hidden);
    if (IsLeft(psp)) return; // waits for the right one
    // The right uzi brings its partner back with it, unless a single uzi has been chosen
    // meanwhile.
    if (pWeaponUnHideKeys(psp, psp->present_state) && psp->sibling && WpnUziType(pp) != 1)
        pSetState(psp->sibling, psp->sibling->present_state);
}

void pUziRetract(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    AddY(psp, 9);
    if (WholeY(psp) < 200 + PicHeight(psp)) return;
    // The leading uzi or a reload sprite empties the weapon slot and ends the retract. A left uzi
    // of a pair leaves both alone and takes the right mark from its partner, which goes on as a
    // single one.
    if (!IsLeft(psp) || (psp->flags & PANF_RELOAD)) {
        pp->Flags &= ~PLF_WEAPON_RETRACT;
        pp->Wpn[WPN_UZI] = nullptr;
        // A left uzi still going down keeps no link to this one, which is freed.
        if (psp->sibling) psp->sibling->sibling = nullptr;
    } else if (psp->sibling) {
        psp->sibling->sibling = nullptr;
        psp->sibling->flags &= ~PANF_RIGHT_UZI;
    }
    pKillSprite(psp);
}

} // namespace

SYM_DATA(ps_FireUzi, ps_FireUzi2, ps_PresentUzi, ps_PresentUzi2, ps_PresentUziReload, ps_UziHide, ps_Uzi2Hide,
         ps_RetractUzi, ps_RetractUzi2, ps_UziEject, ps_UziClip, ps_UziReload, ps_UziDoneReload);
SYM_CODE(pUziPresent, pUziPresentReload, pUziRest, pUziAction, pUziStartReload, SpawnUziShell, pUziFire,
         pUziEjectDown, pUziEjectUp, pSpawnUziClip, pSpawnUziReload, pUziClip, MoveAgainst, pUziReload,
         pUziReloadRetract, pUziDoneReload, pUziHide, pUziRetract, InitWeaponUzi);
