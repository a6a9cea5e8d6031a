// The missile launcher in the hands: rockets, heat seekers, and the nuclear missile with its warm-up.
#include "game/front/console.h"
#include "game/frame/symutil.h"
#include "game/front/sounds.h"
#include "game/frame/game.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"

using namespace panel_family;

namespace {

constexpr Family MICRO = {WPN_MICRO, 160, 205, 10, 3};

void pMicroPresent(PANEL_SPRITE* psp);
void pMicroRest(PANEL_SPRITE* psp);
void pMicroAction(PANEL_SPRITE* psp);
void pMicroFire(PANEL_SPRITE* psp);
void pMicroRecoilDown(PANEL_SPRITE* psp);
void pMicroRecoilUp(PANEL_SPRITE* psp);
void pMicroHide(PANEL_SPRITE* psp);
void pMicroRetract(PANEL_SPRITE* psp);
void pNukeAction(PANEL_SPRITE* psp);
void pMicroStandBy(PANEL_SPRITE* psp);
void pMicroCount(PANEL_SPRITE* psp);
void pMicroReady(PANEL_SPRITE* psp);

constexpr std::uint32_t HALF = PSF_SHADE_HALF, B = PSF_SHADE_NONE, QUICK = PSF_QUICK_CALL;

} // namespace

PANEL_STATE ps_PresentMicro[] = {{2070, 1, pMicroPresent, ps_PresentMicro, 0}};
PANEL_STATE ps_MicroRest[] = {{2070, 1, pMicroRest, ps_MicroRest, 0}};
PANEL_STATE ps_MicroHide[] = {{2070, 1, pMicroHide, ps_MicroHide, 0}};
PANEL_STATE ps_RetractMicro[] = {{2070, 1, pMicroRetract, ps_RetractMicro, 0}};
// The warm-up: stand-by, count and ready sounds, with waits between them. The missile is armed
// after 6 + 240 + 360 = 606 tics, and 243 more pass before the rest. No animator of these rows
// calls the fire or hide checks, so the launcher can't shoot meanwhile.
PANEL_STATE ps_InitNuke[] = {
    {2070, 6, pNukeAction, &ps_InitNuke[1], 0},   {2070, 0, pMicroStandBy, &ps_InitNuke[2], QUICK},
    {2070, 240, pNukeAction, &ps_InitNuke[3], 0}, {2070, 0, pMicroCount, &ps_InitNuke[4], QUICK},
    {2070, 360, pNukeAction, &ps_InitNuke[5], 0}, {2070, 0, pMicroReady, &ps_InitNuke[6], QUICK},
    {2070, 240, pNukeAction, &ps_InitNuke[7], 0}, {2070, 3, pNukeAction, ps_MicroRest, 0},
};
// The shot leaves after 16 tics. The two recoil rows link to themselves and stay until their
// animators move on; the 30-tic row then spaces the shots.
PANEL_STATE ps_MicroSingleFire[] = {
    {2071, 8, pMicroAction, &ps_MicroSingleFire[1], HALF},
    {2072, 8, pMicroAction, &ps_MicroSingleFire[2], B},
    {2072, 0, pMicroFire, &ps_MicroSingleFire[3], B | QUICK},
    {2073, 6, pMicroAction, &ps_MicroSingleFire[4], B},
    {2074, 6, pMicroAction, &ps_MicroSingleFire[5], HALF},
    {2070, 3, pMicroAction, &ps_MicroSingleFire[6], 0},
    // The recoil.
    {2070, 6, pMicroRecoilDown, &ps_MicroSingleFire[6], 0},
    {2070, 6, pMicroRecoilUp, &ps_MicroSingleFire[7], 0},
    {2070, 30, pMicroAction, &ps_MicroSingleFire[9], 0},
    {2070, 3, pMicroAction, ps_MicroRest, 0},
};

// A nuke or heat card taken with the launcher in the hands: it flashes three times, bright for the
// nuke, half-lit for the card, and rests.
PANEL_STATE ps_MicroNukeFlash[] = {
    {2070, 10, pMicroAction, &ps_MicroNukeFlash[1], B}, {2070, 10, pMicroAction, &ps_MicroNukeFlash[2], 0},
    {2070, 10, pMicroAction, &ps_MicroNukeFlash[3], B}, {2070, 10, pMicroAction, &ps_MicroNukeFlash[4], 0},
    {2070, 10, pMicroAction, &ps_MicroNukeFlash[5], B}, {2070, 3, pMicroAction, ps_MicroRest, 0},
};
// Five rows of 10 tics and one of 3 make 53 tics, during which pMicroAction bobs the launcher but
// tests no keys.
PANEL_STATE ps_MicroHeatFlash[] = {
    {2070, 10, pMicroAction, &ps_MicroHeatFlash[1], HALF}, {2070, 10, pMicroAction, &ps_MicroHeatFlash[2], 0},
    {2070, 10, pMicroAction, &ps_MicroHeatFlash[3], HALF}, {2070, 10, pMicroAction, &ps_MicroHeatFlash[4], 0},
    {2070, 10, pMicroAction, &ps_MicroHeatFlash[5], HALF}, {2070, 3, pMicroAction, ps_MicroRest, 0},
};

void InitWeaponMicro(PLAYER* pp) {
    PANEL_SPRITE* psp = WeaponSprite(pp, MICRO, ps_PresentMicro);
    if (!psp) return;
    // Asking for the launcher while it is already in the hands can start the nuke's warm-up, if a
    // nuke is held, selected, and neither warming nor armed.
    if (pp->CurWpn == psp) {
        if (NukeReady(pp) && WpnRocketType(pp) == 2 && !NukeWarmUp(pp) && WpnRocketNuke(pp) &&
            !NukeArmed(pp)) {
            // The warm-up flag must be set before the state, because pNukeAction drops back to the
            // present state when it finds it clear. Clearing NukeReady keeps a second request from
            // starting over.
            NukeWarmUp(pp) = 1;
            NukeReady(pp) = 0;
            pSetState(psp, ps_InitNuke);
        }
        return;
    }
    WeaponTakeHands(pp, psp, WPN_MICRO);
    // Drawing the launcher with an unarmed nuke marks the warm-up now; pMicroPresent starts it
    // when the rise is done.
    if (WpnRocketType(pp) == 2 && !NukeWarmUp(pp) && !NukeArmed(pp)) NukeWarmUp(pp) = NukeReady(pp) = 1;
    SetEntryStates(psp, ps_PresentMicro, ps_MicroRest, ps_MicroSingleFire, ps_RetractMicro);
    WeaponPresent(pp, psp, 241, V3DF_FOLLOW);
}

namespace {

// Picks the overlay pictures from the rocket type. The rest and the stand-by row call it, so the
// pictures stay as they are through a shot.
void pMicroOverlays(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    PANEL_OVERLAY* o = psp->overlay;
    // An x offset of -1 marks offsets not yet set, so that value can't serve as a real position
    // for the first overlay.
    if (o[0].xoff == -1) {
        o[0].xoff = 29, o[0].yoff = -58;
        o[1].xoff = 78, o[1].yoff = -51;
        o[2].xoff = 65, o[2].yoff = -41;
    }
    // With no nuke left the type falls back to plain rockets, before the pictures here and the
    // fire choice in pMicroRest depend on it.
    if (WpnRocketType(pp) == 2 && !WpnRocketNuke(pp)) WpnRocketType(pp) = 0;
    o[1].flags = o[2].flags = PSF_SHADE_NONE;
    o[1].pic = -1;
    if (WpnRocketType(pp) == 2) {
        o[0].pic = -1;
        o[2].pic = 2076;
        return;
    }
    o[0].pic = 2075;
    o[2].pic = 2077;
    // The picture number goes down as heat shots go up: 1 gives 2088 and 2 gives 2087. At zero the
    // overlay stays off.
    if (WpnRocketType(pp) == 1 && WpnRocketHeat(pp) > 0)
        o[1].pic = static_cast<std::int16_t>(2089 - WpnRocketHeat(pp));
}

void pMicroPresent(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (!WeaponRise(psp, MICRO.y)) return;
    psp->speed = 900;
    psp->move_ang = 1792;
    // This follows the finished rise, so the warm-up replaces whatever state would come next. An
    // armed nuke skips it.
    if (WpnRocketType(pp) == 2 && !NukeArmed(pp)) {
        NukeReady(pp) = 0;
        pSetState(psp, ps_InitNuke);
    }
}

void pMicroRest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (pWeaponHideKeys(psp, ps_MicroHide)) return;
    pMicroOverlays(psp);
    WeaponBob(psp, MICRO.bob_width, MICRO.bob_height_shift);
    // The first rest after a warm-up ends it and makes sure that the nuke is armed.
    if (NukeWarmUp(pp)) {
        NukeWarmUp(pp) = 0;
        NukeArmed(pp) = 1;
        if (LocalPlayer(pp)) {
            // Of 1024 draws, 423 play the first sound, 300 the second, and 301 stay silent.
            std::int32_t r = StdRandomRange(1024);
            if (r > 600)
                PlayerSound(247, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
            else if (r > 300)
                PlayerSound(249, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
        }
    }
    bool pending = psp->flags & PANF_UNHIDE_PENDING;
    if (!(FireEdge(pp) || pending)) {
        WeaponOK(pp);
        return;
    }
    psp->flags &= ~PANF_UNHIDE_PENDING;
    if (!WeaponOK(pp)) return;
    // Plain and heat rockets need ammo, while the nuke goes by its own count and can be fired with
    // no rockets at all.
    if (pp->WpnAmmo[WPN_MICRO] > 0 && WpnRocketType(pp) != 2) {
        pSetState(psp, ps_MicroSingleFire);
        DoPlayerChooseYell(pp);
    } else if (WpnRocketType(pp) == 2 && WpnRocketNuke(pp) > 0) {
        pSetState(psp, ps_MicroSingleFire);
    } else if (WpnRocketType(pp) != 2) {
        // No rockets: the held nuke must not keep the launcher in the hands.
        std::uint8_t nuke = WpnRocketNuke(pp);
        // The count is zero just for the WeaponOK call and comes back as 1 or 0.
        WpnRocketNuke(pp) = 0;
        WeaponOK(pp);
        WpnRocketNuke(pp) = nuke ? 1 : 0;
    }
}

void pMicroAction(PANEL_SPRITE* psp) {
    WeaponBob(psp, MICRO.bob_width, MICRO.bob_height_shift);
}

void pMicroFire(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    WeaponFlash(pp, 20);
    if (WpnRocketType(pp) == 2) {
        WeaponSound(pp, 486, V3DF_FOLLOW | V3DF_NO_PAN);
        InitNuke(pp);
        // The shot uses up the arming, so another nuke has to warm up first.
        NukeArmed(pp) = 0;
    } else if (pp->BunnyMode) {
        InitBunnyRocket(pp);
    } else {
        InitRocket(pp);
    }
}

void pMicroRecoilDown(PANEL_SPRITE* psp) {
    WeaponRecoilDown(psp, 550);
}

void pMicroRecoilUp(PANEL_SPRITE* psp) {
    WeaponRecoilUp(psp, MICRO.x, MICRO.y);
}

// The launcher drops 9 at a time to 225 plus its height, then waits there, back at its resting x,
// for a key to bring it up.
void pMicroHide(PANEL_SPRITE* psp) {
    AddY(psp, 9);
    std::int32_t hidden = 225 + PicHeight(psp);
    if (WholeY(psp) < hidden) return;
    SetY(psp, hidden);
    SetX(psp, MICRO.x);
    pWeaponUnHideKeys(psp, psp->present_state);
}

void pMicroRetract(PANEL_SPRITE* psp) {
    WeaponRetract(psp, 205 + PicHeight(psp));
}

// Finishes raising the launcher if the warm-up began too low: from 220 it goes to 211, then 202 is
// cut to 205. The base height is kept level with it so the bob starts from the right place.
void pNukeAction(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (WholeY(psp) > MICRO.y) {
        AddY(psp, -9);
        if (WholeY(psp) <= MICRO.y) SetY(psp, MICRO.y);
        psp->base_y = WholeY(psp);
    }
    WeaponBob(psp, MICRO.bob_width, MICRO.bob_height_shift);
    if (!NukeWarmUp(pp)) pSetState(psp, psp->present_state);
}

// Each sound's handle replaces the last, so NukeVoice refers to the newest of the three.
void NukeSound(PLAYER* pp, std::int32_t sound) {
    NukeVoice(pp) = PlaySound(sound, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN);
}

// The overlays are set here because pNukeAction doesn't touch them, and the nuke must show during
// the wait.
void pMicroStandBy(PANEL_SPRITE* psp) {
    pMicroOverlays(psp);
    NukeSound(psp->owner, 273);
}

void pMicroCount(PANEL_SPRITE* psp) {
    NukeSound(psp->owner, 274);
}

void pMicroReady(PANEL_SPRITE* psp) {
    NukeSound(psp->owner, 275);
    // Arming here rather than at the rest means that a launcher put away during the last wait
    // needn't warm up again.
    NukeArmed(psp->owner) = 1;
}

} // namespace

SYM_DATA(ps_PresentMicro, ps_MicroRest, ps_MicroHide, ps_RetractMicro, ps_InitNuke, ps_MicroSingleFire,
         ps_MicroNukeFlash, ps_MicroHeatFlash);
SYM_CODE(pMicroOverlays, pMicroPresent, pMicroRest, pMicroAction, pMicroFire, pMicroRecoilDown,
         pMicroRecoilUp, pMicroHide, pMicroRetract, pNukeAction, pMicroStandBy, pMicroCount, pMicroReady,
         InitWeaponMicro);
