// The common pattern of the weapon panel families: the weapon spawned below the screen and taken into
// the hands, its rise, rest, bob, fire test, hide and retract.
#include "game/weapons/panel_family.h"
#include "game/frame/symutil.h"

#include "engine/build.h"
#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/frame/predict.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/front/vis.h"

namespace panel_family {

// Supplies the steps the weapon panels share, from taking a weapon up to putting it away. An Init
// routine gets its sprite from WeaponSprite, switches with WeaponTakeHands, fills the entry states
// and calls WeaponPresent; from then on the table animators call the rise, bob, fire, recoil, hide
// and retract steps. PLF_WEAPON_RETRACT links the weapons: while it is set WeaponSprite gives null
// and WeaponRise holds still, until WeaponRetract clears it. Positions are 16.16 and y grows
// downward.
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}

USER* BodyUser(PLAYER* pp) {
    return pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
}

std::int8_t CurrentWeapon(PLAYER* pp) {
    USER* u = BodyUser(pp);
    return u ? u->WeaponNum : 0;
}

namespace {
std::int16_t Picture(const PANEL_SPRITE* psp) {
    std::int16_t pic = psp->state && psp->state_pic >= 0 ? psp->state_pic : psp->pic;
    return pic >= 0 && pic < MAXTILES ? pic : -1;
}
} // namespace

std::int32_t PicHeight(const PANEL_SPRITE* psp) {
    std::int16_t pic = Picture(psp);
    return pic >= 0 ? tilesizy[pic] : 0;
}
std::int32_t PicWidth(const PANEL_SPRITE* psp) {
    std::int16_t pic = Picture(psp);
    return pic >= 0 ? tilesizx[pic] : 0;
}

std::int32_t WholeX(const PANEL_SPRITE* psp) {
    return psp->x >> 16;
}
std::int32_t WholeY(const PANEL_SPRITE* psp) {
    return psp->y >> 16;
}
void SetX(PANEL_SPRITE* psp, std::int32_t x) {
    psp->x = x << 16;
}
void SetY(PANEL_SPRITE* psp, std::int32_t y) {
    psp->y = y << 16;
}
void AddX(PANEL_SPRITE* psp, std::int32_t dx) {
    psp->x += dx << 16;
}
void AddY(PANEL_SPRITE* psp, std::int32_t dy) {
    psp->y += dy << 16;
}

bool FireHeld(const PLAYER* pp) {
    return pp->input.bits & SK_FIRE;
}
bool FireEdge(const PLAYER* pp) {
    return FireHeld(pp) && (pp->KeyPressFlags & SK_FIRE);
}

void pWeaponMove(PANEL_SPRITE* psp) {
    // The products are formed before the shift. At speed 900 and angle 1792 the sine is about
    // 11585 in size, so 3 * 900 * 11585 >> 6 is about 488700, or 7.5 pixels right, and the next
    // line moves as far down.
    psp->x += 3 * psp->speed * Sin(psp->move_ang + 512) >> 6;
    psp->y += 3 * psp->speed * -Sin(psp->move_ang) >> 6;
}

// Steps by position in the table, not by the row's next link, which is how a row that links to
// itself is left. The current row must not be the table's last.
void pNextState(PANEL_SPRITE* psp) {
    pSetState(psp, psp->state + 1);
}

PANEL_SPRITE* WeaponSprite(PLAYER* pp, const Family& f, PANEL_STATE* present) {
    if (Prediction || !(pp->WpnFlags & (1u << f.weapon)) || (pp->Flags & PLF_WEAPON_RETRACT)) return nullptr;
    // A reference to the player's slot, so a spawned sprite is stored there and found again by the
    // next call.
    PANEL_SPRITE*& psp = pp->Wpn[f.weapon];
    if (!psp) {
        psp = pSpawnSprite(pp, present, WEAPON_PRIORITY, f.x, f.y);
        AddY(psp, PicHeight(psp));
    }
    return psp;
}

bool WeaponTakeHands(PLAYER* pp, PANEL_SPRITE* psp, std::int16_t weapon) {
    if (pp->CurWpn == psp) return false;
    psp->weapon = weapon;
    PlayerUpdateWeapon(pp, weapon);
    if (weapon != WPN_UZI) WpnUziType(pp) = 2;
    // Called while CurWpn still holds the old weapon; the new one is stored afterwards.
    RetractCurWpn(pp);
    pp->CurWpn = psp;
    return true;
}

void SetEntryStates(PANEL_SPRITE* psp, PANEL_STATE* present, PANEL_STATE* rest, PANEL_STATE* fire,
                    PANEL_STATE* retract) {
    psp->present_state = present;
    psp->rest_state = rest;
    psp->fire_state = fire;
    psp->retract_state = retract;
}

void WeaponPresent(PLAYER* pp, PANEL_SPRITE* psp, std::int32_t sound, std::int32_t flags) {
    psp->flags |= PANF_ENVIRONMENT;
    pSetState(psp, psp->present_state);
    if (sound >= 0) WeaponSound(pp, sound, flags);
    // With the edge flag set, a fire button still held down counts as a fresh press once the
    // weapon rests.
    pp->KeyPressFlags |= SK_FIRE;
}

bool WeaponRise(PANEL_SPRITE* psp, std::int32_t rest_y) {
    if (psp->owner->Flags & PLF_WEAPON_RETRACT) return false;
    AddY(psp, -9);
    if (WholeY(psp) > rest_y) return false;
    SetY(psp, rest_y);
    psp->base_y = rest_y;
    pSetState(psp, psp->rest_state);
    return true;
}

void WeaponBob(PANEL_SPRITE* psp, std::int16_t width, std::int16_t height_shift) {
    // The anchor is taken only while PANF_BOB is clear, so code that moves the sprite elsewhere
    // must clear the flag, or the bob keeps its old base.
    if (!(psp->flags & PANF_BOB)) {
        psp->bob_width = width;
        psp->bob_index = 0;
        psp->base_x = WholeX(psp);
        psp->base_y = WholeY(psp);
        psp->bob_height_shift = height_shift;
    }
    pWeaponBob(psp, static_cast<std::int16_t>((psp->owner->Flags & PLF_MOVED) != 0));
}

bool WeaponRestFire(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    bool pending = psp->flags & PANF_UNHIDE_PENDING;
    if (!FireHeld(pp) && !pending) {
        // The result is dropped here; the call is made for its own effects while the weapon idles.
        WeaponOK(pp);
        return false;
    }
    if (!(pp->KeyPressFlags & SK_FIRE) && !pending) return false;
    // Cleared before the WeaponOK test, so a refused shot does not stay pending.
    psp->flags &= ~PANF_UNHIDE_PENDING;
    if (!WeaponOK(pp)) return false;
    DoPlayerChooseYell(pp);
    pSetState(psp, psp->fire_state);
    return true;
}

void WeaponRestTest(PANEL_SPRITE* psp) {
    PLAYER* pp = psp->owner;
    if (FireEdge(pp) && WeaponOK(pp)) {
        DoPlayerChooseYell(pp);
        // Leaving the state alone lets the table's next link carry the firing on.
        return;
    }
    pSetState(psp, psp->rest_state);
}

void WeaponHide(PANEL_SPRITE* psp, std::int32_t hidden_y) {
    AddY(psp, 9);
    if (WholeY(psp) < hidden_y) return;
    SetY(psp, hidden_y);
    pWeaponUnHideKeys(psp, psp->present_state);
}

void WeaponRetract(PANEL_SPRITE* psp, std::int32_t retracted_y) {
    AddY(psp, 9);
    if (WholeY(psp) < retracted_y) return;
    PLAYER* pp = psp->owner;
    pp->Flags &= ~PLF_WEAPON_RETRACT;
    // The slot is emptied through psp->weapon while the sprite still exists; WeaponSprite then
    // spawns a new one next time.
    pp->Wpn[psp->weapon] = nullptr;
    pKillSprite(psp);
}

void WeaponRecoilDown(PANEL_SPRITE* psp, std::int16_t limit) {
    pWeaponMove(psp);
    psp->speed = static_cast<std::int16_t>(psp->speed - 72);
    if (psp->speed >= limit) return;
    psp->speed = limit;
    // Half a circle of 2048 turns the move back on itself: 1792 becomes 768, from right and down
    // to left and up.
    psp->move_ang = static_cast<std::int16_t>((psp->move_ang + 1024) & 2047);
    pNextState(psp);
}

void WeaponRecoilUp(PANEL_SPRITE* psp, std::int32_t rest_x, std::int32_t rest_y) {
    pWeaponMove(psp);
    psp->speed = static_cast<std::int16_t>(psp->speed + 45);
    if (WholeY(psp) >= rest_y) return;
    SetY(psp, rest_y);
    SetX(psp, rest_x);
    psp->speed = 900;
    psp->move_ang = 1792;
    pNextState(psp);
    // Makes the next WeaponBob take its anchor from the rest position just set.
    psp->flags &= ~PANF_BOB;
}

void WeaponFlash(PLAYER* pp, std::int16_t amount) {
    SpawnVis(pp->PlayerSprite, -1, -1, -1, -1, amount);
}

void WeaponSound(PLAYER* pp, std::int32_t sound, std::int32_t flags) {
    PlaySound(sound, &pp->posx, &pp->posy, &pp->posz, flags);
}

bool LocalPlayer(const PLAYER* pp) {
    return pp == &Player[myconnectindex];
}

void SpawnBlur(PANEL_SPRITE* psp, PANEL_ANIMATOR tic_fn) {
    PANEL_SPRITE* blur = pSpawnSprite(psp->owner, nullptr, 64, 0, 0);
    blur->x = psp->x;
    blur->y = psp->y;
    blur->flags |= PANF_ENVIRONMENT | PANF_TRANSLUCENT;
    // The blur has no state of its own, so the mirroring held in the state's flags must be copied
    // to the sprite's.
    if (psp->state && (psp->state->flags & PSF_XFLIP)) blur->flags |= PANF_XFLIP;
    blur->move_ang = psp->move_ang;
    blur->speed = psp->speed;
    blur->draw_ang = psp->draw_ang;
    blur->scale = psp->scale;
    blur->pic = psp->state_pic >= 0 ? psp->state_pic : psp->pic;
    blur->shade = static_cast<std::int16_t>(psp->shade + 10);
    blur->counter = 9;
    blur->tic_fn = tic_fn;
}

void pBlurStep(PANEL_SPRITE* psp) {
    psp->counter = static_cast<std::int16_t>(psp->counter - 3);
    if (psp->counter <= 0) {
        pKillSprite(psp);
        return;
    }
    if (psp->counter <= 6) psp->flags |= PANF_TRANS_ALT;
    psp->shade = static_cast<std::int16_t>(psp->shade + 10);
    // The list is ordered by priority, so the sprite leaves it before the value changes and goes
    // back in afterwards. From a counter of 9, two steps fade the blur and the third removes it.
    RemovePanelSprite(psp);
    psp->priority -= 1;
    InsertPanelSprite(psp->owner, psp);
}

} // namespace panel_family

SYM_CODE(panel_family::pWeaponMove, panel_family::pNextState, panel_family::WeaponRestTest,
         panel_family::pBlurStep);
